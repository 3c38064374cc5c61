#include "ndx_console.h"

#include <filesystem>
#include <system_error>

#include "ndx_path.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#ifdef _WIN32
namespace {

bool Leads(DWORD which) {
    const HANDLE h = GetStdHandle(which);
    return h && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

}  // namespace

bool NDX_HasConsole() {
    static int known = -1;
    if (known >= 0) return known != 0;
    known = 1;
    if (Leads(STD_OUTPUT_HANDLE) || Leads(STD_ERROR_HANDLE)) return true;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) {
        known = 0;
        return false;
    }
    // The console's own output, in UTF-8 as everything the game prints.
    SetConsoleOutputCP(CP_UTF8);
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
    return true;
}

void NDX_StartLog(const std::string& folder, const char* name) {
    static bool started = false;
    // Where standard error already reaches someone, it is left as it is.
    if (started || folder.empty() || NDX_HasConsole()) return;
    started = true;
    std::error_code ec;
    std::filesystem::create_directories(NDX_Path(folder), ec);
    if (_wfreopen((NDX_Path(folder) / NDX_Path(name)).wstring().c_str(), L"wb", stderr))
        std::setvbuf(stderr, nullptr, _IONBF, 0);
}

std::FILE* NDX_OpenTextStream() {
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    if (!GetTempPathW(MAX_PATH + 1, folder) || !GetTempFileNameW(folder, L"mkv", 0, name)) return nullptr;
    // D: removed when closed.
    return _wfopen(name, L"w+bD");
}
#else
bool NDX_HasConsole() { return true; }
void NDX_StartLog(const std::string&, const char*) {}
std::FILE* NDX_OpenTextStream() { return std::tmpfile(); }
#endif

std::string NDX_TakeText(std::FILE* stream) {
    if (!stream) return "";
    std::string text;
    std::rewind(stream);
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) text.append(buffer, got);
    std::fclose(stream);
    return text;
}

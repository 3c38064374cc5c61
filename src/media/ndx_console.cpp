#include "ndx_console.h"

#include <filesystem>
#include <system_error>

#include "ndx_path.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {
bool g_logStarted = false;
}  // namespace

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
    // Where standard error already reaches someone, it is left as it is.
    if (g_logStarted || folder.empty() || NDX_HasConsole()) return;
    std::error_code ec;
    std::filesystem::create_directories(NDX_Path(folder), ec);
    // The file is opened first and only then put under standard error, so
    // that a log that cannot be made changes nothing; freopen would close
    // standard error before trying.
    const std::wstring path = (NDX_Path(folder) / NDX_Path(name)).wstring();
    const int fd = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                          _S_IREAD | _S_IWRITE);
    if (fd < 0) return;
    std::fflush(stderr);
    const bool moved = _dup2(fd, 2) == 0;
    _close(fd);
    if (!moved) return;
#ifndef _UCRT
    // A program started without standard handles (from the desktop) has its
    // stderr stream marked as having no descriptor at all, which no reopening
    // call takes back (Wine's freopen refuses it): the stream is pointed at
    // descriptor 2, now the log, by hand.
    if (_fileno(stderr) < 0) {
        stderr->_file = 2;
        stderr->_flag = _IOWRT;
    }
#endif
    // Unbuffered: each line is in the file once written.
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    g_logStarted = true;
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

bool NDX_LogStarted() { return g_logStarted; }

void NDX_BoundLog() {
    static NDX_LogBound bound(kLogCap);
    if (g_logStarted) bound.Check(stderr);
}

namespace {

long long Position(std::FILE* stream) {
#ifdef _WIN32
    return _ftelli64(stream);
#else
    return ftello(stream);
#endif
}

bool CutTo(std::FILE* stream, long long size) {
#ifdef _WIN32
    return _chsize_s(_fileno(stream), size) == 0 && _fseeki64(stream, size, SEEK_SET) == 0;
#else
    const off_t at = static_cast<off_t>(size);
    return ftruncate(fileno(stream), at) == 0 && fseeko(stream, at, SEEK_SET) == 0;
#endif
}

}  // namespace

void NDX_LogBound::Check(std::FILE* stream) {
    if (!stream) return;
    std::fflush(stream);
    const long long at = Position(stream);
    if (at < 0) return;
    if (head_ < 0) head_ = at <= cap_ / 4 ? at : 0;
    if (at <= cap_ || !CutTo(stream, head_)) return;
    std::fprintf(stream, "(the log passed %lld KB: the lines after the start were dropped)\n", cap_ / 1024);
    std::fflush(stream);
}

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

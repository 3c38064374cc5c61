#include "ndx_path.h"

#include <vector>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>
#endif

std::filesystem::path NDX_Path(const std::string& utf8) {
    // u8path: the one constructor that reads UTF-8 whatever the system's
    // own narrow text is (on Linux both are the same bytes).
    return std::filesystem::u8path(utf8);
}

std::string NDX_PathText(const std::filesystem::path& path) { return path.u8string(); }

#ifdef _WIN32
namespace {
std::string Utf8(const wchar_t* wide) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1) return "";
    std::string text(size_t(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), bytes, nullptr, nullptr);
    text.pop_back();  // the terminating zero
    return text;
}
}  // namespace

void NDX_Utf8Arguments(int* argc, char*** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return;
    // Kept for the whole run: argv's strings are read long after main began.
    static std::vector<std::string> texts;
    static std::vector<char*> pointers;
    texts.clear();
    for (int i = 0; i < count; ++i) texts.push_back(Utf8(wide[i]));
    LocalFree(wide);
    pointers.clear();
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    *argc = count;
    *argv = pointers.data();
}
#else
void NDX_Utf8Arguments(int*, char***) {}
#endif

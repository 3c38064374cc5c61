#include "ndx_platform.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// K32GetProcessMemoryInfo lives in kernel32 itself: no psapi.dll to ship.
#include <psapi.h>
#endif

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#if defined(__GLIBC__) || defined(_WIN32)
#include <malloc.h>  // malloc_trim, _heapmin
#endif

namespace {

std::string Owned(char* sdlText) {
    if (!sdlText) return "";
    std::string text(sdlText);
    SDL_free(sdlText);
    return text;
}

}  // namespace

std::string NDX_ProgramFolder() { return Owned(SDL_GetBasePath()); }

std::string NDX_SettingsFolder(const char* program) {
#if defined(_WIN32) || defined(__APPLE__)
    // No organisation folder above the program's own: %APPDATA%\<program>\.
    std::string folder = Owned(SDL_GetPrefPath("", program));
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    return folder;
#else
    // SDL's own choice here would be the XDG data folder; settings belong in
    // the config one, where the game has always kept them. A relative
    // XDG_CONFIG_HOME counts as not set (the XDG rule).
    const char* config = NDX_GetEnv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return std::string(config) + "/" + program;
    const char* home = NDX_GetEnv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.config/" + program;
    return "";
#endif
}

const char* NDX_GetEnv(const char* name) { return SDL_getenv(name); }

bool NDX_SetEnv(const char* name, const char* value) {
#ifdef _WIN32
    // SDL_setenv would change the process's environment block, but the SDL
    // built with mingw reads variables through the C library's getenv,
    // which keeps its own copy: neither SDL nor this program would see the
    // change. _putenv_s changes both; an empty value removes the variable.
    return _putenv_s(name, value ? value : "") == 0;
#else
    if (!value) return unsetenv(name) == 0;
    return SDL_setenv(name, value, 1) == 0;
#endif
}

#ifndef _WIN32
namespace {

// A line of the process's status on Linux, in kilobytes; -1 where that
// file is missing (other systems, the browser). Windows asks the process
// itself (below).
long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    const std::string name = std::string(field) + ":";
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(name, 0) == 0) return std::atol(line.c_str() + name.size());
    return -1;
}

}  // namespace
#endif

long NDX_PeakMemoryKb() {
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return -1;
    return long(counters.PeakWorkingSetSize / 1024);
#else
    return StatusKb("VmHWM");
#endif
}

long NDX_ResidentMemoryKb() {
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return -1;
    return long(counters.WorkingSetSize / 1024);
#else
    return StatusKb("VmRSS");
#endif
}

void NDX_GiveBackMemory() {
#if defined(__GLIBC__)
    // Every arena's, the verdict thread's too.
    malloc_trim(0);
#elif defined(_WIN32)
    _heapmin();
#endif
}

bool NDX_UnderWine() {
#ifdef _WIN32
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

bool NDX_HasThreads() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return true;
#endif
}

bool NDX_InPage() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    return false;
#endif
}

bool NDX_TouchOnly() {
#ifdef __EMSCRIPTEN__
    static const bool touchOnly = EM_ASM_INT({
        return window.matchMedia && matchMedia('(pointer: coarse)').matches && !matchMedia('(any-pointer: fine)').matches ? 1 : 0;
    }) != 0;
    return touchOnly;
#else
    return false;
#endif
}

bool NDX_HasGpuDevice() {
#if defined(_WIN32)
    if (NDX_UnderWine()) return false;
    // Without a GPU driver Windows draws through its basic display adapter
    // in software; Direct3D still makes an "accelerated" renderer on it.
    DISPLAY_DEVICEA device{};
    device.cb = sizeof device;
    for (DWORD i = 0; EnumDisplayDevicesA(nullptr, i, &device, 0); ++i) {
        if (!(device.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE)) continue;
        return SDL_strncasecmp(device.DeviceString, "Microsoft Basic", 15) != 0;
    }
    return true;
#elif defined(__linux__)
    // A GPU shows itself as a device node: a DRM card or render node, or
    // NVIDIA's own. Without one every OpenGL there is draws in software, and
    // loading it only to read its name would cost a tenth of a second and
    // some eighty megabytes.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
    }
    return std::filesystem::exists("/dev/nvidia0", ec);
#elif defined(__EMSCRIPTEN__)
    // The page's plain 2D canvas: the window's own pixels are the way in.
    return false;
#else
    return true;
#endif
}

#pragma once
// What differs from one operating system to the next, answered once here so
// that nothing above the media layer needs to know which one it runs on:
// where the program and the player's settings live, the environment, the
// process's own memory, and whether the machine has a GPU at all.
#include <string>

// The folder the program's file is in, ending in the platform's separator;
// empty when the platform cannot tell.
std::string NDX_ProgramFolder();

// The folder for the player's settings of the named program, without a
// separator at the end. On Linux and the other Unix systems it is the XDG
// one: $XDG_CONFIG_HOME/<program> when that is an absolute path, else
// ~/.config/<program>; empty when neither is known. On Windows and macOS it
// is the per-user folder the system keeps for programs (on Windows under
// %APPDATA%).
std::string NDX_SettingsFolder(const char* program);

// The environment: a variable's value (null when unset), and setting one
// (replacing what was there; a null value removes it). Set variables are
// seen by the platform's own libraries started afterwards.
const char* NDX_GetEnv(const char* name);
bool NDX_SetEnv(const char* name, const char* value);

// The most memory this process has held at once, in kilobytes (the peak of
// its resident set); -1 when the platform does not tell.
long NDX_PeakMemoryKb();
// The memory it holds now, likewise (its resident set).
long NDX_ResidentMemoryKb();
// Hands the heap's free pages back to the system, where the allocator
// keeps them otherwise (glibc keeps what a large search freed for the
// process's own later use: a program that stays open after a search looks
// as big as the search for ever). Takes some milliseconds on a large heap;
// nothing where the platform has no such call (a browser's memory never
// shrinks).
void NDX_GiveBackMemory();

// Whether the machine shows a GPU before any renderer is made: false only
// where the system itself says there is none (Linux: no DRM or NVIDIA device
// node; Windows: only Microsoft's basic display driver, or Wine, see below; a
// browser: always, its canvas is drawn by the CPU). Elsewhere true, and the
// renderer that can be made decides.
bool NDX_HasGpuDevice();

// Whether the program may start threads of its own (a browser build has
// none: work there is cut into pieces run between frames).
bool NDX_HasThreads();

// Whether the program runs in a web page. Its frames then run on the page's
// one thread, between the page's own work, and a long one holds the whole
// page (its input, its scrolling) until it ends: what takes long there, the
// start above all, is done a piece a frame.
bool NDX_InPage();

// Whether the only pointer is a finger: a page on a phone or a tablet with
// no mouse (asked of the browser once). A game drawing its own arrow
// pointer draws none there, where nothing points between taps. Natively
// false.
bool NDX_TouchOnly();

// Whether this Windows program runs under Wine (its ntdll has the export
// wine_get_version). Wine's Direct3D is drawn by whatever OpenGL the host
// has, which cannot be asked from here; on an X server without a GPU it
// shows a black window while reading back fine. So under Wine no GPU is
// counted on. Always false elsewhere.
bool NDX_UnderWine();

#pragma once
// Where a windowed program's words go. On Windows the game is a GUI
// program: started from Explorer or the Start menu it has no standard output
// or error at all, so what it prints would reach nobody. Elsewhere both are
// the terminal's or the session's, and nothing here changes them.
#include <cstdio>
#include <string>

// Whether printed text reaches anyone: on Windows true when the standard
// handles already lead somewhere (a file, a pipe) or the program was
// started from a console, which it then attaches to and prints into; false
// for a program started from the desktop, whose help and command-line
// faults must be shown in a box. Always true elsewhere.
bool NDX_HasConsole();

// On Windows, for a program that NDX_HasConsole finds without a console:
// from now on standard error goes to the file `name` in `folder` (made when
// missing), which holds the last run alone, so that a player who started
// the game from the desktop can read what it said. Each line reaches the
// file as it is written (a crash keeps what came before it), and the file is
// kept within kLogCap bytes by NDX_BoundLog. When the file cannot be made,
// standard error is left as it was. Nothing happens elsewhere, where
// standard error reaches someone, nor when it already does on Windows.
void NDX_StartLog(const std::string& folder, const char* name);

// Whether NDX_StartLog sent standard error into its file.
bool NDX_LogStarted();

// The most the log file holds. A run that repeats a line every frame would
// otherwise fill the player's disk.
constexpr long long kLogCap = 256 * 1024;

// Called every frame (NDX_Screen::Flip does): keeps the log started
// by NDX_StartLog within kLogCap (see NDX_LogBound). Nothing without a log.
void NDX_BoundLog();

// Keeps a log file written through one stream within a size: once the
// stream's position passes `cap`, the file is cut back to what was written
// before the first Check (the start's lines, which tell how the run began:
// at most a quarter of `cap`, else nothing is kept), one line says that the
// lines after them were dropped, and writing goes on after it, so that the
// newest lines are there too.
class NDX_LogBound {
public:
    explicit NDX_LogBound(long long cap) : cap_(cap) {}
    void Check(std::FILE* stream);

private:
    long long cap_;
    long long head_ = -1;
};

// A stream for text that is to be shown rather than printed (help, a fault
// in the command line, where NDX_HasConsole is false): written like any
// FILE, then read back and closed by NDX_TakeText. Null when none can be
// made.
std::FILE* NDX_OpenTextStream();
std::string NDX_TakeText(std::FILE* stream);

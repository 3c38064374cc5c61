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
// the game from the desktop can read what it said. Nothing happens
// elsewhere, where standard error reaches someone.
void NDX_StartLog(const std::string& folder, const char* name);

// A stream for text that is to be shown rather than printed (help, a fault
// in the command line, where NDX_HasConsole is false): written like any
// FILE, then read back and closed by NDX_TakeText. Null when none can be
// made.
std::FILE* NDX_OpenTextStream();
std::string NDX_TakeText(std::FILE* stream);

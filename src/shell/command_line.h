#pragma once
// The game's command line: an optional level file, --help and --version.
#include <cstdio>
#include <string>

struct CommandLine {
    // The level file to play over and over (level test), made absolute
    // against the folder the player started from; empty for the menu.
    std::string levelFile;
    // 0 or more: stop at once with this exit status (--help, --version, a
    // fault in the arguments), the text already written.
    int exitStatus = -1;
};

// Reads the arguments. Help and version go to out, faults and the usage
// after them to err.
CommandLine ParseCommandLine(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

// The project's version ("1.0"), for both programs.
const char* MirkvaultVersion();

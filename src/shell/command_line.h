#pragma once
// The game's command line: an optional level file, --edit, --levels,
// --replay, --help and --version.
#include <cstdio>
#include <string>
#include <vector>

struct CommandLine {
    // The level file to play over and over (level test), made absolute
    // against the folder the player started from; empty for the menu.
    std::string levelFile;
    // --edit FILE: the level file to open in the editor (made absolute too).
    std::string editFile;
    // --replay FILE: a replay to watch (made absolute too).
    std::string replayFile;
    // --levels DIR: the pack's .lev files in name order, played as the
    // game's levels.
    std::vector<std::string> levelPack;
    // 0 or more: stop at once with this exit status (--help, --version, a
    // fault in the arguments), the text already written.
    int exitStatus = -1;
};

// Reads the arguments. Help and version go to out, faults and the usage
// after them to err.
CommandLine ParseCommandLine(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

// The .lev files of a folder in name order (byte by byte). False, with the
// reason, when the folder cannot be read or holds none.
bool LevelPackFiles(const std::string& folder, std::vector<std::string>* files, std::string* error);
// A pack is checked once before its menu shows: every level is loaded, and
// those that cannot start a game (LevelStartProblem) are named with the
// reason in one message box (and on standard error) and left out, so the
// pack plays without them and never stops halfway. Returns false when none
// is left: then the game does not start.
bool CheckLevelPack(std::vector<std::string>* files);

// The project's version ("1.0"), for both programs.
const char* MirkvaultVersion();

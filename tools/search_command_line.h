#pragma once
// The command line the two level-search commands (solve, audit) share:
// --data, --dt, --max-seconds, --max-memory and one level file, each command
// adding its own options (a command may take one of the shared names for
// itself: its own are asked first). Options come as "--name VALUE" or "--name=VALUE"; paths are
// made absolute, since the search runs inside the data folder.
#include <functional>
#include <string>

#include "solver.h"

// A command's own option: "" when taken, else what is wrong with its value.
// kNotMine when the name is none of the command's.
using SearchOptionFn = std::function<std::string(const std::string& name, const std::string& value)>;
extern const char kNotMine[];

// The exit status of a usage error, and what ReadSearchCommandLine returns
// when the command goes on.
constexpr int kSearchExitUsage = 2;
constexpr int kSearchGoesOn = -1;
// The exit status of a search stopped by --max-memory, the same for both.
constexpr int kSearchExitMemory = 5;

// Reads argv[1..] (argv[0] is the command's name) into *levelPath (made
// absolute) and *options (dt, maxSeconds, maxMemoryBytes, and stepFrames
// worked out from dt), then enters the data folder. For --help prints `help` and returns 0;
// for a usage error says what is wrong and returns kSearchExitUsage; else
// kSearchGoesOn.
int ReadSearchCommandLine(int argc, char** argv, const char* help, const SearchOptionFn& own,
                          std::string* levelPath, solver::Options* options);

// The bound on memory, in whole megabytes, as --max-memory takes it.
long long MaxMemoryMegabytes(const solver::Options& options);

/*
 * Turns the arguments of a level-search command into a level path and search options, then moves
 * the process into the data folder. Read only parses; ReadSearchCommandLine decides what follows:
 * help text, a usage message or going on. Problems travel as strings, empty meaning none, so a bad
 * argument and a folder that cannot be entered end in the same message. The level path has to be
 * made absolute during parsing, because the folder change afterwards would give a relative one
 * another meaning.
 */
#include "search_command_line.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ndx_number.h"
#include "sim_script.h"
#include "tool_paths.h"

// The leading control byte keeps this apart from an ordinary error message. Read compares it by
// content, not by address.
const char kNotMine[] = "\x01not mine";

namespace {

constexpr double kMinDt = 0.001, kMaxDt = 0.08;
constexpr double kMinSeconds = 0.001, kMaxSeconds = 1e6;
// --max-memory in megabytes: from one (a test stops a search early with a
// few) to a terabyte.
constexpr long long kMinMegabytes = 1, kMaxMegabytes = 1LL << 20;

// %g keeps the bounds short in messages: 0.001 stays 0.001, while 1e6 comes out as 1e+06.
std::string Text(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Reads the arguments; "" when they hold together, else what is wrong.
std::string Read(int argc, char** argv, const SearchOptionFn& own, bool* help, std::string* dataDir,
                 std::string* levelPath, solver::Options* options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            *help = true;
            return "";
        }
        // A word with a single dash, other than -h, also counts as the level file here.
        if (arg.compare(0, 2, "--") != 0) {
            if (!levelPath->empty()) return "one level file only";
            *levelPath = tool_paths::Absolute(arg);
            continue;
        }
        std::string value;
        // Only the first '=' splits, so --data=a=b gives the value a=b, and --data= gives an empty
        // value instead of taking the next argument.
        const size_t eq = arg.find('=');
        if (eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.erase(eq);
        } else {
            if (i + 1 >= argc) return arg + " needs a value";
            value = argv[++i];
        }
        if (const std::string problem = own(arg, value); problem != kNotMine) {
            if (!problem.empty()) return problem;
        } else if (arg == "--data") {
            *dataDir = value;
        } else if (arg == "--dt") {
            // The search holds keys 0.08 s at a time; far shorter frames only
            // make every step slower, and the start's banner outlast the
            // frames allowed for it.
            if (!ndx_number::ParseDecimal(value, kMinDt, kMaxDt, &options->dt))
                return "--dt needs a frame time from " + Text(kMinDt) + " to " + Text(kMaxDt) + " s, not '" + value + "'";
        } else if (arg == "--max-seconds") {
            if (!ndx_number::ParseDecimal(value, kMinSeconds, kMaxSeconds, &options->maxSeconds))
                return "--max-seconds needs a number of seconds from " + Text(kMinSeconds) + " to " + Text(kMaxSeconds) +
                       ", not '" + value + "'";
        } else if (arg == "--max-memory") {
            long long megabytes = 0;
            if (!ndx_number::ParseCount(value, kMinMegabytes, kMaxMegabytes, &megabytes))
                return "--max-memory needs a whole number of megabytes from " + std::to_string(kMinMegabytes) + " to " +
                       std::to_string(kMaxMegabytes) + ", not '" + value + "'";
            // The largest count, 2^20 megabytes, becomes 2^40 bytes, well within a long long.
            options->maxMemoryBytes = megabytes << 20;
        } else {
            return "unknown option '" + arg + "'";
        }
    }
    // The checks below wait for the end of the loop, since --dt and the file may come in any
    // order. A dt of 0.03 gives 0.08 / 0.03 = 2.67, rounded to 3 frames; the lower limit of 1
    // keeps a step from being empty.
    if (levelPath->empty()) return "no level file given";
    // The search steps 0.08 s of held keys at a time, whatever the frame time.
    options->stepFrames = std::max(1, int(std::lround(0.08 / options->dt)));
    return "";
}

}  // namespace

int ReadSearchCommandLine(int argc, char** argv, const char* help, const SearchOptionFn& own,
                          std::string* levelPath, solver::Options* options) {
    bool wantsHelp = false;
    std::string dataDir = tool_paths::DefaultDataDir();
    std::string problem = Read(argc, argv, own, &wantsHelp, &dataDir, levelPath, options);
    if (wantsHelp) {
        std::fputs(help, stdout);
        return 0;
    }
    std::string why;
    // A parse problem skips the folder change, so the first thing wrong is the one reported.
    if (problem.empty() && !tool_paths::EnterFolder(dataDir, &why))
        problem = "cannot enter the data folder '" + dataDir + "': " + why;
    if (problem.empty()) return kSearchGoesOn;
    std::fprintf(stderr, "mirkvault-tool %s: %s\n(see 'mirkvault-tool %s --help')\n", argv[0], problem.c_str(), argv[0]);
    return kSearchExitUsage;
}

long long MaxMemoryMegabytes(const solver::Options& options) { return options.maxMemoryBytes >> 20; }

// mirkvault-tool compile / decompile / check: the level designer's commands.
#include <cstdio>
#include <cstring>
#include <string>

#include "command_registry.h"
#include "level_check.h"
#include "level_file.h"
#include "tool_files.h"

using namespace levelfile;

namespace {

// Scans each argument after argv[0], so a help flag wins wherever it stands, even in the place of
// a file name.
bool WantsHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) return true;
    return false;
}

int RunCompile(int argc, char** argv) {
    // The one usage text serves two cases: help that was asked for goes to stdout and returns 0, a
    // wrong argument count goes to stderr and returns 2. Two file names make argc 3, since argv[0]
    // counts too.
    if (const bool help = WantsHelp(argc, argv); help || argc != 3) {
        std::fprintf(help ? stdout : stderr,
                     "usage: mirkvault-tool compile SOURCE.txt OUT.lev\n"
                     "Turns a readable level source (see docs/levels.md) into the game's level file.\n");
        return help ? 0 : 2;
    }
    std::vector<uint8_t> text;
    std::string error;
    if (!ReadBytes(argv[1], text, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    Level level;
    SourceError where;
    // A syntax error is reported as path:line: message, with the line taken from what the parser
    // left in `where`.
    if (!ParseLevelSource(std::string(text.begin(), text.end()), level, where)) {
        std::fprintf(stderr, "%s:%d: %s\n", argv[1], where.line, where.message.c_str());
        return 1;
    }
    // Reached only once the whole source has parsed, so a faulty source never touches the output
    // file.
    if (!WriteBytes(argv[2], EncodeLevel(level), error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}

int RunDecompile(int argc, char** argv) {
    if (const bool help = WantsHelp(argc, argv); help || argc != 3) {
        std::fprintf(help ? stdout : stderr,
                     "usage: mirkvault-tool decompile IN.lev OUT.txt\n"
                     "Writes a level file back as a readable source that compiles to the same bytes.\n");
        return help ? 0 : 2;
    }
    std::vector<uint8_t> bytes;
    std::string error;
    Level level;
    if (!ReadLevelBytes(argv[1], bytes, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // The decoder sees bytes and not their path, so the path is put before its message here.
    if (!DecodeLevel(bytes, level, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::string source = WriteLevelSource(level, "decompiled by mirkvault-tool");
    if (!WriteText(argv[2], source, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}

// Goes through every file even after a failure, and reports on stdout; only the usage error goes
// to stderr. With three files of which the second is unreadable, the third is still checked and
// the result is 1.
int RunCheck(int argc, char** argv) {
    if (const bool help = WantsHelp(argc, argv); help || argc < 2) {
        std::fprintf(help ? stdout : stderr,
                     "usage: mirkvault-tool check LEVEL.lev...\n"
                     "Says what keeps a level from being played or finished; prints 'ok' for a good one.\n"
                     "Exits 1 when any level has a problem (warnings alone do not count).\n");
        return help ? 0 : 2;
    }
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        std::vector<uint8_t> bytes;
        std::string error;
        Level level;
        if (!ReadLevelBytes(argv[i], bytes, error)) {
            std::printf("%s\n", error.c_str());
            status = 1;
            continue;
        }
        if (!DecodeLevel(bytes, level, error)) {
            std::printf("%s: malformed level file: %s\n", argv[i], error.c_str());
            status = 1;
            continue;
        }
        // Only fatal findings set this. A level with two warnings and nothing fatal prints both,
        // then "ok", and leaves the status alone.
        bool bad = false;
        for (const Finding& f : CheckLevel(level)) {
            std::printf("%s: %s%s\n", argv[i], f.fatal ? "" : "warning: ", f.message.c_str());
            bad = bad || f.fatal;
        }
        // The status is only ever raised, so a good level later in the list cannot hide an earlier
        // bad one.
        if (bad) status = 1;
        else std::printf("%s: ok\n", argv[i]);
    }
    return status;
}

// Initialising this constant does the registering. The && chain runs in order, and a false return
// would leave the commands after it unregistered.
const bool registered = RegisterToolCommand({"compile", "compile a level source to a .lev file", RunCompile}) &&
                        RegisterToolCommand({"decompile", "write a .lev file back as level source", RunDecompile}) &&
                        RegisterToolCommand({"check", "say what is wrong with a .lev file", RunCheck});

}  // namespace

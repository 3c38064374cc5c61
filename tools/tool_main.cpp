// mirkvault-tool: builds the game's data from its readable sources and runs
// the game headless for level designers and tests.
#include "command_registry.h"
#include "command_line.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "ndx_dialog.h"
#include "ndx_file.h"
#include "ndx_path.h"

namespace {
std::vector<ToolCommand>& Commands() {
    static std::vector<ToolCommand> commands;
    return commands;
}

void PrintUsage(FILE* out) {
    std::fprintf(out, "usage: mirkvault-tool COMMAND [ARGS]\n\ncommands:\n");
    for (const ToolCommand& c : Commands()) std::fprintf(out, "  %-10s %s\n", c.name, c.summary);
    std::fprintf(out, "\n'mirkvault-tool COMMAND --help' tells more about one command;\n"
                      "'mirkvault-tool --version' shows the version.\n");
}
}  // namespace

bool RegisterToolCommand(const ToolCommand& command) {
    Commands().push_back(command);
    return true;
}

namespace {

int Dispatch(int argc, char** argv) {
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        PrintUsage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    if (!std::strcmp(argv[1], "--version")) {
        std::printf("mirkvault-tool %s\n", MirkvaultVersion());
        return 0;
    }
    for (const ToolCommand& c : Commands())
        if (!std::strcmp(c.name, argv[1])) return c.run(argc - 1, argv + 1);
    std::fprintf(stderr, "mirkvault-tool: unknown command '%s'\n", argv[1]);
    PrintUsage(stderr);
    return 2;
}

// Exit status of a run stopped by something unforeseen (documented in
// docs/sim.md); each command's own statuses are below it.
constexpr int kExitUnexpected = 70;
// A command whose standard output could not be written has not done its
// work, whatever it found.
constexpr int kExitOutputLost = 74;

}  // namespace

int main(int argc, char** argv) {
    NDX_Utf8Arguments(&argc, &argv);
    // A command-line tool answers on standard error alone (the message box
    // routine writes every box there first): a box would wait for a click
    // that no script gives. Commands that read the boxes set their own hook.
    NDX_SetDialogHook([](const char*, const char*, bool) {});
    int status = 0;
    try {
        status = Dispatch(argc, argv);
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "mirkvault-tool: stopped by an unexpected error: %s\n", e.what());
        return kExitUnexpected;
    } catch (...) {
        std::fflush(stdout);
        std::fprintf(stderr, "mirkvault-tool: stopped by an unexpected error\n");
        return kExitUnexpected;
    }
    std::string error;
    if (!ndx_file::FlushStdout(&error)) {
        std::fprintf(stderr, "mirkvault-tool: %s\n", error.c_str());
        return status != 0 ? status : kExitOutputLost;
    }
    return status;
}

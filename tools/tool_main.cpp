// mirkvault-tool: builds the game's data from its readable sources and runs
// the game headless for level designers and tests.
#include "command_registry.h"
#include "command_line.h"

#include <cstdio>
#include <cstring>
#include <vector>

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

int main(int argc, char** argv) {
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

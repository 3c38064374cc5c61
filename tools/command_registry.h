#pragma once
// Subcommands of mirkvault-tool register themselves here; main() dispatches by name.

struct ToolCommand {
    const char* name;
    const char* summary;
    int (*run)(int argc, char** argv);  // argv[0] is the subcommand's name
};

bool RegisterToolCommand(const ToolCommand& command);

#pragma once
// The game's command line as a table: each option, what follows it and what
// it does, and the forms the usage lists. ParseCommandLine reads the
// options by it; --help, the usage after a fault and the manual page's
// SYNOPSIS and OPTIONS (mirkvault-tool usage, options) are written from it.
#include <string>
#include <vector>

enum class Command_Option_Id { Help, Version, Edit, Levels, Replay };

struct Command_Option {
    Command_Option_Id id;
    const char* shortName;  // "-h", or ""
    const char* name;       // "--help"
    const char* argument;   // what follows it ("LEVEL-FILE"), or ""
    const char* missing;    // what is missing when nothing follows ("a level file")
    // --help's words for it, wrapped to the help's width as it is shown.
    const char* help;
    // The manual page's paragraph: its lines, scdoc's *bold* and _italic_
    // marks in them.
    std::vector<const char*> manual;
};
const std::vector<Command_Option>& CommandOptions();
// The row an argument names ("--edit", "-h"), or null.
const Command_Option* CommandOptionNamed(const std::string& arg);

// The forms of the command line, as the usage lists them: option names,
// upper-case arguments, brackets and bars ("--edit LEVEL-FILE").
const std::vector<std::string>& CommandForms();
// "usage: mirkvault FORM" and a line for each further form.
std::string CommandUsage();
// --help's list of the options, their words in a column beside them.
std::string CommandOptionsHelp();

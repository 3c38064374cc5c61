/*
 * Holds the command line's options and forms as two constant tables and writes the help text from
 * them. CommandOptionNamed gives the parser a row by its short or long name, CommandUsage lists
 * the forms, and CommandOptionsHelp sets the terms from HelpTerm beside their wrapped
 * descriptions. A new row therefore appears in the help by itself, but its id still needs handling
 * in ParseCommandLine, and its form has to be added to the usage by hand.
 */
#include "command_options.h"

#include <algorithm>

namespace {

using Id = Command_Option_Id;

const std::vector<Command_Option> kOptions = {
    {Id::Help, "-h", "--help", "", "", "show this help and exit",
     {"Show a short help on standard output and exit with status 0."}},
    {Id::Version, "", "--version", "", "", "show the version and exit",
     {"Show the version on standard output and exit with status 0."}},
    {Id::Edit, "", "--edit", "LEVEL-FILE", "a level file",
     "edit the level LEVEL-FILE (a new one when it does not exist; a folder opens a new, untitled level saved there)",
     {"Open the level editor on _LEVEL-FILE_ (a new level when it does not", "exist; a folder opens a new, untitled level to be saved there) in the", "game's window."}},
    {Id::Levels, "", "--levels", "FOLDER", "a folder",
     "play the .lev files of FOLDER, in name order, as the game's levels (a level pack)",
     {"Play the _.lev_ files of _FOLDER_, in the order of their names, as the",
      "game's levels. Each is loaded once before the menu shows; one that cannot",
      "start a game is named in one message box and left out, and when none is",
      "left the game does not start (status 2)."}},
    {Id::Replay, "", "--replay", "REPLAY-FILE", "a replay file",
     "watch the replay REPLAY-FILE (a kept run, .mvr; the game keeps the last five and each level's best in the "
     "settings folder's replays/, and the menu lists them)",
     {"Watch a replay (a run the game kept, _.mvr_) in the game's window: it",
      "plays at speeds from 1/4x to 8x, pauses, steps a frame on or back and",
      "seeks anywhere, exactly to the frame, with the keys below or the bar",
      "under the view; Escape ends the program. Its level is looked for by name",
      "in the pack given with *--levels*, the data's _levels/_ and beside the",
      "replay. A file that is no replay, or whose level is nowhere, is refused",
      "with the reason in a message box (status 2)."}},
};

// A pack's replay may name its pack, so --levels goes with --replay.
const std::vector<std::string> kForms = {
    "[LEVEL-FILE]",
    "--edit LEVEL-FILE",
    "--levels FOLDER",
    "[--levels FOLDER] --replay REPLAY-FILE",
    "--help | --version",
};

// The help's lines are this wide at most, as a terminal's are.
constexpr size_t kHelpWidth = 79;

// "  -h, --help" or "      --edit LEVEL-FILE".
std::string HelpTerm(const Command_Option& o) {
    // Six spaces match the width of "  -h, ", so the long names line up whether or not there is a
    // short one.
    std::string term = *o.shortName ? std::string("  ") + o.shortName + ", " : std::string(6, ' ');
    term += o.name;
    if (*o.argument) term += std::string(" ") + o.argument;
    return term;
}

}  // namespace

const std::vector<Command_Option>& CommandOptions() { return kOptions; }

// The pointer leads into the constant table, so callers may keep it. Without the test for an empty
// short name, an empty argument would match the --version row.
const Command_Option* CommandOptionNamed(const std::string& arg) {
    for (const Command_Option& o : kOptions)
        if (arg == o.name || (*o.shortName && arg == o.shortName)) return &o;
    return nullptr;
}

const std::vector<std::string>& CommandForms() { return kForms; }

std::string CommandUsage() {
    std::string out;
    for (const std::string& form : kForms) out += (out.empty() ? "usage: mirkvault " : "       mirkvault ") + form + "\n";
    return out;
}

std::string CommandOptionsHelp() {
    size_t column = 0;
    // The longest term sets the column: "--replay REPLAY-FILE" after its six spaces takes 26
    // characters, so the descriptions start after 28 and have 51 left. The terms must stay well
    // short of kHelpWidth, as the subtraction below is unsigned.
    for (const Command_Option& o : kOptions) column = std::max(column, HelpTerm(o).size() + 2);
    std::string out;
    for (const Command_Option& o : kOptions) {
        std::string line = HelpTerm(o);
        line.resize(column, ' ');
        // The words wrapped at spaces into the column.
        const std::string words = o.help;
        bool first = true;
        for (size_t at = 0; at < words.size();) {
            size_t end = words.size();
            if (column + (end - at) > kHelpWidth) {
                // The search may start one place past the last character that fits, since a space
                // there ends a piece of exactly full width.
                end = words.rfind(' ', at + (kHelpWidth - column));
                // A word too long for the column is not split: it runs over the width up to the
                // next space, or to the end of the text.
                if (end == std::string::npos || end <= at) end = words.find(' ', at);
                if (end == std::string::npos) end = words.size();
            }
            if (!first) line = std::string(column, ' ');
            out += line + words.substr(at, end - at) + "\n";
            first = false;
            // Steps over the space at the break, so the next line does not begin with it.
            at = end < words.size() ? end + 1 : end;
        }
    }
    return out;
}

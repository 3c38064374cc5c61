/*
 * Turns the program's arguments into a CommandLine and picks the playable levels of a pack. The
 * parser walks argv once, left to right, and looks options up in the table of command_options;
 * help, version or a fault writes its text and ends the run through exitStatus. A pack's folder is
 * listed during parsing by LevelPackFiles, which loads no level; CheckLevelPack tests the levels
 * as a separate step. Parsing has to come before data_folder::Enter changes the current folder, or
 * relative names would resolve against the wrong one.
 */
#include "command_line.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "command_options.h"
#include "controls.h"
#include "ndx_path.h"
#include "game_control.h"
#include "media_globals.h"

namespace {

// The help: what comes before the controls and what comes after them.
const char kHelpTop[] =
    "\n"
    "A small single-screen platform game: nineteen dark vaults, each locked until\n"
    "you have taken all of its keys. Without an argument the main menu shows;\n"
    "with a level file, that level is played over and over (level test).\n"
    "\n";

// After the options.
const char kHelpMaking[] =
    "\n"
    "Making a level: mirkvault --edit mylevel.lev; F1 there lists the editor's\n"
    "keys. A level pack is a folder of .lev files named so that they sort in\n"
    "the order of play (01-start.lev, 02-ladders.lev, ...); share the folder.\n"
    "\n";

const char kHelpBottom[] =
    "\n"
    "The data (pics/, sounds/, levels/) is looked for in $MIRKVAULT_DATA, the\n"
    "current folder, the program's folder and its data/, and\n"
    "../share/games/mirkvault beside the program, in this order.\n"
    "\n"
    "Exit status: 0 when the player ends the game, 1 without a video system,\n"
    "2 after a failed start or a fault in the arguments, 3 when a level cannot\n"
    "be started.\n";

}  // namespace

const char* MirkvaultVersion() { return MIRKVAULT_VERSION; }

// The list is emptied first, so nothing from an earlier call survives, and when the folder cannot
// be opened it stays empty. The error text is set only on failure.
bool LevelPackFiles(const std::string& folder, std::vector<std::string>* files, std::string* error) {
    files->clear();
    std::error_code ec;
    std::filesystem::directory_iterator it(NDX_Path(folder), ec), end;
    if (ec) {
        *error = folder + ": " + ec.message();
        return false;
    }
    for (; it != end; it.increment(ec)) {
        if (ec) {
            *error = folder + ": " + ec.message();
            return false;
        }
        const std::filesystem::path& p = it->path();
        // The extension is compared exactly, so "A.LEV" is passed over, and so is a folder named
        // "x.lev". An entry whose type cannot be read counts as no regular file.
        if (p.extension() == ".lev" && it->is_regular_file(ec)) files->push_back(NDX_PathText(p));
    }
    // A directory iterator gives entries in no particular order. All the paths share one folder,
    // so the file names decide: "10.lev" sorts before "2.lev", which is why packs number their
    // levels with leading zeros.
    std::sort(files->begin(), files->end());
    if (files->empty()) {
        *error = folder + ": no .lev files";
        return false;
    }
    return true;
}

// Replaces the list with the levels that can start, in their old order. An empty list returns
// false without showing a message.
bool CheckLevelPack(std::vector<std::string>* files) {
    std::vector<std::string> kept;
    std::string text;
    for (const std::string& file : *files) {
        const std::string problem = LevelStartProblem(file);
        if (problem.empty()) {
            kept.push_back(file);
        } else {
            // Only the file name is shown, since the levels of a pack share its folder.
            text += NDX_PathText(NDX_Path(file).filename()) + ": " + problem + "\n";
        }
    }
    if (!text.empty()) {
        // The heading depends on what was kept, so it can be chosen only after the whole pack has
        // been checked.
        text = (kept.empty() ? std::string("No level of this pack can be played:\n")
                             : "The pack plays without these levels:\n") + text;
        text.pop_back();
        ShowMessage(text);
    }
    *files = kept;
    return !kept.empty();
}

CommandLine ParseCommandLine(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    CommandLine line;
    bool options = true;
    int files = 0;
    // This string has to outlive the loop, because kUsage points into it.
    const std::string usage = CommandUsage();
    const char* kUsage = usage.c_str();
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // After "--" no option is looked up, so a level file named "-h" can still be given.
        const Command_Option* option = options ? CommandOptionNamed(arg) : nullptr;
        if (options && !std::strcmp(arg, "--")) {
            options = false;
        } else if (option && option->id == Command_Option_Id::Help) {
            std::fprintf(out, "%s%s%s%sControls:\n%s%s", kUsage, kHelpTop, CommandOptionsHelp().c_str(), kHelpMaking,
                         ControlsPlainText("  ").c_str(), kHelpBottom);
            line.exitStatus = 0;
            return line;
        } else if (option && option->id == Command_Option_Id::Version) {
            std::fprintf(out, "mirkvault %s\n", MirkvaultVersion());
            line.exitStatus = 0;
            return line;
        } else if (option) {
            const bool edit = option->id == Command_Option_Id::Edit, replay = option->id == Command_Option_Id::Replay;
            // An empty value counts as missing, so the three file names set below are never empty
            // by way of an option.
            if (i + 1 >= argc || !*argv[i + 1]) {
                std::fprintf(err, "mirkvault: %s needs %s\n%sTry 'mirkvault --help'.\n", arg, option->missing, kUsage);
                line.exitStatus = 2;
                return line;
            }
            std::error_code ec;
            // The increment steps over the value, so the loop does not read it again. The value is
            // taken whatever it looks like: in "--edit --levels" the file to edit is named
            // "--levels".
            const std::string value = NDX_PathText(std::filesystem::absolute(NDX_Path(argv[++i]), ec));
            const std::string named = ec ? std::string(argv[i]) : value;
            if (edit) {
                line.editFile = named;
            } else if (replay) {
                line.replayFile = named;
            } else {
                std::string error;
                // A second --levels replaces the first pack, as a second --edit or --replay
                // replaces the earlier file.
                if (!LevelPackFiles(named, &line.levelPack, &error)) {
                    std::fprintf(err, "mirkvault: %s\n", error.c_str());
                    line.exitStatus = 2;
                    return line;
                }
            }
        } else if (options && arg[0] == '-') {
            std::fprintf(err, "mirkvault: unknown option '%s'\n%sTry 'mirkvault --help'.\n", arg, kUsage);
            line.exitStatus = 2;
            return line;
        } else if (++files > 1) {
            std::fprintf(err, "mirkvault: one level file at most, got '%s' too\n%sTry 'mirkvault --help'.\n", arg,
                         kUsage);
            line.exitStatus = 2;
            return line;
        } else {
            // Read from where the player stands, though the game then moves
            // into its data folder. An empty name stays empty: the menu.
            std::error_code ec;
            line.levelFile = *arg ? NDX_PathText(std::filesystem::absolute(NDX_Path(arg), ec)) : std::string();
            if (ec) line.levelFile = arg;
        }
    }
    // A pack's replay may name its pack: the level is looked for there.
    const int modes = (line.levelFile.empty() ? 0 : 1) + (line.editFile.empty() ? 0 : 1) +
                      (line.levelPack.empty() && line.replayFile.empty() ? 0 : 1);
    // --levels and --replay share one count, so "--levels p --replay r" gives 1 and passes, while
    // "a.lev --edit b.lev" gives 2 and is refused.
    if (modes > 1) {
        std::fprintf(err,
                     "mirkvault: a level file, --edit and --levels or --replay go one at a time\n%sTry 'mirkvault --help'.\n",
                     kUsage);
        line.exitStatus = 2;
    }
    return line;
}

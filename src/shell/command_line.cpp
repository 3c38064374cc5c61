#include "command_line.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "controls.h"

namespace {

const char kUsage[] = "usage: mirkvault [LEVEL-FILE]\n";

// The help: what comes before the controls and what comes after them.
const char kHelpTop[] =
    "\n"
    "A small single-screen platform game: nineteen dark vaults, each locked until\n"
    "you have taken all of its keys. Without an argument the main menu shows;\n"
    "with a level file, that level is played over and over (level test).\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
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

CommandLine ParseCommandLine(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    CommandLine line;
    bool options = true;
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (options && !std::strcmp(arg, "--")) {
            options = false;
        } else if (options && (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h"))) {
            std::fprintf(out, "%s%sControls:\n%s%s", kUsage, kHelpTop, ControlsPlainText("  ").c_str(), kHelpBottom);
            line.exitStatus = 0;
            return line;
        } else if (options && !std::strcmp(arg, "--version")) {
            std::fprintf(out, "mirkvault %s\n", MirkvaultVersion());
            line.exitStatus = 0;
            return line;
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
            line.levelFile = *arg ? std::filesystem::absolute(arg, ec).string() : std::string();
            if (ec) line.levelFile = arg;
        }
    }
    return line;
}

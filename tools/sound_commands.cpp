// mirkvault-tool sounds: the game's WAV files from the recipes in assets/sounds.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <vector>

#include "command_registry.h"
#include "media_globals.h"
#include "ndx_path.h"
#include "sound_synth.h"

// Turns text recipes into WAV files for two commands that share one renderer and differ in name
// list and help text. Each command registers itself before main runs; once dispatched, it builds
// its list from a table of the game's media and passes it on. The renderer works in two passes,
// parsing all the recipes before it writes anything, so a faulty one leaves the output folder
// untouched.
static int RunSounds(int argc, char** argv);
static int RunMusic(int argc, char** argv);
// The initialiser is what puts the command in the tool's list; the stored bool has no other use
// here.
static const bool registered =
    RegisterToolCommand({"sounds", "synthesise sounds/*.wav from the recipes in assets/sounds", RunSounds});
static const bool registeredMusic =
    RegisterToolCommand({"music", "render music/*.wav, the loops, from the scores in assets/music", RunMusic});

namespace {

// Renders SRC/NAME.snd to OUT/NAME.wav for every name; a missing source is
// a fault, not a silent gap: the game loads exactly these.
int RenderAll(const char* command, const std::vector<std::string>& names, const char* srcDir, const char* outDir) {
    namespace fs = std::filesystem;
    std::string errors;
    std::vector<sound::Recipe> recipes(names.size());
    bool ok = true;
    // The call stands left of && so that it runs even once ok is false: with two bad recipes out
    // of ten, all ten are parsed and errors collects the faults of both.
    for (size_t i = 0; i < names.size(); ++i)
        ok = sound::ParseRecipe(NDX_PathText(NDX_Path(srcDir) / NDX_Path(names[i] + ".snd")), recipes[i], errors) && ok;
    if (!ok) {
        std::fputs(errors.c_str(), stderr);
        return 1;
    }
    std::error_code ec;
    // ec is not examined: if the folder could not be made, the first WriteWav fails and its path
    // is printed.
    fs::create_directories(NDX_Path(outDir), ec);
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string dst = NDX_PathText(NDX_Path(outDir) / NDX_Path(names[i] + ".wav"));
        if (!sound::WriteWav(dst, sound::Render(recipes[i]), recipes[i].rate, recipes[i].bits)) {
            std::fprintf(stderr, "mirkvault-tool %s: cannot write %s\n", command, dst.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

static int RunMusic(int argc, char** argv) {
    bool help = argc > 1 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"));
    std::vector<std::string> names;
    for (int i = 0; i < kMusicFileCount; ++i) names.push_back(kMusicFiles[i].name);
    // argv[0] is the command name, so 3 means two folders were given. Requested help goes to
    // stdout with status 0, a wrong count to stderr with 2.
    if (help || argc != 3) {
        std::string list;
        for (const std::string& n : names) list += " " + n;
        std::fprintf(help ? stdout : stderr,
                     "usage: mirkvault-tool music SRC_DIR OUT_DIR\n"
                     "Renders the score SRC_DIR/NAME.snd (the sounds' recipe format) to the loop\n"
                     "OUT_DIR/NAME.wav for NAME in%s.\n", list.c_str());
        return help ? 0 : 2;
    }
    return RenderAll("music", names, argv[1], argv[2]);
}

static int RunSounds(int argc, char** argv) {
    bool help = argc > 1 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"));
    if (help || argc != 3) {
        std::string names;
        for (int i = 0; i < kSoundFileCount; ++i) names += std::string(" ") + kSoundFiles[i].name;
        std::fprintf(help ? stdout : stderr,
                     "usage: mirkvault-tool sounds SRC_DIR OUT_DIR\n"
                     "Renders SRC_DIR/NAME.snd to OUT_DIR/NAME.wav (16-bit mono PCM) for\n"
                     "NAME in%s.\n", names.c_str());
        return help ? 0 : 2;
    }
    std::vector<std::string> names;
    for (int i = 0; i < kSoundFileCount; ++i) names.push_back(kSoundFiles[i].name);
    return RenderAll("sounds", names, argv[1], argv[2]);
}

// mirkvault-tool sounds: the game's WAV files from the recipes in assets/sounds.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <vector>

#include "command_registry.h"
#include "media_globals.h"
#include "sound_synth.h"

static int RunSounds(int argc, char** argv);
static const bool registered =
    RegisterToolCommand({"sounds", "synthesise sounds/*.wav from the recipes in assets/sounds", RunSounds});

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
    // The game loads exactly the sounds of its table; a missing recipe is a
    // fault, not a silent gap.
    namespace fs = std::filesystem;
    std::string errors;
    const size_t count = size_t(kSoundFileCount);
    std::vector<sound::Recipe> recipes(count);
    bool ok = true;
    for (size_t i = 0; i < count; ++i) {
        std::string src = (fs::path(argv[1]) / (std::string(kSoundFiles[i].name) + ".snd")).string();
        ok = sound::ParseRecipe(src, recipes[i], errors) && ok;
    }
    if (!ok) {
        std::fputs(errors.c_str(), stderr);
        return 1;
    }
    std::error_code ec;
    fs::create_directories(argv[2], ec);
    for (size_t i = 0; i < count; ++i) {
        std::string dst = (fs::path(argv[2]) / (std::string(kSoundFiles[i].name) + ".wav")).string();
        if (!sound::WriteWav(dst, sound::Render(recipes[i]), recipes[i].rate)) {
            std::fprintf(stderr, "mirkvault-tool sounds: cannot write %s\n", dst.c_str());
            return 1;
        }
    }
    return 0;
}

// mirkvault-tool icon: the installed icons and the window's icon from the
// pixel-art sources in assets/icon.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "art_sheet.h"
#include "command_registry.h"
#include "ndx_path.h"

// Declared here so that the registration, which runs during static initialisation, can name it
// before its definition.
static int RunIcon(int argc, char** argv);
static const bool registeredIcon =
    RegisterToolCommand({"icon", "build the icons (PNG, 16 to 256 pixels) and the window's icon", RunIcon});

// The sizes a desktop looks for in the hicolor theme.
static const int kIconSizes[] = {16, 32, 48, 64, 128, 256};
// Has to be one of kIconSizes: the window's bitmap is written in passing by the loop over them,
// and with another value it would be skipped without an error.
static const int kWindowIconSize = 32;

namespace {

// The largest drawn picture whose size divides `size`, or null.
const art::Picture* SourceFor(const art::ArtSources& src, int size) {
    // Points into src.pictures, so it holds only while that list is unchanged.
    const art::Picture* best = nullptr;
    for (const art::Picture& p : src.pictures) {
        const int w = p.image.width;
        // The test for w > 0 must come before the remainder, which would otherwise divide by zero.
        // With pictures of 16 and 32, size 48 takes 16 (48 % 32 is 16) and size 64 takes 32. Of
        // two equally wide pictures the first stays.
        if (w > 0 && w == p.image.height && size % w == 0 && (!best || w > best->image.width)) best = &p;
    }
    return best;
}

}  // namespace

static int RunIcon(int argc, char** argv) {
    const bool help = argc > 1 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"));
    if (help || argc != 5) {
        // Asked-for help goes to standard output with status 0; a wrong number of arguments gives
        // the same text on standard error with status 2.
        std::fprintf(help ? stdout : stderr,
                     "usage: mirkvault-tool icon SRC_DIR PALETTE OUT_DIR WINDOW.bmp\n"
                     "Reads sheets.txt and every square *.pic in SRC_DIR (colours from PALETTE)\n"
                     "and writes OUT_DIR/NxN.png for N = 16, 32, 48, 64, 128, 256, each from the\n"
                     "largest picture whose size divides N, scaled up; black is transparent.\n"
                     "WINDOW.bmp gets the 32-pixel one for the game's window.\n");
        return help ? 0 : 2;
    }
    art::ArtSources src;
    std::string errors;
    if (!art::LoadArtSources(argv[1], src, errors, argv[2])) {
        std::fputs(errors.c_str(), stderr);
        return 1;
    }
    const std::string windowIcon = argv[4];
    // A bare file name has an empty parent path, and then there is no folder to make.
    const std::string windowFolder = NDX_PathText(NDX_Path(windowIcon).parent_path());
    if (!art::MakeDirectories(argv[3]) || (!windowFolder.empty() && !art::MakeDirectories(windowFolder))) {
        std::fprintf(stderr, "mirkvault-tool icon: cannot create the output folders\n");
        return 1;
    }
    for (int size : kIconSizes) {
        const art::Picture* pic = SourceFor(src, size);
        if (!pic) {
            // Icons of the sizes before this one are already written and stay there.
            std::fprintf(stderr, "mirkvault-tool icon: no square picture in %s divides %d pixels\n", argv[1], size);
            return 1;
        }
        // SourceFor picked a width that divides size, so the factor is whole: 256 from a 32-pixel
        // picture is 8.
        const art::Image image = art::ScaleUp(pic->image, size / pic->image.width);
        const std::string name = std::to_string(size) + "x" + std::to_string(size) + ".png";
        const std::string path = NDX_PathText(NDX_Path(argv[3]) / NDX_Path(name));
        if (!art::WritePng(path, image, 0x000000)) {
            std::fprintf(stderr, "mirkvault-tool icon: cannot write %s\n", path.c_str());
            return 1;
        }
        if (size == kWindowIconSize && !art::WriteBmp(windowIcon, image)) {
            std::fprintf(stderr, "mirkvault-tool icon: cannot write %s\n", windowIcon.c_str());
            return 1;
        }
    }
    return 0;
}

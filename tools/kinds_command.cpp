// mirkvault-tool kinds: the game's table of object kinds as a Markdown table,
// so the docs can show it without typing its numbers a second time.
#include <cstdio>
#include <cstring>

#include "command_registry.h"
#include "object_kinds.h"

namespace {

// Prints the object kinds as a Markdown table, one row per entry of kObjectKinds in the array's
// order. RunKinds writes the header and the first three cells of a row, then PrintFrames fills the
// last one, worded by the number of frames. A row is pieced together by several printf calls, so
// their order is the order of the columns.
void PrintFrames(const ObjectFrames& f) {
    if (f.Count() == 0) {
        std::printf("never drawn");
        return;
    }
    if (f.Count() == 1) {
        // The second corner is exclusive: a frame at x=32 that is 16 wide prints 48, one past its
        // last column.
        std::printf("(%d,%d)-(%d,%d)", f.x, f.y, f.x + f.w, f.y + f.h);
        return;
    }
    std::printf("%d of %dx%d from (%d,%d), %d a row", f.Count(), f.w, f.h, f.x, f.y, f.perRow);
}

int RunKinds(int argc, char** argv) {
    const bool help = argc > 1 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"));
    if (help || argc != 1) {
        std::fprintf(help ? stdout : stderr,
                     "usage: mirkvault-tool kinds\n"
                     "Prints the game's object kinds (src/objects/object_kinds.cpp) as a Markdown table:\n"
                     "keyword in a level source, record type in a level file, the box the game tests\n"
                     "against, and the frames cut from pics/art.bmp (right and bottom exclusive).\n");
        return help ? 0 : 2;
    }
    std::printf("| keyword | record type | box (w x h) | frames on art.bmp |\n");
    std::printf("|---|---|---|---|\n");
    for (int i = 0; i < kObjectKindCount; ++i) {
        const ObjectKind& k = kObjectKinds[i];
        std::printf("| `%s` | ", k.name);
        // A type of 0 marks a kind with no record in a level file, so words take the number's
        // place.
        if (k.type != 0)
            std::printf("%d", k.type);
        else
            std::printf("none: made by the game");
        std::printf(" | %dx%d | ", k.width, k.height);
        PrintFrames(k.frames);
        std::printf(" |\n");
    }
    return 0;
}

const bool registered = RegisterToolCommand({"kinds", "print the table of object kinds (Markdown)", RunKinds});

}  // namespace

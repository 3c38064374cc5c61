// mirkvault-tool kinds: the game's table of object kinds as a Markdown table,
// so the docs can show it without typing a kind, its numbers or where it may
// stand a second time: docs/levels.md carries it between two marker lines,
// and this command rewrites or checks what stands there.
#include <cstdio>
#include <string>
#include <vector>

#include "command_registry.h"
#include "doc_blocks.h"
#include "object_kinds.h"

namespace {

const char kHelp[] =
    "usage: mirkvault-tool kinds\n"
    "       mirkvault-tool kinds --update FILE...\n"
    "       mirkvault-tool kinds --check FILE...\n"
    "Prints the game's object kinds (src/objects/object_kinds.cpp) as a Markdown table:\n"
    "keyword in a level source, record type in a level file, the box the game tests\n"
    "against, the frames cut from pics/art.bmp (right and bottom exclusive) and where\n"
    "a level may start one, as `check` tests it.\n"
    "--update rewrites the part of each FILE between the marker lines\n"
    "  <!-- mirkvault-tool kinds --> ... <!-- end of mirkvault-tool kinds -->\n"
    "with the table; --check says which FILE differs from it and exits 1.\n";

std::string Frames(const ObjectFrames& f) {
    char text[96];
    if (f.Count() == 0) return "never drawn";
    if (f.Count() == 1)
        std::snprintf(text, sizeof text, "(%d,%d)-(%d,%d)", f.x, f.y, f.x + f.w, f.y + f.h);
    else
        std::snprintf(text, sizeof text, "%d of %dx%d from (%d,%d), %d a row", f.Count(), f.w, f.h, f.x, f.y,
                      f.perRow);
    return text;
}

// Where a level may start the kind, from its row: its place, and the end
// point it travels to or is.
std::string Where(const ObjectKind& k) {
    const std::string name = std::string("`") + k.name;
    if (k.type == 0) return "made by the game while it runs; no record of its own";
    if (k.endPointType) {
        const ObjectKind* end = FindObjectKind(k.endPointType);
        return name + " LINK`: where it starts; it travels to the `" + (end ? end->name : "?") +
               "` with the same link id and back, on a path clear of solid tiles";
    }
    if (const ObjectKind* traveller = FindTravellerTo(k.type))
        return name + " LINK`: where the `" + traveller->name + "` with the same link id turns back; `check` tests the " +
               traveller->name + "'s box there";
    switch (k.place) {
        case KindPlace::OnGround:
            return "standing on a floor in tile row r: `y = 16*r - " + std::to_string(k.height) +
                   "` (`check` refuses it elsewhere)";
        case KindPlace::UnderCeiling: return "just under a ceiling in tile row r: `y = 16*(r+1)` (`check` warns elsewhere)";
        case KindPlace::Anywhere: break;
    }
    return "anywhere clear of solid tiles";
}

// Every kind this program knows, the game's in the table's order.
std::string Table() {
    std::string out = "| keyword | record type | box (w x h) | frames on art.bmp | where it starts |\n";
    out += "|---|---|---|---|---|\n";
    for (int i = 0; i < kObjectKindCount; ++i) {
        const ObjectKind& k = kObjectKinds[i];
        out += std::string("| `") + k.name + "` | " + (k.type ? std::to_string(k.type) : "none: made by the game") +
               " | " + std::to_string(k.width) + "x" + std::to_string(k.height) + " | " + Frames(k.frames) + " | " +
               Where(k) + " |\n";
    }
    return out;
}

int RunKinds(int argc, char** argv) {
    // The table is Markdown: only a Markdown file can carry it.
    return RunDocCommand({"kinds", kHelp, false, Doc_Format::Markdown, true, [](Doc_Format) { return Table(); }}, argc,
                         argv);
}

const bool registered = RegisterToolCommand(
    {"kinds", "print the table of object kinds (Markdown), or rewrite or check a doc's copy", RunKinds});

}  // namespace

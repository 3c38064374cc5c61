// mirkvault-tool art / contact: the picture sheets and a review sheet of them.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "art_font.h"
#include "art_sheet.h"
#include "command_registry.h"
#include "level_looks.h"
#include "ndx_path.h"

// Two subcommands work from the same art sources: one composes the game's picture sheets, the
// other lays the pictures out enlarged and labelled on a single image. Each enters itself in the
// tool's command table during static initialisation, which is why the functions are declared ahead
// of their bodies. Both check their arguments, then load the sources through one shared helper
// that prints the faults found. Building the sheets ends with a pass that repeats the art sheet in
// the colours of the further looks. Exit status is 0 for success or help, 2 for wrong usage and 1
// for a failure.
static int RunArt(int argc, char** argv);
static int RunContact(int argc, char** argv);
// The constant exists for its initialiser: running it is what adds the command to the table.
static const bool registeredArt =
    RegisterToolCommand({"art", "build pics/art.bmp and pics/menu.bmp from assets/art", RunArt});
static const bool registeredContact =
    RegisterToolCommand({"contact", "draw every picture 4x with its name and rectangle, for review", RunContact});

namespace {

bool LoadOrReport(const char* dir, art::ArtSources& src) {
    std::string errors;
    if (art::LoadArtSources(dir, src, errors)) return true;
    std::fputs(errors.c_str(), stderr);
    return false;
}

// Callers test this before the argument count, so "--help" followed by another argument still
// counts as a request for help and not as a source directory.
bool WantsHelp(int argc, char** argv) {
    return argc > 1 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"));
}

// The art sheet once more for every look after the first, its tiles in the
// look's colours, under the name the game's table of looks reads.
int WriteLooks(const char* dir, const char* outDir, const art::ArtSources& base) {
    const std::string looksPath = NDX_PathText(NDX_Path(dir) / "looks.txt");
    // Sources without looks (a test's few pictures) make the sheets alone.
    if (!std::filesystem::exists(NDX_Path(looksPath))) return 0;
    std::vector<art::Look> looks;
    std::string errors;
    if (!art::LoadLooks(looksPath, looks, errors)) {
        std::fputs(errors.c_str(), stderr);
        return 1;
    }
    // The count is compared first, so the loop cannot index past kLevelLooks. The recolouring loop
    // below relies on this check too: it uses one index for both tables, and a different order
    // would write a look's colours under another look's file name.
    bool same = int(looks.size()) == kLevelLookCount;
    for (size_t i = 0; same && i < looks.size(); ++i) same = looks[i].name == kLevelLooks[i].name;
    if (!same) {
        std::string names;
        for (int i = 0; i < kLevelLookCount; ++i) names += std::string(" ") + kLevelLooks[i].name;
        std::fprintf(stderr, "%s: the looks must be, in this order:%s\n", looksPath.c_str(), names.c_str());
        return 1;
    }
    // Points into base.sheets, so base must outlive its use here. Sources that define no sheet
    // called "art" have nothing to recolour, and that counts as success.
    const art::SheetSpec* artSpec = nullptr;
    for (const art::SheetSpec& sheet : base.sheets)
        if (sheet.name == "art") artSpec = &sheet;
    if (!artSpec) return 0;
    // Starts at 1 because the first look is the plain art sheet, which RunArt has already written.
    for (int i = 1; i < kLevelLookCount; ++i) {
        art::ArtSources look;
        // The whole directory is loaded again for each look, this time with that look's
        // recolouring; base keeps the plain pictures for the composition.
        if (!art::LoadArtSources(dir, look, errors, "", looks[size_t(i)].recolour)) {
            std::fputs(errors.c_str(), stderr);
            return 1;
        }
        // Only the file name of the table's path is kept, so the sheet lands directly in outDir
        // whatever folder the table gives.
        const std::string path =
            NDX_PathText(NDX_Path(outDir) / NDX_Path(kLevelLooks[i].sheetFile).filename());
        if (!art::WriteBmp(path, art::ComposeLookSheet(base, look, *artSpec))) {
            std::fprintf(stderr, "mirkvault-tool art: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

static int RunArt(int argc, char** argv) {
    if (WantsHelp(argc, argv) || argc != 3) {
        std::fprintf(argc == 3 ? stdout : stderr,
                     "usage: mirkvault-tool art SRC_DIR OUT_DIR\n"
                     "Reads palette.txt, sheets.txt and every *.pic in SRC_DIR and writes one\n"
                     "24-bit BMP per sheet (OUT_DIR/NAME.bmp), and the art sheet again for every\n"
                     "look of looks.txt after the first, its tiles recoloured (OUT_DIR/art-LOOK.bmp).\n"
                     "Faults are reported as FILE:LINE.\n");
        return WantsHelp(argc, argv) ? 0 : 2;
    }
    art::ArtSources src;
    if (!LoadOrReport(argv[1], src)) return 1;
    if (!art::MakeDirectories(argv[2])) {
        std::fprintf(stderr, "mirkvault-tool art: cannot create %s\n", argv[2]);
        return 1;
    }
    for (const art::SheetSpec& sheet : src.sheets) {
        std::string path = NDX_PathText(NDX_Path(argv[2]) / NDX_Path(sheet.name + ".bmp"));
        if (!art::WriteBmp(path, art::ComposeSheet(src, sheet))) {
            std::fprintf(stderr, "mirkvault-tool art: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    // Comes last because WriteLooks makes no directory of its own and needs the loaded sources as
    // its base.
    return WriteLooks(argv[1], argv[2], src);
}

static int RunContact(int argc, char** argv) {
    if (WantsHelp(argc, argv) || argc != 3) {
        std::fprintf(argc == 3 ? stdout : stderr, "usage: mirkvault-tool contact SRC_DIR OUT.bmp\n");
        return WantsHelp(argc, argv) ? 0 : 2;
    }
    art::ArtSources src;
    if (!LoadOrReport(argv[1], src)) return 1;

    // Pictures sit on grey inside a thin frame showing the whole rectangle, so black
    // pixels and unused rectangle space both stay visible.
    const int kZoom = 4, kText = 2, kPad = 12, kWidth = 1280;
    const uint32_t kBack = 0x3a3a44, kFrame = 0x8a8a99, kInk = 0xf0f0f0, kDim = 0xb0b0c0, kHead = 0xf2c14e;
    const int lineH = (art::kGlyphHeight + 2) * kText;

    // A picture's place on the page. The pointer refers into src.pictures, which must not change
    // between layout and drawing.
    struct Cell {
        const art::Picture* pic;
        int x, y, w, h;
    };
    // Layout comes before drawing, since the image's height is known only once every row is
    // placed.
    std::vector<Cell> cells;
    int y = kPad;
    std::vector<std::pair<int, std::string>> headings;
    for (const art::SheetSpec& sheet : src.sheets) {
        headings.push_back({y, sheet.name + ".bmp  " + std::to_string(sheet.width) + "x" + std::to_string(sheet.height)});
        y += lineH * 2;
        int x = kPad, rowH = 0;
        for (const art::Picture& p : src.pictures) {
            if (p.sheet != sheet.name) continue;
            std::string rect = "(" + std::to_string(p.rect.left) + "," + std::to_string(p.rect.top) + ")-(" +
                               std::to_string(p.rect.right) + "," + std::to_string(p.rect.bottom) + ")";
            int textW = std::max(art::TextWidth(p.name, kText), art::TextWidth(rect, kText));
            // Zoomed picture, 2 pixels of frame, a gap of 6, then the text: a picture 16 wide
            // takes 64 + 2 + 6 = 72 pixels plus its text.
            int w = p.rect.Width() * kZoom + 2 + 6 + textW;
            int h = std::max(p.rect.Height() * kZoom + 2, lineH * 2);
            // A cell may end exactly at 1280 - 12 = 1268. The second test keeps a cell too wide
            // for any row from leaving an empty row above it.
            if (x + w > kWidth - kPad && x > kPad) {
                x = kPad;
                y += rowH + kPad;
                rowH = 0;
            }
            cells.push_back({&p, x, y, w, h});
            x += w + kPad * 2;
            rowH = std::max(rowH, h);
        }
        // The last row's height is still to be added here, as wrapping adds only the rows before
        // it.
        y += rowH + kPad * 3;
    }
    art::Image out(kWidth, y, kBack);
    for (const auto& h : headings) art::DrawText(out, kPad, h.first, h.second, kHead, kText);
    for (const Cell& c : cells) {
        const art::Picture& p = *c.pic;
        int fw = p.rect.Width() * kZoom + 2, fh = p.rect.Height() * kZoom + 2;
        for (int i = 0; i < fw; ++i) {
            out.Set(c.x + i, c.y, kFrame);
            out.Set(c.x + i, c.y + fh - 1, kFrame);
        }
        for (int j = 0; j < fh; ++j) {
            out.Set(c.x, c.y + j, kFrame);
            out.Set(c.x + fw - 1, c.y + j, kFrame);
        }
        for (int py = 0; py < p.rect.Height(); ++py)
            for (int px = 0; px < p.rect.Width(); ++px) {
                // The rectangle can be larger than the picture drawn for it; the uncovered part is
                // black, and the test avoids reading outside the image.
                uint32_t col = (px < p.image.width && py < p.image.height) ? p.image.Get(px, py) : 0;
                // Each pixel becomes a 4x4 block, shifted by 1 to stay inside the frame: pixel
                // (2,1) covers 9 to 12 across and 5 to 8 down from the cell's corner.
                for (int dy = 0; dy < kZoom; ++dy)
                    for (int dx = 0; dx < kZoom; ++dx) out.Set(c.x + 1 + px * kZoom + dx, c.y + 1 + py * kZoom + dy, col);
            }
        std::string rect = "(" + std::to_string(p.rect.left) + "," + std::to_string(p.rect.top) + ")-(" +
                           std::to_string(p.rect.right) + "," + std::to_string(p.rect.bottom) + ")";
        art::DrawText(out, c.x + fw + 6, c.y, p.name, kInk, kText);
        art::DrawText(out, c.x + fw + 6, c.y + lineH, rect, kDim, kText);
    }
    std::filesystem::path outPath = NDX_Path(argv[2]);
    // A bare file name has no parent path, so there is no directory to make.
    if (outPath.has_parent_path()) art::MakeDirectories(NDX_PathText(outPath.parent_path()));
    if (!art::WriteBmp(argv[2], out)) {
        std::fprintf(stderr, "mirkvault-tool contact: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

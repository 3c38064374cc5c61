#pragma once
// Picture sheets built from the text sources in assets/art:
//   palette.txt   one colour per line: LETTER RRGGBB [words]  ('.' is always black)
//   sheets.txt    one sheet per line:  sheet NAME WIDTH HEIGHT
//   *.pic         one picture each: a header (sheet, rect) then "pixels" and rows
//                 of palette letters, drawn at the rectangle's top-left corner.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace art {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB, row-major, top row first

    Image() = default;
    Image(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(size_t(w) * h, fill) {}
    uint32_t Get(int x, int y) const { return pixels[size_t(y) * width + x]; }
    void Set(int x, int y, uint32_t c) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[size_t(y) * width + x] = c;
    }
};

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

struct Picture {
    std::string name;  // file name without ".pic"
    std::string file;  // full path, for messages
    std::string sheet;
    Rect rect;
    int rectLine = 0;
    Image image;       // exactly as drawn; may be smaller than rect
};

struct SheetSpec {
    std::string name;
    int width = 0, height = 0;
};

struct ArtSources {
    std::vector<SheetSpec> sheets;
    std::vector<Picture> pictures;  // sorted by file name so output never depends on directory order
};

// Reads every source in dir, with the palette of palettePath (default
// dir/palette.txt), its letters in `recolour` changed to those colours. On a
// fault, writes "FILE:LINE: message" lines to errors and returns false.
bool LoadArtSources(const std::string& dir, ArtSources& out, std::string& errors,
                    const std::string& palettePath = "", const std::map<char, uint32_t>& recolour = {});

// A look of the tiles (looks.txt): "look NAME", then "LETTER RRGGBB" lines
// that change the palette for the tile pictures of that look.
struct Look {
    std::string name;
    std::map<char, uint32_t> recolour;
};
// Reads looks.txt; on faults appends "FILE:LINE: message" lines to errors.
bool LoadLooks(const std::string& path, std::vector<Look>& looks, std::string& errors);
// The sheet with the tile pictures (named tile*) taken from `look`, every
// other picture from `base`: both read from the same sources.
Image ComposeLookSheet(const ArtSources& base, const ArtSources& look, const SheetSpec& sheet);

// Pastes each picture of the named sheet onto a black sheet of its size.
Image ComposeSheet(const ArtSources& src, const SheetSpec& sheet);

// 24-bit bottom-up BMP with BITMAPINFOHEADER; no timestamps, so equal images give equal files.
bool WriteBmp(const std::string& path, const Image& img);

// 8-bit RGBA PNG; pixels of the transparent colour get alpha 0. The image
// data is zlib's "stored" blocks (no compression): icons are small, and
// the writer needs no library.
bool WritePng(const std::string& path, const Image& img, uint32_t transparent);

// Each pixel becomes a factor x factor block.
Image ScaleUp(const Image& img, int factor);

bool MakeDirectories(const std::string& path);

}  // namespace art

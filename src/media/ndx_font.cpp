#include "ndx_font.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "ndx_font_text.h"
#include "ndx_surface.h"

namespace {

constexpr int kFirst = 32, kLast = 126, kMaxSize = 16;

struct Glyph {
    std::array<uint16_t, kMaxSize> rows{};  // bit x set: ink in column x
};

struct Font {
    int width = 0, height = 0;
    std::array<Glyph, kLast - kFirst + 1> glyphs{};
    Glyph unknown;
};

// Reads the font source: "size W H", then "char C" and H rows of W '#'/'.'
// per character; '#' starts a comment line between blocks. A character the
// source lacks is left blank.
Font Parse() {
    Font font;
    std::istringstream in(kFontText);
    std::string line;
    int current = -1, row = 0;
    while (std::getline(in, line)) {
        // Inside a character's block every line is a row, even one starting with ink.
        if (current >= 0 && row < font.height) {
            Glyph& g = font.glyphs[size_t(current - kFirst)];
            for (int x = 0; x < font.width && x < int(line.size()); ++x)
                if (line[size_t(x)] == '#') g.rows[size_t(row)] = uint16_t(g.rows[size_t(row)] | (1u << x));
            ++row;
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        if (line.compare(0, 5, "size ") == 0) {
            std::sscanf(line.c_str() + 5, "%d %d", &font.width, &font.height);
            if (font.width < 1 || font.width > kMaxSize || font.height < 1 || font.height > kMaxSize) {
                std::fprintf(stderr, "text: the font's size is out of range\n");
                font.width = font.height = 0;
                return font;
            }
        } else if (line.compare(0, 5, "char ") == 0 && line.size() == 6) {
            const int c = static_cast<unsigned char>(line[5]);
            current = c >= kFirst && c <= kLast ? c : -1;
            row = 0;
        }
    }
    // A hollow box, a pixel in from the cell's edges.
    const int w = font.width, h = font.height;
    for (int y = 1; y + 1 < h; ++y)
        for (int x = 0; x + 1 < w; ++x)
            if (y == 1 || y == h - 2 || x == 0 || x == w - 2)
                font.unknown.rows[size_t(y)] = uint16_t(font.unknown.rows[size_t(y)] | (1u << x));
    return font;
}

const Font& TheFont() {
    static const Font font = Parse();
    return font;
}

const Glyph& GlyphOf(const Font& font, char ch) {
    const int c = static_cast<unsigned char>(ch);
    return c >= kFirst && c <= kLast ? font.glyphs[size_t(c - kFirst)] : font.unknown;
}

bool Ink(const Font& font, const Glyph& g, int x, int y) {
    return x >= 0 && y >= 0 && x < font.width && y < font.height && (g.rows[size_t(y)] >> x & 1u);
}

template <class Plot>
void ForEachInk(const char* text, int x, int y, Plot plot) {
    const Font& font = TheFont();
    if (!text) return;
    for (size_t i = 0; text[i]; ++i) {
        const Glyph& g = GlyphOf(font, text[i]);
        const int left = x + int(i) * font.width;
        for (int row = 0; row < font.height; ++row)
            for (int col = 0; col < font.width; ++col)
                if (Ink(font, g, col, row)) plot(left + col, y + row);
    }
}

}  // namespace

namespace NDX_Font {

void Draw(NDX_Surface& target, int x, int y, NDX_Color color, const char* text) {
    ForEachInk(text, x, y, [&](int px, int py) { target.SetPixel(px, py, color); });
}

void DrawOutlined(NDX_Surface& target, int x, int y, NDX_Color color, NDX_Color outline, const char* text) {
    // Every neighbour of a stroke first, then the strokes over them: letters that
    // touch keep their ink.
    ForEachInk(text, x, y, [&](int px, int py) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) target.SetPixel(px + dx, py + dy, outline);
    });
    Draw(target, x, y, color, text);
}

void Measure(const char* text, int* width, int* height) {
    const Font& font = TheFont();
    const int w = text ? int(std::strlen(text)) * font.width : 0;
    if (width) *width = w;
    if (height) *height = w > 0 ? font.height : 0;
}

int LineHeight() { return TheFont().height + 1; }

}  // namespace NDX_Font

#pragma once
// A tiny 3x5 pixel font, so review pictures can carry labels without any font file.
#include <string>

#include "art_sheet.h"

namespace art {

constexpr int kGlyphWidth = 3;
constexpr int kGlyphHeight = 5;

// Draws text with its top-left at (x, y), each font pixel scale x scale screen pixels,
// one blank font column between letters. Lower case is drawn as upper case; characters
// the font lacks are drawn as a small box so they are noticed.
void DrawText(Image& img, int x, int y, const std::string& text, uint32_t colour, int scale);
int TextWidth(const std::string& text, int scale);

}  // namespace art

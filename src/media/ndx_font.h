#pragma once
// The one font of the media layer: a crisp 6 x 10 bitmap font (every printable
// ASCII character), compiled in from its readable source assets/font/6x10.txt, so
// text stays sharp when the view is scaled up and needs no font file.
#include "ndx_types.h"

class NDX_Surface;

namespace NDX_Font {
// Draws text with a transparent background. Characters outside printable ASCII
// are drawn as a small box so they are noticed.
void Draw(NDX_Surface& target, int x, int y, NDX_Color color, const char* text);
// The same with a one-pixel outline of `outline` all round every stroke, so the
// text reads over any picture. The outline may reach one pixel outside the
// box Measure reports.
void DrawOutlined(NDX_Surface& target, int x, int y, NDX_Color color, NDX_Color outline, const char* text);
void Measure(const char* text, int* width, int* height);
// Height of one line of text in pixels, with a pixel of space under it.
int LineHeight();
}  // namespace NDX_Font

#pragma once
// The one font of the media layer: a monospaced TrueType face rendered
// without smoothing, so text stays crisp when the view is scaled up.
#include "ndx_types.h"

class NDX_Surface;

namespace NDX_Font {
// Draws text with a transparent background; nothing when no font is found.
void Draw(NDX_Surface& target, int x, int y, NDX_Color color, const char* text);
void Measure(const char* text, int* width, int* height);
// Height of one line of text in pixels.
int LineHeight();
}  // namespace NDX_Font

#include "ndx_font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>

#include "ndx_surface.h"

namespace {

// Point size chosen so the status line "score:0   level:19  lives:3  keys:10/10"
// fits its 236 x 16 surface.
constexpr int kPointSize = 9;

const char* const kFontPaths[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf",
    "/usr/share/fonts/truetype/freefont/FreeMono.ttf",
};

TTF_Font* Font() {
    static TTF_Font* font = nullptr;
    static bool tried = false;
    if (tried) return font;
    tried = true;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        std::fprintf(stderr, "text: %s\n", TTF_GetError());
        return nullptr;
    }
    if (const char* own = SDL_getenv("MIRKVAULT_FONT")) font = TTF_OpenFont(own, kPointSize);
    for (const char* path : kFontPaths) {
        if (font) break;
        font = TTF_OpenFont(path, kPointSize);
    }
    if (!font) {
        std::fprintf(stderr, "text: no font found, texts will not show\n");
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_MONO);
    TTF_SetFontKerning(font, 0);
    return font;
}

}  // namespace

namespace NDX_Font {

void Draw(NDX_Surface& target, int x, int y, NDX_Color color, const char* text) {
    TTF_Font* font = Font();
    if (!font || !text || !*text) return;
    SDL_Color white{255, 255, 255, 255};
    // Solid rendering gives an 8-bit surface: index 0 background, 1 the glyphs.
    SDL_Surface* glyphs = TTF_RenderUTF8_Solid(font, text, white);
    if (!glyphs) return;
    SDL_LockSurface(glyphs);
    for (int row = 0; row < glyphs->h; ++row) {
        const auto* src = static_cast<const unsigned char*>(glyphs->pixels) + row * glyphs->pitch;
        for (int col = 0; col < glyphs->w; ++col)
            if (src[col]) target.SetPixel(x + col, y + row, color);
    }
    SDL_UnlockSurface(glyphs);
    SDL_FreeSurface(glyphs);
}

void Measure(const char* text, int* width, int* height) {
    int w = 0, h = 0;
    if (TTF_Font* font = Font()) TTF_SizeUTF8(font, text, &w, &h);
    if (width) *width = w;
    if (height) *height = h;
}

int LineHeight() {
    TTF_Font* font = Font();
    return font ? TTF_FontLineSkip(font) : 10;
}

}  // namespace NDX_Font

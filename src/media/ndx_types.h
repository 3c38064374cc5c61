#pragma once
// Small value types shared by the media layer and its users.
#include <cstdint>

// Marks a function that takes a printf format at argument `formatArg` and
// its values from argument `firstArg` on (counting `this` as 1), so the compiler
// checks every call. MinGW's C++ library prints the C99 way, hence its own
// archetype there.
#if defined(__MINGW32__)
#define NDX_PRINTF_FORMAT(formatArg, firstArg) __attribute__((format(gnu_printf, formatArg, firstArg)))
#elif defined(__GNUC__)
#define NDX_PRINTF_FORMAT(formatArg, firstArg) __attribute__((format(printf, formatArg, firstArg)))
#else
#define NDX_PRINTF_FORMAT(formatArg, firstArg)
#endif

// A rectangle in pixels; right and bottom are exclusive.
struct NDX_Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// Colours are 0x00RRGGBB.
using NDX_Color = uint32_t;

// Every copy onto a surface is clipped to this rectangle as well as to the
// destination surface itself: the game view.
constexpr int NDX_VIEW_WIDTH = 320;
constexpr int NDX_VIEW_HEIGHT = 240;

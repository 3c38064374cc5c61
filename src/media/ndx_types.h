#pragma once
// Small value types shared by the media layer and its users.
#include <cstdint>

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

#pragma once
// How the editor's pieces look: the bar's colours and the few drawing
// strokes the view, the bar and the open list share.
#include <string>

#include "ndx_surface.h"
#include "object_kinds.h"

namespace editor_look {

constexpr NDX_Color kBarBack = 0x101418;
constexpr NDX_Color kBarLine = 0x3A4450;
constexpr NDX_Color kBarText = 0xB8C4CC;
constexpr NDX_Color kBarNews = 0xFFE080;
constexpr NDX_Color kGridColor = 0x303840;
constexpr NDX_Color kBoxColor = 0x40FF80;
constexpr NDX_Color kPathColor = 0xFFC040;
constexpr NDX_Color kCursorColor = 0xFFFFFF;
constexpr NDX_Color kRouteColor = 0x40E0FF;
constexpr NDX_Color kDeadEndColor = 0xFF3030;
constexpr NDX_Color kOutOfReachColor = 0xFF40FF;
constexpr int kCell = 16;  // a palette entry's picture

// A file as the bar names it: the bar is narrow, the folder is known.
std::string NameOf(const std::string& path);
// How a tile code moves things, in words for the bar.
std::string TileWords(int code);

bool Clipped(int x, int y, const NDX_Surface& s);
void Outline(NDX_Surface& s, int left, int top, int right, int bottom, NDX_Color color);
// A line of pixels from one end to the other, clipped to the surface.
void Line(NDX_Surface& s, int x0, int y0, int x1, int y1, NDX_Color color);
// The first frame of a kind's pictures, or a marked box for kinds never drawn.
void DrawKind(NDX_Surface& target, const ObjectKind* kind, int x, int y);
// The whole picture darkened to a quarter, under a list or the help drawn over it.
void Darken(NDX_Surface& view);

}  // namespace editor_look

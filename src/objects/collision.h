#pragma once
// How objects meet the tile map and the player. The tile tests act on the
// level object of the object's world (world->pLevel); an object without a
// world meets only blocked tiles.
#include "game_object.h"
#include "ndx_types.h"

class Game_Object;

// Strict overlap: rectangles that only share an edge do not overlap.
bool RectsOverlap(const NDX_Rect& a, const NDX_Rect& b);
// An object's box (trunc(x), trunc(y), trunc(x + width), trunc(y + height)).
NDX_Rect BoxOf(const Game_Object* object);
bool TouchesPlayer(const Game_Object* object, const Game_Object* player);
// True when any of (px, py), (px + width, py), (px, py + height - 1),
// (px + width, py + height - 1) is not passable. The right-hand probes stand
// one pixel right of the box, the lower ones on its last row.
bool IsBlockedAt(const Game_Object* object, int px, int py);
bool IsInsideSolid(const Game_Object* object);
// True when neither feet probe (FeetProbes) can be stood on.
bool HasNoGround(const Game_Object* object);

// Where an object with this box tests for ground: (x, y + height) and
// (x + width, y + height), each truncated: the row under the box, at its
// left edge and one pixel past its right one. The level checker asks the
// same of every kind that must start on ground.
struct FeetProbes {
    int leftX, rightX, y;
};
inline FeetProbes FeetProbesOf(double x, double y, int width, int height) {
    return {Trunc(x), Trunc(x + width), Trunc(y + height)};
}

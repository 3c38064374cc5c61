#pragma once
// How objects meet the tile map and the player. The tile tests act on the
// level object of the object's world (world->pLevel); an object without a
// world meets only blocked tiles.
#include "game_object.h"
#include "ndx_types.h"

class Game_Object;
class CLevel;

// Strict overlap: rectangles that only share an edge do not overlap.
bool RectsOverlap(const NDX_Rect& a, const NDX_Rect& b);
// An object's box (trunc(x), trunc(y), trunc(x + width), trunc(y + height)).
NDX_Rect BoxOf(const Game_Object* object);
bool TouchesPlayer(const Game_Object* object, const Game_Object* player);
// True when any of (px, py), (px + width, py), (px, py + height - 1),
// (px + width, py + height - 1) is not passable. The right-hand probes stand
// one pixel right of the box, the lower ones on its last row.
bool IsBlockedAt(const Game_Object* object, int px, int py);
// The same test for a box of this size on a map (no map: blocked), for
// those that ask about places without an object there.
bool BoxBlockedAt(const CLevel* map, int px, int py, int width, int height);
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

// Where a climber tests for a ladder: two pixels in from either side of its
// box (x + 2 and x + width - 2), on its own last row (to climb up) and on the
// row under its feet (to climb down); a climb needs ladder tiles at both
// columns of the row. The level checker's reach flood asks the same.
struct LadderProbes {
    int leftX, rightX, bottomRow, belowRow;
};
inline LadderProbes LadderProbesOf(double x, double y, int width, int height) {
    return {Trunc(x + 2), Trunc(x + width - 2), Trunc(y + height - 1), Trunc(y + height)};
}
// Ladder tiles under both probes on that row (no map: none).
bool LadderAcross(const CLevel* map, const LadderProbes& probe, int row);
// How far a climb that begins moves the climber's x, in whole pixels, onto
// the ladder's tile column: back to the column's left edge, or on to the
// next column's when past its middle.
inline int LadderSnapOf(int truncX, int tileWidth) {
    if (tileWidth < 1) return 0;
    const int r = truncX % tileWidth;
    return r > tileWidth / 2 ? tileWidth - r : -r;
}

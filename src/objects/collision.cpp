/*
 * Answers where an object's box stands by reducing its float position to whole pixels. Player
 * contact compares two such boxes, while walls, ground and ladders are found by looking up the
 * tiles under a few probe points. The object tests reach the map through the object's world, and
 * the map-only ones can be asked without an object.
 */
#include "collision.h"

#include <climits>

#include "world.h"
#include "game_object.h"

namespace {
// Probe points past the int range lie outside the map anyway.
int Clamp(long long v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v); }
}  // namespace

bool RectsOverlap(const NDX_Rect& a, const NDX_Rect& b) {
    return a.top < b.bottom && a.bottom > b.top && a.right > b.left && a.left < b.right;
}

NDX_Rect BoxOf(const Game_Object* o) {
    // Each edge is truncated by itself, so x = -0.5 with width 16 gives left 0 and right 15.
    return {Trunc(o->x), Trunc(o->y), Trunc(double(o->x) + o->width), Trunc(double(o->y) + o->height)};
}

bool TouchesPlayer(const Game_Object* object, const Game_Object* player) {
    if (!object || !player) return false;
    return RectsOverlap(BoxOf(player), BoxOf(object));
}

namespace {
const GO_Level* LevelOf(const Game_Object* o) { return o->world ? o->world->pLevel : nullptr; }
}  // namespace

bool BoxBlockedAt(const CLevel* map, int px, int py, int width, int height) {
    if (!map) return true;
    const int right = Clamp(static_cast<long long>(px) + width);
    // A 16-pixel box at py 32 ends on row 47, so a floor starting at row 48 does not block it.
    const int bottom = Clamp(static_cast<long long>(py) + height - 1);
    return !map->PassableAt(px, py) || !map->PassableAt(right, py) || !map->PassableAt(px, bottom) ||
           !map->PassableAt(right, bottom);
}

bool IsBlockedAt(const Game_Object* o, int px, int py) {
    const GO_Level* level = LevelOf(o);
    return BoxBlockedAt(level ? &level->level() : nullptr, px, py, o->width, o->height);
}

bool IsInsideSolid(const Game_Object* o) { return IsBlockedAt(o, Trunc(o->x), Trunc(o->y)); }

bool HasNoGround(const Game_Object* o) {
    const GO_Level* level = LevelOf(o);
    const FeetProbes feet = FeetProbesOf(o->x, o->y, o->width, o->height);
    // One standable foot is enough.
    if (IsStandable(level, feet.leftX, feet.y)) return false;
    if (IsStandable(level, feet.rightX, feet.y)) return false;
    return true;
}

bool LadderAcross(const CLevel* map, const LadderProbes& probe, int row) {
    return map && map->TileAt(probe.leftX, row) == TILE_LADDER && map->TileAt(probe.rightX, row) == TILE_LADDER;
}

// Sanity checks a designer wants before playing a level: everything here is
// something that makes a level unfinishable, unfair or visibly broken.
#include "level_file.h"

#include <algorithm>

#include "object_kinds.h"

namespace levelfile {

namespace {

// Objects are held to this area, or to the map where the map is smaller.
constexpr int kViewWidth = 320;
constexpr int kViewHeight = 240;
// The status line is drawn over this part of the top row.
constexpr int kStatusLeft = 80, kStatusRight = 316, kStatusBottom = 15;

// 64-bit, so that adding a width or height to a coordinate from the file cannot overflow.
struct Box {
    int64_t x, y, w, h;
};

bool KnownType(int32_t type) { return FindObjectKind(type) != nullptr; }

// The box the game tests; a lift target stands for the place the lift will
// reach, so it gets the lift's box.
Box BoxOf(const LevelObject& o) {
    // An unknown type gets a single pixel, so that the box is never empty.
    const ObjectKind* kind = FindObjectKind(o.type == kLiftTarget ? kLift : o.type);
    if (!kind) return {o.x, o.y, 1, 1};
    return {o.x, o.y, kind->width, kind->height};
}

const char* NameOf(int32_t type) {
    if (type == kLiftTarget) return "lift target";
    const ObjectKind* kind = FindObjectKind(type);
    return kind ? kind->name : "object";
}

std::string Describe(size_t index, const LevelObject& o) {
    // Objects are counted from 1 in messages, from 0 in the list.
    return "object " + std::to_string(index + 1) + " (" + NameOf(o.type) + " at x=" + std::to_string(o.x) +
           " y=" + std::to_string(o.y) + ")";
}

// Keeps a reference, so the level must outlive it. Code and Inside divide by the tile size, so
// CheckLevel makes a Map only after refusing sizes below 1.
struct Map {
    const Level& level;
    // Outside the map counts as wall, as it does in the game.
    int Code(int64_t px, int64_t py) const {
        // Has to come before the division, which rounds towards zero: -1 / 16 is 0 and would pass
        // for the first column.
        if (px < 0 || py < 0) return 1;
        int64_t c = px / level.tileWidth, r = py / level.tileHeight;
        if (c >= level.columns || r >= level.rows) return 1;
        return level.Tile(int(c), int(r));
    }
    bool Inside(int64_t px, int64_t py) const {
        return px >= 0 && py >= 0 && px / level.tileWidth < level.columns && py / level.tileHeight < level.rows;
    }
    bool Solid(int64_t px, int64_t py) const {
        int c = Code(px, py);
        return c == 1 || c == 5;
    }
    // Ladders carry as well as solids; the outside does not.
    bool Standable(int64_t px, int64_t py) const {
        // Code answers 1 for the outside, which would carry like a floor, so the outside is ruled
        // out first.
        if (!Inside(px, py)) return false;
        int c = Code(px, py);
        return c == 1 || c == 2 || c == 5;
    }
    bool BoxHitsSolid(const Box& b) const {
        // Probing every tile the box covers, by tile steps plus the far edge.
        for (int64_t y = b.y;; y += level.tileHeight) {
            // The last probe is pulled back to the box's far pixel, so no step is wider than a
            // tile and none leaves the box. A box 20 wide at x = 10 on 16-pixel tiles is probed at
            // 10, 26 and 29.
            int64_t yy = std::min(y, b.y + b.h - 1);
            for (int64_t x = b.x;; x += level.tileWidth) {
                int64_t xx = std::min(x, b.x + b.w - 1);
                if (Solid(xx, yy)) return true;
                if (xx == b.x + b.w - 1) break;
            }
            if (yy == b.y + b.h - 1) break;
        }
        return false;
    }
};

}  // namespace

// Findings about the whole level come first, then those for each object, then the lifts. An early
// return means that the rest of the checks could not be relied on. An empty result means that
// nothing was found.
std::vector<Finding> CheckLevel(const Level& level) {
    std::vector<Finding> found;
    // The flag is true for what spoils the level and false for a mere remark.
    auto fatal = [&](const std::string& m) { found.push_back({true, m}); };
    auto note = [&](const std::string& m) { found.push_back({false, m}); };

    if (level.tileWidth <= 0 || level.tileHeight <= 0 || level.tilesPerRow <= 0) {
        fatal("tile size " + std::to_string(level.tileWidth) + "x" + std::to_string(level.tileHeight) + ", " +
              std::to_string(level.tilesPerRow) + " per row: the game refuses anything below 1");
        return found;
    }
    // The game refuses these outright; the walks below are only bounded
    // (in time and in 64-bit arithmetic) for maps inside the limits.
    if (const char* broken = LevelLimitBroken(level.tileWidth, level.tileHeight, level.tilesPerRow, level.columns,
                                              level.rows, int64_t(level.objects.size()))) {
        fatal(std::string(broken) + ": the game refuses the level (see docs/levels.md)");
        return found;
    }
    {
        const int64_t w = int64_t(level.columns) * level.tileWidth, h = int64_t(level.rows) * level.tileHeight;
        // Ends at the first object out of the band, since the later walks count on bounded
        // coordinates.
        for (size_t i = 0; i < level.objects.size(); ++i)
            if (!LevelCoordInBand(level.objects[i].x, level.objects[i].y, w, h)) {
                fatal(Describe(i, level.objects[i]) + " is beyond the band around the map: the game refuses the level");
                return found;
            }
    }
    if (level.tiles.empty()) {
        fatal("map has no tiles (" + std::to_string(level.columns) + "x" + std::to_string(level.rows) + ")");
        return found;
    }
    if (!level.trailing.empty())
        note(std::to_string(level.trailing.size()) + " bytes follow the last object; the game skips them");
    if (level.tileWidth != 16 || level.tileHeight != 16 || level.tilesPerRow != 16)
        note("tiles are " + std::to_string(level.tileWidth) + "x" + std::to_string(level.tileHeight) + ", " +
             std::to_string(level.tilesPerRow) + " per row; the picture sheet has 16x16, 16 per row");
    const int64_t mapW = int64_t(level.columns) * level.tileWidth, mapH = int64_t(level.rows) * level.tileHeight;
    if (mapW != kViewWidth || mapH != kViewHeight)
        note("map is " + std::to_string(mapW) + "x" + std::to_string(mapH) + " pixels; the view shows 320x240");
    int oddTiles = 0, firstOdd = 0;
    // The codes are signed bytes, so a byte above 127 in the file shows up as negative; hence the
    // test below zero.
    for (int8_t t : level.tiles)
        if (t < 0 || t > kLastDrawnTile) {
            // Counts every odd tile but remembers the first one's code as the example for the
            // message.
            if (!oddTiles++) firstOdd = t;
        }
    if (oddTiles)
        note(std::to_string(oddTiles) + " tiles have codes the game does not draw (e.g. " +
             std::to_string(firstOdd) + ")");

    Map map{level};
    // On a map 160 pixels wide, viewW is 160 and not 320.
    const int64_t viewW = std::min<int64_t>(mapW, kViewWidth), viewH = std::min<int64_t>(mapH, kViewHeight);
    int players = 0, keys = 0;
    for (size_t i = 0; i < level.objects.size(); ++i) {
        const LevelObject& o = level.objects[i];
        if (!KnownType(o.type)) {
            note(Describe(i, o) + " has type " + std::to_string(o.type) + ", which the game ignores");
            continue;
        }
        const Box b = BoxOf(o);
        // Counts each player but reports only when the count reaches two, so a third adds no
        // further finding. Players and keys are counted before the view test, so one off the view
        // does not also bring "no player" or "no key".
        if (o.type == kPlayer && ++players == 2)
            fatal(Describe(i, o) + " is a second player; only the first one plays");
        if (o.type == kKey) ++keys;
        // The right and bottom edges are exclusive: a box 12 wide at x = 308 ends at 320 and still
        // fits. An object off the view skips the remaining tests.
        if (b.x < 0 || b.y < 0 || b.x + b.w > viewW || b.y + b.h > viewH) {
            fatal(Describe(i, o) + " is off the view (" + std::to_string(viewW) + "x" + std::to_string(viewH) + ")");
            continue;
        }
        // The status line's edges are inclusive. A box 12 wide at x = 68 ends on pixel 79 and is
        // clear of it, while at x = 69 it touches pixel 80.
        if (b.y <= kStatusBottom && b.x + b.w > kStatusLeft && b.x <= kStatusRight)
            fatal(Describe(i, o) + " is under the status line (top row, x 80..316)");
        // At most one finding comes from this chain, and being inside solid tiles hides the
        // others. The player and enemy need something to stand on under just one of two points,
        // and only the first player is tested. A drip needs a solid pixel right above either
        // point; at y = 0 that pixel is outside the map, which counts as wall.
        if (map.BoxHitsSolid(b)) fatal(Describe(i, o) + " is inside solid tiles");
        else if (o.type == kPlayer && players == 1 &&
                 !map.Standable(o.x, b.y + 15) && !map.Standable(o.x + 11, b.y + 15))
            fatal(Describe(i, o) + " does not stand on ground at the start");
        else if (o.type == kEnemy && !map.Standable(o.x, b.y + 14) && !map.Standable(o.x + 12, b.y + 14))
            fatal(Describe(i, o) + " does not stand on ground");
        else if (o.type == kDrip && !map.Solid(o.x, b.y - 1) && !map.Solid(o.x + 5, b.y - 1))
            note(Describe(i, o) + " hangs under no ceiling");
    }
    if (!players) fatal("no player");
    if (!keys) fatal("no key: the level could never be finished");

    // Lifts: each needs a target with its link id, somewhere else, on a clear path.
    for (size_t i = 0; i < level.objects.size(); ++i) {
        const LevelObject& o = level.objects[i];
        if (o.type != kLift && o.type != kLiftTarget) continue;
        // The type of the partner to look for. With several partners of the same link id, the
        // first in file order is taken.
        const int32_t wanted = o.type == kLift ? kLiftTarget : kLift;
        const LevelObject* other = nullptr;
        for (const LevelObject& p : level.objects)
            if (p.type == wanted && p.linkId == o.linkId) {
                other = &p;
                break;
            }
        // A pair is judged once, from the lift's side. A target without a lift is only a remark,
        // since nothing depends on it.
        if (o.type == kLiftTarget) {
            if (!other) note(Describe(i, o) + " has no lift with link id " + std::to_string(o.linkId));
            continue;
        }
        if (!other) {
            fatal(Describe(i, o) + " has no target with link id " + std::to_string(o.linkId));
            continue;
        }
        // Also keeps steps above 0, which the division in the walk below relies on.
        if (other->x == o.x && other->y == o.y) {
            fatal(Describe(i, o) + " has its target on its start point, so it never moves");
            continue;
        }
        const int64_t dx = int64_t(other->x) - o.x, dy = int64_t(other->y) - o.y;
        // The longer axis sets the number of steps, so neither axis moves more than one pixel at a
        // time. With dx = 32 and dy = 8 there are 32 steps, and step 10 lies at +10, +2 (80 / 32
        // rounded down).
        const int64_t steps = std::max(std::abs(dx), std::abs(dy));
        // A lift with an end off the view is already reported; the walk
        // stays inside the view, so no file makes it long.
        if (!map.Inside(o.x, o.y) || !map.Inside(other->x, other->y) || steps > 2 * (viewW + viewH)) continue;
        bool blocked = false, squeezed = false;
        for (int64_t s = 0; s <= steps; ++s) {
            const int64_t x = o.x + dx * s / steps, y = o.y + dy * s / steps;
            // Built only to get the lift's width and height.
            const Box deck = BoxOf({kLift, 0, int32_t(x), int32_t(y)});
            if (!blocked && map.BoxHitsSolid({x, y, deck.w, deck.h})) blocked = true;
            // The 12 rows right above the deck are the rider's room. With the deck less than 12
            // pixels from the top they reach outside the map, which counts as wall and brings the
            // remark.
            if (!squeezed && map.BoxHitsSolid({x, y - 12, deck.w, 12})) squeezed = true;
        }
        // A blocked path hides the remark about the rider, which would add nothing.
        if (blocked) fatal(Describe(i, o) + " runs through solid tiles on its way to its target");
        else if (squeezed) note(Describe(i, o) + " passes so close under solid tiles that a rider is held back");
    }
    return found;
}

}  // namespace levelfile

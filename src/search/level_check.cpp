// Sanity checks a designer wants before playing a level: everything here is
// something that makes a level unfinishable, unfair or visibly broken. What
// a tile is, where an object stands, what the status line covers and which
// records make the player and the keys are the game's own answers (level.h,
// collision.h, game_control.h); what each kind
// asks of its place is its row in the table of object kinds.
#include "level_check.h"

#include <algorithm>
#include <cstdlib>

#include "collision.h"
#include "game_control.h"
#include "level.h"
#include "ndx_types.h"
#include "object_kinds.h"
#include "reach_flood.h"

namespace levelfile {

namespace {

// The room a rider needs over a lift's deck.
constexpr int kRiderRoom = 12;

struct Box {
    int64_t x, y, w, h;
};

// The box the game tests; an end point stands for the place its traveller
// will reach, so it gets the traveller's box.
Box BoxOf(const LevelObject& o) {
    const ObjectKind* kind = FindTravellerTo(o.type);
    if (!kind) kind = FindObjectKind(o.type);
    if (!kind) return {o.x, o.y, 1, 1};
    return {o.x, o.y, kind->width, kind->height};
}

std::string NameOf(int32_t type) {
    if (const ObjectKind* traveller = FindTravellerTo(type)) return std::string(traveller->name) + " target";
    const ObjectKind* kind = FindObjectKind(type);
    return kind ? kind->name : "object";
}

std::string Describe(size_t index, const LevelObject& o) {
    return "object " + std::to_string(index + 1) + " (" + NameOf(o.type) + " at x=" + std::to_string(o.x) +
           " y=" + std::to_string(o.y) + ")";
}

// The map as the game sees it. Every coordinate asked about lies in the band
// around a map within the limits, so it fits an int.
struct Map {
    const CLevel& level;
    bool Inside(int64_t px, int64_t py) const {
        return px >= 0 && py >= 0 && px / level.tileWidth < level.columns && py / level.tileHeight < level.rows;
    }
    bool Solid(int64_t px, int64_t py) const { return !level.PassableAt(int(px), int(py)); }
    bool Standable(int64_t px, int64_t py) const { return level.StandableAt(int(px), int(py)); }
    // The game's feet probes for a box starting here.
    bool StandsOnGround(const Box& b) const {
        const FeetProbes feet = FeetProbesOf(double(b.x), double(b.y), int(b.w), int(b.h));
        return Standable(feet.leftX, feet.y) || Standable(feet.rightX, feet.y);
    }
    // A solid tile right above the box, at either end of its top.
    bool HasCeiling(const Box& b) const { return Solid(b.x, b.y - 1) || Solid(b.x + b.w - 1, b.y - 1); }
    bool BoxHitsSolid(const Box& b) const {
        // Probing every tile the box covers, by tile steps plus the far edge.
        for (int64_t y = b.y;; y += level.tileHeight) {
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

struct Report {
    std::vector<Finding> found;
    void Fatal(const std::string& m) { found.push_back({true, m}); }
    void Note(const std::string& m) { found.push_back({false, m}); }
    void Unfinishable(const std::string& m) { found.push_back({true, m, true}); }
    bool AnyFatal() const {
        return std::any_of(found.begin(), found.end(), [](const Finding& f) { return f.fatal; });
    }
};

// What the game refuses outright: false when the level goes no further.
// The walks below are only bounded (in time and in 64-bit arithmetic) for
// maps inside the limits.
bool CheckReadable(const Level& level, Report& r) {
    if (level.tileWidth <= 0 || level.tileHeight <= 0 || level.tilesPerRow <= 0) {
        r.Fatal("tile size " + std::to_string(level.tileWidth) + "x" + std::to_string(level.tileHeight) + ", " +
                std::to_string(level.tilesPerRow) + " per row: the game refuses anything below 1");
        return false;
    }
    if (const char* broken = LevelLimitBroken(level.tileWidth, level.tileHeight, level.tilesPerRow, level.columns,
                                              level.rows, int64_t(level.objects.size()))) {
        r.Fatal(std::string(broken) + ": the game refuses the level (see docs/levels.md)");
        return false;
    }
    const int64_t w = int64_t(level.columns) * level.tileWidth, h = int64_t(level.rows) * level.tileHeight;
    for (size_t i = 0; i < level.objects.size(); ++i)
        if (!LevelCoordInBand(level.objects[i].x, level.objects[i].y, w, h)) {
            r.Fatal(Describe(i, level.objects[i]) + " is beyond the band around the map: the game refuses the level");
            return false;
        }
    if (level.tiles.empty()) {
        r.Fatal("map has no tiles (" + std::to_string(level.columns) + "x" + std::to_string(level.rows) + ")");
        return false;
    }
    return true;
}

// What the game copes with but a designer should know.
void NoteOddities(const Level& level, Report& r) {
    if (!level.trailing.empty())
        r.Note(std::to_string(level.trailing.size()) + " bytes follow the last object; the game skips them");
    if (level.tileWidth != 16 || level.tileHeight != 16 || level.tilesPerRow != 16)
        r.Note("tiles are " + std::to_string(level.tileWidth) + "x" + std::to_string(level.tileHeight) + ", " +
               std::to_string(level.tilesPerRow) + " per row; the picture sheet has 16x16, 16 per row");
    const int64_t mapW = int64_t(level.columns) * level.tileWidth, mapH = int64_t(level.rows) * level.tileHeight;
    if (mapW != NDX_VIEW_WIDTH || mapH != NDX_VIEW_HEIGHT)
        r.Note("map is " + std::to_string(mapW) + "x" + std::to_string(mapH) + " pixels; the view shows " +
               std::to_string(NDX_VIEW_WIDTH) + "x" + std::to_string(NDX_VIEW_HEIGHT));
    int oddTiles = 0, firstOdd = 0;
    for (int8_t t : level.tiles)
        if (t < 0 || t > kLastDrawnTile) {
            if (!oddTiles++) firstOdd = t;
        }
    if (oddTiles)
        r.Note(std::to_string(oddTiles) + " tiles have codes the game does not draw (e.g. " + std::to_string(firstOdd) +
               ")");
}

// Each object in the view, clear of solids, where its kind must be; one
// player, at least one key.
void CheckPlaces(const Level& level, const Map& map, int64_t viewW, int64_t viewH, Report& r) {
    const int playerRecord = PlayerRecordOf(level.objects);
    bool secondTold = false;
    const NDX_Rect status = StatusLineArea();
    for (size_t i = 0; i < level.objects.size(); ++i) {
        const LevelObject& o = level.objects[i];
        const ObjectKind* kind = FindObjectKind(o.type);
        if (!kind) {
            r.Note(Describe(i, o) + " has type " + std::to_string(o.type) + ", which the game ignores");
            continue;
        }
        const Box b = BoxOf(o);
        // Only the player record the game plays is placed; the others make
        // nothing, and the first of them is worth telling.
        const bool player = o.type == OBJ_PLAYER, playing = !player || int(i) == playerRecord;
        if (player && !playing && !secondTold) {
            r.Fatal(Describe(i, o) + " is a second player; only the first one plays");
            secondTold = true;
        }
        if (b.x < 0 || b.y < 0 || b.x + b.w > viewW || b.y + b.h > viewH) {
            r.Fatal(Describe(i, o) + " is off the view (" + std::to_string(viewW) + "x" + std::to_string(viewH) + ")");
            continue;
        }
        if (b.x < status.right && b.x + b.w > status.left && b.y < status.bottom && b.y + b.h > status.top)
            r.Fatal(Describe(i, o) + " is under the status line (top row, x " + std::to_string(status.left) + ".." +
                    std::to_string(status.right) + ")");
        if (map.BoxHitsSolid(b))
            r.Fatal(Describe(i, o) + " is inside solid tiles");
        else if (kind->place == KindPlace::OnGround && playing && !map.StandsOnGround(b))
            r.Fatal(Describe(i, o) + " does not stand on ground" + (player ? " at the start" : ""));
        else if (kind->place == KindPlace::UnderCeiling && !map.HasCeiling(b))
            r.Note(Describe(i, o) + " hangs under no ceiling");
    }
    if (playerRecord < 0) r.Unfinishable("no player");
    if (KeyCountOf(level.objects) == 0) r.Unfinishable("no key: the level could never be finished");
}

// A traveller (a lift) needs an end point with its link id, somewhere else,
// on a clear path; an end point without a traveller is only worth a note.
void CheckTravellers(const Level& level, const Map& map, int64_t viewW, int64_t viewH, Report& r) {
    for (size_t i = 0; i < level.objects.size(); ++i) {
        const LevelObject& o = level.objects[i];
        const ObjectKind* kind = FindObjectKind(o.type);
        const ObjectKind* traveller = FindTravellerTo(o.type);
        if (traveller) {
            bool found = false;
            for (const LevelObject& p : level.objects) found = found || (p.type == traveller->type && p.linkId == o.linkId);
            if (!found)
                r.Note(Describe(i, o) + " has no " + traveller->name + " with link id " + std::to_string(o.linkId));
            continue;
        }
        if (!kind || !kind->endPointType) continue;
        const LevelObject* end = nullptr;
        for (const LevelObject& p : level.objects)
            if (p.type == kind->endPointType && p.linkId == o.linkId) {
                end = &p;
                break;
            }
        if (!end) {
            r.Fatal(Describe(i, o) + " has no target with link id " + std::to_string(o.linkId));
            continue;
        }
        if (end->x == o.x && end->y == o.y) {
            r.Fatal(Describe(i, o) + " has its target on its start point, so it never moves");
            continue;
        }
        const int64_t dx = int64_t(end->x) - o.x, dy = int64_t(end->y) - o.y;
        const int64_t steps = std::max(std::abs(dx), std::abs(dy));
        // One with an end off the view is already reported; the walk stays
        // inside the view, so no file makes it long.
        if (!map.Inside(o.x, o.y) || !map.Inside(end->x, end->y) || steps > 2 * (viewW + viewH)) continue;
        bool blocked = false, squeezed = false;
        for (int64_t s = 0; s <= steps; ++s) {
            const int64_t x = o.x + dx * s / steps, y = o.y + dy * s / steps;
            if (!blocked && map.BoxHitsSolid({x, y, kind->width, kind->height})) blocked = true;
            if (!squeezed && map.BoxHitsSolid({x, y - kRiderRoom, kind->width, kRiderRoom})) squeezed = true;
        }
        if (blocked) r.Fatal(Describe(i, o) + " runs through solid tiles on its way to its target");
        else if (squeezed) r.Note(Describe(i, o) + " passes so close under solid tiles that a rider is held back");
    }
}

// Keys no way can reach, on a level otherwise in order (its objects where
// they may be, so that the player starts clear of solids).
void CheckReach(const Level& level, const CLevel& game, Report& r) {
    reach::ReachFlood flood(game, level.objects);
    while (!flood.Step(reach::ReachFlood::kMostWork)) {
    }
    if (!flood.Decides()) return;
    for (size_t i : flood.KeysOutOfReach())
        r.Unfinishable(Describe(i, level.objects[i]) + " cannot be reached from the player's start");
}

}  // namespace

std::vector<Finding> CheckLevel(const Level& level, bool reach) {
    Report r;
    if (!CheckReadable(level, r)) return r.found;
    NoteOddities(level, r);
    CLevel game;
    if (!game.LoadFrom(level)) {
        r.Fatal("the game refuses the level");
        return r.found;
    }
    const Map map{game};
    const int64_t mapW = int64_t(level.columns) * level.tileWidth, mapH = int64_t(level.rows) * level.tileHeight;
    const int64_t viewW = std::min<int64_t>(mapW, NDX_VIEW_WIDTH), viewH = std::min<int64_t>(mapH, NDX_VIEW_HEIGHT);
    CheckPlaces(level, map, viewW, viewH, r);
    CheckTravellers(level, map, viewW, viewH, r);
    if (reach && !r.AnyFatal()) CheckReach(level, game, r);
    return r.found;
}

}  // namespace levelfile

#pragma once
// A level's tile map and object records, read from a binary level file.
//
// File layout (little-endian, int32 signed):
//   0..295   header: tileWidth @12, tileHeight @16, tilesPerRow @20,
//            columns @24, rows @28, objectCount @32; the rest is free, and
//            holds the level's title when it is plain text ended by zeros,
//            and its look as 'L' 'K' n 0 @8 (the look n - 1, level_looks.h)
//   296..    columns x rows tile codes, one signed byte each, row by row
//   then     objectCount records of 16 bytes: type, linkId, x, y
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ndx_types.h"

class NDX_Surface;
class GO_Level;
namespace levelfile {
struct Level;
}

constexpr int LEVEL_HEADER_SIZE = 296;
constexpr int LEVEL_RECORD_SIZE = 16;
constexpr int LEVEL_TITLE_OFFSET = 36;
constexpr int LEVEL_LOOK_OFFSET = 8;

// The look the free header names: 1 + its index in the table of looks, or 0
// when those bytes hold anything else (every older file: its group decides).
int LookInHeader(const unsigned char* header, int lookCount);

// What a level file may ask for; anything beyond is refused before a byte is
// allocated. Every real level is far inside (20 x 15 tiles of 16 pixels and a
// few dozen objects): the limits keep a lying or hostile file from costing
// memory or time (the push-up search and the checker's lift walk go over at
// most a map's pixels) and keep every coordinate sum inside int.
constexpr int LEVEL_MAX_TILE_SIZE = 256;      // tile width and height, pixels
constexpr int LEVEL_MAX_TILES_PER_ROW = 256;  // pictures per row of the sheet
constexpr int LEVEL_MAX_MAP_TILES = 1024;     // columns, and rows
constexpr int LEVEL_MAX_MAP_PIXELS = 16384;   // columns x tile width, and rows x tile height
constexpr int LEVEL_MAX_OBJECTS = 1024;
constexpr int LEVEL_COORD_BAND = 1 << 20;     // how far outside the map an object may start

// Tile codes with a meaning of their own; every other code is scenery.
constexpr int TILE_OUTSIDE = -1;
constexpr int TILE_EMPTY = 0;
constexpr int TILE_SOLID = 1;
constexpr int TILE_LADDER = 2;
constexpr int TILE_SOLID2 = 5;

// What a tile code means to whatever moves: solids and the outside block,
// solids and ladders carry.
inline bool TilePassable(int code) { return code != TILE_SOLID && code != TILE_SOLID2 && code != TILE_OUTSIDE; }
inline bool TileStandable(int code) { return code == TILE_SOLID || code == TILE_LADDER || code == TILE_SOLID2; }

// Object type codes of the records.
enum LevelObjectType {
    OBJ_PLAYER = 1,
    OBJ_ENEMY = 2,
    OBJ_DRIP_EMITTER = 10,
    OBJ_LIFT = 12,
    OBJ_LIFT_TARGET = 13,
    OBJ_KEY = 66,
};

struct LevelObjectRecord {
    int32_t type = 0;
    int32_t linkId = 0;
    int32_t x = 0;
    int32_t y = 0;
};

class CLevel {
public:
    int loaded = 0;
    int objectCount = 0;
    std::vector<LevelObjectRecord> objects;
    std::vector<int8_t> tiles;
    int tileWidth = 0;
    int tileHeight = 0;
    int tilesPerRow = 0;
    int columns = 0;
    int rows = 0;
    // The title from the free header, shown under the level's banner; empty
    // when the free header holds anything but printable text ended by zeros.
    std::string title;
    // Why the last Load refused its file, in words for the player ("cannot
    // open ...: No such file or directory", "map size 20x-3 is negative",
    // "this is a level source: ..."); empty after a load that worked.
    std::string loadError;
    // 1 + the look the file names, or 0: the level's group decides.
    int look = 0;

    // Reads the file; returns `loaded`. A file that breaks the format (a
    // short file, a tile size or tilesPerRow below 1, a negative count, sizes
    // beyond what the file holds or beyond the limits above, an object
    // outside the band around the map) is refused: loaded 0 and an empty map.
    int Load(const char* path);
    // The same from bytes in memory.
    int LoadFromMemory(const unsigned char* data, size_t size);
    // The same from a decoded file (level_file.h): what the game takes of it.
    int LoadFrom(const levelfile::Level& file);
    // Whether bytes are a readable level source (what `mirkvault-tool
    // compile` takes) rather than a compiled level.
    static bool IsLevelSource(const unsigned char* data, size_t size);

    // The tile code under a map pixel; TILE_OUTSIDE outside the map.
    int TileAt(int px, int py) const;
    // Whether a map pixel lets an object through (outside the map does not),
    // and whether it carries one standing on it (solids and ladders; outside
    // the map nothing does).
    bool PassableAt(int px, int py) const { return TilePassable(TileAt(px, py)); }
    bool StandableAt(int px, int py) const { return TileStandable(TileAt(px, py)); }
    // Walking up column px from row `bottom` while the pixel above passes,
    // at most `reach` rows: the row it stops at (bottom - reach when nothing
    // blocks that high). The same as the walk pixel by pixel, a tile at a
    // time: every pixel of a tile passes or none does.
    int CeilingAbove(int px, int bottom, int reach) const;

    // Draws the tiles seen through a view of the given size with the map
    // pixel (originX, originY) on the target's top-left corner, from the art
    // sheet `sheet`.
    void DrawMap(NDX_Surface* target, int originX, int originY, const NDX_Rect& view, const NDX_Surface* sheet) const;

private:
    void Clear();
};

// Why a level's numbers break the limits above, or null when they keep them.
// Shared with the tool so that it refuses exactly what the game refuses.
const char* LevelLimitBroken(long long tileWidth, long long tileHeight, long long tilesPerRow, long long columns,
                             long long rows, long long objectCount);
// Whether an object at (x, y) starts inside the band around a map of the
// given size in pixels.
bool LevelCoordInBand(long long x, long long y, long long mapWidth, long long mapHeight);

bool IsPassable(const GO_Level* level, int px, int py);
bool IsStandable(const GO_Level* level, int px, int py);

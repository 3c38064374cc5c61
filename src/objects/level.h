#pragma once
// A level's tile map and object records, read from a binary level file.
//
// File layout (little-endian, int32 signed):
//   0..295   header: tileWidth @12, tileHeight @16, tilesPerRow @20,
//            columns @24, rows @28, objectCount @32; the rest is free
//   296..    columns x rows tile codes, one signed byte each, row by row
//   then     objectCount records of 16 bytes: type, linkId, x, y
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ndx_types.h"

class NDX_Surface;
class GO_Level;

constexpr int LEVEL_HEADER_SIZE = 296;
constexpr int LEVEL_RECORD_SIZE = 16;

// Tile codes with a meaning of their own; every other code is scenery.
constexpr int TILE_OUTSIDE = -1;
constexpr int TILE_EMPTY = 0;
constexpr int TILE_SOLID = 1;
constexpr int TILE_LADDER = 2;
constexpr int TILE_SOLID2 = 5;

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

    // Reads the file; returns `loaded`. A file that breaks the format (a
    // short file, a tile size or tilesPerRow below 1, a negative count, sizes
    // beyond what the file holds) is refused: loaded 0 and an empty map.
    int Load(const char* path);
    // The same from bytes in memory.
    int LoadFromMemory(const unsigned char* data, size_t size);

    // The tile code under a map pixel; TILE_OUTSIDE outside the map.
    int TileAt(int px, int py) const;

    // Draws the tiles seen through a view of the given size with the map
    // pixel (originX, originY) on the target's top-left corner, from the art
    // sheet `sheet`.
    void DrawMap(NDX_Surface* target, int originX, int originY, const NDX_Rect& view, const NDX_Surface* sheet) const;

private:
    void Clear();
};

bool IsPassable(const GO_Level* level, int px, int py);
bool IsStandable(const GO_Level* level, int px, int py);

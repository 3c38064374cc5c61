/*
 * Loads a level's tile map, answers what lies at a pixel and draws the tiles. File bytes pass from
 * Load through LoadFromMemory to LoadFrom, which checks the decoded values before it stores them.
 * A failed load leaves the map empty with the reason in loadError, and the zero tile sizes then
 * make lookups answer as off the map and drawing do nothing. Tiles are stored row after row, so
 * tiles must hold columns * rows entries.
 */
#include "level.h"

#include <algorithm>
#include <cstdio>

#include "game_object.h"
#include "level_file.h"
#include "level_looks.h"
#include "ndx_file.h"
#include "ndx_surface.h"

namespace {

// The free header holds a title only as printable ASCII followed by nothing but
// zeros up to the header's end (at least one), as the level compiler writes it;
// other bytes there belong to someone else and show nothing.
std::string TitleIn(const unsigned char* header) {
    const unsigned char* begin = header + LEVEL_TITLE_OFFSET;
    const unsigned char* end = header + LEVEL_HEADER_SIZE;
    const unsigned char* p = begin;
    while (p < end && *p >= 32 && *p <= 126) ++p;
    // A title that runs to the very end of the header has no closing zero and is refused.
    if (p == end) return {};
    for (const unsigned char* q = p; q < end; ++q)
        if (*q) return {};
    return std::string(begin, p);
}

}  // namespace

int LookInHeader(const unsigned char* header, int lookCount) {
    const unsigned char* tag = header + LEVEL_LOOK_OFFSET;
    // The tag is four bytes: 'L', 'K', the look's number and a zero. Numbers run from 1 to
    // lookCount; a missing tag or a number above that gives look 0, so the level still loads.
    if (tag[0] != 'L' || tag[1] != 'K' || tag[3] != 0 || tag[2] < 1 || tag[2] > lookCount) return 0;
    return tag[2];
}

// Each load step starts here, which also wipes loadError; a reason must therefore be set after the
// last Clear.
void CLevel::Clear() {
    loaded = 0;
    objectCount = 0;
    objects.clear();
    tiles.clear();
    tileWidth = tileHeight = tilesPerRow = columns = rows = 0;
    title.clear();
    loadError.clear();
    look = 0;
}

// Tests upper bounds only and returns the first one broken, or null when all hold. LoadFrom turns
// away zero and negative sizes before it asks.
const char* LevelLimitBroken(long long tileWidth, long long tileHeight, long long tilesPerRow, long long columns,
                             long long rows, long long objectCount) {
    if (tileWidth > LEVEL_MAX_TILE_SIZE || tileHeight > LEVEL_MAX_TILE_SIZE) return "tile size beyond the limit";
    if (tilesPerRow > LEVEL_MAX_TILES_PER_ROW) return "tiles per row beyond the limit";
    if (columns > LEVEL_MAX_MAP_TILES || rows > LEVEL_MAX_MAP_TILES) return "map size in tiles beyond the limit";
    if (columns * tileWidth > LEVEL_MAX_MAP_PIXELS || rows * tileHeight > LEVEL_MAX_MAP_PIXELS)
        return "map size in pixels beyond the limit";
    if (objectCount > LEVEL_MAX_OBJECTS) return "object count beyond the limit";
    return nullptr;
}

bool LevelCoordInBand(long long x, long long y, long long mapWidth, long long mapHeight) {
    // Objects may lie outside the map by up to the band on each side, both ends included.
    return x >= -LEVEL_COORD_BAND && y >= -LEVEL_COORD_BAND && x <= mapWidth + LEVEL_COORD_BAND &&
           y <= mapHeight + LEVEL_COORD_BAND;
}

int CLevel::Load(const char* path) {
    Clear();
    // Read whole but bounded: the cap is above the largest level the limits
    // allow, so a file that lies about its sizes costs no more than a real one.
    std::vector<uint8_t> data;
    std::string error;
    if (!ndx_file::Read(path, ndx_file::kMaxLevelBytes, &data, &error)) {
        // The reader's line names the file already.
        loadError = "cannot read " + error;
        return 0;
    }
    return LoadFromMemory(data.data(), data.size());
}

int CLevel::LoadFromMemory(const unsigned char* data, size_t size) {
    Clear();
    levelfile::Level file;
    std::string error;
    // Both steps must succeed. When LoadFrom refuses the values it writes loadError itself, and
    // that text stays if error is empty.
    if (levelfile::DecodeLevel(data, size, file, error) && LoadFrom(file)) return loaded;
    if (IsLevelSource(data, size))
        loadError = "this is a level source: compile it with `mirkvault-tool compile`";
    else if (!error.empty())
        loadError = error;
    return 0;
}

bool CLevel::IsLevelSource(const unsigned char* data, size_t size) {
    if (!data || size == 0) return false;
    // A single zero byte rules out source text before anything is copied or parsed.
    for (size_t i = 0; i < size; ++i)
        if (data[i] == 0) return false;
    levelfile::Level level;
    levelfile::SourceError error;
    return levelfile::ParseLevelSource(std::string(reinterpret_cast<const char*>(data), size), level, error);
}

// All checks run on the decoded file before the first field is stored, so a refusal never leaves
// half a level behind. A map of zero columns or rows is accepted, and every lookup in it is off
// the map.
int CLevel::LoadFrom(const levelfile::Level& file) {
    Clear();
    const int32_t tw = file.tileWidth, th = file.tileHeight, perRow = file.tilesPerRow;
    const int32_t cols = file.columns, rws = file.rows;
    const long long count = static_cast<long long>(file.objects.size());
    if (tw < 1 || th < 1) {
        loadError = "tile size " + std::to_string(tw) + "x" + std::to_string(th) + " is below 1";
        return 0;
    }
    if (perRow < 1) {
        loadError = "tiles per row " + std::to_string(perRow) + " is below 1";
        return 0;
    }
    if (cols < 0 || rws < 0) {
        loadError = "map size " + std::to_string(cols) + "x" + std::to_string(rws) + " is negative";
        return 0;
    }
    if (const char* broken = LevelLimitBroken(tw, th, perRow, cols, rws, count)) {
        loadError = broken;
        return 0;
    }
    // Widened before multiplying, so the products are not computed in 32 bits.
    const long long mapWidth = static_cast<long long>(cols) * tw, mapHeight = static_cast<long long>(rws) * th;
    for (size_t i = 0; i < file.objects.size(); ++i) {
        const LevelObjectRecord& r = file.objects[i];
        if (!LevelCoordInBand(r.x, r.y, mapWidth, mapHeight)) {
            loadError = "object " + std::to_string(i + 1) + " at (" + std::to_string(r.x) + ", " +
                        std::to_string(r.y) + ") lies too far outside the map";
            return 0;
        }
    }

    tileWidth = tw;
    tileHeight = th;
    tilesPerRow = perRow;
    columns = cols;
    rows = rws;
    tiles = file.tiles;
    objects = file.objects;
    objectCount = int(count);
    title = TitleIn(file.header);
    look = LookInHeader(file.header, kLevelLookCount);
    loaded = 1;
    return loaded;
}

int CLevel::TileAt(int px, int py) const {
    // Negative pixels must be caught before the division: it rounds toward zero, so with 16-pixel
    // tiles px = -1 would land in column 0.
    if (px < 0 || py < 0 || tileWidth < 1 || tileHeight < 1) return TILE_OUTSIDE;
    const int c = px / tileWidth;
    const int r = py / tileHeight;
    if (c >= columns || r >= rows) return TILE_OUTSIDE;
    // With 20 columns of 16-pixel tiles, pixel (37, 18) is column 2, row 1, and so index 22.
    return tiles[size_t(r) * size_t(columns) + size_t(c)];
}

// Finds how far up the pixel column px is free from bottom, at most reach rows, and returns the
// topmost free row, or bottom itself if nothing is free. With 16-pixel tiles, bottom 40 and reach
// 30, the limit is row 10: a blocking tile in row 1 gives 32, and free tiles all the way give 10.
int CLevel::CeilingAbove(int px, int bottom, int reach) const {
    const int highest = bottom - reach;
    // The pixel looked at is the one above the row reached; off the map
    // (left, right, above or below it) nothing passes.
    if (bottom <= highest || bottom < 1 || px < 0 || tileWidth < 1 || tileHeight < 1) return bottom;
    const int c = px / tileWidth;
    // bottom itself is not tested, so a bottom on a tile's upper edge starts with the tile above:
    // 32 gives row 1 with 16-pixel tiles.
    int r = (bottom - 1) / tileHeight;
    if (c >= columns || r >= rows) return bottom;
    // A tile at a time: every pixel of a tile passes or none does.
    int row = bottom;
    for (;; --r) {
        if (!TilePassable(tiles[size_t(r) * size_t(columns) + size_t(c)])) return row;
        row = std::max(r * tileHeight, highest);
        // Stopping at row 0 keeps r from going negative; the map's top edge acts as a ceiling.
        if (row == highest || r == 0) return row;
    }
}

void CLevel::DrawMap(NDX_Surface* target, int originX, int originY, const NDX_Rect& view, const NDX_Surface* sheet) const {
    if (!target || tileWidth < 1 || tileHeight < 1 || tilesPerRow < 1) return;
    const int W = tileWidth, H = tileHeight;
    // Quotient and remainder both round toward zero, so they still add up for a negative origin:
    // -20 with 16-pixel tiles gives column -1 and offset -4. That column is skipped as off the
    // map, and column 0 is drawn at x = 20.
    const int firstColumn = originX / W, offsetX = originX % W;
    const int firstRow = originY / H, offsetY = originY % H;
    // The extra cell fills the gap a partly scrolled first tile leaves. A 320-pixel view with
    // 16-pixel tiles takes 21 columns; at offset 5 they start from -5 to 315. Only the view's size
    // is used, not its position.
    const int columnCount = view.Width() / W + 1;
    const int rowCount = view.Height() / H + 1;
    for (int i = 0; i < columnCount; ++i) {
        for (int j = 0; j < rowCount; ++j) {
            const long long c = static_cast<long long>(firstColumn) + i, r = static_cast<long long>(firstRow) + j;
            if (c < 0 || c >= columns || r < 0 || r >= rows) continue;
            const int v = tiles[size_t(r) * size_t(columns) + size_t(c)];
            // Tile 0 has no picture: the target keeps what it held there.
            if (v == 0) continue;
            // The tile's value is also its place on the sheet, counted row by row: with 5 tiles
            // per row, 13 is column 3, row 2.
            const long long left = static_cast<long long>(v % tilesPerRow) * W, top = static_cast<long long>(v / tilesPerRow) * H;
            const long long dl = static_cast<long long>(i) * W - offsetX, dt = static_cast<long long>(j) * H - offsetY;
            // A picture not wholly on the sheet draws nothing; so does a cell
            // that starts past the target's right or bottom edge.
            if (!sheet || left < 0 || top < 0 || left + W > sheet->Width() || top + H > sheet->Height()) continue;
            if (dl >= target->Width() || dt >= target->Height()) continue;
            const NDX_Rect source{int(left), int(top), int(left + W), int(top + H)};
            const NDX_Rect dest{int(dl), int(dt), int(dl + W), int(dt + H)};
            NDX_Surface::StretchRect(sheet, target, source, dest);
        }
    }
}

// Without a level the tile counts as outside the map, so the same tile rule decides both cases.
bool IsPassable(const GO_Level* level, int px, int py) { return TilePassable(level ? level->level().TileAt(px, py) : TILE_OUTSIDE); }

bool IsStandable(const GO_Level* level, int px, int py) {
    return TileStandable(level ? level->level().TileAt(px, py) : TILE_OUTSIDE);
}

#pragma once
// The level codec: the game's binary level file (.lev) and its readable
// source (.txt), decoded and encoded in one place for the game, the tools and
// an editor. Decoding keeps every byte (the free header, bytes after the
// last record) and refuses only what cannot be read at all, so the tools can
// read, repair and explain files the game itself would refuse; the game adds
// its own limits on top (CLevel::LoadFromMemory).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "level.h"

namespace levelfile {

// The file's sizes and records are the game's own; its object types are the
// rows of the table of object kinds (object_kinds.h).
constexpr int kHeaderSize = LEVEL_HEADER_SIZE;
constexpr int kRecordSize = LEVEL_RECORD_SIZE;
// Where the game reads its numbers inside the header; everything else is free.
constexpr int kFieldsBegin = 12;
constexpr int kFieldsEnd = 36;
constexpr int kTitleOffset = kFieldsEnd;  // the title lives in the free tail
// The highest tile code with a picture on the art sheet (20: walkway).
constexpr int kLastDrawnTile = 20;
static_assert(kTitleOffset == LEVEL_TITLE_OFFSET, "the game reads the title where the tools write it");

using LevelObject = LevelObjectRecord;

struct Level {
    // The raw header; the fields below are written over bytes 12..35 on save.
    uint8_t header[kHeaderSize] = {};
    int32_t tileWidth = 16;
    int32_t tileHeight = 16;
    int32_t tilesPerRow = 16;
    int32_t columns = 0;
    int32_t rows = 0;
    std::vector<int8_t> tiles;  // row-major from the top row
    std::vector<LevelObject> objects;
    std::vector<uint8_t> trailing;  // bytes after the last record; the game skips them

    int8_t Tile(int column, int row) const { return tiles[size_t(row) * size_t(columns) + size_t(column)]; }
};

// --- binary ---------------------------------------------------------------
// Decodes a whole file; refuses anything whose sizes disagree with its length.
bool DecodeLevel(const uint8_t* bytes, size_t size, Level& out, std::string& error);
bool DecodeLevel(const std::vector<uint8_t>& bytes, Level& out, std::string& error);
std::vector<uint8_t> EncodeLevel(const Level& level);

// --- readable source ------------------------------------------------------
struct SourceError {
    int line = 0;  // 1-based; 0 when the problem belongs to the whole file
    std::string message;
};

bool ParseLevelSource(const std::string& text, Level& out, SourceError& error);
// Produces a source that compiles back to exactly the same bytes.
std::string WriteLevelSource(const Level& level, const std::string& comment);

// The fixed character for a tile code, or 0 when the code has none.
char TileChar(int code);
// The tile code for a fixed character, or -1000 when the character has none.
int TileCode(char c);

}  // namespace levelfile

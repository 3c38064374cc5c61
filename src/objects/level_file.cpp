// Decoding and encoding .lev files byte by byte, so the result does not
// depend on the host's endianness or struct padding.
#include "level_file.h"

#include <algorithm>

namespace levelfile {

namespace {

// Each byte is widened to uint32_t before its shift, so a top byte of 128 or more cannot run into
// the sign bit of an int. The bytes FD FF FF FF join to 0xFFFFFFFD and come back as -3. The caller
// makes sure that four bytes can be read.
int32_t GetInt32(const uint8_t* p) {
    uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return int32_t(v);
}

void PutInt32(uint8_t* p, int32_t value) {
    uint32_t v = uint32_t(value);
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

}  // namespace

bool DecodeLevel(const std::vector<uint8_t>& bytes, Level& out, std::string& error) {
    return DecodeLevel(bytes.data(), bytes.size(), out, error);
}

// Everything is built in a local level and moved to out as the last step, so a refused file sets
// error and leaves out as it was.
bool DecodeLevel(const uint8_t* bytes, size_t size, Level& out, std::string& error) {
    if (!bytes || size < size_t(kHeaderSize)) {
        error = "file is " + std::to_string(size) + " bytes, shorter than the " + std::to_string(kHeaderSize) +
                "-byte header";
        return false;
    }
    Level level;
    // The header is kept whole, number fields included, so that EncodeLevel can lay the fields
    // over it and give back the free bytes unchanged.
    std::copy(bytes, bytes + kHeaderSize, level.header);
    const uint8_t* h = bytes;
    level.tileWidth = GetInt32(h + 12);
    level.tileHeight = GetInt32(h + 16);
    level.tilesPerRow = GetInt32(h + 20);
    level.columns = GetInt32(h + 24);
    level.rows = GetInt32(h + 28);
    const int32_t objectCount = GetInt32(h + 32);
    if (level.columns < 0 || level.rows < 0) {
        error = "map size " + std::to_string(level.columns) + "x" + std::to_string(level.rows) + " is negative";
        return false;
    }
    if (objectCount < 0) {
        error = "object count " + std::to_string(objectCount) + " is negative";
        return false;
    }
    // 64-bit sums: two non-negative int32 products cannot overflow here.
    const uint64_t tileBytes = uint64_t(level.columns) * uint64_t(level.rows);
    // A 20x15 map with 3 objects needs 296 + 300 + 48 = 644 bytes. Comparing this with the real
    // size before the resizes below means a huge count in a short file is refused without
    // allocating for it. A longer file passes, and its surplus goes to trailing.
    const uint64_t expected = uint64_t(kHeaderSize) + tileBytes + uint64_t(objectCount) * kRecordSize;
    if (uint64_t(size) < expected) {
        error = "file is " + std::to_string(size) + " bytes but a " + std::to_string(level.columns) +
                "x" + std::to_string(level.rows) + " map with " + std::to_string(objectCount) +
                " objects needs " + std::to_string(expected);
        return false;
    }
    const uint8_t* t = h + kHeaderSize;
    level.tiles.resize(tileBytes);
    for (size_t i = 0; i < tileBytes; ++i) level.tiles[i] = int8_t(t[i]);
    const uint8_t* r = t + tileBytes;
    level.objects.resize(size_t(objectCount));
    for (LevelObject& o : level.objects) {
        o.type = GetInt32(r);
        o.linkId = GetInt32(r + 4);
        o.x = GetInt32(r + 8);
        o.y = GetInt32(r + 12);
        r += kRecordSize;
    }
    level.trailing.assign(bytes + expected, bytes + size);
    out = std::move(level);
    return true;
}

// The object count comes from the vector, but columns and rows are written as they stand. The
// caller must keep tiles at columns x rows entries, or the records would start at the wrong offset
// for DecodeLevel.
std::vector<uint8_t> EncodeLevel(const Level& level) {
    std::vector<uint8_t> bytes(level.header, level.header + kHeaderSize);
    PutInt32(&bytes[12], level.tileWidth);
    PutInt32(&bytes[16], level.tileHeight);
    PutInt32(&bytes[20], level.tilesPerRow);
    PutInt32(&bytes[24], level.columns);
    PutInt32(&bytes[28], level.rows);
    PutInt32(&bytes[32], int32_t(level.objects.size()));
    for (int8_t tile : level.tiles) bytes.push_back(uint8_t(tile));
    for (const LevelObject& o : level.objects) {
        uint8_t record[kRecordSize];
        PutInt32(record, o.type);
        PutInt32(record + 4, o.linkId);
        PutInt32(record + 8, o.x);
        PutInt32(record + 12, o.y);
        bytes.insert(bytes.end(), record, record + kRecordSize);
    }
    bytes.insert(bytes.end(), level.trailing.begin(), level.trailing.end());
    return bytes;
}

}  // namespace levelfile

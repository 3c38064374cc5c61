/*
 * Holds the level being edited, with its undo history and its link to the file on the disk. Each
 * edit checks its arguments, then changes level_ inside a step: Begin puts a whole copy on undo_,
 * and End keeps it only if the encoded level differs. A caller can open a step itself to make many
 * edits one undo. Changed raises version_ when the content changes. savedBytes_ holds the level as
 * last opened or saved, and diskBytes_ the file's bytes as last read or written, which
 * ChangedOnDisk compares with the file.
 */
#include "level_document.h"

#include <algorithm>
#include <cstring>

#include "ndx_file.h"
#include "object_kinds.h"

namespace {

// The box an object of the type is tested with (16 x 16 for kinds the
// game does not know, as the base class has).
void BoxOf(int type, int* width, int* height) {
    const ObjectKind* kind = FindObjectKind(type);
    *width = kind ? kind->width : 16;
    *height = kind ? kind->height : 16;
}

}  // namespace

std::string SourcePathFor(const std::string& levelPath) {
    const size_t slash = levelPath.find_last_of("/\\");
    const size_t dot = levelPath.rfind('.');
    // A dot counts only after the last slash: "maps.d/cave" becomes "maps.d/cave.txt", while
    // "maps/cave.lvl" becomes "maps/cave.txt".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        // The source never takes the level's own name.
        if (levelPath.compare(dot, std::string::npos, ".txt") == 0) return levelPath.substr(0, dot) + ".source.txt";
        return levelPath.substr(0, dot) + ".txt";
    }
    return levelPath + ".txt";
}

void Level_Document::NewLevel() {
    level_ = levelfile::Level();
    level_.columns = kNewColumns;
    level_.rows = kNewRows;
    level_.tileWidth = level_.tileHeight = kTileSize;
    level_.tiles.assign(size_t(kNewColumns * kNewRows), int8_t(TILE_EMPTY));
    for (int c = 0; c < kNewColumns; ++c)
        for (int r = 0; r < kNewRows; ++r)
            if (c == 0 || r == 0 || c == kNewColumns - 1 || r == kNewRows - 1)
                level_.tiles[size_t(r * kNewColumns + c)] = int8_t(TILE_SOLID);
    // The lowest row inside the wall, next to the left wall: row kNewRows - 1 is solid itself.
    level_.objects.push_back(PlacedAt(OBJ_PLAYER, 1, kNewRows - 2));
    undo_.clear();
    redo_.clear();
    inStep_ = false;
    // Nothing is on the disk yet: a new level is unsaved until saved.
    savedBytes_.clear();
    Changed();
}

bool Level_Document::Open(const std::string& path, bool* missing, std::string* error) {
    *missing = false;
    diskBytes_.clear();
    if (ndx_file::WhatIs(path) == "missing") {
        NewLevel();
        path_ = path;
        *missing = true;
        return true;
    }
    std::vector<uint8_t> bytes;
    if (!ndx_file::Read(path, ndx_file::kMaxLevelBytes, &bytes, error)) return false;
    diskBytes_ = bytes;
    levelfile::Level level;
    std::string why;
    if (!levelfile::DecodeLevel(bytes, level, why)) {
        *error = path + ": " + why;
        return false;
    }
    // What the game itself refuses cannot be played or checked either.
    CLevel game;
    // Loaded into a throwaway CLevel just to hear the game's answer. level_, path_ and the history
    // are replaced only after this, so a refused file leaves the level being edited in place.
    if (!game.LoadFrom(level)) {
        const char* broken = LevelLimitBroken(level.tileWidth, level.tileHeight, level.tilesPerRow, level.columns,
                                              level.rows, static_cast<long long>(level.objects.size()));
        *error = path + ": " + (broken ? broken : "the game refuses this level (an object far outside the map)");
        return false;
    }
    level_ = std::move(level);
    path_ = path;
    savedBytes_ = bytes;
    undo_.clear();
    redo_.clear();
    inStep_ = false;
    Changed();
    return true;
}

// Compares contents, not times, so a file rewritten with the same bytes is unchanged. A missing
// file counts as unchanged, one that cannot be read as changed.
bool Level_Document::ChangedOnDisk() const {
    if (path_.empty()) return false;
    if (ndx_file::WhatIs(path_) == "missing") return false;
    std::vector<uint8_t> bytes;
    std::string ignored;
    if (!ndx_file::Read(path_, ndx_file::kMaxLevelBytes, &bytes, &ignored)) return true;
    return bytes != diskBytes_;
}

bool Level_Document::Save(bool withSource, std::string* error) {
    if (path_.empty()) {
        *error = "the level has no file name yet";
        return false;
    }
    const std::string source = SourcePathFor(path_);
    if (withSource && source == path_) {
        *error = source + ": the source would replace the level itself";
        return false;
    }
    const std::vector<uint8_t> bytes = Bytes();
    if (!ndx_file::Write(path_, bytes.data(), bytes.size(), error)) return false;
    savedBytes_ = diskBytes_ = bytes;
    // The level is already written and recorded as saved here, so a failure from this point
    // concerns the source alone.
    if (withSource &&
        !ndx_file::WriteText(SourcePathFor(path_), levelfile::WriteLevelSource(level_, "made with mirkvault --edit"),
                             error))
        return false;
    return true;
}

void Level_Document::Changed() { ++version_; }

void Level_Document::Begin() {
    // Steps do not nest: a second Begin joins the open step, and the first End closes it.
    if (inStep_) return;
    undo_.push_back(level_);
    inStep_ = true;
}

void Level_Document::End() {
    if (!inStep_) return;
    inStep_ = false;
    // Compared as encoded bytes, so a tile painted and painted back within one step leaves no undo
    // entry and keeps the redo list.
    if (levelfile::EncodeLevel(undo_.back()) == Bytes()) {
        undo_.pop_back();
        return;
    }
    redo_.clear();
}

void Level_Document::Cancel() {
    if (!inStep_) return;
    inStep_ = false;
    // Must be compared before the move below empties the copy. The version goes up rather than
    // back, since the content has changed once more; redo_ is left as it was.
    const bool changed = levelfile::EncodeLevel(undo_.back()) != Bytes();
    level_ = std::move(undo_.back());
    undo_.pop_back();
    if (changed) Changed();
}

bool Level_Document::Undo() {
    // Closes an open step first, so an undo in the middle of a stroke takes back that stroke so
    // far.
    End();
    if (undo_.empty()) return false;
    // level_ is empty after this move until the next line refills it, so the two belong together.
    redo_.push_back(std::move(level_));
    level_ = std::move(undo_.back());
    undo_.pop_back();
    Changed();
    return true;
}

bool Level_Document::Redo() {
    // If the open step changed something, End clears redo_ and there is nothing left to redo.
    End();
    if (redo_.empty()) return false;
    undo_.push_back(std::move(level_));
    level_ = std::move(redo_.back());
    redo_.pop_back();
    Changed();
    return true;
}

namespace {
// Runs a change inside a step of its own when none is open.
template <class F>
auto AsStep(Level_Document& doc, F change) {
    // Within a caller's step the change just joins it. Otherwise it becomes one undo entry, which
    // End drops again if the change did nothing.
    const bool own = !doc.InStep();
    if (own) doc.Begin();
    auto result = change();
    if (own) doc.End();
    return result;
}
}  // namespace

bool Level_Document::SetTile(int column, int row, int code) {
    if (column < 0 || row < 0 || column >= level_.columns || row >= level_.rows) return false;
    // Row by row: with 20 columns, column 3 of row 2 is tile 43. The reference stays good through
    // Begin, which copies level_ and does not move it.
    int8_t& tile = level_.tiles[size_t(row) * size_t(level_.columns) + size_t(column)];
    // Both sides are compared as stored, in 8 bits. An equal tile returns before a step is opened.
    if (tile == int8_t(code)) return false;
    return AsStep(*this, [&] {
        tile = int8_t(code);
        Changed();
        return true;
    });
}

LevelObjectRecord Level_Document::PlacedAt(int type, int column, int row) {
    // A kind travelling to end points of this type is placed as its
    // traveller: the end point is where the traveller's box goes.
    const ObjectKind* traveller = FindTravellerTo(type);
    const ObjectKind* kind = traveller ? traveller : FindObjectKind(type);
    int width = 16, height = 16;
    BoxOf(kind ? kind->type : type, &width, &height);
    LevelObjectRecord r;
    r.type = type;
    // Centres the box in the cell. With 16-pixel tiles, column 3 puts a box 12 wide at 48 + 2 =
    // 50, and one 32 wide at 48 - 8 = 40, reaching out equally on both sides.
    r.x = column * kTileSize + (kTileSize - width) / 2;
    if (kind && kind->place == KindPlace::UnderCeiling)
        r.y = row * kTileSize;
    else if (kind && (kind->place == KindPlace::OnGround || kind->endPointType))
        r.y = (row + 1) * kTileSize - height;  // on the floor below (a lift's deck flush with it)
    else
        r.y = row * kTileSize + (kTileSize - height) / 2;
    return r;
}

// Returns the object's index in the list, or -1 for an unknown kind or a cell outside the map. A
// second player start moves the existing one and returns its index.
int Level_Document::PlaceObject(int type, int column, int row) {
    const ObjectKind* kind = FindObjectKind(type);
    if (!kind || column < 0 || row < 0 || column >= level_.columns || row >= level_.rows) return -1;
    LevelObjectRecord record = PlacedAt(type, column, row);
    return AsStep(*this, [&] {
        // One player start: the game takes only the first.
        if (type == OBJ_PLAYER)
            for (size_t i = 0; i < level_.objects.size(); ++i)
                if (level_.objects[i].type == OBJ_PLAYER) {
                    level_.objects[i].x = record.x;
                    level_.objects[i].y = record.y;
                    Changed();
                    return int(i);
                }
        if (kind->endPointType) {
            // A new link id, so the new traveller finds only its own end points.
            int32_t link = 0;
            // End points count too, so one left without its traveller is not taken over. With ids
            // 1 and 4 in use the new one is 5; the first pair gets 1.
            for (const LevelObjectRecord& o : level_.objects)
                if (o.type == type || o.type == kind->endPointType) link = std::max(link, o.linkId);
            record.linkId = link + 1;
        }
        level_.objects.push_back(record);
        Changed();
        return int(level_.objects.size() - 1);
    });
}

bool Level_Document::SetEndPoint(int index, int column, int row) {
    if (index < 0 || size_t(index) >= level_.objects.size()) return false;
    const LevelObjectRecord traveller = level_.objects[size_t(index)];
    const ObjectKind* kind = FindObjectKind(traveller.type);
    if (!kind || !kind->endPointType) return false;
    LevelObjectRecord end = PlacedAt(kind->endPointType, column, row);
    end.linkId = traveller.linkId;
    return AsStep(*this, [&] {
        // Moves the end point that shares the traveller's link id, or adds one if there is none.
        // The same spot again returns false and leaves no undo entry.
        for (LevelObjectRecord& o : level_.objects)
            if (o.type == kind->endPointType && o.linkId == traveller.linkId) {
                if (o.x == end.x && o.y == end.y) return false;
                o.x = end.x;
                o.y = end.y;
                Changed();
                return true;
            }
        level_.objects.push_back(end);
        Changed();
        return true;
    });
}

int Level_Document::ObjectAt(int px, int py) const {
    // From the end, so of overlapping objects the one added last is found. Boxes leave out their
    // far edge: x 32 and width 16 cover 32 to 47.
    for (int i = int(level_.objects.size()) - 1; i >= 0; --i) {
        const LevelObjectRecord& o = level_.objects[size_t(i)];
        int width = 16, height = 16;
        BoxOf(o.type, &width, &height);
        if (px >= o.x && py >= o.y && px < o.x + width && py < o.y + height) return i;
    }
    return -1;
}

bool Level_Document::RemoveObject(int index) {
    if (index < 0 || size_t(index) >= level_.objects.size()) return false;
    // A copy, because the erase below shifts the list and the link id is still needed after it.
    // Indexes taken before this call may no longer fit.
    const LevelObjectRecord gone = level_.objects[size_t(index)];
    const ObjectKind* kind = FindObjectKind(gone.type);
    const ObjectKind* traveller = FindTravellerTo(gone.type);
    // A traveller and its end points go together.
    const int partner = kind && kind->endPointType ? kind->endPointType : traveller ? traveller->type : 0;
    return AsStep(*this, [&] {
        std::vector<LevelObjectRecord>& list = level_.objects;
        list.erase(list.begin() + index);
        if (partner)
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [&](const LevelObjectRecord& o) {
                                          return o.type == partner && o.linkId == gone.linkId;
                                      }),
                       list.end());
        Changed();
        return true;
    });
}

std::string Level_Document::Title() const {
    const char* tail = reinterpret_cast<const char*>(level_.header + levelfile::kTitleOffset);
    // The length is capped, so a title that fills its space without a closing zero is still read
    // correctly.
    return std::string(tail, strnlen(tail, size_t(kMaxTitle)));
}

bool Level_Document::SetTitle(const std::string& title) {
    if (title.size() > size_t(kMaxTitle) || title == Title()) return false;
    // Checked byte by byte, so printable ASCII passes and any UTF-8 letter beyond it is refused.
    // An empty title is allowed.
    for (unsigned char c : title)
        if (c < 32 || c > 126) return false;
    return AsStep(*this, [&] {
        uint8_t* tail = level_.header + levelfile::kTitleOffset;
        // Cleared to the header's end first, or "CAVE" written over "LONGNAME" would read
        // "CAVENAME".
        std::memset(tail, 0, size_t(levelfile::kHeaderSize - levelfile::kTitleOffset));
        std::memcpy(tail, title.data(), title.size());
        Changed();
        return true;
    });
}

void Level_Document::Replace(const levelfile::Level& level) {
    // One step for the whole exchange, so a single Undo brings the former level back. The path and
    // the saved bytes stay as they are.
    AsStep(*this, [&] {
        level_ = level;
        Changed();
        return true;
    });
}

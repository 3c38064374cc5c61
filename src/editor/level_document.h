#pragma once
// The level a designer edits: the decoded file, every change made to it
// with the way back (undo) and forward again (redo), and the file it came
// from and goes to. Each change is one step, however many tiles a drag
// painted; steps are whole copies of the level, which is small (a 20 x 15
// map is 300 bytes), so nothing limits how far back undo goes but memory.
#include <cstdint>
#include <string>
#include <vector>

#include "level_file.h"

class Level_Document {
public:
    // The size of a new level: the game's view, in tiles of 16 pixels.
    static constexpr int kNewColumns = 20;
    static constexpr int kNewRows = 15;
    static constexpr int kTileSize = 16;

    // A new empty level: a wall round the edge and the player's start on
    // the floor at the left. Forgets the steps; the file stays.
    void NewLevel();
    // Reads a level file. A missing file gives a new level (*missing set)
    // that is saved there; a file that cannot be read or that the game
    // would refuse gives false and the reason in *error, and the document
    // is left as it was.
    bool Open(const std::string& path, bool* missing, std::string* error);
    // Writes the level to its file (a temporary file renamed over it), and
    // with withSource its level source beside it (the same name ending in
    // .txt). False, with the reason, when either fails: the old files stay.
    // An untitled level (no path) is never written; the source is refused
    // where its name would be the level's own.
    bool Save(bool withSource, std::string* error);
    // Whether the file on the disk is no longer what was opened or last
    // saved here (another program wrote it, or made it since).
    bool ChangedOnDisk() const;
    // The bytes the file held when opened or last saved (none for a level
    // not yet on the disk).
    const std::vector<uint8_t>& SavedBytes() const { return savedBytes_; }

    const std::string& Path() const { return path_; }
    void SetPath(const std::string& path) { path_ = path; }
    const levelfile::Level& Level() const { return level_; }
    // The level as the file will hold it.
    std::vector<uint8_t> Bytes() const { return levelfile::EncodeLevel(level_); }
    // Whether the level differs from its file as last opened or saved.
    bool Unsaved() const { return Bytes() != savedBytes_; }
    // Counts every change, so views know when to draw the level anew.
    long Version() const { return version_; }

    // A step: Begin() keeps the level as it is; the changes until End()
    // are one step, or none when they changed nothing.
    void Begin();
    void End();
    // Ends the step with the level put back as it was at Begin(): a change
    // refused, with no step to undo or redo.
    void Cancel();
    bool InStep() const { return inStep_; }
    // The level as it was when the step under way began (the level itself
    // outside a step).
    const levelfile::Level& StepStart() const { return inStep_ ? undo_.back() : level_; }
    bool Undo();
    bool Redo();
    size_t UndoSteps() const { return undo_.size(); }
    size_t RedoSteps() const { return redo_.size(); }

    // Changes, each inside a step (a change outside one is a step of its
    // own). Tiles outside the map and objects of unknown kinds are ignored;
    // they return whether anything changed.
    bool SetTile(int column, int row, int code);
    // Places an object of a kind at a tile (placed on its floor, under its
    // ceiling or in its middle as the kind wants). The level's one player is
    // moved rather than doubled. Returns the record's index, or -1.
    int PlaceObject(int type, int column, int row);
    // Where a kind's object stands in a tile.
    static LevelObjectRecord PlacedAt(int type, int column, int row);
    // Sets where the traveller (a lift) at record index goes: its end point
    // record is made or moved. Returns whether anything changed.
    bool SetEndPoint(int index, int column, int row);
    // The top-most object whose box holds the map pixel, or -1.
    int ObjectAt(int px, int py) const;
    // Removes an object, with its end points when it travels and its
    // traveller when it is an end point.
    bool RemoveObject(int index);
    // The title (plain printable ASCII, at most kMaxTitle characters).
    static constexpr int kMaxTitle = levelfile::kHeaderSize - levelfile::kTitleOffset - 1;
    std::string Title() const;
    bool SetTitle(const std::string& title);
    // The whole level at once (work brought back from an autosave).
    void Replace(const levelfile::Level& level);

private:
    void Changed();

    levelfile::Level level_;
    std::string path_;
    std::vector<uint8_t> savedBytes_;
    // What the file held when last read or written here, even one the game
    // refused (that the designer was told a save replaces).
    std::vector<uint8_t> diskBytes_;
    std::vector<levelfile::Level> undo_, redo_;
    bool inStep_ = false;
    long version_ = 0;
};

// The level source's file name beside a level file: "a/b.lev" -> "a/b.txt",
// and for a level whose own name ends in .txt, "a/b.txt" -> "a/b.source.txt".
std::string SourcePathFor(const std::string& levelPath);

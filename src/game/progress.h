#pragma once
// What a player has reached, kept between runs beside the settings: the
// furthest level a game has come to, the best time of each level and of the
// whole game, and whether level 1's hint has been shown. It belongs to the
// player, not to a game: snapshots leave it alone.
#include <map>
#include <string>
#include <vector>

struct Game_Progress {
    // The furthest level a game has been played on (0 before any).
    int nFurthestLevel = 0;
    // Best times in seconds: each level's from the end of its banner to its
    // last key, the whole game's from a new game's first banner to the last
    // key of level 19 (only a game begun at level 1 counts). 0 for none yet.
    std::map<int, double> fBestLevel;
    double fBestGame = 0;
    // Level 1's banner has shown its hint line once.
    bool bHintShown = false;
    // Lines of the file this version does not know, kept as they were.
    std::vector<std::string> otherLines;

    // A game can continue from a level past the first.
    bool CanContinue() const;

    bool operator==(const Game_Progress& o) const;
    bool operator!=(const Game_Progress& o) const { return !(*this == o); }
};

// The progress as the lines of its file ("furthest=15", "best.3=41.250",
// "best.game=903.500", "hint=1"), and back. A line that does not read costs
// only its own value and adds one line to *problems; lines with other names
// are kept in otherLines. Returns true when nothing was reported.
std::string FormatProgress(const Game_Progress& progress);
// lastLevel bounds the level numbers that read: the nineteen's, or a pack's
// size.
bool ParseProgress(const std::string& text, Game_Progress* progress, std::vector<std::string>* problems = nullptr,
                   int lastLevel = 19);

// Each campaign keeps its own progress: the nineteen in the file "progress",
// a level pack in "progress-pack-" and this digest (16 hex digits), made of
// its files' names (not their folder) and bytes, in the order they are
// played. The same pack copied elsewhere keeps its progress; a pack whose
// levels change, or are renamed, added or removed, starts afresh (its old
// file is left as it was). A file that cannot be read counts as its name.
std::string PackDigest(const std::vector<std::string>& files);

// A time for players: "41.25 s", "15:03.50".
std::string FormatTime(double seconds);

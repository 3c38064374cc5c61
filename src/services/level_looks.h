#pragma once
// The looks of the descent: the same tiles in another palette for each part
// of the game, so that going down feels like going somewhere. One table: the
// art build writes a sheet per look from assets/art/looks.txt (whose looks
// must be these, in this order), the level source may name a look, and
// otherwise the level's number picks the look of its group.
#include <string>

#include "ndx_surface.h"

struct LevelLook {
    const char* name;       // as a level source names it ("look moss")
    const char* sheetFile;  // the map's tiles in this look
    int firstLevel;         // the first level of the group that takes it
};

extern const LevelLook kLevelLooks[];
extern const int kLevelLookCount;

// The index of the look with this name, or -1.
int LookNamed(const std::string& name);
// The look of level n's group (levels before the first group take the first).
int LookOfLevel(int level);
// The level number a file named like the game's own levels ("level7.lev",
// in any folder) stands for, or 0: a level tried on its own takes the look
// it will have in the game.
int LevelNumberOfFile(const std::string& path);

// Loads the sheet of a look after the first (whose sheet is the art sheet);
// a look whose sheet cannot be read shows the art sheet's own tiles. One
// look a call, so that a start in pieces takes one sheet a frame.
void LoadLookSheet(int look);
void FreeLookSheets();
// The sheet the map of a level in this look is drawn from: the art sheet for
// the first look, an unknown look or a sheet that did not load.
const NDX_Surface* LookSheet(int look);

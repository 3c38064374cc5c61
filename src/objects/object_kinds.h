#pragma once
// The one table of object kinds. Each row holds everything that is known of
// a kind: its record type in level files, its keyword in level sources, its
// box, the frames cut from the art sheet, and the function that makes one.
// The factory, the level tools and the art tests all read this table, so a
// new kind is one row here plus its class.

class Game_Object;

struct ObjectFrames {
    int x = 0, y = 0;       // top-left corner of the first frame on pics/art.bmp
    int w = 0, h = 0;       // size of one frame
    int perRow = 0, rows = 0;  // the frame grid, cut row by row; 0: never drawn
    int Count() const { return perRow * rows; }
};

struct ObjectKind {
    int type;               // record type in a level file; 0: never read from a file
    const char* name;       // keyword in a level source
    int width, height;      // the box the game tests against
    ObjectFrames frames;
    Game_Object* (*make)();  // null for kinds the game makes itself (the drop)
};

extern const ObjectKind kObjectKinds[];
extern const int kObjectKindCount;

// The row for a record type, or null for types the game ignores.
const ObjectKind* FindObjectKind(int type);
// The row with this source keyword, or null.
const ObjectKind* FindObjectKindNamed(const char* name);

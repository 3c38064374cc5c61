#pragma once
// The one table of object kinds. Each row holds everything that is known of
// a kind: its record type in level files, its keyword in level sources, its
// box, the frames cut from the art sheet, the function that makes one, and
// what the level checker asks of where it starts. The factory, the level
// tools and the art tests all read this table; what a kind does, shows in a
// trace and adds to the solver's state is its class's own (game_object.h).
// So a new kind is one row here plus its class.
#include <type_traits>
#include <deque>

#include "game_object.h"

struct ObjectFrames {
    int x = 0, y = 0;       // top-left corner of the first frame on pics/art.bmp
    int w = 0, h = 0;       // size of one frame
    int perRow = 0, rows = 0;  // the frame grid, cut row by row; 0: never drawn
    int Count() const { return perRow * rows; }
};

// Where a level may start a kind, as `mirkvault-tool check` tests it.
enum class KindPlace {
    Anywhere,
    OnGround,      // its feet probes (as the game's) must find ground: else the level is refused
    UnderCeiling,  // a solid tile must be right above it: else a warning
};

struct ObjectKind {
    int type;               // record type in a level file; 0: never read from a file
    const char* name;       // keyword in a level source
    int width, height;      // the box the game tests against
    ObjectFrames frames;
    Game_Object* (*make)();  // null for kinds the game makes itself (the drop)
    KindPlace place = KindPlace::Anywhere;
    // A kind that travels to an end point of its own (a record of this type
    // with the same link id): the lift and its target. 0: none.
    int endPointType = 0;
};

// The make function of a row: the class must derive from Game_Object_Of
// itself, which gives it its copies for the snapshots and its class name.
template <class T>
Game_Object* Make() {
    static_assert(std::is_base_of<Game_Object_Of<T>, T>::value, "a kind's class derives from Game_Object_Of<itself>");
    return new T;
}

// The game's own kinds, in the order the docs list them.
extern const ObjectKind kObjectKinds[];
extern const int kObjectKindCount;

// Every kind this program knows: the game's, then any registered. A test
// adds a kind of its own with one row and one class:
//     const bool registered = RegisterObjectKind({77, "spinner", 8, 8, {}, Make<GO_Spinner>});
const std::deque<ObjectKind>& ObjectKinds();
// Adds a row; false (and nothing added) when its type or keyword is taken.
bool RegisterObjectKind(const ObjectKind& kind);

// The row for a record type, or null for types the game ignores.
const ObjectKind* FindObjectKind(int type);
// The row with this source keyword, or null.
const ObjectKind* FindObjectKindNamed(const char* name);
// The row of the kind that travels to end points of this type, or null.
const ObjectKind* FindTravellerTo(int endPointType);

#pragma once
// The base of everything that lives in a level, the level object that holds
// the map, and the messages objects send each other.
#include <climits>
#include <memory>

#include "level.h"
#include "ndx_sprite.h"
#include "world.h"

class Game_Object;
class SearchKey;
class TraceFields;

// Message ids.
constexpr int GM_GROUND = 30;      // the player lands
constexpr int GM_HITGROUND = 40;   // a drop hit something solid
constexpr int GM_NOGROUND = 50;    // the player starts to fall
constexpr int GM_LIFTMOVED = 70;   // a lift moved under its rider
constexpr int GM_LIFTBLOCKED = 80; // the rider could not follow the lift

// A message lives with its sender and is handled completely inside the
// receiver's HandleMessage; there is no queue.
struct GameMessage {
    int id = 0;
    int param = 0;
    Game_Object* sender = nullptr;
};

// Object kinds that others look for.
constexpr int KIND_NONE = 0;
constexpr int KIND_DROP = 11;
constexpr int KIND_LIFT_TARGET = 13;
constexpr int KIND_LEVEL = 100;

class Game_Object : public NDX_Sprite {
public:
    Game_Object() = default;
    ~Game_Object() override = default;

    virtual void HandleMessage(GameMessage* message) { (void)message; }
    void Update(double dt) override { (void)dt; }
    // Draws frame trunc(frame) at (trunc(x), trunc(y)); nothing at frame -1.
    void Draw() override;
    // Position and link id from the object's level record, in the world it
    // is placed in (a drip emitter draws its first drop time there).
    virtual void Place(const LevelObjectRecord* record);
    // Tests itself against the player, once a frame in normal play.
    virtual void Check() {}
    // Takes the box and the frames of its row in the table of object kinds.
    void TakeKind(const char* name);
    // The class name, for traces and tools. A kind's class gets it, and the
    // two copies below, from Game_Object_Of.
    virtual const char* ClassName() const { return "Game_Object"; }
    // A copy of the object with every field, for game snapshots. Pointers
    // to other objects are copied as they are; whoever copies a whole list
    // mends them (the player's lift).
    virtual Game_Object* Clone() const { return new Game_Object(*this); }
    // Takes every field of another object of the very same class (what
    // Clone would copy), without making a new object.
    virtual void CopyFrom(const Game_Object& other) { *this = other; }
    // The bytes a copy of the object holds (its fields and its own frame
    // list): what it costs in a snapshot, which the searches count against
    // their memory bound.
    virtual size_t Footprint() const { return sizeof(Game_Object) + frames.Bytes(); }
    // The fields a frame trace shows, in order: the base's, then what a
    // class adds (calling the base's first).
    virtual void ListTraceFields(TraceFields& out) const;
    // What the solver's merged state takes of the object (search_key.h):
    // nothing for a thing that never moves and is never taken.
    virtual void AddToSearchKey(SearchKey& key) const { (void)key; }

    // The game the object lives in: its list, map, player, input and the
    // picture it draws into. Null for an object on its own: then it draws
    // nothing, reads no keys and asks nothing of game control.
    Game_World* world = nullptr;
    float x = 0;
    float y = 0;
    int linkId = 0;
    float frame = 0;
    float vx = 0;
    float vy = 0;
    int state = 100;
    NDX_FrameList frames;
    int kind = KIND_NONE;
    int width = 16;
    int height = 16;
};

// The base of every class of object the game makes: the copies for the
// snapshots and the class name come from the class itself, so a new kind
// cannot forget them (a forgotten Clone would copy only the base, and a
// snapshot would then play another game). A class names itself with
//     static constexpr const char kClassName[] = "GO_...";
// and is copied by its own copy constructor and copy assignment.
template <class T>
class Game_Object_Of : public Game_Object {
public:
    const char* ClassName() const override { return T::kClassName; }
    Game_Object* Clone() const override { return new T(static_cast<const T&>(*this)); }
    void CopyFrom(const Game_Object& other) override { static_cast<T&>(*this) = static_cast<const T&>(other); }
    size_t Footprint() const override { return sizeof(T) + frames.Bytes(); }
};

// The level's map as the first object of the list.
class GO_Level : public Game_Object_Of<GO_Level> {
public:
    static constexpr const char kClassName[] = "GO_Level";
    // Reads the level file; on failure the player is told and `level().loaded`
    // stays 0.
    explicit GO_Level(const char* path);
    // The fields, and the same map; the picture is made again at the first draw.
    GO_Level(const GO_Level& other) : Game_Object_Of(other), nLook(other.nLook), map_(other.map_) {}
    // The same in place: the picture is kept while the map stays the same.
    GO_Level& operator=(const GO_Level& other);
    void Draw() override;

    // The map. Nothing writes to it after loading, so every copy of the
    // level object shares it: a search keeps thousands of game snapshots,
    // and a copy of a large map in each (a megabyte at 1024 x 1024 tiles)
    // was most of their memory.
    const CLevel& level() const { return *map_; }
    // Drawing only: the look its tiles are drawn in (level_looks.h).
    int nLook = 0;

private:
    std::shared_ptr<const CLevel> map_;
    // The map never changes after loading, so its picture is made once and
    // copied whole each frame.
    NDX_Surface picture_;
    const NDX_Surface* pictureSheet_ = nullptr;
    int pictureX_ = 0, pictureY_ = 0;
    bool pictureReady_ = false;
};

// The integer part toward zero, saturated to the int range. Inline: every
// tile test of every frame goes through it.
inline int Trunc(double v) {
    if (!(v == v)) return 0;
    if (v >= double(INT_MAX)) return INT_MAX;
    if (v <= double(INT_MIN)) return INT_MIN;
    return int(v);
}

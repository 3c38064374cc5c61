#pragma once
// The base of everything that lives in a level, the level object that holds
// the map, and the messages objects send each other.
#include <climits>

#include "level.h"
#include "ndx_sprite.h"
#include "world.h"

class Game_Object;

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
    // The class name, for traces and tools.
    virtual const char* ClassName() const { return "Game_Object"; }
    // A copy of the object with every field, for game snapshots. Pointers
    // to other objects are copied as they are; whoever copies a whole list
    // mends them (the player's lift).
    virtual Game_Object* Clone() const { return new Game_Object(*this); }
    // Takes every field of another object of the very same class (what
    // Clone would copy), without making a new object.
    virtual void CopyFrom(const Game_Object& other) { *this = other; }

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

// The level's map as the first object of the list.
class GO_Level : public Game_Object {
public:
    // Reads the level file; on failure the player is told and `level.loaded`
    // stays 0.
    explicit GO_Level(const char* path);
    // The map and the fields; the picture is made again at the first draw.
    GO_Level(const GO_Level& other) : Game_Object(other), level(other.level) {}
    GO_Level& operator=(const GO_Level&) = delete;
    void Draw() override;
    const char* ClassName() const override { return "GO_Level"; }
    Game_Object* Clone() const override { return new GO_Level(*this); }
    void CopyFrom(const Game_Object& other) override;

    CLevel level;

private:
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

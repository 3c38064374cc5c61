#pragma once
// The solver's merged state of the game in play, summed from what each
// object adds to it (Game_Object::AddToSearchKey). Two states are taken for
// the same when every object adds the same: the player its whole pixel and
// its state, a key its place, and anything that moves its phase, but only
// while it is near the player. The sum does not depend on the list's order.
//
// Far things are left out: reaching a spot earlier is as good as reaching it
// later, since standing still while things far off move on is always
// possible. Near ones keep their phase in buckets, and holding nothing waits
// until a phase moves on to another bucket, so that waiting for a crawler to
// turn, a lift to arrive or a drop to pass is progress (see the solver).
// Coarser buckets make fewer states; too coarse, and states that differ in
// what can still happen are merged.
#include <cstdint>

class Game_Object;
class GO_Player;

class SearchKey {
public:
    // The key of the game around this player (its box is what "near" means).
    explicit SearchKey(const GO_Player& player) : player_(player) {}

    const GO_Player& Player() const { return player_; }
    // Counts wherever the object is. Each class has its own tag.
    void Add(int tag, int a, int b = 0, int c = 0);
    // Counts as a phase near the player: the solver waits on it.
    void AddPhase(int tag, int a, int b = 0, int c = 0);
    // Does a box around the player, grown by (gx, gy), meet the box from
    // (left, top) to (right, bottom)?
    bool Near(int gx, int gy, double left, double top, double right, double bottom) const;
    // The same with the object's own box.
    bool Near(int gx, int gy, const Game_Object& object) const;

    // Whether the phase of anything near the player went in.
    bool Phased() const { return phased_; }
    uint64_t Value() const;

    // Floor division, so that buckets do not bunch up around zero.
    static int Bucket(double v, double size);

private:
    const GO_Player& player_;
    uint64_t sum_ = 0;
    bool phased_ = false;
};

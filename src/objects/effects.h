#pragma once
// Short pictures that play once where something happened (a drop's splash, a
// key's sparkle). They are kept apart from the object list: they never move,
// collide or show in a trace, and a game plays the same without them.
#include <vector>

#include "drawn_pictures.h"

class Effect_List {
public:
    // Starts the strip's frames with the first frame's centre at (cx, cy).
    void Add(DrawnPicture id, int cx, int cy);
    // Ages every effect; one past its last frame is gone.
    void Update(double dt);
    void Draw(NDX_Surface* target) const;
    void Clear() { effects_.clear(); }

    struct Effect {
        DrawnPicture id;
        int cx, cy;
        double age;  // seconds since it started
    };
    int Count() const { return int(effects_.size()); }
    const Effect& At(int i) const { return effects_[size_t(i)]; }

private:
    std::vector<Effect> effects_;
};

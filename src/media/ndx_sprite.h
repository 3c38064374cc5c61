#pragma once
// Sprites, the ordered sprite list, and frame lists cut from a sheet.
#include <cstddef>
#include <vector>

#include "ndx_surface.h"

class NDX_Sprite {
public:
    virtual ~NDX_Sprite() = default;
    virtual void Update(double dt) { (void)dt; }
    virtual void Draw() {}
};

// An ordered list of sprites that it does not own.
class NDX_SpriteControl {
public:
    virtual ~NDX_SpriteControl() = default;

    void Add(NDX_Sprite* sprite) { sprites_.push_back(sprite); }
    // Takes the first entry equal to sprite out: the last entry moves into
    // its place. A sprite not in the list is ignored; none is destroyed.
    void Remove(NDX_Sprite* sprite);
    // For entries the caller owns: takes the entry out as Remove does, then
    // destroys it. The one place where a listed sprite ends its life.
    void Destroy(NDX_Sprite* sprite);
    // Destroys every entry by destroying the front one until none is left;
    // each removal moves the last entry to the front, so the order is the
    // first entry, then the rest from the last back.
    void DestroyAll();
    // For entries the caller owns: puts sprite in place of the entry at
    // index, destroying that one.
    void Replace(int index, NDX_Sprite* sprite);
    // For entries the caller owns: destroys the entries from index on.
    void DestroyFrom(int index);
    // The passes read the count anew at every step: an entry added during a
    // pass is visited in it, and an entry moved into a place already passed
    // is not.
    void UpdateAll(double dt);
    void DrawAll();

    int Count() const { return int(sprites_.size()); }
    NDX_Sprite* At(int index) const { return sprites_[size_t(index)]; }

private:
    std::vector<NDX_Sprite*> sprites_;
};

struct NDX_Frame {
    const NDX_Surface* surface = nullptr;
    NDX_Rect rect;
};

class NDX_FrameList {
public:
    // Cuts perRow x rows frames of w x h from (x0, y0), row by row.
    void AddFrames(const NDX_Surface* surface, int x0, int y0, int w, int h, int perRow, int rows);
    // Copies frame n with its top-left corner at (px, py). A frame number
    // outside the list draws nothing.
    void DrawFrame(NDX_Surface* target, int px, int py, int n) const;
    // The same without the frame's black background (NDX_Surface::CopyRectKeyed).
    void DrawFrameKeyed(NDX_Surface* target, int px, int py, int n) const;

    int Count() const { return int(frames_.size()); }
    // The memory the list holds apart from itself.
    size_t Bytes() const { return frames_.capacity() * sizeof(NDX_Frame); }
    const NDX_Frame& At(int n) const { return frames_[size_t(n)]; }

private:
    std::vector<NDX_Frame> frames_;
};

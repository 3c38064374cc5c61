/*
 * Updates and draws sprites in list order, and cuts sheets into numbered frames. Removal fills the
 * gap with the last entry, so that order can change. Frames keep a pointer to their sheet, not
 * pixels, so it must outlive their drawing.
 */
#include "ndx_sprite.h"

void NDX_SpriteControl::Remove(NDX_Sprite* sprite) {
    for (size_t i = 0; i < sprites_.size(); ++i) {
        if (sprites_[i] != sprite) continue;
        // If the match is the last entry, this assigns it to itself and the pop still removes it.
        sprites_[i] = sprites_.back();
        sprites_.pop_back();
        return;
    }
}

void NDX_SpriteControl::Destroy(NDX_Sprite* sprite) {
    Remove(sprite);
    delete sprite;
}

void NDX_SpriteControl::DestroyAll() {
    while (!sprites_.empty()) Destroy(sprites_.front());
}

void NDX_SpriteControl::Replace(int index, NDX_Sprite* sprite) {
    delete sprites_[size_t(index)];
    sprites_[size_t(index)] = sprite;
}

void NDX_SpriteControl::DestroyFrom(int index) {
    // With five entries and index 2, entries 4, 3 and 2 go, in that order.
    while (int(sprites_.size()) > index) {
        delete sprites_.back();
        sprites_.pop_back();
    }
}

void NDX_SpriteControl::UpdateAll(double dt) {
    for (size_t i = 0; i < sprites_.size(); ++i) sprites_[i]->Update(dt);
}

void NDX_SpriteControl::DrawAll() {
    for (size_t i = 0; i < sprites_.size(); ++i) sprites_[i]->Draw();
}

void NDX_FrameList::AddFrames(const NDX_Surface* surface, int x0, int y0, int w, int h, int perRow, int rows) {
    for (int k = 0; k < perRow * rows; ++k) {
        // With perRow 4 and 16 x 16 frames from (0, 0), k = 5 gives (16, 16)-(32, 32).
        const int left = x0 + (k % perRow) * w;
        const int top = y0 + (k / perRow) * h;
        frames_.push_back({surface, {left, top, left + w, top + h}});
    }
}

void NDX_FrameList::DrawFrameKeyed(NDX_Surface* target, int px, int py, int n) const {
    if (n < 0 || n >= Count()) return;
    const NDX_Frame& f = frames_[size_t(n)];
    NDX_Surface::CopyRectKeyed(f.surface, target, px, py, f.rect);
}

void NDX_FrameList::DrawFrame(NDX_Surface* target, int px, int py, int n) const {
    if (n < 0 || n >= Count()) return;
    const NDX_Frame& f = frames_[size_t(n)];
    NDX_Surface::CopyRect(f.surface, target, px, py, f.rect);
}

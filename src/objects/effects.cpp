#include "effects.h"

#include <algorithm>

namespace {

// A few at a time are ever seen; a game run without drawing (the solver's)
// still keeps the list this short.
constexpr size_t kMostEffects = 32;

int FrameAt(const DrawnStrip& s, double age) { return s.step > 0 ? int(age / s.step) : 0; }

}  // namespace

void Effect_List::Add(DrawnPicture id, int cx, int cy) {
    if (effects_.size() >= kMostEffects) effects_.erase(effects_.begin());
    effects_.push_back({id, cx, cy, 0});
}

void Effect_List::Update(double dt) {
    for (Effect& e : effects_) e.age += dt;
    effects_.erase(std::remove_if(effects_.begin(), effects_.end(),
                                  [](const Effect& e) {
                                      const DrawnStrip& s = StripOf(e.id);
                                      return FrameAt(s, e.age) >= s.count;
                                  }),
                   effects_.end());
}

void Effect_List::Draw(NDX_Surface* target) const {
    for (const Effect& e : effects_) {
        const DrawnStrip& s = StripOf(e.id);
        DrawStripFrame(target, e.id, FrameAt(s, e.age), e.cx - s.w / 2, e.cy - s.h / 2);
    }
}

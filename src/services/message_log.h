#pragma once
// The message log under the game view: one numbered line per notable event.
// Each game numbers its own lines (Game_Session::Log); the window keeps the
// lines of the game it shows in a memo for the strip under the view.
#include <deque>
#include <string>

class NDX_Surface;

// The lines the strip under the view can show. Only the newest lines are
// kept, so a long run does not grow without bound.
class TMessageMemo {
public:
    static constexpr size_t kMaxLines = 200;
    void Add(std::string line);
    const std::deque<std::string>& Lines() const { return lines_; }
    bool Changed() const { return changed_; }
    void MarkShown() { changed_ = false; }
    void Clear();
    void Touch() { changed_ = true; }

    // Draws the newest lines into rows top to bottom (bottom excluded) of
    // `strip`, the newest lowest, three pixels from the left: only lines
    // that fit whole, so none is cut at the top or the bottom.
    void DrawLines(NDX_Surface& strip, int top, int bottom, unsigned color) const;

private:
    std::deque<std::string> lines_;
    bool changed_ = false;
};

/*
 * Keeps the newest log lines in a queue, dropping the oldest past the limit, flags additions and
 * clearing for redraw, and paints upwards from the newest until a line would not fit.
 */
#include "message_log.h"

#include "ndx_font.h"
#include "ndx_surface.h"

void TMessageMemo::Add(std::string line) {
    lines_.push_back(std::move(line));
    while (lines_.size() > kMaxLines) lines_.pop_front();
    changed_ = true;
}

void TMessageMemo::Clear() {
    lines_.clear();
    changed_ = true;
}

void TMessageMemo::DrawLines(NDX_Surface& strip, int top, int bottom, unsigned color) const {
    const int lineHeight = NDX_Font::LineHeight();
    int y = bottom - lineHeight;
    for (auto it = lines_.rbegin(); it != lines_.rend() && y >= top; ++it, y -= lineHeight)
        strip.DrawText(3, y, color, "%s", it->c_str());
}

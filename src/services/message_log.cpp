/*
 * Keeps the newest log lines and flags a change until it is shown.
 */
#include "message_log.h"

void TMessageMemo::Add(std::string line) {
    lines_.push_back(std::move(line));
    while (lines_.size() > kMaxLines) lines_.pop_front();
    changed_ = true;
}

void TMessageMemo::Clear() {
    lines_.clear();
    changed_ = true;
}

#include "message_log.h"

int nLogLine = 0;
TMessageMemo MessageMemo;

namespace {
LogListener g_listener = nullptr;
}

void SetLogListener(LogListener listener) { g_listener = listener; }

void TMessageMemo::Add(std::string line) {
    lines_.push_back(std::move(line));
    while (lines_.size() > kMaxLines) lines_.pop_front();
    changed_ = true;
}

void TMessageMemo::Clear() {
    lines_.clear();
    changed_ = true;
}

void LogMessage(const std::string& text) {
    std::string line = std::to_string(nLogLine) + "  " + text;
    ++nLogLine;
    if (g_listener) g_listener(line);
    MessageMemo.Add(std::move(line));
}

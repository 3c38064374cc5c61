#pragma once
// The message log under the game view: one numbered line per notable event.
#include <deque>
#include <string>

// Number of the next log line; runs on for the whole program.
extern int nLogLine;

// Appends "N  text" to the log and raises nLogLine.
void LogMessage(const std::string& text);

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

private:
    std::deque<std::string> lines_;
    bool changed_ = false;
};

extern TMessageMemo MessageMemo;

// Headless runs and tests can watch every line as it is written.
using LogListener = void (*)(const std::string& line);
void SetLogListener(LogListener listener);

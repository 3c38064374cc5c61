#pragma once
// Input scripts for `mirkvault-tool sim`: what the keyboard and the mouse do,
// frame by frame. One segment a line:
//
//     COUNT KEYS [dt=SECONDS] [mouse=X,Y] [button]
//
// COUNT frames with KEYS held ('-' for none, else names joined by '+').
// Kept header-only so the unit tests can drive the parser directly.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ndx_input.h"
#include "ndx_number.h"
#include "ndx_types.h"

namespace sim {

// The keys a script can hold are the named keys of the media layer's key
// table ("left", "right", "up", "down", "return", "escape").
constexpr int kScanEscape = NDX_KEY_ESCAPE;

// The pointer in game-view pixels: the window holds what it reports to the
// view's edges (NDX_Layout::ToView), over the log strip too, since the menu
// is drawn in the view and nothing reads the pointer anywhere else.
constexpr int kMouseMaxX = NDX_VIEW_WIDTH - 1;
constexpr int kMouseMaxY = NDX_VIEW_HEIGHT - 1;

// Far more frames than anyone will script by hand, small enough that sums of
// many segments cannot overflow.
constexpr long long kMaxSegmentFrames = 1000000000LL;

struct ScriptSegment {
    long long count = 0;
    std::vector<int> keys;  // scan codes held
    bool hasDt = false;
    double dt = 0;
    bool hasMouse = false;
    int mouseX = 0, mouseY = 0;
    bool button = false;
    int line = 0;  // line of the script it came from

    bool Holds(int scanCode) const {
        for (int k : keys)
            if (k == scanCode) return true;
        return false;
    }
};

struct Script {
    std::vector<ScriptSegment> segments;
    long long TotalFrames() const {
        long long n = 0;
        for (const ScriptSegment& s : segments) n += s.count;
        return n;
    }
};

namespace detail {

inline std::vector<std::string> SplitWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            if (!word.empty()) words.push_back(word), word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

inline bool AllDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// A whole number 0..limit written with digits only.
inline bool ParseWhole(const std::string& s, long long limit, long long* out) {
    return ndx_number::ParseWhole(s, 0, limit, out);
}

inline std::string KeyNameList() {
    std::string list;
    for (const char* name : NDX_Input::KeyNames()) list += (list.empty() ? "" : ", ") + std::string(name);
    return list;
}

}  // namespace detail

// A frame time: a positive, finite number of seconds.
inline bool ParseSeconds(const std::string& text, double* out) {
    double v = 0;
    if (!ndx_number::ParseDecimal(text, 0, 1e300, &v) || v <= 0) return false;
    *out = v;
    return true;
}

namespace detail {

// The keys a segment holds: names joined with '+'.
inline bool ParseKeys(const std::string& keys, ScriptSegment* s, std::string* error) {
    size_t start = 0;
    while (true) {
        const size_t plus = keys.find('+', start);
        const std::string name = keys.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        const int code = NDX_Input::ScanCodeByName(name.c_str());
        if (code == 0) {
            *error = name.empty() ? "empty key name in '" + keys + "'"
                                  : "unknown key '" + name + "' (keys: " + detail::KeyNameList() + ", or '-')";
            return false;
        }
        if (s->Holds(code)) {
            *error = "key '" + name + "' named twice";
            return false;
        }
        s->keys.push_back(code);
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
    return true;
}

// One word after the keys: dt=SECONDS, mouse=X,Y or button.
inline bool ParseWord(const std::string& w, ScriptSegment* s, std::string* error) {
    if (w.compare(0, 3, "dt=") == 0) {
        if (s->hasDt) {
            *error = "dt= given twice";
            return false;
        }
        if (!ParseSeconds(w.substr(3), &s->dt)) {
            *error = "dt= needs a positive number of seconds, not '" + w.substr(3) + "'";
            return false;
        }
        s->hasDt = true;
    } else if (w.compare(0, 6, "mouse=") == 0) {
        if (s->hasMouse) {
            *error = "mouse= given twice";
            return false;
        }
        const std::string value = w.substr(6);
        const size_t comma = value.find(',');
        long long mx = 0, my = 0;
        if (comma == std::string::npos || !detail::ParseWhole(value.substr(0, comma), kMouseMaxX, &mx) ||
            !detail::ParseWhole(value.substr(comma + 1), kMouseMaxY, &my)) {
            *error = "mouse= needs X,Y with X 0.." + std::to_string(kMouseMaxX) + " and Y 0.." +
                     std::to_string(kMouseMaxY) + ", not '" + value + "'";
            return false;
        }
        s->hasMouse = true;
        s->mouseX = int(mx);
        s->mouseY = int(my);
    } else if (w == "button") {
        if (s->button) {
            *error = "button given twice";
            return false;
        }
        s->button = true;
    } else {
        *error = "unknown word '" + w + "' (expected dt=SECONDS, mouse=X,Y or button)";
        return false;
    }
    return true;
}

}  // namespace detail

// Parses one line. Blank and comment-only lines give no segment: returns true
// with *hasSegment false. On a fault returns false with *error saying what.
inline bool ParseScriptLine(const std::string& rawLine, ScriptSegment* segment, bool* hasSegment, std::string* error) {
    *hasSegment = false;
    std::string line = rawLine;
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    const std::vector<std::string> words = detail::SplitWords(line);
    if (words.empty()) return true;

    ScriptSegment s;
    if (!detail::ParseWhole(words[0], kMaxSegmentFrames, &s.count) || s.count == 0) {
        *error = "frame count must be a whole number from 1 to " + std::to_string(kMaxSegmentFrames) + ", not '" +
                 words[0] + "'";
        return false;
    }
    if (words.size() < 2) {
        *error = "keys missing after the frame count (write '-' for none)";
        return false;
    }
    if (words[1] != "-" && !detail::ParseKeys(words[1], &s, error)) return false;
    for (size_t i = 2; i < words.size(); ++i)
        if (!detail::ParseWord(words[i], &s, error)) return false;
    *segment = s;
    *hasSegment = true;
    return true;
}

// Parses a whole script. A fault is reported as "NAME:LINE: message".
inline bool ParseScript(const std::string& text, const std::string& name, Script* script, std::string* error) {
    script->segments.clear();
    int lineNo = 0;
    size_t pos = 0;
    long long total = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        ++lineNo;
        const std::string line = text.substr(pos, end - pos);
        ScriptSegment segment;
        bool hasSegment = false;
        std::string message;
        if (line.find('\0') != std::string::npos) {
            *error = name + ":" + std::to_string(lineNo) + ": not a text line";
            return false;
        }
        if (!ParseScriptLine(line, &segment, &hasSegment, &message)) {
            *error = name + ":" + std::to_string(lineNo) + ": " + message;
            return false;
        }
        if (hasSegment) {
            segment.line = lineNo;
            total += segment.count;
            if (total > kMaxSegmentFrames) {
                *error = name + ":" + std::to_string(lineNo) + ": the script runs past " +
                         std::to_string(kMaxSegmentFrames) + " frames";
                return false;
            }
            script->segments.push_back(segment);
        }
        if (end == text.size()) break;
        pos = end + 1;
    }
    if (script->segments.empty()) {
        *error = name + ":" + std::to_string(lineNo) + ": the script holds no frames";
        return false;
    }
    return true;
}

}  // namespace sim

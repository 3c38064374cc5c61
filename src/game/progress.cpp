/*
 * Turns a player's progress into lines of text and back, and makes the digest of a level pack and
 * the wording of a time. FormatProgress writes the values it knows and then the lines
 * ParseProgress did not recognise, so those survive a read and a write. ParseProgress does not
 * clear the struct it is given: a value the text lacks stays as it was, and unknown lines are
 * added to those already held. Both sides keep times to the thousandth of a second.
 */
#include "progress.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <filesystem>

#include "game_session.h"
#include "ndx_file.h"
#include "ndx_path.h"
#include "ndx_lines.h"
#include "ndx_number.h"

// The header writes its default bound as a bare 19, so the build stops here if LAST_LEVEL moves
// without it.
static_assert(LAST_LEVEL == 19, "progress.h's default bound is the nineteen's last level");

namespace {

bool ReadWhole(const std::string& text, long long low, long long high, long long* value) {
    return ndx_number::ParseWhole(text, low, high, value);
}

// A time in seconds, written with three decimals; a day at most.
bool ReadTime(const std::string& text, double* value) {
    if (text.empty() || text.size() > 16) return false;
    // With digits and dots alone let through, strtod never meets a sign, an exponent, "inf" or
    // "nan".
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.') return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // Text that strtod leaves unfinished is refused here: "1.2.3" stops at its second dot.
    if (!end || *end || !(v > 0) || v > 86400) return false;
    // As the file keeps it, so what is read is written back the same: a
    // time that rounds to nothing is none.
    const double kept = std::round(v * 1000) / 1000;
    // 0.0004 rounds to 0 thousandths and is refused, though it was above zero before.
    if (!(kept > 0)) return false;
    *value = kept;
    return true;
}

std::string TimeText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

}  // namespace

bool Game_Progress::CanContinue() const { return nFurthestLevel > FIRST_LEVEL; }

// A field added to Game_Progress has to be added here too, or two progresses that differ only in
// it compare equal.
bool Game_Progress::operator==(const Game_Progress& o) const {
    return fBestLevel == o.fBestLevel && nFurthestLevel == o.nFurthestLevel && fBestGame == o.fBestGame && bHintShown == o.bHintShown &&
           otherLines == o.otherLines;
}

std::string FormatProgress(const Game_Progress& p) {
    std::string text = "# Mirkvault's progress: the furthest level and the best times, in seconds.\n";
    text += "furthest=" + std::to_string(p.nFurthestLevel) + "\n";
    text += "hint=" + std::string(p.bHintShown ? "1" : "0") + "\n";
    for (const auto& [level, time] : p.fBestLevel)
        if (time > 0) text += "best." + std::to_string(level) + "=" + TimeText(time) + "\n";
    if (p.fBestGame > 0) text += "best.game=" + TimeText(p.fBestGame) + "\n";
    for (const std::string& line : p.otherLines) text += line + "\n";
    return text;
}

// Lines are taken in order, so of two good lines with the same name the later one wins, and a bad
// one leaves the earlier value standing.
bool ParseProgress(const std::string& text, Game_Progress* p, std::vector<std::string>* problems, int lastLevel) {
    bool clean = true;
    ndx_lines::ForEach(text, [&](const std::string& line, int number) {
        // FormatProgress writes this heading afresh. Were it not skipped, it would land in
        // otherLines and the file would gain a copy at each rewrite. The 24 is the length of the
        // prefix compared.
        if (line.compare(0, 24, "# Mirkvault's progress: ") == 0) return;
        const size_t eq = line.find('=');
        const std::string name = eq == std::string::npos ? "" : line.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : line.substr(eq + 1);
        bool known = true, ok = true;
        long long v = 0;
        if (name == "furthest") {
            ok = ReadWhole(value, 0, lastLevel, &v);
            if (ok) p->nFurthestLevel = int(v);
        } else if (name == "hint") {
            ok = ReadWhole(value, 0, 1, &v);
            if (ok) p->bHintShown = v != 0;
        } else if (name == "best.game") {
            ok = ReadTime(value, &p->fBestGame);
        } else if (name.compare(0, 5, "best.") == 0 && ReadWhole(name.substr(5), FIRST_LEVEL, lastLevel, &v)) {
            // Read into a local first, so a bad time makes no entry in the map.
            double time = 0;
            ok = ReadTime(value, &time);
            if (ok) p->fBestLevel[int(v)] = time;
        } else {
            known = false;
        }
        if (!known) {
            // A line without "=" has an empty name and comes here as well, and so does "best.25"
            // when lastLevel is 19: kept, not reported.
            p->otherLines.push_back(line);
        } else if (!ok) {
            clean = false;
            if (problems) problems->push_back("line " + std::to_string(number) + ": \"" + line + "\" does not read; " + name + " is left out");
        }
    });
    return clean;
}

std::string FormatTime(double seconds) {
    char text[32];
    if (seconds < 60) {
        std::snprintf(text, sizeof text, "%.2f s", seconds);
    } else {
        const int minutes = int(seconds / 60);
        // 903.5 gives 15 minutes and 3.5 seconds over, padded to five characters: "15:03.50".
        std::snprintf(text, sizeof text, "%d:%05.2f", minutes, seconds - minutes * 60.0);
    }
    return text;
}

std::string PackDigest(const std::vector<std::string>& files) {
    // FNV-1a, 64 bits: a name for a file, not a guard against a forger.
    unsigned long long hash = 14695981039346656037ull;
    auto add = [&hash](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    };
    for (const std::string& file : files) {
        const std::string name = NDX_PathText(NDX_Path(file).filename());
        const unsigned long long nameSize = name.size();
        // Each name and each file's bytes are preceded by their length, so bytes cannot move
        // across a boundary unnoticed: "ab" then "c" hashes other input than "a" then "bc".
        add(&nameSize, sizeof nameSize);
        add(name.data(), name.size());
        std::vector<uint8_t> bytes;
        std::string error;
        if (!ndx_file::Read(file, ndx_file::kMaxLevelBytes, &bytes, &error)) bytes.clear();
        const unsigned long long size = bytes.size();
        add(&size, sizeof size);
        add(bytes.data(), bytes.size());
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", hash);
    return text;
}

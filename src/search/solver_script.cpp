/*
 * Makes and replays the text scripts that carry a found way. LevelStart runs a level until its
 * banner is gone, and that number of frames becomes the first segment ScriptText writes; the
 * search's steps follow as lines of a count and key names. CheckScript parses such a text and
 * plays it on a fresh session, so a way is judged from the written script and not from the
 * search's own state.
 */
#include "solver_script.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "game_frame.h"
#include "script_player.h"
#include "sim_watch.h"

namespace solver {

long long StartLevel(Headless_Session* game, const std::string& levelPath, double dt) {
    LevelStart start(game, levelPath, dt);
    while (!start.Step(std::numeric_limits<long long>::max())) {
    }
    return start.Frames();
}

// The session is made in the first call, which runs no frame; a later call runs frames until its
// share is used up or the start ends. Once done_ is set, further calls just return true.
bool LevelStart::Step(long long frames) {
    if (done_) return true;
    if (!made_) {
        made_ = true;
        *game_ = StartLevelTest(path_, dt_);
        if (!*game_) return done_ = true;
        std::memset((*game_)->pInput->ScriptKeys, 0, sizeof (*game_)->pInput->ScriptKeys);
        return false;
    }
    Game_Session& g = **game_;
    // The first frame starts the game; the banner then counts down.
    for (long long n = std::max(1LL, frames); n > 0; --n) {
        // A start that stops running or reaches 100000 frames is given up, and result_ keeps its
        // -1.
        if (g.bRunning != 1 || frames_ >= 100000) return done_ = true;
        DoFrame(g);
        ++frames_;
        if (g.nGameMode == MODE_GAME && g.fBannerTime == 0 && g.pPlayer) {
            result_ = frames_;
            return done_ = true;
        }
    }
    return false;
}

bool RunScript(Game_Session& game, const sim::Script& script, double dt) {
    if (!sim::PlayScript(game, script, dt)) return false;
    game.timer.SetFixedStep(dt);
    return true;
}

namespace {

std::string KeyNames(uint8_t keys) {
    std::string names;
    auto add = [&](uint8_t bit, const char* name) {
        if (!(keys & bit)) return;
        if (!names.empty()) names += '+';
        names += name;
    };
    add(HOLD_LEFT, "left");
    add(HOLD_RIGHT, "right");
    add(HOLD_UP, "up");
    add(HOLD_DOWN, "down");
    return names.empty() ? "-" : names;
}

// Seventeen significant digits are enough to read the same double back, so the replay can step by
// exactly the search's dt.
std::string DtWord(double dt) {
    if (dt == 0.01) return "";
    char text[64];
    std::snprintf(text, sizeof text, " dt=%.17g", dt);
    return text;
}

// Neighbouring steps with the same keys become one line: right for 8 frames, right for 8, then up
// for 8 gives "16 right" and "8 up".
void AppendSteps(std::string& out, const Steps& steps, double dt) {
    size_t i = 0;
    while (i < steps.size()) {
        long long count = 0;
        size_t j = i;
        while (j < steps.size() && steps[j].keys == steps[i].keys) count += steps[j++].frames;
        out += std::to_string(count) + " " + KeyNames(steps[i].keys) + DtWord(dt) + "\n";
        i = j;
    }
}

}  // namespace

std::string ScriptText(long long prefixFrames, const Steps& steps, double dt, const std::string& title) {
    std::string out = "# " + title + "\n# the level's banner\n";
    out += std::to_string(prefixFrames) + " -" + DtWord(dt) + "\n";
    AppendSteps(out, steps, dt);
    return out;
}

std::string ScriptText(const sim::Script& prefix, const Steps& steps, double dt) {
    std::string out = "# found by mirkvault-tool solve, after the given script\n";
    for (const sim::ScriptSegment& s : prefix.segments) {
        std::string keys;
        for (int code : s.keys) {
            if (!keys.empty()) keys += '+';
            for (const char* name : NDX_Input::KeyNames())
                if (NDX_Input::ScanCodeByName(name) == code) keys += name;
        }
        // A segment that names its own dt keeps it; the others are written with the dt of this
        // run.
        out += std::to_string(s.count) + " " + (keys.empty() ? "-" : keys) + DtWord(s.hasDt ? s.dt : dt);
        if (s.hasMouse) out += " mouse=" + std::to_string(s.mouseX) + "," + std::to_string(s.mouseY);
        if (s.button) out += " button";
        out += "\n";
    }
    out += "# found from here\n";
    AppendSteps(out, steps, dt);
    return out;
}

bool CheckScript(const std::string& levelPath, double dt, const std::string& scriptText, std::string* why) {
    sim::Script script;
    if (!sim::ParseScript(scriptText, "found", &script, why)) return false;
    Headless_Session game = StartLevelTest(levelPath, dt);
    if (!game) {
        *why = "the game's media could not be started";
        return false;
    }
    // Every word of the script counts, the pointer, the button and Escape
    // too, as in `sim`.
    sim::Watch watch;
    sim::PlayScript(*game, script, dt, [&](long long frame) { watch.Observe(*game, frame); });
    *why = sim::CheckExpectation(*game, sim::Expect::Finish, watch);
    return why->empty();
}

}  // namespace solver

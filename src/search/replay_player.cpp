/*
 * Turns recorded frames into one-frame script segments and plays them in a headless session.
 * ReplaySegment is the single mapping from a frame's bits to keys, pointer and time, so playback
 * and the text that ReplayScript writes agree. StartReplay must come first, as it brings the level
 * into play and puts the run's starting state in place; PlayReplay and CheckReplay then feed
 * frames through PlayReplayFrame, the latter also judging how the run ends. RecordScript goes the
 * other way, from a script to a replay.
 */
#include "replay_player.h"

#include <cstdio>
#include <cstring>

#include "game_commands.h"
#include "game_control.h"
#include "game_frame.h"
#include "ndx_window.h"
#include "replay_recorder.h"
#include "script_player.h"

namespace sim {

namespace {

// Copies the bits rather than converting the number: 0x3FF0000000000000 gives 1.0, where a cast
// would give about 4.6e18. The game time thus comes back exactly.
double FromBits(uint64_t b) {
    double v = 0;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

// The default key of an action, as a script holds it.
int DefaultScanCode(Action action) {
    static const Control_Bindings defaults;
    const std::vector<int>& keys = defaults.Keys(action);
    return keys.empty() ? 0 : NDX_Input::ScanCodeOfKey(keys[0]);
}

// The key itself, as GameKeyDown takes it, not the scan code a segment holds; 0 when the action
// has no default key.
int DefaultKey(Action action) {
    static const Control_Bindings defaults;
    const std::vector<int>& keys = defaults.Keys(action);
    return keys.empty() ? 0 : keys[0];
}

struct BitKey {
    uint32_t bit;
    Action action;
};
// The order here is the order of the keys in a segment, and so of the names in a script line.
// Escape and give up are left out: the first has a fixed scan code, the second is pressed apart
// from the segment.
constexpr BitKey kKeys[] = {{kReplayWalkLeft, Action::WalkLeft},
                            {kReplayWalkRight, Action::WalkRight},
                            {kReplayClimbUp, Action::ClimbUp},
                            {kReplayClimbDown, Action::ClimbDown},
                            {kReplayConfirm, Action::Confirm}};

// No keys gives "-", and several are joined with "+". The name search runs to its end, so of two
// names for one code the last is used; a code without a name gives "?".
std::string KeyWords(const ScriptSegment& s) {
    if (s.keys.empty()) return "-";
    std::string out;
    for (int code : s.keys) {
        const char* name = nullptr;
        for (const char* n : NDX_Input::KeyNames())
            if (NDX_Input::ScanCodeByName(n) == code) name = n;
        out += (out.empty() ? "" : "+") + std::string(name ? name : "?");
    }
    return out;
}

}  // namespace

ScriptSegment ReplaySegment(const Replay_Frame& f) {
    ScriptSegment s;
    s.count = 1;
    for (const BitKey& k : kKeys)
        if (f.bits & k.bit) s.keys.push_back(DefaultScanCode(k.action));
    if (f.bits & kReplayEscape) s.keys.push_back(kScanEscape);
    s.hasDt = true;
    s.dt = f.Dt();
    s.hasMouse = true;
    s.mouseX = f.mouseX;
    s.mouseY = f.mouseY;
    s.button = (f.bits & kReplayButton) != 0;
    return s;
}

Headless_Session StartReplay(const Replay& replay, const std::string& levelFile, std::string* error) {
    const double dt = replay.runs.empty() ? 0.01 : replay.runs[0].frame.Dt();
    Headless_Session s = StartLevelTest(levelFile, dt);
    if (!s) {
        *error = "the game's media could not be started";
        return s;
    }
    // Played without input to bring the level into play, which the test below confirms. The
    // header's values go in only afterwards, so that nothing this frame does to the score, the
    // random state or the game time stays in them.
    sim::PlayFrame(*s, nullptr, dt, false);
    if (s->nGameMode != MODE_GAME || !s->pPlayer || s->bRunning != 1) {
        *error = "the level '" + levelFile + "' cannot be started";
        s.reset();
        return s;
    }
    const Replay_Header& h = replay.header;
    s->nLevel = h.level;
    s->nLives = h.lives;
    s->nScore = h.score;
    s->random.state = h.randomState;
    s->fGameTime = FromBits(h.gameTimeBits);
    s->bGameFromStart = h.gameFromStart;
    s->nLogLine = h.logLine;
    s->UpdateStatus();
    return s;
}

void PlayReplayFrame(Game_Session& game, const Replay_Frame& frame, bool draw) {
    const ScriptSegment segment = ReplaySegment(frame);
    sim::PlayFrame(game, &segment, segment.dt, draw);
    if (frame.bits & kReplayGiveUp) GameKeyDown(game, DefaultKey(Action::GiveUp));
}

// The frame in which the game stops still counts: if it stops in the third, afterFrame has seen 0,
// 1 and 2, and 3 is returned.
unsigned long long PlayReplay(Game_Session& game, const Replay& replay,
                              const std::function<void(unsigned long long, double)>& afterFrame) {
    unsigned long long n = 0;
    for (const Replay_Run& run : replay.runs)
        for (uint64_t i = 0; i < run.count; ++i) {
            PlayReplayFrame(game, run.frame);
            if (afterFrame) afterFrame(n, run.frame.Dt());
            ++n;
            if (game.bRunning != 1) return n;
        }
    return n;
}

std::string ReplayScript(const Replay& replay, std::vector<std::string>* warnings) {
    const Replay_Header& h = replay.header;
    char line[160];
    std::string out = "# " + h.levelName + ", level " + std::to_string(h.level) + ", " + OutcomeName(h.outcome) +
                      ", " + std::to_string(replay.FrameCount()) + " frames\n";
    // A fresh game's level has drawn nothing but its own load's random
    // numbers, and its game time is still 0.
    if (h.lives != START_LIVES || h.score != 0 || h.gameTimeBits != 0 || h.level != 1)
        warnings->push_back("the run started from a game already under way (lives " + std::to_string(h.lives) +
                            ", score " + std::to_string(h.score) +
                            "); a script starts a fresh game, so its trace can part from the replay's");
    const double first = replay.runs.empty() ? 0.01 : replay.runs[0].frame.Dt();
    // Seventeen significant digits are enough for a double to be read back as the same value, so
    // the frame time survives the trip through text; 0.01 still prints as 0.01.
    std::snprintf(line, sizeof line, "1 - dt=%.17g  # the game's start\n", first);
    out += line;
    bool first_ = true;
    Replay_Frame last;
    for (const Replay_Run& run : replay.runs) {
        const ScriptSegment s = ReplaySegment(run.frame);
        std::string words = std::to_string(run.count) + " " + KeyWords(s);
        std::snprintf(line, sizeof line, " dt=%.17g", s.dt);
        words += line;
        // The pointer is written only where it differs from the previous run's; the first run
        // always writes it, as `last` holds no frame yet.
        if (first_ || run.frame.mouseX != last.mouseX || run.frame.mouseY != last.mouseY)
            words += " mouse=" + std::to_string(s.mouseX) + "," + std::to_string(s.mouseY);
        if (s.button) words += " button";
        if (run.frame.bits & kReplayGiveUp) {
            words += "  # give up pressed after each frame: scripts cannot say so";
            warnings->push_back("the run gives up, which a script cannot say");
        }
        out += words + "\n";
        last = run.frame;
        first_ = false;
    }
    return out;
}

bool RecordScript(Game_Session& game, const Script& script, double dt, Replay* out, NDX_GridClock* clock) {
    Replay_Recorder recorder;
    bool ended = false;
    // Only the first run to end is kept. When none ends, *out is left untouched and the result is
    // false.
    recorder.onRunEnd = [&](const Replay& r) {
        if (!ended) *out = r;
        ended = true;
    };
    ScriptCursor cursor(&script);
    for (long long n = 0; n < script.TotalFrames() && !ended; ++n) {
        const ScriptSegment* s = cursor.Current();
        cursor.Advance();
        double step = HoldInput(game, s, dt);
        if (clock) {
            // The rounded step goes to the game's timer and, below, to the recorder, so the replay
            // holds the very time the game was played with.
            step = clock->Next(step);
            game.timer.SetFixedStep(step);
        }
        DoFrameUndrawn(game);
        recorder.AfterFrame(game, step);
        if (s && s->Holds(kScanEscape))
            if (auto a = GameKeyDown(game, NDX_VK_ESCAPE)) recorder.Pressed(game, *a);
        if (game.bRunning != 1) break;
    }
    recorder.Stop(game);
    return ended;
}

Replay_Check CheckReplay(const Replay& replay, const std::string& levelFile, const Replay_Watch& watch) {
    Replay_Check c;
    Headless_Session game = StartReplay(replay, levelFile, &c.error);
    if (!game) return c;
    c.started = true;
    if (watch.started) watch.started(*game);
    // Played until the run ends (as the recorder judges an end), so a
    // replay that claims frames past its end is caught.
    for (const Replay_Run& run : replay.runs)
        for (uint64_t i = 0; i < run.count && c.outcome == Replay_Outcome::Left; ++i) {
            PlayReplayFrame(*game, run.frame);
            if (watch.afterFrame) watch.afterFrame(*game, c.frames, run.frame.Dt());
            ++c.frames;
            // A pause time other than zero marks the end of the run. The level number is compared
            // first: from level 3, a game now at 4 has finished, even if that frame also carries
            // give up. Without a higher level, the give up bit tells giving up from dying. When no
            // frame ends the run, the outcome stays Left.
            if (game->fPauseTime != 0)
                c.outcome = game->nLevel > replay.header.level ? Replay_Outcome::Finished
                            : (run.frame.bits & kReplayGiveUp)   ? Replay_Outcome::GaveUp
                                                                 : Replay_Outcome::Died;
            else if (game->bRunning != 1 || game->nGameMode != MODE_GAME)
                c.outcome = Replay_Outcome::Quit;
        }
    c.levelTime = game->fLevelTime;
    return c;
}

}  // namespace sim

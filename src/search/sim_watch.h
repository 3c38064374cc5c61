/*
 * Watch.Observe notes the first frame in which each milestone shows, and CheckExpectation turns
 * those notes and the session's final state into a verdict. Observe needs the frames in playing
 * order, because some milestones count only once an earlier one is recorded. A frame field of -1
 * means it has not happened.
 */
#pragma once
// What a scripted run did, frame by frame, against what it was expected to
// do: shared by `sim --expect` and the solver's check of the ways it finds.
#include <string>

#include "game_control.h"
#include "game_session.h"

namespace sim {

enum class Expect { None, Finish, End };

// Watches the run for what --expect asks about.
struct Watch {
    bool playStarted = false;
    int startLevel = 0;
    long long finishFrame = -1;
    // The lowest count seen. Lives above START_LIVES that are lost again leave it unchanged.
    int minLives = START_LIVES;
    long long firstLifeLostFrame = -1;
    long long endFrame = -1;
    long long menuAfterEndFrame = -1;
    long long gameOverFrame = -1;
    long long lastFrame = -1;

    void Observe(const Game_Session& g, long long frame) {
        lastFrame = frame;
        const int nGameMode = g.nGameMode, nLevel = g.nLevel, nLives = g.nLives;
        const double fGameOverTime = g.fGameOverTime;
        if (!playStarted && nGameMode == MODE_GAME) {
            playStarted = true;
            // The level is taken from the first frame in play, so a finish can show in a later
            // frame at the earliest: started at level 2, the first frame at level 3 becomes
            // finishFrame.
            startLevel = nLevel;
        } else if (playStarted && finishFrame < 0 && nLevel > startLevel) {
            finishFrame = frame;
        }
        if (nLives < minLives) {
            minLives = nLives;
            if (firstLifeLostFrame < 0) firstLifeLostFrame = frame;
        }
        // A game over first seen after the menu has come back from the end is not counted.
        if (fGameOverTime != 0 && gameOverFrame < 0 && menuAfterEndFrame < 0) gameOverFrame = frame;
        if (nGameMode == MODE_END && endFrame < 0) endFrame = frame;
        // The menu counts only once the end was reached, so the one before play is ignored.
        if (endFrame >= 0 && menuAfterEndFrame < 0 && nGameMode == MODE_MENU) menuAfterEndFrame = frame;
    }
};

inline std::string Plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// Empty when the expectation was met, else why not.
inline std::string CheckExpectation(const Game_Session& g, Expect expect, const Watch& w) {
    const Game_Control* pGameControl = g.pGameControl;
    const int nLevel = g.nLevel, nLives = g.nLives;
    const std::string keys = pGameControl ? std::to_string(pGameControl->nKeysTaken) + "/" +
                                                std::to_string(pGameControl->nKeys)
                                          : std::string("0/0");
    // A low two below START_LIVES gives 2, even if lives were won back later.
    const int lost = START_LIVES - w.minLives;
    if (expect == Expect::Finish) {
        if (!w.playStarted) return "the level was never started";
        if (w.finishFrame >= 0 && lost == 0) return "";
        std::string why;
        if (lost > 0)
            why = Plural(lost, "life", "lives") + " lost (the first in frame " + std::to_string(w.firstLifeLostFrame) +
                  ")";
        // Here a life was lost, or the empty return above would have been taken, so the reason is
        // never blank.
        if (w.finishFrame >= 0) return "the level was finished in frame " + std::to_string(w.finishFrame) + ", but " + why;
        return "the level was not finished: " + (why.empty() ? std::string() : why + "; ") + "keys taken " + keys +
               " when the run ended after frame " + std::to_string(w.lastFrame);
    }
    if (expect == Expect::End) {
        // Game over is tested first and so fails the run even if the end was reached too. Lost
        // lives alone don't.
        if (w.gameOverFrame >= 0) return "game over in frame " + std::to_string(w.gameOverFrame) + " at level " + std::to_string(nLevel);
        if (w.endFrame < 0)
            return "the game was not finished: at level " + std::to_string(nLevel) + " with keys taken " + keys + " and " +
                   Plural(nLives, "life", "lives") + " left when the run ended after frame " + std::to_string(w.lastFrame);
        if (w.menuAfterEndFrame < 0)
            return "the game was finished in frame " + std::to_string(w.endFrame) + ", but the menu never came back";
    }
    return "";
}

}  // namespace sim

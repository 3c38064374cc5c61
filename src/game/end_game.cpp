#include "game_control.h"

// After the last level the mode leaves the game; the frame loop builds the
// menu (or, in level-test mode, starts over) at the next frame.
int EndGame(Game_Session& s) {
    s.nGameMode = MODE_END;
    if (s.bKeepProgress && !s.bLevelTest) {
        s.nEndingCard = 1;
        s.bEndingFromStart = s.bGameFromStart;
    }
    return 1;
}

#include "app.h"

#include "about_box.h"

int bStarted = 0;

void ResetProgram(Game_Session& s) {
    ResetGame(s);
    s.bPaused = 0;
    s.pShowAbout = [] { TForm2().ShowModal(); };
}

int ExitStatus(const Game_Session& s) {
    if (!bStarted) return kExitInitFailed;
    // Only a level that cannot be started asks the program to end.
    return s.bCloseRequested ? kExitLevelFailed : 0;
}

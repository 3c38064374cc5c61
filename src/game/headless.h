#pragma once
// Games without a window or a sound device, for the tools, the benchmarks,
// the fuzzers and the tests that drive them frame by frame: data from the
// current folder, a fixed frame time, scripted input on the default controls. This is the one way
// they all start a game.
#include <memory>
#include <string>

#include "game_session.h"

// Frees a headless session; the shared media go with the last one.
struct HeadlessSessionEnd {
    void operator()(Game_Session* s) const;
};
using Headless_Session = std::unique_ptr<Game_Session, HeadlessSessionEnd>;

// A session that plays the level file `path` as every level (level-test
// mode, as `mirkvault FILE` does); its first frame starts the game.
// Null when the media could not be started (the reason went to standard
// error or the dialog hook).
Headless_Session StartLevelTest(const std::string& path, double dt);
// A session of the whole game: its first frame builds the main menu.
Headless_Session StartWholeGame(double dt);

// Makes a reset session run headless on the media in place (the ones the
// two calls above start, or a test's own): a scripted input and a view of
// its own, the fixed frame time dt, silent, running.
void AttachHeadless(Game_Session& s, double dt);

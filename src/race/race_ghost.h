#pragma once
// The ghost to race: while the setting is on, the campaign's fastest finish
// of the level being played (its kept best replay, replay_store.h) is played
// in a second, headless session beside the window's game, one of its frames
// for each frame the game runs, and its player is drawn in the ghost's look
// (ghost_picture.h) over the map and under the level's objects. It only
// reads the live game and draws into its view: the live game, its random
// numbers and every trace stay exactly as without it.
//
// The ghost starts where the recorder starts a run (the frame in which the
// level was loaded, a death's reload too), so a best run and a live one
// stand frame for frame; it stays where its run ended, and it goes with the
// level, a return to the menu, or a best run that cannot be raced: no best
// run yet is no ghost and nothing said; a file that is not a replay, or is
// one of another level or another version of its file, is said once on
// standard error.
#include <set>
#include <string>

#include "game_session.h"
#include "headless.h"
#include "main_window.h"
#include "ndx_sprite.h"
#include "ndx_surface.h"
#include "replay_file.h"
#include "replay_store.h"

class GO_Player;

class Race_Ghost : public Window_Racer {
public:
    Race_Ghost() = default;
    ~Race_Ghost() override;
    Race_Ghost(const Race_Ghost&) = delete;
    Race_Ghost& operator=(const Race_Ghost&) = delete;

    // The game it races beside (null: none); it draws into that game's view.
    void Attach(Game_Session* live);

    // Window_Racer
    void UseStore(const Replay_Store* store) override;
    // Shown in the middle of a run, the ghost is at once where its run was
    // as many frames in.
    void SetShown(bool shown) override;
    void BeforeFrame(bool ran) override;
    void AfterFrame(bool ran) override;

    // The ghost's player as it is now; null when no ghost races.
    const GO_Player* Player() const;
    // The best run raced (while one is).
    const Replay& Run() const { return run_; }
    // Frames of it played, and whether all of them are.
    unsigned long long FramesPlayed() const { return played_; }
    bool Ended() const { return ended_; }

    // Draws the ghost into the view as the player is drawn.
    void Draw(NDX_Surface& view) const;

private:
    void Start();
    void Step();
    void Stop();
    // One line on standard error for a best run that cannot be raced, once
    // for each file.
    void Say(const std::string& file, const std::string& why);

    Game_Session* live_ = nullptr;
    const Replay_Store* store_ = nullptr;
    bool shown_ = false;
    // The live run as the recorder sees it: the level loads seen, whether a
    // run of the level is going, and its frames so far.
    long long seenLoads_ = 0;
    bool inRun_ = false;
    unsigned long long liveFrames_ = 0;

    Replay run_;
    Headless_Session ghost_;
    long long ghostLoads_ = 0;
    size_t runIndex_ = 0;
    unsigned long long inRunIndex_ = 0;
    unsigned long long played_ = 0;
    bool ended_ = false;

    std::set<std::string> said_;
    NDX_Surface picture_;
    NDX_FrameList frames_;
    bool pictureMade_ = false;
};

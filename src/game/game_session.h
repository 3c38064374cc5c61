#pragma once
// One game, whole: what the program was once spread over in globals. The
// plain values of play (Game_State) are one struct, so a snapshot copies
// them in one assignment; the session adds the object list, the level-test
// file, the mouse, the menu, the pause, and what the frame needs (its input,
// its clock, the picture it draws into). The objects see it as their world
// (Game_World). Two sessions never share anything but the read-only art and
// the sound samples, so they can run side by side, even on two threads.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game_random.h"
#include "ndx_input.h"
#include "ndx_sprite.h"
#include "ndx_surface.h"
#include "ndx_timer.h"
#include "progress.h"
#include "world.h"

// Game modes, read once a frame by the frame loop.
constexpr int MODE_NONE = 0;
constexpr int MODE_GAME = 10;
constexpr int MODE_MENU = 20;
constexpr int MODE_END = 30;

constexpr int START_LIVES = 3;
constexpr int FIRST_LEVEL = 1;
constexpr int LAST_LEVEL = 19;

class Game_Control;
class NDX_Screen;

// The plain values of a game: everything a snapshot keeps besides the
// objects. A new value of play goes here and snapshots take it with them.
struct Game_State {
    int nGameMode = MODE_NONE;
    int bRunning = 0;         // the frame loop runs while this is 1
    int bCloseRequested = 0;  // set once the game asked the program to end
    int nLevel = FIRST_LEVEL;
    int nLives = START_LIVES;
    int nScore = 0;
    // Countdowns in seconds; each runs while it is not exactly 0.
    double fGameOverTime = 0;
    double fBannerTime = 0;
    double fPauseTime = 0;
    // Drawing only: the pause after a death runs, so the player blinks.
    bool bDeathBlink = false;
    int nLogLine = 0;  // number of the next log line
    Game_Random random;
    // Times of play in seconds: the level's since its banner ended (normal
    // play only), the game's since its first banner (every frame of it),
    // and whether this game began at level 1 (only such a game has a
    // whole-game time).
    double fLevelTime = 0;
    double fGameTime = 0;
    int bGameFromStart = 0;
};

class Game_Session : public Game_World, public Game_State {
public:
    Game_Session() = default;
    // Frees the game and the menu.
    ~Game_Session() override;
    Game_Session(const Game_Session&) = delete;
    Game_Session& operator=(const Game_Session&) = delete;

    Game_Control* pGameControl = nullptr;  // the game's object list; null before the first game
    int bLevelTest = 0;                    // a level file was named on the command line
    std::string sLevelTestPath;            // that file
    // A level pack (mirkvault --levels DIR): its files, played in this
    // order as the game's levels; empty for the game's own nineteen.
    std::vector<std::string> levelPack;
    // Levels loaded in this session (a level's start, after a death too):
    // how a replay's recorder sees a run begin. Not a value of play.
    long long nLevelLoads = 0;
    // The frame time the last frame of the game or the menu took (what a
    // replay keeps of it). Not a value of play.
    double fFrameDt = 0;
    int nMouseX = 0;  // the mouse over the game view, in game pixels
    int nMouseY = 0;
    // The card over the menu after the last level, for a player whose
    // progress is kept (headless games never see it, so no trace does):
    // 0 none, 1 shown until every key and button is let go, 2 shown until
    // the next press, which only hides it. The game's time then, and
    // whether it was played from level 1.
    int nEndingCard = 0;
    double fEndingTime = 0;
    int bEndingFromStart = 0;
    // The real pointer is outside the window: the menus draw no pointer of
    // their own (it would stand still where the real one left).
    int bPointerAway = 0;

    // The menu: its own sprite list, and whether the left button was held
    // at the start of this menu frame.
    NDX_SpriteControl* pMenuSprites = nullptr;
    int bMouseDown = 0;
    // Opens the About box; the shell, which owns the box, sets it.
    std::function<void()> pShowAbout;
    // Shows the list of kept replays (the menu's Replays, listed only when
    // it is set); the program, which has the watcher, sets it.
    std::function<void()> pShowReplays;
    // Shows the kept best run of the level in play (watch_best), false when
    // there is none; set where such runs are kept (the window's game), which
    // the banner then offers.
    std::function<bool()> pWatchBest;

    // The highlighted entry of the menu (0: New game), where the pointer
    // was at the last menu frame (only a move takes the highlight), whether
    // the confirm action was held then, and whether it must be let go
    // before it counts again (after leaving a game from the pause menu).
    int nMenuFocus = 0;
    // Whether keys or a pad put the light where it is: only then does
    // confirm run the lit entry; after a pointer's move, or none, it starts
    // a new game, so that a pointer that happens to rest over Exit never
    // turns a player's first Return into a quit.
    int bMenuLitByKeys = 0;
    int nMenuPointerX = 0;
    int nMenuPointerY = 0;
    int bMenuConfirmHeld = 0;
    int bMenuConfirmBlocked = 0;

    // Set while play is paused, and the view as it was then, dimmed; the
    // pause menu's highlighted entry; the controls shown over the view.
    int bPaused = 0;
    NDX_Surface pausedView;
    int nPauseFocus = 0;
    int bHelpShown = 0;  // 2 when showing them paused play, which goes on after
    // The pause menu's Controls screen also changes them: its highlighted
    // row (-1: the controls only shown, as by F1), and whether it waits for
    // the new key or button of that row's action.
    int nHelpRow = -1;
    int bHelpWaiting = 0;
    // The page of the controls shown by F1 (the Controls screen shows the
    // page of its highlighted row).
    int nHelpPage = 0;
    // What the last binding made on the Controls screen took from another
    // action, said there until the next move ("" for nothing).
    std::string sHelpNote;

    // The player's progress (progress.h), kept only by a session that says
    // so (the window's): a headless game records nothing and its menu never
    // offers to continue. pOnProgress is told after every change.
    int bKeepProgress = 0;
    Game_Progress progress;
    std::function<void()> pOnProgress;

    // The frame's clock (a fixed step in headless runs).
    NDX_Timer timer;
    // The screen the frames are shown on, for the session of the window;
    // null for a session without one (its picture stays in pTarget).
    NDX_Screen* pScreen = nullptr;
    // What the session owns of its own: its input and its view, when it
    // is not the window's.
    std::unique_ptr<NDX_Input> ownInput;
    std::unique_ptr<NDX_Surface> ownView;

    // Drawing only: what the window draws into the view over the level's
    // map and under its objects (the ghost of the level's best run), as the
    // frame draws the game; empty for nothing. It sees the view, never the
    // game: nothing of play may depend on it.
    std::function<void(NDX_Surface& view)> pDrawUnderObjects;

    // Every log line, numbered ("N  text"), as it is written.
    std::function<void(const std::string& line)> pLogListener;

    // The game's plain values, for snapshots.
    Game_State& State() { return *this; }
    const Game_State& State() const { return *this; }

    // Game_World
    Object_List* Objects() override;
    void KillPlayer() override;
    void LevelDone() override;
    void UpdateStatus() override;
    bool PlayerFrozen() const override { return fPauseTime != 0; }
    bool PlayerBlinkedOut() const override;
    Game_Random& Random() override { return random; }
    void Log(const std::string& text) override;
};

// Puts every piece of the session back to how a fresh start finds it (no
// game, no menu, mode none, not yet running, the gameplay random numbers at
// their start). The game, the tests, the benchmark and the tools all start
// from here.
void ResetGame(Game_Session& s);

// Asks the program to end: the frame loop stops after this frame.
void RequestMainWindowClose(Game_Session& s);

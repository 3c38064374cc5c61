#pragma once
// The main window: the game view on top, the message log below, and the
// events that start the game, stop it and carry the mouse position.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls.h"
#include "game_session.h"
#include "message_log.h"
#include "ndx_surface.h"
#include "ndx_window.h"
#include "replay_recorder.h"
#include "replay_store.h"
#include "settings.h"

class TForm1;

// Something that takes the window over from the menu and the game (the
// level editor): it hears the window's events, draws every frame into the
// view, and draws the strip below it in the log's place.
class Window_Mode : public NDX_WindowListener {
public:
    // Runs and draws one frame into the view (the session's pTarget); the
    // mode ends the program by dropping the session's running flag.
    virtual void Frame() = 0;
    // Draws the strip (its picture follows the window's size). Returns
    // false when it still shows what it showed last time; with resized it
    // draws it all anyway (a new size, or a notice to draw over or take off).
    virtual bool DrawStrip(NDX_Surface& strip, bool resized) = 0;
    // The strip's least height in its own pixels, where the mode needs more
    // than the log's three lines (the layout then gives the view a scale
    // less or the strip a smaller scale).
    virtual int LeastStripHeight() const { return 0; }
};

// Something that races beside the window's game without being any of its
// play: the ghost of the level's best run (src/race). The window tells it
// the frames of its game and the setting; it reads the game and draws only
// into its view (Game_Session::pDrawUnderObjects).
class Window_Racer {
public:
    virtual ~Window_Racer() = default;
    // Where the best runs are kept (null: nowhere).
    virtual void UseStore(const Replay_Store* store) = 0;
    // The setting: raced and drawn, or not.
    virtual void SetShown(bool shown) = 0;
    // Around each frame of the window's game; `ran` when the game's frame
    // runs (not paused, the controls not shown), as the recorder has it.
    virtual void BeforeFrame(bool ran) = 0;
    virtual void AfterFrame(bool ran) = 0;
};

class TForm1 : public NDX_WindowListener {
public:
    static constexpr int kClientWidth = 320;
    static constexpr int kClientHeight = 371;
    static constexpr int kLogTop = 240;
    // The view's scale leaves the log at least this many whole lines, at
    // the log's own smaller scale where the view's would not (a full
    // screen's view as large as it goes); a window opens with at least
    // kStartLogLines of them at the view's scale.
    static constexpr int kMinLogLines = 3;
    static constexpr int kStartLogLines = 5;
    // How long a notice (the volume, the mute) shows, in milliseconds.
    static constexpr unsigned kNoticeMs = 2000;
    // The height in unscaled pixels of a log strip that shows `lines` whole
    // lines under its rule (DrawLogLines).
    static int LogHeightFor(int lines);
    // The least height of the log strip in unscaled pixels (kMinLogLines).
    static int MinLogHeight();
    // Where the view and the log go in the window (NDX_LayoutFor): the
    // view, the log's least height, the height a window opens with.
    static NDX_LayoutRules LayoutRules();

    // Opens the window. Returns false when no window can be made.
    bool Create();
    // Gives the open window the program's icon (apart from Create: in a
    // page, where the start goes a piece a frame, each is a frame's work).
    void ShowIcon();
    // Resets the session the window shows (pGame) and turns on level-test
    // mode when a file is named.
    void FormCreate(const std::string& firstArgument);
    // Starts the program: runs the given pieces of its start in turn (the
    // form made, the window opened, ...), then starts the media, then runs
    // the frame loop until the running flag drops, then closes the window
    // and calls afterClose. Natively all of it happens before this returns.
    // In a page, where a long task holds the whole page, each piece and each
    // sheet of the media takes an animation frame of its own and this
    // returns at once: the form and what the pieces use must outlive it.
    void Start(std::vector<std::function<void()>> pieces, void (*afterClose)() = nullptr);
    // A key went down (a virtual-key code, NDX_VK_ALT added while Alt is
    // held), or a controller's button: the mode takes it, else the game's half
    // of the command bound to it runs (GameKeyDown), then the window's.
    void FormKeyDown(int key);
    void FormPadButton(int button);
    // Runs a command of the controls table: the window's own
    // (RunWindowCommand), else the game's (RunGameCommand); the held actions
    // do nothing here.
    void Perform(Action action);
    // The window's half: fullscreen, the log strip, the timer's notice, the
    // sound and the music. False for an action that is not the window's.
    bool RunWindowCommand(Action action);
    // The game records the player's progress and saves it in `file` as it is
    // made (Create does this with the settings folder's file).
    void KeepProgress(const std::string& file);
    void FormCloseQuery();
    void FormMouseMove(int x, int y);
    // The pointer found where it rests (NDX_WindowListener::OnPointerPlaced):
    // the menus take it as resting there, so it lights nothing.
    void FormPointerPlaced(int x, int y);
    // The window lost (false) or regained the keyboard focus.
    void FormFocusChange(bool focused);
    void FormDestroy();

    // Asks the window to close, as its close box does.
    void Close();
    bool Closed() const { return closed_; }
    // Shows new log lines in the strip under the view, and a notice for a
    // while in its top right corner (over the view's while it is hidden).
    void ShowLog();
    // The log's picture: its ground, the rule at the top and the newest
    // lines that fit whole, at the bottom.
    void DrawLogLines(NDX_Surface& strip) const;
    void ShowNotice(const std::string& text);
    const std::string& Notice() const { return notice_; }
    // The speedrun timer's text for the strip's corner; empty when it is off
    // or no game runs.
    std::string TimerText() const;

    // The game the window shows and steers; the one who makes the form sets it.
    Game_Session* pGame = nullptr;
    // When set, the mode that has the window instead of the game (set
    // before the first frame; the game's session still lends it the
    // screen, the input and the running flag).
    Window_Mode* pMode = nullptr;
    // When set, what races beside the game (set before the start).
    Window_Racer* pRacer = nullptr;
    // Gives the window to a mode, or back to the game (null) while it runs:
    // the strip is drawn anew by whichever has it now, and the pointer shown
    // for a mode.
    void SetMode(Window_Mode* mode) {
        pMode = mode;
        stripStale_ = true;
        // A mode is worked with the pointer; the game's menus draw their own.
        if (window.IsOpen()) window.HideCursor(mode == nullptr);
    }
    // Told of a file dropped on the window (a replay to watch); the program
    // sets it.
    std::function<void(const std::string&)> pOnFileDrop;
    // The log lines of that game, for the strip under the view.
    TMessageMemo MessageMemo;

    // What is remembered between runs: read as the window opens, written as
    // the program ends.
    Settings settings;
    // Where the runs of the window's game are kept (null before
    // KeepProgress).
    const Replay_Store* Replays() const { return replays_.get(); }
    // Frames of the game run since the start was done.
    long Frames() const { return frames_; }

    NDX_Window window;

private:
    void OnKeyDown(int virtualKey) override { FormKeyDown(virtualKey); }
    void OnPadButton(int button) override { FormPadButton(button); }
    void OnMouseMove(int x, int y) override { FormMouseMove(x, y); }
    void OnPointerPlaced(int x, int y) override { FormPointerPlaced(x, y); }
    void OnPointerInside(bool inside) override { pGame->bPointerAway = inside ? 0 : 1; }
    void OnCloseRequest() override;
    void OnFocusChange(bool focused) override { FormFocusChange(focused); }
    void OnFileDrop(const char* path) override {
        if (pOnFileDrop) pOnFileDrop(path);
    }
    // Only a mode listens to these.
    void OnMouseButton(int button, bool down, int x, int y) override {
        if (pMode) pMode->OnMouseButton(button, down, x, y);
    }
    void OnMouseWheel(int steps) override {
        if (pMode) pMode->OnMouseWheel(steps);
    }
    void OnTextInput(const char* text) override {
        if (pMode) pMode->OnTextInput(text);
    }
    bool TakesStripPointer() const override { return pMode && pMode->TakesStripPointer(); }
    void OnStripPointer(int button, bool down, int x, int y) override {
        if (pMode) pMode->OnStripPointer(button, down, x, y);
    }

    void ApplySound();
    // The settings file read: the player's keys given to the game, the
    // progress kept, the sound set; returns how the window opens.
    NDX_WindowSetup ReadSettings();
    // The window's size, place and strip and the game's keys written back to
    // the settings file (unless it could not be read: it is left as it was).
    void SaveWindowSettings();
    void FollowMusic();
    void DrawNotice(NDX_Surface& target, int right, int top) const;

    static bool RunFrame(void* self);
    static void AfterLastFrame(void* self);
    // The next piece of the start: 1 while more are left, 0 once the game
    // may run, -1 when it cannot start (after saying why) or the media had
    // been started before.
    int StartPiece();

    std::vector<std::function<void()>> startPieces_;
    size_t nextPiece_ = 0;
    bool starting_ = true;
    bool soundStarted_ = false;

    NDX_Surface logStrip_;
    std::string notice_;
    unsigned noticeUntil_ = 0;
    NDX_Sample* music_ = nullptr;  // the loop playing now
    bool noticeChanged_ = false;
    bool stripStale_ = false;  // the mode that has the window changed
    std::string timerShown_;
    void (*afterClose_)() = nullptr;
    long frames_ = 0;
    bool closed_ = false;
    // False when the settings file was there but could not be read: it is
    // left as it is.
    bool settingsWritable_ = true;
    std::string progressFile_;
    bool progressWritable_ = true;
    // Every run of the window's game recorded and kept (replay_store.h).
    Replay_Recorder recorder_;
    std::unique_ptr<Replay_Store> replays_;
};

// The program's one main window, while it runs (the browser page asks it
// where the game is).
extern TForm1* Form1;

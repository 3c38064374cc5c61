#pragma once
// Replays watched in the window (mirkvault --replay FILE, the menu's
// Replays, a replay file dropped on the window): the run's picture in the
// view, and under it, in the log's place, the status line (time, frame,
// speed, paused), a thin bar of the whole run that a click or a drag seeks
// on, and what the run was. The keys are the controls table's Watch rows, as
// the player bound them; F1 lists them. Escape leaves: back to the list of
// kept replays when one was picked there, else as the opener says (the menu,
// or the end of the program).
#include <functional>
#include <string>
#include <vector>

#include "controls.h"
#include "game_session.h"
#include "main_window.h"
#include "ndx_timer.h"
#include "replay_watch.h"

// A kept replay, as the list shows it.
struct Replay_Entry {
    std::string path;
    std::string name;     // the file's name
    bool readable = false;
    std::string why;      // why it cannot be read
    Replay_Header header;
    double levelTime = 0;
    std::string date;     // when it was kept, "MM-DD HH:MM" by the local clock
    bool best = false;    // a level's best finish
};

// The kept replays of a settings folder's replays/: the last runs newest
// first, then each level's best in the order of the levels.
std::vector<Replay_Entry> KeptReplays(const std::string& settingsFolder);

// The level file a replay was recorded on: of the pack being played, of the
// data folder's levels/, or beside the replay, by its name, the one whose
// digest is the recorded one first. *differs is set when only a file of the
// name but other bytes is there (it plays, but may part from the run).
// Empty, with the reason, when there is none.
std::string FindReplayLevel(const Replay& replay, const std::string& replayPath,
                            const std::vector<std::string>& levelPack, bool* differs, std::string* error);

class Replay_Watcher : public Window_Mode {
public:
    // host: the window's session, which lends the screen, the input, the
    // keys and the running flag; form: the window (its strip, its own
    // commands). Either may be null in tests.
    Replay_Watcher(Game_Session* host, TForm1* form);

    // Watches a replay file: false after the reason was shown in the message
    // box (a damaged file, a level missing).
    bool Watch(const std::string& path);
    // The same at the first frame, once the window's media are there (a
    // file named on the command line); Failed() tells it could not.
    void WatchAtFirstFrame(const std::string& path) { pending_ = path; }
    bool Failed() const { return failed_; }
    // Shows the list of the kept replays of the settings folder.
    void ShowList(const std::string& settingsFolder);

    // Escape from a replay not picked from the list, or from the list.
    std::function<void()> onLeave;
    // Headless runs: each frame's real time (0: the clock).
    double fixedStep = 0;

    // Window_Mode
    void Frame() override;
    bool DrawStrip(NDX_Surface& strip, bool resized) override;
    void OnKeyDown(int virtualKey) override;
    void OnPadButton(int button) override;
    void OnMouseMove(int x, int y) override;
    void OnMouseButton(int button, bool down, int x, int y) override;
    bool TakesStripPointer() const override { return true; }
    void OnStripPointer(int button, bool down, int x, int y) override;
    void OnCloseRequest() override;
    void OnFocusChange(bool focused) override;

    Replay_Watch& Watched() { return watch_; }
    bool Watching() const { return watching_; }
    bool ListShown() const { return !watching_; }
    bool HelpShown() const { return help_; }
    const std::vector<Replay_Entry>& List() const { return list_; }
    int ListLit() const { return lit_; }
    // The lines the strip shows under the bar, and the help's rows.
    std::vector<std::string> InfoLines() const;
    std::vector<std::pair<std::string, std::string>> HelpRows() const;
    // Where the bar is in a strip of this width, and in the view while the
    // strip is hidden.
    static NDX_Rect StripBar(int width);
    static NDX_Rect ViewBar();
    // The list's row at a view pixel, or -1.
    int ListRowAt(int x, int y) const;

private:
    const Control_Bindings& Keys() const;
    void RunAction(Action action);
    void ListAction(Action action);
    void Leave();
    void OpenEntry(int index);
    void SeekAt(const NDX_Rect& bar, int x);
    bool StripHidden() const;
    void DrawView();
    void DrawList(NDX_Surface& view) const;
    void DrawHelp(NDX_Surface& view) const;
    void DrawBar(NDX_Surface& target, const NDX_Rect& bar) const;

    Game_Session* host_;
    TForm1* form_;
    Replay_Watch watch_;
    std::string path_;
    bool levelDiffers_ = false;
    bool watching_ = false;
    bool fromList_ = false;
    bool help_ = false;
    // The bar held by the pointer: 1 in the strip, 2 in the view.
    int dragging_ = 0;
    int stripWidth_ = 320;
    std::vector<Replay_Entry> list_;
    std::string listFolder_;
    int lit_ = 0;
    int scroll_ = 0;
    NDX_Timer clock_;
    std::string stripShown_;
    std::string pending_;
    bool failed_ = false;
};

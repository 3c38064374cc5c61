#pragma once
// The level editor (mirkvault --edit FILE.lev): the level drawn in the game
// view as the game draws it, the strip below as the editor's bar, and the
// mouse and the keys of the controls table to change it. T plays the level
// in a second game session, as level-test mode plays a file; the edited
// level is not touched by it.
//
// The editor is driven by events (keys, pointer, buttons, text) and runs a
// frame at a time, so the window and the tests' scripts drive it alike.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls.h"
#include "game_session.h"
#include "level_document.h"
#include "level_open_list.h"
#include "level_play_test.h"
#include "main_window.h"
#include "verdict_runner.h"

class Level_Editor : public Window_Mode {
public:
    // One entry of the palette: a tile code, or an object kind's record type.
    struct Tool {
        bool tile = true;
        int code = 0;
        std::string name;
    };

    // host: the session that lends the editor its picture (pTarget), its
    // input, sound and running flag; the play-test session borrows them
    // too.
    explicit Level_Editor(Game_Session* host);
    ~Level_Editor() override;

    // Opens a level file (a missing one is a new level saved there). A file
    // that cannot be read or that the game refuses is reported through the
    // message box, and the editor starts on a new level that replaces it
    // only when saved. A folder starts a new, untitled level saved there
    // under the name the first save asks for. Offers back an autosave left
    // for this file (or for untitled work) by a run that did not end well.
    void Open(const std::string& path);

    // Window_Mode
    void Frame() override;
    bool DrawStrip(NDX_Surface& strip, bool resized) override;
    // Room for a row of the palette, the verdict and the message.
    int LeastStripHeight() const override;
    void OnKeyDown(int virtualKey) override;
    void OnMouseMove(int x, int y) override;
    void OnMouseButton(int button, bool down, int x, int y) override;
    void OnMouseWheel(int steps) override;
    void OnTextInput(const char* text) override;
    void OnCloseRequest() override;
    void OnFocusChange(bool focused) override;

    // Runs the window's own commands (those whose ReachOf is
    // Control_Reach::Window: fullscreen, the log, the sound, the music, ...);
    // the window sets it.
    std::function<void(Action)> shellAction;
    // Headless runs: the play-test session's frame time (0: the clock).
    double fixedStep = 0;
    // Where unsaved work is kept against a crash, and the play-test file;
    // empty: the settings folder.
    std::string workFolder;
    // The verdict after each change, worked out beside the frames (a thread,
    // or slices of each frame in a browser). Off, the verdict is worked out
    // only when FinishVerdict asks (headless runs: the same picture every
    // time). Set before the first frame.
    bool verdictInBackground = false;
    // In the background, in slices of each frame even where there are
    // threads (as a browser runs it: the benchmark measures those frames).
    bool verdictSliced = false;
    // The verdict on the level as it is now, worked out to its end before
    // this returns.
    void FinishVerdict();
    const VerdictRunner::View& Verdict() const { return verdictView_; }
    bool RouteShown() const { return route_; }

    const Level_Document& Document() const { return doc_; }
    Level_Document& Document() { return doc_; }
    const std::vector<Tool>& Palette() const { return palette_; }
    int ToolIndex() const { return tool_; }
    void SelectTool(int index);
    const std::string& Message() const { return message_; }
    bool PlayTesting() const { return playTest_.Running(); }
    Game_Session* PlayTestSession() { return playTest_.Session(); }
    bool HelpShown() const { return help_; }
    bool EditingTitle() const { return editingTitle_; }
    // A file name being typed in the bar (an untitled level saved, or save
    // under another name), and what is typed so far.
    bool Naming() const { return naming_; }
    // The list Ctrl+O shows: the .lev files of the edited file's folder, in
    // name order, and the one lit; empty when no list is shown.
    const std::vector<std::string>& OpenList() const { return openList_.Files(); }
    int OpenListLit() const { return openList_.Lit(); }
    // The bar's lines of text, top to bottom, before the layout drops or
    // shortens any.
    std::vector<std::string> BarLines() const;
    // How the bar is laid out in a strip of a size: the palette's rows that
    // show and the lines of text drawn. The verdict and the latest message
    // are always among the lines (wrapped to the width); the palette's rows
    // and the other lines give way to them in a short strip.
    struct BarLayout {
        struct Row {
            int first = 0, count = 0;  // palette entries
            int y = 0;
        };
        std::vector<Row> rows;
        struct Line {
            std::string text;
            bool news = false;  // the message and the prompt, in the bright colour
            int y = 0;
        };
        std::vector<Line> lines;
    };
    BarLayout LayOutBar(int width, int height) const;
    // The palette entry at a pixel of the strip laid out at the strip's size
    // (the one last drawn), or -1.
    int PaletteAt(int x, int y) const;
    // The pointer over the strip, in its pixels (the window tells of it
    // apart from the view: the map's last row is the map's).
    bool TakesStripPointer() const override { return true; }
    // Where the pointer is: over the bar (at a pixel of the strip), or over the view.
    bool PointerOverBar() const { return pointerInStrip_; }
    int PointerX() const { return pointerInStrip_ ? stripX_ : mouseX_; }
    int PointerY() const { return pointerInStrip_ ? stripY_ : mouseY_; }
    void OnStripPointer(int button, bool down, int x, int y) override;
    // The strip's size the pointer is read against: the last drawn, else the
    // usual one.
    int stripWidth = 320, stripHeight = 131;
    // The autosave's files: the level, and the file it was made for.
    std::string AutosavePath() const;
    std::string AutosaveForPath() const;

    // The palette as the kinds table and the tile classes give it.
    static std::vector<Tool> MakePalette();

private:
    void Say(const std::string& text);
    void RunAction(Action action);
    // The keys the editor is worked with: the host's (the player's own in
    // the window), the defaults without one.
    const Control_Bindings& Keys() const;
    // A change that forgets unsaved work asks first: the same key again does it.
    bool Confirmed(Action action, const char* what);
    // Saves to the level's file: an untitled level asks for a name first, a
    // file changed on the disk since it was opened asks before it is
    // replaced (the same key again).
    void Save(bool withSource, Action action);
    void AskName(bool withSource);
    void Saved(bool withSource);
    void NameKey(int bare);
    // A typed name as a path: beside the last file, .lev added.
    std::string PathForName(const std::string& name) const;
    void Leave();
    void StartPlayTest();
    void EndPlayTest(const std::string& why);
    void PlayTestKey(int virtualKey);
    void PaintAt(int x, int y, bool erase);
    void DragTo(int x, int y);
    // The lift of a type under the pointer: itself, or the one whose end
    // point is there; -1 for none.
    int LiftAt(int x, int y, int type) const;
    // A button let go: the gesture's changes become one step, unless they
    // would give the level a fault check refuses (then none is made).
    void EndGesture();
    void KeepAutosave();
    void DrawView();
    void DrawHelp(NDX_Surface& view) const;
    // A question waiting for its answer, over the view as well as in the bar.
    void DrawPrompt(NDX_Surface& view) const;
    // The first entry of the palette's other group (tiles, objects).
    void JumpPaletteGroup();
    void ShowOpenList();
    void OpenListKey(int virtualKey);
    // The height the open list is drawn in: the host's picture.
    int OpenListHeight() const;
    void DrawVerdict(NDX_Surface& view) const;
    void DrawReach(NDX_Surface& view) const;
    void StartVerdict();
    void ToggleRoute();
    std::string FolderForWork() const;

    Game_Session* host_;
    Level_Document doc_;
    std::vector<Tool> palette_;
    int tool_ = 0;
    int mouseX_ = 0, mouseY_ = 0;
    int button_ = 0;                  // the button held down over the map
    int stripPointer_ = -1;           // the palette entry under the pointer, -1 off the strip
    bool pointerInStrip_ = false;
    int stripX_ = 0, stripY_ = 0;
    int lastColumn_ = -1, lastRow_ = -1;
    int travellerDrag_ = -1;          // the lift whose end point follows the pointer
    bool newTraveller_ = false;       // that lift placed by this press
    bool grid_ = false, boxes_ = false, help_ = false;
    bool editingTitle_ = false;
    Level_Open_List openList_;
    std::string titleDraft_;
    bool naming_ = false, namingWithSource_ = false;
    std::string nameDraft_;
    std::string nameToReplace_;       // an existing file Return again replaces
    std::string folder_;              // the last file's folder, for names typed
    std::optional<Action> asking_;    // the command waiting to be confirmed
    std::string message_;
    bool stripChanged_ = true;
    long autosavedVersion_ = -1;
    Level_Play_Test playTest_;
    std::unique_ptr<VerdictRunner> verdict_;
    VerdictRunner::View verdictView_;
    long verdictVersion_ = -1;
    int verdictFiles_ = 0;
    bool route_ = false;
};

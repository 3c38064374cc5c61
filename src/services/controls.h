#pragma once
// The game's controls in one table: every action a player can take, its
// name, what it does, and the keys and controller buttons it comes with.
// Gameplay asks whether an action is held (Held); the shell runs its
// commands by action; the player's help (--help, the About box) and the docs
// (README, the manual page, the web page: `mirkvault-tool controls`) are
// written from the table.
//
// The bindings are a value of their own, made from the table's defaults, so
// that a player's own keys can replace them without touching the table. Each
// game holds its own (Game_World::bindings): the window's has the player's,
// every other the defaults, so the scripts of the tools, which hold keys by
// scan code, always play on the defaults, and no game changes another's.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ndx_input.h"

enum class Action {
    WalkLeft,
    WalkRight,
    ClimbUp,
    ClimbDown,
    Confirm,
    MenuUp,
    MenuDown,
    Pause,
    Help,
    GiveUp,
    Fullscreen,
    Log,
    Timer,
    Ghost,
    Mute,
    VolumeDown,
    VolumeUp,
    MusicDown,
    MusicUp,
    Quit,
    Reacquire,
    Click,
    // The level editor's (mirkvault --edit).
    EditPaint,
    EditErase,
    EditNextTool,
    EditPreviousTool,
    EditPaletteGroup,
    EditUndo,
    EditRedo,
    EditSave,
    EditSaveWithSource,
    EditSaveAs,
    EditOpen,
    EditNew,
    EditTitle,
    EditGrid,
    EditBoxes,
    EditPlayTest,
    EditRoute,
    // Watching a replay (mirkvault --replay, the menu's Replays).
    WatchPlay,
    WatchStep,
    WatchStepBack,
    WatchSlower,
    WatchFaster,
    WatchBack,
    WatchForward,
    WatchStart,
    WatchEnd,
    WatchSeek,
    WatchBest,
};
constexpr int kActionCount = int(Action::WatchBest) + 1;

// Where an action means something. Two actions may share a key only when
// their scopes never meet (the menu, play, the level editor and a replay
// watched).
enum class Control_Scope { Play, Menu, Anywhere, Editor, Watch };

// Whether a command works in every mode of the program (the game, the main
// menu, the pause menu, the controls shown over the view, the level editor
// and its play-test) or only where its scope says. Quit and help every mode
// has, each its own way (a mode leaves or explains itself); the window's
// commands (fullscreen, the log strip, the timer, the ghost, the sound and the music)
// and taking the input up again a mode hands to the shell, whatever mode
// has the window. Every mode asks this instead of keeping a list.
enum class Control_Reach { Scope, EveryMode, Window };
Control_Reach ReachOf(Action action);
inline bool RunsInEveryMode(Action action) { return ReachOf(action) != Control_Reach::Scope; }

// How the game reads an action: asked frame by frame while held, or run once
// as its key or button goes down (the shell's commands).
enum class Control_Read { Held, Pressed };

struct Control {
    Action action;
    // The action's name: lower case words joined by '_' ("walk_left"); the
    // web page's data-action and the name a bindings file would use.
    const char* name;
    // What it does, short ("walk left"), and more for the longer docs (may
    // be empty).
    const char* description;
    const char* note;
    Control_Scope scope;
    Control_Read read;
    // The default keys (virtual-key codes, NDX_VK_ALT added for a chord with
    // Alt) and controller buttons (NDX_PadButton, NDX_PAD_HELD_LONG added for
    // a hold of a second).
    std::vector<int> keys;
    std::vector<int> pads;
    // The mouse's part, for the docs ("left button"); empty for none. The
    // menu reads the pointer itself: it is not bound.
    const char* mouse;
    // The label of its button on a touch screen (the browser page's
    // on-screen controls, written from this table); empty for none. The
    // actions held while walking and climbing make the pad, the others
    // stand beside it.
    const char* onScreen = "";
};

// The table, in the order the docs list it; entry i is Action i.
const std::vector<Control>& Controls();
const Control& ControlOf(Action action);
// The control of a name ("walk_left"); null for none.
const Control* ControlByName(const std::string& name);

// The keys and buttons of every action.
class Control_Bindings {
public:
    // The table's defaults.
    Control_Bindings();

    const std::vector<int>& Keys(Action action) const { return bound_[int(action)].keys; }
    const std::vector<int>& Pads(Action action) const { return bound_[int(action)].pads; }
    void Set(Action action, std::vector<int> keys, std::vector<int> pads);

    // The action a key press stands for (a virtual-key code, NDX_VK_ALT
    // added while Alt is held): one bound to the key as pressed, else one
    // bound to the key alone (Alt+P and Ctrl+P pause as P does; Alt+Return
    // and Ctrl+S are their own). Only actions whose scope meets `where` count
    // (Up is the menu's in a menu and the player's in play); Anywhere takes
    // every action.
    std::optional<Action> ForKey(int virtualKey, Control_Scope where = Control_Scope::Anywhere) const;
    // The action a button press (or long hold) stands for.
    std::optional<Action> ForPadButton(int button, Control_Scope where = Control_Scope::Anywhere) const;
    // True while a key or button bound to the action is held.
    bool Held(const NDX_Input& input, Action action) const;

private:
    struct Bound {
        std::vector<int> keys, pads;
        // The keys' classic scan codes, the index of NDX_Input::Keys, and
        // whether an Alt key must be held with each.
        std::vector<std::pair<int, bool>> scanCodes;
    };
    Bound bound_[kActionCount];
};

// True while the action is held on the input by these bindings; false
// without input.
inline bool Held(const Control_Bindings& bindings, const NDX_Input* input, Action action) {
    return input && bindings.Held(*input, action);
}

// Escape is the game's one way out, in every mode and whatever keys the
// player chose: it stays quit's, and no other action may take it (with or
// without Alt, Ctrl or Shift), nor the pad's long hold of Back, quit's too.
// Set keeps bindings so; the settings reader refuses a line that would
// break it with this reason (empty when the keys and buttons keep it).
std::string WayOutProblem(Action action, const std::vector<int>& keys, const std::vector<int>& pads);
// Whether a settings file may leave the action with no key and no button:
// not an action of play or the menus (nor pause, the way to the Controls
// screen), which the reader gives back its defaults instead.
bool MayBeLeftUnbound(Action action);
// A key as pressed (NDX_VK_ALT, NDX_VK_CTRL, NDX_VK_SHIFT added for those
// held) as the action can use it: a modifier key is a key of its own (Left
// Shift, never "Shift+Left Shift"), and an action read while held drops
// Ctrl and Shift, which a held key is never asked with (Alt it is).
int BindableKey(Action action, int virtualKey);

// The names of a control's keys (and its mouse part), and of its buttons.
std::vector<std::string> KeyNamesOf(const Control& control);
std::vector<std::string> PadNamesOf(const Control& control);
// The same as a list for players ("R, Backspace"; "D-pad left, Stick
// left"; empty for none).
std::string KeysText(const Control& control);
std::string PadsText(const Control& control);
// The controls as plain lines in three columns (keys, gamepad, what it
// does), each line starting with indent: for --help, the About box and a
// plain-text README. Lines stay within kPlainTextWidth columns (a
// description too long for the room left goes on under itself), so a
// terminal of 80 never breaks them.
// withEditor false leaves out the level editor's keys (for the game's own
// About box, which the editor does not use).
constexpr size_t kPlainTextWidth = 79;
std::string ControlsPlainText(const std::string& indent, bool withEditor = true);

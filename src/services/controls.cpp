/*
 * Keeps one table of what the player can do, with the default keys and pad buttons and the scope
 * each action works in, and turns input into those actions. Control_Bindings starts from the table
 * and holds what is bound now. Input is asked for in two ways: ForKey and ForPadButton turn one
 * press into an action, while Held looks at the live state of keys and buttons. Escape and the
 * long hold of Back are barred to every action but Quit, and the help text is built from the
 * table's rows.
 */
#include "controls.h"

#include <algorithm>

#include "ndx_gamepad.h"
#include "ndx_window.h"

namespace {

using S = Control_Scope;
using R = Control_Read;

// The rules of play came with these keys: the arrows and Return were read
// from the keyboard's state, Escape and keypad 1 from the window's key
// events; the rest came later, and the gamepad stands in for them.
const std::vector<Control> kControls = {
    {Action::WalkLeft, "walk_left", "walk left", "also steers a little while falling", S::Play, R::Held,
     {NDX_VK_LEFT}, {NDX_PAD_DPAD_LEFT, NDX_PAD_STICK_LEFT}, "", "\u25C0"},
    {Action::WalkRight, "walk_right", "walk right", "also steers a little while falling", S::Play, R::Held,
     {NDX_VK_RIGHT}, {NDX_PAD_DPAD_RIGHT, NDX_PAD_STICK_RIGHT}, "", "\u25B6"},
    {Action::ClimbUp, "climb_up", "climb up a ladder", "stand over it", S::Play, R::Held,
     {NDX_VK_UP}, {NDX_PAD_DPAD_UP, NDX_PAD_STICK_UP}, "", "\u25B2"},
    {Action::ClimbDown, "climb_down", "climb down a ladder", "", S::Play, R::Held,
     {NDX_VK_DOWN}, {NDX_PAD_DPAD_DOWN, NDX_PAD_STICK_DOWN}, "", "\u25BC"},
    {Action::Confirm, "confirm", "choose the lit menu entry",
     "the entry the keys or the pad lit; else Return starts a game, wherever the pointer is", S::Menu, R::Held, {NDX_VK_RETURN}, {NDX_PAD_A}, "", "OK"},
    {Action::MenuUp, "menu_up", "move a menu's highlight up", "", S::Menu, R::Pressed, {NDX_VK_UP},
     {NDX_PAD_DPAD_UP, NDX_PAD_STICK_UP}, ""},
    {Action::MenuDown, "menu_down", "move a menu's highlight down", "", S::Menu, R::Pressed, {NDX_VK_DOWN, NDX_VK_TAB},
     {NDX_PAD_DPAD_DOWN, NDX_PAD_STICK_DOWN}, ""},
    {Action::Pause, "pause", "open and close the pause menu",
     "Resume, Restart level, Controls, Quit to menu; losing the focus pauses too", S::Anywhere, R::Pressed, {'P'}, {NDX_PAD_START}, "", "Pause"},
    {Action::Help, "help", "show these controls", "Down and Up turn their pages, any other key or button hides them", S::Anywhere,
     R::Pressed, {NDX_VK_F1}, {}, ""},
    {Action::GiveUp, "give_up", "give up the level", "costs a life, as a death does: for when no way is left",
     S::Play, R::Pressed, {'R', NDX_VK_BACK}, {}, "", "Give up"},
    {Action::Fullscreen, "fullscreen", "switch fullscreen and window", "", S::Anywhere, R::Pressed,
     {NDX_VK_F11, NDX_VK_RETURN | NDX_VK_ALT}, {}, ""},
    {Action::Log, "log", "hide and show the message log", "", S::Anywhere, R::Pressed, {'L'}, {}, ""},
    {Action::Timer, "timer", "show and hide the speedrun timer", "in the log strip's corner, or the view's with the log hidden", S::Play,
     R::Pressed, {'T'}, {}, ""},
    {Action::Ghost, "ghost", "race the level's best run",
     "your fastest finish of the level, drawn as a ghost beside you", S::Play,
     R::Pressed, {'G'}, {}, ""},
    {Action::Mute, "mute", "mute and unmute the sound", "", S::Anywhere, R::Pressed, {'M'}, {}, ""},
    {Action::VolumeDown, "volume_down", "turn the sound down", "", S::Anywhere, R::Pressed,
     {NDX_VK_MINUS, NDX_VK_SUBTRACT}, {}, ""},
    {Action::VolumeUp, "volume_up", "turn the sound up", "", S::Anywhere, R::Pressed,
     {NDX_VK_PLUS, NDX_VK_ADD}, {}, ""},
    {Action::MusicDown, "music_down", "turn the music down", "", S::Anywhere, R::Pressed, {'9'}, {}, ""},
    {Action::MusicUp, "music_up", "turn the music up", "", S::Anywhere, R::Pressed, {'0'}, {}, ""},
    // A brush of Back must not end a game: it takes a hold of a second.
    {Action::Quit, "quit", "quit at any time", "a gamepad's Back must be held a second", S::Anywhere, R::Pressed,
     {NDX_VK_ESCAPE}, {NDX_PAD_BACK | NDX_PAD_HELD_LONG}, ""},
    {Action::Reacquire, "reacquire", "let go of stuck keys and buttons",
     "for one that stays held, as an on-screen button may in the page; with Num Lock on", S::Anywhere,
     R::Pressed, {NDX_VK_NUMPAD1}, {}, ""},
    {Action::Click, "click", "choose a menu entry", "New game, Exit, About, Continue; the pause menu's", S::Menu, R::Pressed, {}, {},
     "left mouse button"},
    // The level editor. Escape leaves it as it ends the game (quit), after
    // asking when there are unsaved changes.
    {Action::EditPaint, "edit_paint", "editor: paint a tile or place an object", "drag to paint a line; drag from a lift to where it goes",
     S::Editor, R::Pressed, {}, {}, "left mouse button"},
    {Action::EditErase, "edit_erase", "editor: erase", "the object under the pointer, else the tile", S::Editor,
     R::Pressed, {}, {}, "right mouse button"},
    {Action::EditNextTool, "edit_next_tool", "editor: next in the palette", "", S::Editor, R::Pressed,
     {NDX_VK_OEM_6}, {}, "wheel"},
    {Action::EditPreviousTool, "edit_previous_tool", "editor: previous in the palette", "", S::Editor, R::Pressed,
     {NDX_VK_OEM_4}, {}, ""},
    {Action::EditPaletteGroup, "edit_palette_group", "editor: the palette's tiles or objects",
     "jumps from the one to the other; a click on the palette takes what is under the pointer", S::Editor, R::Pressed, {NDX_VK_TAB}, {}, ""},
    {Action::EditUndo, "edit_undo", "editor: undo", "as many steps as were made", S::Editor, R::Pressed,
     {'Z' | NDX_VK_CTRL}, {}, ""},
    {Action::EditRedo, "edit_redo", "editor: redo", "", S::Editor, R::Pressed,
     {'Y' | NDX_VK_CTRL, 'Z' | NDX_VK_CTRL | NDX_VK_SHIFT}, {}, ""},
    {Action::EditSave, "edit_save", "editor: save the level", "", S::Editor, R::Pressed, {'S' | NDX_VK_CTRL}, {}, ""},
    {Action::EditSaveWithSource, "edit_save_with_source", "editor: save, the level source too",
     "a .txt beside the .lev", S::Editor, R::Pressed, {'S' | NDX_VK_CTRL | NDX_VK_SHIFT}, {}, ""},
    {Action::EditSaveAs, "edit_save_as", "editor: save under another name", "typed in the bar, Return saves",
     S::Editor, R::Pressed, {NDX_VK_F12}, {}, ""},
    {Action::EditOpen, "edit_open", "editor: open a level of the folder",
     "a list: Up, Down, Return opens, Escape goes back", S::Editor, R::Pressed,
     {'O' | NDX_VK_CTRL}, {}, ""},
    {Action::EditNew, "edit_new", "editor: a new empty level", "", S::Editor, R::Pressed, {'N' | NDX_VK_CTRL}, {},
     ""},
    {Action::EditTitle, "edit_title", "editor: edit the title", "Return ends, Escape gives up", S::Editor,
     R::Pressed, {NDX_VK_F2}, {}, ""},
    {Action::EditGrid, "edit_grid", "editor: show or hide the grid", "", S::Editor, R::Pressed, {'G'}, {}, ""},
    {Action::EditBoxes, "edit_boxes", "editor: show or hide the objects' boxes", "", S::Editor, R::Pressed, {'B'},
     {}, ""},
    {Action::EditPlayTest, "edit_play_test", "editor: play the level", "Escape or the level's end comes back",
     S::Editor, R::Pressed, {'T'}, {}, ""},
    {Action::EditRoute, "edit_route", "editor: show or hide the solver's way",
     "the bar says whether the level can be finished", S::Editor, R::Pressed, {'C'}, {}, ""},
    // Watching a replay. Escape leaves it (quit): back to the list it was
    // picked from, or out of the program when it was named to it.
    {Action::WatchPlay, "watch_play", "replay: play and pause", "at its end it stays on the last frame", S::Watch,
     R::Pressed, {NDX_VK_SPACE}, {NDX_PAD_A}, ""},
    {Action::WatchStep, "watch_step", "replay: one frame on", "pauses first", S::Watch, R::Pressed, {NDX_VK_PERIOD},
     {}, ""},
    {Action::WatchStepBack, "watch_step_back", "replay: one frame back", "pauses first", S::Watch, R::Pressed,
     {NDX_VK_COMMA}, {}, ""},
    {Action::WatchSlower, "watch_slower", "replay: slower", "down to 1/4x", S::Watch, R::Pressed,
     {NDX_VK_DOWN, NDX_VK_OEM_4}, {NDX_PAD_DPAD_DOWN}, ""},
    {Action::WatchFaster, "watch_faster", "replay: faster", "up to 8x", S::Watch, R::Pressed,
     {NDX_VK_UP, NDX_VK_OEM_6}, {NDX_PAD_DPAD_UP}, ""},
    {Action::WatchBack, "watch_back", "replay: 5 seconds back", "", S::Watch, R::Pressed, {NDX_VK_LEFT},
     {NDX_PAD_DPAD_LEFT}, ""},
    {Action::WatchForward, "watch_forward", "replay: 5 seconds on", "", S::Watch, R::Pressed, {NDX_VK_RIGHT},
     {NDX_PAD_DPAD_RIGHT}, ""},
    {Action::WatchStart, "watch_start", "replay: to the start", "", S::Watch, R::Pressed, {NDX_VK_HOME}, {}, ""},
    {Action::WatchEnd, "watch_end", "replay: to the end", "", S::Watch, R::Pressed, {NDX_VK_END}, {}, ""},
    {Action::WatchSeek, "watch_seek", "replay: go to a moment", "click or drag on the bar under the view",
     S::Watch, R::Pressed, {}, {}, "left mouse button"},
    {Action::WatchBest, "watch_best", "watch your best run of the level", "the game waits, paused; Escape comes back to it",
     S::Play, R::Pressed, {'V'}, {}, ""},
};

std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& p : parts) text += (text.empty() ? "" : ", ") + p;
    return text;
}

}  // namespace

const std::vector<Control>& Controls() { return kControls; }

// The action's value is the row's index, so the table must list its rows in the enum's order
// without gaps: WalkLeft heads the table and has to be 0. A row put in the wrong place would give
// actions their neighbours' keys, names and scopes.
const Control& ControlOf(Action action) { return kControls[size_t(action)]; }

const Control* ControlByName(const std::string& name) {
    for (const Control& c : kControls)
        if (name == c.name) return &c;
    return nullptr;
}

// The defaults go through Set and not straight into bound_, so the scan codes that Held reads are
// there from the start.
Control_Bindings::Control_Bindings() {
    for (const Control& c : kControls) Set(c.action, c.keys, c.pads);
}

namespace {
// Modifiers are masked off, so Shift+Escape or Ctrl+Escape counts as Escape too.
bool IsEscape(int key) { return (key & ~NDX_VK_MODIFIERS) == NDX_VK_ESCAPE; }
constexpr int kQuitHold = NDX_PAD_BACK | NDX_PAD_HELD_LONG;
}  // namespace

// An empty answer means the bindings may stand. Quit needs a bare Escape among its keys, and its
// pad buttons are not looked at. Any other action is refused Escape and the long hold of Back,
// while a plain press of Back stays open to it.
std::string WayOutProblem(Action action, const std::vector<int>& keys, const std::vector<int>& pads) {
    if (action == Action::Quit)
        return std::find(keys.begin(), keys.end(), NDX_VK_ESCAPE) == keys.end()
                   ? "Escape always quits, so quit's keys must keep it"
                   : std::string();
    if (std::any_of(keys.begin(), keys.end(), IsEscape)) return "Escape only quits and cannot be bound to another action";
    if (std::find(pads.begin(), pads.end(), kQuitHold) != pads.end())
        return "a long hold of Back only quits and cannot be bound to another action";
    return std::string();
}

// Tells which actions may end up with no key or button. The pointer's own, such as Click, have
// none even in the table. Otherwise those of play and of the menus must keep one, and Pause is
// named by itself because its scope, Anywhere, would let it through.
bool MayBeLeftUnbound(Action action) {
    const Control& c = ControlOf(action);
    if (c.keys.empty() && c.pads.empty()) return true;  // the pointer's
    return action != Action::Pause && c.scope != Control_Scope::Play && c.scope != Control_Scope::Menu;
}

// Turns a key as pressed into the form to bind for this action. A modifier key pressed by itself
// is bound bare, without any modifier flags that came with the press.
int BindableKey(Action action, int virtualKey) {
    const int bare = virtualKey & ~NDX_VK_MODIFIERS;
    if (NDX_Input::IsModifierKey(bare)) return bare;
    // Set gives chords with Ctrl or Shift no scan code, so a held action bound to one would never
    // be seen as held. Ctrl+Left for WalkLeft therefore becomes Left, while Alt+Left keeps its
    // Alt.
    if (ControlOf(action).read == Control_Read::Held) return virtualKey & ~(NDX_VK_CTRL | NDX_VK_SHIFT);
    return virtualKey;
}

// Replaces all of the action's bindings and corrects the lists where WayOutProblem would object:
// Quit given only Q ends up with Escape and Q, and Pause given P and Shift+Escape keeps P. Nothing
// is reported, so a caller that wants to tell the user why must ask WayOutProblem first.
void Control_Bindings::Set(Action action, std::vector<int> keys, std::vector<int> pads) {
    Bound& b = bound_[int(action)];
    b.keys = std::move(keys);
    b.pads = std::move(pads);
    // Whoever asks, the way out stays where it is (WayOutProblem).
    if (action == Action::Quit) {
        if (std::find(b.keys.begin(), b.keys.end(), NDX_VK_ESCAPE) == b.keys.end())
            b.keys.insert(b.keys.begin(), NDX_VK_ESCAPE);
    } else {
        b.keys.erase(std::remove_if(b.keys.begin(), b.keys.end(), IsEscape), b.keys.end());
        b.pads.erase(std::remove(b.pads.begin(), b.pads.end(), kQuitHold), b.pads.end());
    }
    // Rebuilt from the corrected keys, since Held works on scan codes and does not look at b.keys.
    // A key without a scan code is left out here but can still be found by ForKey.
    b.scanCodes.clear();
    for (int key : b.keys) {
        if (key & (NDX_VK_CTRL | NDX_VK_SHIFT)) continue;  // chords with these are commands, never held
        if (int code = NDX_Input::ScanCodeOfKey(key)) b.scanCodes.emplace_back(code, (key & NDX_VK_ALT) != 0);
    }
}

namespace {
// Anywhere matches from either side: asked for Play, Mute and Timer both meet it and EditGrid does
// not; asked for Anywhere, every action does.
bool ScopeMeets(Action action, Control_Scope where) {
    const Control_Scope scope = ControlOf(action).scope;
    return where == Control_Scope::Anywhere || scope == Control_Scope::Anywhere || scope == where;
}
}  // namespace

// Finds the action for one key press, or nothing. It does not look at how an action is read, so a
// held one such as Confirm can come back too.
std::optional<Action> Control_Bindings::ForKey(int virtualKey, Control_Scope where) const {
    // As pressed; then without Ctrl and Shift (Shift+Alt+Return is
    // Alt+Return); then the key alone.
    const int tries[] = {virtualKey, virtualKey & ~(NDX_VK_CTRL | NDX_VK_SHIFT), virtualKey & ~NDX_VK_MODIFIERS};
    // The passes are the outer loop so that an exact chord beats a looser match of an earlier
    // action. With the default keys, Alt+Return in a menu gives Fullscreen in the first pass,
    // though Confirm stands before it with a plain Return. Shift+T in play finds nothing exact and
    // reaches Timer in the second pass.
    for (int pass = 0; pass < 3; ++pass) {
        const int key = tries[pass];
        if (pass > 0 && key == tries[pass - 1]) continue;
        // When two actions in scope share a key, the one with the lower value wins. By default G
        // is both Ghost and EditGrid: Play and Editor keep them apart, but asking for Anywhere
        // gives Ghost.
        for (int a = 0; a < kActionCount; ++a) {
            if (!ScopeMeets(Action(a), where)) continue;
            const std::vector<int>& keys = bound_[a].keys;
            if (std::find(keys.begin(), keys.end(), key) != keys.end()) return Action(a);
        }
    }
    return std::nullopt;
}

// A button has no modifiers to drop, so one exact pass is enough. With the default buttons the
// long hold of Back gives Quit, and a plain Back gives nothing.
std::optional<Action> Control_Bindings::ForPadButton(int button, Control_Scope where) const {
    for (int a = 0; a < kActionCount; ++a) {
        if (!ScopeMeets(Action(a), where)) continue;
        const std::vector<int>& pads = bound_[a].pads;
        if (std::find(pads.begin(), pads.end(), button) != pads.end()) return Action(a);
    }
    return std::nullopt;
}

// Reads the live state, so it stays true for as long as a bound key or button is down. A binding
// without Alt counts whatever modifiers are down; one with Alt wants either Alt key held as well.
bool Control_Bindings::Held(const NDX_Input& input, Action action) const {
    static const int leftAlt = NDX_Input::ScanCodeOfKey(NDX_VK_LEFT_ALT),
                     rightAlt = NDX_Input::ScanCodeOfKey(NDX_VK_RIGHT_ALT);
    const Bound& b = bound_[int(action)];
    for (const auto& [code, withAlt] : b.scanCodes)
        if (input.Keys[code] && (!withAlt || input.Keys[leftAlt] || input.Keys[rightAlt])) return true;
    // A long hold is an event, not a state: only plain buttons count here.
    for (int pad : b.pads)
        if (pad >= 0 && pad < NDX_PAD_COUNT && input.Pad[pad]) return true;
    return false;
}

// Reach is not the scope under another name: Timer's scope is Play but its reach is Window, and
// Pause's scope is Anywhere but its reach is Scope.
Control_Reach ReachOf(Action action) {
    // Every action is listed, so that a new one is not built before it says
    // where it works.
    switch (action) {
        case Action::Quit:
        case Action::Help: return Control_Reach::EveryMode;
        case Action::Fullscreen:
        case Action::Log:
        case Action::Timer:
        case Action::Ghost:
        case Action::Mute:
        case Action::VolumeDown:
        case Action::VolumeUp:
        case Action::MusicDown:
        case Action::MusicUp:
        case Action::Reacquire: return Control_Reach::Window;
        case Action::WalkLeft:
        case Action::WalkRight:
        case Action::ClimbUp:
        case Action::ClimbDown:
        case Action::Confirm:
        case Action::MenuUp:
        case Action::MenuDown:
        case Action::Pause:
        case Action::GiveUp:
        case Action::Click:
        case Action::WatchPlay:
        case Action::WatchStep:
        case Action::WatchStepBack:
        case Action::WatchSlower:
        case Action::WatchFaster:
        case Action::WatchBack:
        case Action::WatchForward:
        case Action::WatchStart:
        case Action::WatchEnd:
        case Action::WatchSeek:
        case Action::WatchBest:
        case Action::EditPaint:
        case Action::EditErase:
        case Action::EditNextTool:
        case Action::EditPreviousTool:
        case Action::EditPaletteGroup:
        case Action::EditUndo:
        case Action::EditRedo:
        case Action::EditSave:
        case Action::EditSaveWithSource:
        case Action::EditSaveAs:
        case Action::EditOpen:
        case Action::EditNew:
        case Action::EditTitle:
        case Action::EditGrid:
        case Action::EditBoxes:
        case Action::EditPlayTest:
        case Action::EditRoute: return Control_Reach::Scope;
    }
    return Control_Reach::Scope;
}

// Takes the keys from the Control it is given, whatever Control_Bindings holds. The mouse text
// comes last; a control without one must have an empty string there and not null, since its first
// character is read.
std::vector<std::string> KeyNamesOf(const Control& control) {
    std::vector<std::string> names;
    for (int key : control.keys) names.push_back(NDX_Input::KeyName(key));
    if (*control.mouse) names.push_back(control.mouse);
    return names;
}

std::vector<std::string> PadNamesOf(const Control& control) {
    std::vector<std::string> names;
    for (int pad : control.pads) names.push_back(NDX_Gamepad::ButtonName(pad));
    return names;
}

std::string KeysText(const Control& control) { return Joined(KeyNamesOf(control)); }

std::string PadsText(const Control& control) { return Joined(PadNamesOf(control)); }

// Lays the table out in two passes: the first finds the widest key and pad texts, the second
// writes the rows. Both use the same filter, so hidden editor rows do not widen the columns.
std::string ControlsPlainText(const std::string& indent, bool withEditor) {
    auto listed = [&](const Control& c) { return withEditor || c.scope != Control_Scope::Editor; };
    size_t keysWidth = 0, padsWidth = 0;
    for (const Control& c : kControls) {
        if (!listed(c)) continue;
        keysWidth = std::max(keysWidth, KeysText(c).size());
        padsWidth = std::max(padsWidth, PadsText(c).size());
    }
    // The subtraction is unsigned, so text may be at most width + 2 characters long. The rows'
    // texts were measured and fit; the headings were not, so the widest names must leave room for
    // them.
    auto column = [](std::string text, size_t width) { return text + std::string(width + 2 - text.size(), ' '); };
    // A terminal's 80 columns: a description longer than the room after the
    // two name columns goes on under itself, broken at spaces.
    const size_t start = indent.size() + keysWidth + 2 + padsWidth + 2;
    // With a width of 80, an indent of 2 and name columns of 20 and 16, start is 42 and room 38.
    // When fewer than 20 columns would be left, room becomes npos, which no text is longer than,
    // and descriptions stay on one line.
    const size_t room = start + 20 <= kPlainTextWidth ? kPlainTextWidth - start : std::string::npos;
    std::string text = indent + column("Keys", keysWidth) + column("Gamepad", padsWidth) + "What it does\n";
    for (const Control& c : kControls) {
        if (!listed(c)) continue;
        std::string line = indent + column(KeysText(c), keysWidth) + column(PadsText(c), padsWidth);
        std::string rest = c.description;
        while (rest.size() > room) {
            // The last space at or before room ends the line; failing that the first space after
            // it does, and with no space at all the rest runs over. At a room of 20, "show and
            // hide the speedrun timer" breaks after "the". The space itself is dropped, so rest
            // shrinks each time and the loop ends.
            size_t cut = rest.rfind(' ', room);
            if (cut == std::string::npos || cut == 0) cut = rest.find(' ');
            if (cut == std::string::npos) break;
            text += line + rest.substr(0, cut) + "\n";
            rest = rest.substr(cut + 1);
            line = std::string(start, ' ');
        }
        text += line + rest + "\n";
    }
    return text;
}

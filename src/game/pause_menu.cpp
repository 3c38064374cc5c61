#include "pause_menu.h"

#include <algorithm>
#include <optional>

#include "controls.h"
#include "game_control.h"
#include "menu.h"
#include "media_globals.h"
#include "ndx_font.h"
#include "ndx_gamepad.h"
#include "ndx_surface.h"
#include "ndx_window.h"

namespace {

constexpr int kEntryLeft = 60, kEntryRight = 260, kEntryTop = 76, kEntryHeight = 24, kEntryStep = 30;
constexpr unsigned kWhite = 0xFFFFFF, kOutline = 0x0C0A10, kNote = 0xB8C4CC, kPanel = 0x101418, kRule = 0x3A4450,
                   kKeys = 0xF5CD4F;

void DrawCentred(NDX_Surface* target, int y, unsigned color, const std::string& text) {
    int w = 0, h = 0;
    NDX_Surface::MeasureText(text.c_str(), &w, &h);
    target->DrawTextOutlined((target->Width() - w) / 2, y, color, kOutline, "%s", text.c_str());
}

}  // namespace

namespace {

// The view as it was when play paused, dimmed to a third so that the pause
// menu's words read over any part of a level.
void MakePausedView(Game_Session& s) {
    const NDX_Surface* back = s.pTarget;
    NDX_Surface& paused = s.pausedView;
    paused.Create(nullptr, back->Width(), back->Height());
    for (int y = 0; y < back->Height(); ++y)
        for (int x = 0; x < back->Width(); ++x) {
            const NDX_Color c = back->GetPixel(x, y);
            paused.SetPixel(x, y, (((c >> 16 & 0xFF) / 3) << 16) | (((c >> 8 & 0xFF) / 3) << 8) | ((c & 0xFF) / 3));
        }
}
}  // namespace

bool SetPaused(Game_Session& s, bool paused) {
    if (paused && s.nGameMode != MODE_GAME) return s.bPaused != 0;
    if (paused == (s.bPaused != 0)) return paused;
    if (paused && s.pTarget) MakePausedView(s);
    s.bPaused = paused ? 1 : 0;
    s.nPauseFocus = 0;
    s.bHelpShown = 0;
    s.nMenuPointerX = s.nMouseX;
    s.nMenuPointerY = s.nMouseY;
    // Nothing pressed before or during the pause counts after it, and the
    // time it lasted is not the next frame's.
    if (s.pInput) s.pInput->Forget();
    if (!paused) s.timer.Reset();
    return paused;
}

std::string PauseEntryText(int entry, const Game_Session& s) {
    static const char* const kTexts[PAUSE_ENTRY_COUNT] = {"Resume", "Restart level", "Controls", "Quit to menu"};
    if (entry < 0 || entry >= PAUSE_ENTRY_COUNT) return "";
    // A restart is a life given up, as R is: said before it is chosen.
    if (entry == 1) return s.nLives > 0 ? "Restart level (costs a life)" : "Restart (last life: game over)";
    return kTexts[entry];
}

NDX_Rect PauseEntryRect(int entry) {
    const int top = kEntryTop + entry * kEntryStep;
    return {kEntryLeft, top, kEntryRight, top + kEntryHeight};
}

void PauseMoveFocus(Game_Session& s, int delta) {
    s.nPauseFocus = ((s.nPauseFocus + delta) % PAUSE_ENTRY_COUNT + PAUSE_ENTRY_COUNT) % PAUSE_ENTRY_COUNT;
}

void PauseActivate(Game_Session& s, int entry) {
    switch (entry) {
        case PAUSE_RESUME: SetPaused(s, false); break;
        case PAUSE_RESTART:
            SetPaused(s, false);
            GiveUp(s);
            break;
        case PAUSE_CONTROLS: ShowHelp(s, true, true); break;
        case PAUSE_QUIT_TO_MENU:
            SetPaused(s, false);
            MenuInit(s);
            // The key or button that chose this is likely still down: the
            // menu waits for it to be let go, or it would start a game.
            s.bMenuConfirmBlocked = 1;
            break;
        default: break;
    }
}

void PausePointer(Game_Session& s) {
    const int mx = s.nMouseX, my = s.nMouseY;
    const bool moved = mx != s.nMenuPointerX || my != s.nMenuPointerY;
    s.nMenuPointerX = mx;
    s.nMenuPointerY = my;
    for (int i = 0; i < PAUSE_ENTRY_COUNT; ++i) {
        const NDX_Rect r = PauseEntryRect(i);
        if (mx < r.left || mx > r.right || my < r.top || my > r.bottom) continue;
        if (moved) s.nPauseFocus = i;
        if (s.pInput && s.pInput->MouseLBPressed) {
            s.pInput->MouseLBPressed = 0;
            PauseActivate(s, i);
        }
        return;
    }
}

void DrawPauseMenu(const Game_Session& s, NDX_Surface* target) {
    if (!target) return;
    DrawCentred(target, 50, kWhite, "PAUSED");
    for (int i = 0; i < PAUSE_ENTRY_COUNT; ++i) DrawMenuButton(target, PauseEntryRect(i), PauseEntryText(i, s), i == s.nPauseFocus);
    DrawCentred(target, 206, kNote, "F1 controls    Escape quits the game");
    // The menu's own pointer, as over the main menu.
    if (pMenuSheet && !s.bPointerAway)
        NDX_Surface::CopyRect(pMenuSheet, target, s.nMouseX, s.nMouseY,
                              s.bMouseDown ? Menu_Cursor::kSourceDown : Menu_Cursor::kSourceUp);
}

bool ShowHelp(Game_Session& s, bool shown, bool remap) {
    if (shown == (s.bHelpShown != 0)) return shown;
    s.nHelpRow = shown && remap ? 0 : -1;
    s.nHelpPage = 0;
    s.bHelpWaiting = 0;
    s.sHelpNote.clear();
    if (shown) {
        int how = 1;
        if (!s.bPaused && s.nGameMode == MODE_GAME) {
            // Over play the game stands still as in the pause, and goes on
            // when the controls are hidden.
            SetPaused(s, true);
            how = 2;
        } else if (!s.bPaused && s.pTarget) {
            // Over the main menu its picture stands as it was.
            s.pausedView.Create(nullptr, s.pTarget->Width(), s.pTarget->Height());
            NDX_Surface::CopyRect(s.pTarget, &s.pausedView, 0, 0, {0, 0, s.pTarget->Width(), s.pTarget->Height()});
        }
        s.bHelpShown = how;
        return true;
    }
    const bool resume = s.bHelpShown == 2;
    s.bHelpShown = 0;
    if (resume) {
        SetPaused(s, false);
    } else if (!s.bPaused) {
        // Nothing pressed while it showed counts after, nor its time.
        if (s.pInput) s.pInput->Forget();
        s.timer.Reset();
    }
    return false;
}

namespace {

bool ScopesMeet(Control_Scope a, Control_Scope b) {
    return a == b || a == Control_Scope::Anywhere || b == Control_Scope::Anywhere;
}

// Whether a key or button of the action is bound to another action too,
// where both count.
bool Clashes(const Control_Bindings& b, Action action) {
    for (const Control& other : Controls()) {
        if (other.action == action || !ScopesMeet(other.scope, ControlOf(action).scope)) continue;
        for (int key : b.Keys(action))
            for (int k : b.Keys(other.action))
                if (key == k) return true;
        for (int pad : b.Pads(action))
            for (int p : b.Pads(other.action))
                if (pad == p) return true;
    }
    return false;
}

// Only what a key or button does can be bound anew: the pointer's click
// and Escape (the game's one way out, always there) are left alone.
bool Remappable(const Control& c) { return !*c.mouse && c.action != Action::Quit; }

constexpr unsigned kClash = 0xFF6060, kLit = 0x3A4450;

}  // namespace

std::string PadName(int button) {
    // "A" or "Start" alone would read as the keyboard's; "D-pad left",
    // "Stick left" and "hold Back" (no key is held a second) say whose.
    const std::string name = NDX_Gamepad::ButtonName(button);
    const bool saysSo = name.find("D-pad") != std::string::npos || name.find("Stick") != std::string::npos ||
                        (button & NDX_PAD_HELD_LONG);
    return saysSo ? name : "pad " + name;
}

std::vector<Help_Row> HelpRows(const Game_Session& s, bool remap) {
    std::vector<Help_Row> rows;
    for (const Control& c : Controls()) {
        // The editor's keys are the editor's help (F1 there), a replay's
        // the help of the replay watched.
        if (c.scope == Control_Scope::Editor || c.scope == Control_Scope::Watch) continue;
        if (remap && !Remappable(c)) continue;
        // Every key, then every button, the pad's named as the pad's.
        std::vector<std::string> keys, pads;
        for (int key : s.bindings.Keys(c.action)) keys.push_back(NDX_Input::KeyName(key));
        if (keys.empty() && *c.mouse) keys.push_back(c.mouse);
        for (int pad : s.bindings.Pads(c.action)) pads.push_back(PadName(pad));
        Help_Row row;
        for (size_t i = 0; i < keys.size(); ++i)
            row.names.push_back(keys[i] + (i + 1 < keys.size() ? "," : pads.empty() ? "" : " /"));
        for (size_t i = 0; i < pads.size(); ++i) row.names.push_back(pads[i] + (i + 1 < pads.size() ? "," : ""));
        if (row.names.empty()) row.names.push_back("-");
        for (const std::string& name : row.names) row.keys += (row.keys.empty() ? "" : " ") + name;
        row.does = c.description;
        row.clash = Clashes(s.bindings, c.action);
        row.action = int(c.action);
        rows.push_back(row);
    }
    if (remap) {
        rows.push_back({"defaults", {"defaults"}, "put every key and button back", false, -1});
        rows.push_back({"back", {"back"}, "to the pause menu", false, -1});
    }
    return rows;
}

namespace {

constexpr int kHelpTitleTop = 5, kHelpInset = 6, kHelpGap = 6;

int TextWidth(const std::string& text) {
    int w = 0, h = 0;
    NDX_Surface::MeasureText(text.c_str(), &w, &h);
    return w;
}

// The pieces in lines of at most `width` pixels, a space between two on a
// line: a piece too long for a line of its own goes by its words, a word
// too long by as many letters as fit.
std::vector<std::string> Wrapped(const std::vector<std::string>& pieces, int width) {
    std::vector<std::string> lines;
    std::string line;
    auto place = [&](const std::string& piece) {
        const std::string longer = line.empty() ? piece : line + " " + piece;
        if (TextWidth(longer) <= width) {
            line = longer;
            return true;
        }
        if (!line.empty()) lines.push_back(line);
        line.clear();
        if (TextWidth(piece) > width) return false;
        line = piece;
        return true;
    };
    for (const std::string& piece : pieces) {
        if (place(piece)) continue;
        for (size_t at = 0; at < piece.size();) {
            const size_t space = piece.find(' ', at);
            std::string word = piece.substr(at, space == std::string::npos ? std::string::npos : space - at);
            at = space == std::string::npos ? piece.size() : space + 1;
            if (word.empty() || place(word)) continue;
            // Cut into lines of what fits (a letter at the least).
            while (!word.empty()) {
                size_t n = word.size();
                while (n > 1 && TextWidth(word.substr(0, n)) > width) --n;
                lines.push_back(word.substr(0, n));
                word.erase(0, n);
            }
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// A row's names wrapped so, the lines after the first a letter in (a
// space), so that they read as the same row's.
std::vector<std::string> WrappedKeys(const std::vector<std::string>& names, int width, int letter) {
    std::string head;
    size_t used = 0;
    for (; used < names.size(); ++used) {
        const std::string longer = head.empty() ? names[used] : head + " " + names[used];
        if (TextWidth(longer) > width) break;
        head = longer;
    }
    if (used == 0) return Wrapped(names, width);
    std::vector<std::string> lines{head};
    const std::vector<std::string> rest(names.begin() + long(used), names.end());
    for (const std::string& l : Wrapped(rest, width - letter)) lines.push_back(" " + l);
    return lines;
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    for (size_t at = 0; at <= text.size();) {
        const size_t space = std::min(text.find(' ', at), text.size());
        if (space > at) words.push_back(text.substr(at, space - at));
        at = space + 1;
    }
    return words;
}

}  // namespace

Help_Layout LayOutHelp(const std::vector<Help_Row>& rows, int width, int height) {
    Help_Layout layout;
    const int line = NDX_Font::LineHeight();
    layout.keysLeft = kHelpInset;
    layout.right = width - kHelpInset;
    const int inner = layout.right - layout.keysLeft - kHelpGap;
    int letter = 0, h = 0;
    NDX_Surface::MeasureText("M", &letter, &h);
    letter = std::max(1, letter);
    auto place = [&](const Help_Row& r, int keysWidth, Help_Placed_Row* placed) {
        placed->keyLines = WrappedKeys(r.names, keysWidth, letter);
        placed->doesLines = Wrapped(Words(r.does), layout.right - (layout.keysLeft + keysWidth + kHelpGap));
    };
    // The keys' column never narrower than its widest name (a remapped
    // "Ctrl+Keypad Enter"), the words keeping a third of the room at least;
    // between those, the width that takes the fewest lines in all.
    int widestName = letter;
    for (const Help_Row& r : rows)
        for (const std::string& name : r.names) widestName = std::max(widestName, TextWidth(name));
    const int narrowest = std::min(widestName, inner * 2 / 3), widest = std::max(narrowest, inner * 2 / 3);
    int keysWidth = narrowest, fewest = -1;
    for (int k = narrowest; k <= widest; k += letter) {
        int lines = 0;
        for (const Help_Row& r : rows) {
            Help_Placed_Row placed;
            place(r, k, &placed);
            lines += std::max(1, placed.Lines());
        }
        if (fewest < 0 || lines < fewest) {
            fewest = lines;
            keysWidth = k;
        }
    }
    layout.doesLeft = layout.keysLeft + keysWidth + kHelpGap;
    const int top = kHelpTitleTop + line + 2, bottom = height - 4;
    int page = 0, y = top;
    for (const Help_Row& r : rows) {
        Help_Placed_Row placed;
        place(r, keysWidth, &placed);
        // A row is never split between pages; its last line's letters end
        // inside the frame.
        const int lines = std::max(1, placed.Lines());
        if (y > top && y + (lines - 1) * line + line - 1 > bottom) {
            ++page;
            y = top;
        }
        placed.page = page;
        placed.top = y;
        y += lines * line + 1;
        layout.rows.push_back(placed);
    }
    layout.pages = page + 1;
    return layout;
}

int HelpPage(const Game_Session& s) {
    const bool remap = s.nHelpRow >= 0;
    const int width = s.pTarget ? s.pTarget->Width() : NDX_VIEW_WIDTH;
    const int height = s.pTarget ? s.pTarget->Height() : NDX_VIEW_HEIGHT;
    const Help_Layout layout = LayOutHelp(HelpRows(s, remap), width, height);
    if (remap) return s.nHelpRow < int(layout.rows.size()) ? layout.rows[size_t(s.nHelpRow)].page : 0;
    return std::clamp(s.nHelpPage, 0, layout.pages - 1);
}

bool TurnHelpPage(Game_Session& s, int delta) {
    if (!s.bHelpShown || s.nHelpRow >= 0) return false;
    const int width = s.pTarget ? s.pTarget->Width() : NDX_VIEW_WIDTH;
    const int height = s.pTarget ? s.pTarget->Height() : NDX_VIEW_HEIGHT;
    const int pages = LayOutHelp(HelpRows(s), width, height).pages;
    if (pages < 2) return false;
    s.nHelpPage = ((HelpPage(s) + delta) % pages + pages) % pages;
    return true;
}

void DrawHelp(const Game_Session& s, NDX_Surface* target) {
    if (!target) return;
    const bool remap = s.nHelpRow >= 0;
    const int w = target->Width(), h = target->Height();
    for (int y = 2; y < h - 2; ++y)
        for (int x = 2; x < w - 2; ++x)
            target->SetPixel(x, y, (y == 2 || y == h - 3 || x == 2 || x == w - 3) ? kRule : kPanel);
    const int line = NDX_Font::LineHeight();
    const std::vector<Help_Row> rows = HelpRows(s, remap);
    const Help_Layout layout = LayOutHelp(rows, w, h);
    const int page = HelpPage(s);
    bool clash = false;
    for (const Help_Row& r : rows) clash |= r.clash;
    // The page's number where there are more, and (on F1's) the key that
    // turns them.
    const std::string pageText =
        layout.pages > 1 ? std::to_string(page + 1) + "/" + std::to_string(layout.pages) : std::string();
    std::string title = "CONTROLS - any key or button: back";
    if (layout.pages > 1) {
        const std::vector<int>& down = s.bindings.Keys(Action::MenuDown);
        const std::string more = down.empty() ? std::string("Down") : NDX_Input::KeyName(down[0]);
        title = "CONTROLS " + pageText + " - " + more + ": more, other keys: back";
    }
    if (remap) title = s.bHelpWaiting ? "press the new key or button (Escape: keep)" : "Return: change  P: back";
    if (remap && !s.bHelpWaiting && clash) title += "  red: clash";
    if (remap && !s.bHelpWaiting && !s.sHelpNote.empty()) title = s.sHelpNote;
    if (remap && !s.bHelpWaiting && s.sHelpNote.empty() && layout.pages > 1) title += "  " + pageText;
    DrawCentred(target, kHelpTitleTop, s.bHelpWaiting ? kKeys : kWhite, title);
    for (size_t i = 0; i < rows.size(); ++i) {
        const Help_Placed_Row& placed = layout.rows[i];
        if (placed.page != page) continue;
        const Help_Row& r = rows[i];
        const int lines = std::max(1, placed.Lines());
        if (remap && int(i) == s.nHelpRow)
            for (int ly = placed.top - 1; ly < placed.top + lines * line; ++ly)
                for (int x = 4; x < w - 4; ++x) target->SetPixel(x, ly, kLit);
        for (size_t k = 0; k < placed.keyLines.size(); ++k)
            target->DrawText(layout.keysLeft, placed.top + int(k) * line, r.clash ? kClash : kKeys, "%s",
                             placed.keyLines[k].c_str());
        for (size_t k = 0; k < placed.doesLines.size(); ++k)
            target->DrawText(layout.doesLeft, placed.top + int(k) * line, kWhite, "%s", placed.doesLines[k].c_str());
    }
}

namespace {

// The row's action, or -1 for "defaults" and "back".
int RowAction(const Game_Session& s) {
    const std::vector<Help_Row> rows = HelpRows(s, true);
    return s.nHelpRow >= 0 && s.nHelpRow < int(rows.size()) ? rows[size_t(s.nHelpRow)].action : -1;
}

void PickRow(Game_Session& s) {
    const int count = int(HelpRows(s, true).size());
    if (RowAction(s) >= 0) {
        s.bHelpWaiting = 1;
    } else if (s.nHelpRow == count - 2) {
        s.bindings = Control_Bindings();
    } else {
        ShowHelp(s, false);
    }
}

void MoveRow(Game_Session& s, int delta) {
    const int count = int(HelpRows(s, true).size());
    s.nHelpRow = ((s.nHelpRow + delta) % count + count) % count;
}

}  // namespace

namespace {

// A key (or a pad button) just bound to `a` leaves every other action where
// both count, so no key does two things; one left with none of its own
// takes what `a` had, so nothing (walking above all) is left without a way.
// Returns what is said on the screen about it.
std::string TakeFromOthers(Control_Bindings& b, Action a, int code, bool pad, const std::vector<int>& had) {
    std::string note;
    for (const Control& other : Controls()) {
        if (other.action == a || !ScopesMeet(other.scope, ControlOf(a).scope)) continue;
        std::vector<int> codes = pad ? b.Pads(other.action) : b.Keys(other.action);
        const auto at = std::find(codes.begin(), codes.end(), code);
        if (at == codes.end()) continue;
        codes.erase(at);
        std::string gets;
        if (codes.empty()) {
            for (int old : had)
                if (old != code) codes.push_back(old);
            for (int old : codes) gets += (gets.empty() ? "" : ", ") + (pad ? PadName(old) : NDX_Input::KeyName(old));
        }
        if (pad)
            b.Set(other.action, b.Keys(other.action), codes);
        else
            b.Set(other.action, codes, b.Pads(other.action));
        const std::string name = pad ? PadName(code) : NDX_Input::KeyName(code);
        note = name + " taken from " + other.description + (gets.empty() ? "" : ", which gets " + gets);
    }
    return note;
}

}  // namespace

bool RemapKey(Game_Session& s, int key) {
    if ((key & ~NDX_VK_MODIFIERS) == NDX_VK_ESCAPE) {
        // Escape ends the game everywhere but here: a wait for a key is
        // left as it was.
        if (!s.bHelpWaiting) return false;
        s.bHelpWaiting = 0;
        s.sHelpNote = "kept as it was";
        return true;
    }
    if (s.bHelpWaiting) {
        const Action a = Action(RowAction(s));
        const std::vector<int> had = s.bindings.Keys(a);
        const int bound = BindableKey(a, key);
        s.bindings.Set(a, {bound}, s.bindings.Pads(a));
        s.sHelpNote = TakeFromOthers(s.bindings, a, bound, false, had);
        s.bHelpWaiting = 0;
        return true;
    }
    s.sHelpNote.clear();
    const std::optional<Action> action = s.bindings.ForKey(key, Control_Scope::Menu);
    if (!action) return true;
    switch (*action) {
        case Action::MenuUp: MoveRow(s, -1); return true;
        case Action::MenuDown: MoveRow(s, 1); return true;
        case Action::Confirm: PickRow(s); return true;
        case Action::Pause:
        case Action::Help: ShowHelp(s, false); return true;
        // What works in every mode goes on working (the sound, the music,
        // the log, fullscreen); the rest means nothing here.
        default: return !RunsInEveryMode(*action);
    }
}

bool RemapPadButton(Game_Session& s, int button) {
    if (s.bHelpWaiting) {
        if (button & NDX_PAD_HELD_LONG) return true;
        const Action a = Action(RowAction(s));
        const std::vector<int> had = s.bindings.Pads(a);
        s.bindings.Set(a, s.bindings.Keys(a), {button});
        s.sHelpNote = TakeFromOthers(s.bindings, a, button, true, had);
        s.bHelpWaiting = 0;
        return true;
    }
    s.sHelpNote.clear();
    const std::optional<Action> action = s.bindings.ForPadButton(button, Control_Scope::Menu);
    if (!action) return button == NDX_PAD_B ? (ShowHelp(s, false), true) : true;
    switch (*action) {
        case Action::MenuUp: MoveRow(s, -1); return true;
        case Action::MenuDown: MoveRow(s, 1); return true;
        case Action::Confirm: PickRow(s); return true;
        case Action::Pause: ShowHelp(s, false); return true;
        default: return !RunsInEveryMode(*action);
    }
}

// The page's ways into the game: a read-only view of it, so that the page's
// tests read where the game is without looking at pixels; the actions of the
// on-screen controls; and the settings and the progress, which the page keeps
// in the browser's storage (a page is closed, never quit, so the game's own saving
// at its end seldom comes). Only built into the browser version.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "app.h"
#include "controls.h"
#include "game_control.h"
#include "game_session.h"
#include "main_window.h"
#include "menu.h"
#include "pause_menu.h"
#include "ndx_input.h"
#include "settings.h"
#include "settings_table.h"
#include "player.h"
#include "progress.h"

namespace {
std::string g_text;

void AppendEscaped(std::string& out, const std::string& text) {
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out += c;
    }
    out += '"';
}
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* mirkvault_state() {
    static Game_Session none;
    const Game_Session& g = Form1 && Form1->pGame ? *Form1->pGame : none;
    const Game_Control* pGameControl = g.pGameControl;
    const GO_Player* pPlayer = g.pPlayer;
    char numbers[256];
    std::snprintf(numbers, sizeof numbers,
                  "{\"frames\":%ld,\"running\":%d,\"paused\":%d,\"mode\":%d,\"level\":%d,\"lives\":%d,\"score\":%d,\"keysTaken\":%d,\"keys\":%d,"
                  "\"continueAt\":%d,\"player\":%s",
                  Form1 ? Form1->Frames() : 0L, g.bRunning, g.bPaused, g.nGameMode, g.nLevel, g.nLives, g.nScore, pGameControl ? pGameControl->nKeysTaken : 0,
                  pGameControl ? pGameControl->nKeys : 0, g.bKeepProgress && g.progress.CanContinue() ? g.progress.nFurthestLevel : 0,
                  pPlayer ? "" : "null");
    g_text = numbers;
    if (pPlayer) {
        std::snprintf(numbers, sizeof numbers, "{\"x\":%.3f,\"y\":%.3f}", pPlayer->x, pPlayer->y);
        g_text += numbers;
    }
    g_text += ",\"status\":";
    AppendEscaped(g_text, pGameControl ? pGameControl->StatusText : std::string());
    // The actions held at the last frame's reading, by name.
    g_text += ",\"held\":[";
    bool first = true;
    for (const Control& c : Controls()) {
        if (c.read != Control_Read::Held || !Held(g.bindings, g.pInput, c.action)) continue;
        if (!first) g_text += ',';
        first = false;
        AppendEscaped(g_text, c.name);
    }
    g_text += ']';
    // The menu the keys walk now (the main menu, the pause menu): its lit
    // entry and how many it has; null in play, under the controls' list and
    // in the editor. The page lets Tab leave the game past the last entry.
    int focus = -1, count = 0;
    if (Form1 && !Form1->pMode && !g.bHelpShown) {
        if (g.bPaused) {
            focus = g.nPauseFocus;
            count = PAUSE_ENTRY_COUNT;
        } else if (g.nGameMode == MODE_MENU) {
            focus = g.nMenuFocus;
            count = MenuEntryCount(g);
        }
    }
    if (count > 0) {
        std::snprintf(numbers, sizeof numbers, ",\"menu\":{\"focus\":%d,\"count\":%d}", focus, count);
        g_text += numbers;
    } else {
        g_text += ",\"menu\":null";
    }
    // Whether a mode has the window (the editor, a replay watched).
    g_text += Form1 && Form1->pMode ? ",\"windowMode\":1" : ",\"windowMode\":0";
    g_text += '}';
    return g_text.c_str();
}
// Where the game reads its settings: the page writes the kept ones there
// before the game starts.
extern "C" EMSCRIPTEN_KEEPALIVE const char* mirkvault_settings_file() {
    static std::string file;
    file = SettingsFile();
    return file.c_str();
}

// The settings the page keeps (the rows of the table that say so; the
// window's size and fullscreen belong to the page), as the settings file
// says them; empty before the window is open.
extern "C" EMSCRIPTEN_KEEPALIVE const char* mirkvault_settings() {
    static std::string text;
    text.clear();
    if (Form1 && Form1->window.IsOpen()) {
        Settings now = Form1->settings;
        // The strip's own state: the settings take it from the window only
        // as the game ends, which a page seldom sees.
        now.logShown = Form1->window.StripShown();
        text = FormatSettings(KeptInPage(now));
    }
    return text.c_str();
}

// Where the game keeps the player's progress (beside the settings): the page
// writes the kept copy there before the game starts.
extern "C" EMSCRIPTEN_KEEPALIVE const char* mirkvault_progress_file() {
    static std::string file;
    file = ProgressFile();
    return file.c_str();
}

// The progress as its file says it; empty before the game has any, so a page
// never stores a blank over a kept copy it could not read.
extern "C" EMSCRIPTEN_KEEPALIVE const char* mirkvault_progress() {
    static std::string text;
    text.clear();
    if (Form1 && Form1->pGame && Form1->pGame->progress != Game_Progress()) text = FormatProgress(Form1->pGame->progress);
    return text.c_str();
}

// An on-screen control held (down 1) or let go (0), by its action's name in
// the table of controls ("walk_right"): it holds the action's first key
// that needs no Alt, so the game gets it exactly as from the keyboard.
// Returns 0 for a name no action has, or an action without such a key.
extern "C" EMSCRIPTEN_KEEPALIVE int mirkvault_action(const char* name, int down) {
    const Control* control = name ? ControlByName(name) : nullptr;
    if (!control || !Form1 || !Form1->pGame) return 0;
    for (int key : Form1->pGame->bindings.Keys(control->action))
        if (!(key & NDX_VK_ALT) && NDX_Input::HoldKey(key, down != 0)) return 1;
    return 0;
}
#endif

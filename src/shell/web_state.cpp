// A read-only view of the game for the page: its tests read where the game is
// without looking at pixels. Only built into the browser version.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "app.h"
#include "game_control.h"
#include "game_session.h"
#include "main_window.h"
#include "player.h"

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
                  "{\"frames\":%ld,\"running\":%d,\"mode\":%d,\"level\":%d,\"lives\":%d,\"score\":%d,\"keysTaken\":%d,\"keys\":%d,"
                  "\"player\":%s",
                  Form1 ? Form1->Frames() : 0L, g.bRunning, g.nGameMode, g.nLevel, g.nLives, g.nScore, pGameControl ? pGameControl->nKeysTaken : 0,
                  pGameControl ? pGameControl->nKeys : 0, pPlayer ? "" : "null");
    g_text = numbers;
    if (pPlayer) {
        std::snprintf(numbers, sizeof numbers, "{\"x\":%.3f,\"y\":%.3f}", pPlayer->x, pPlayer->y);
        g_text += numbers;
    }
    g_text += ",\"status\":";
    AppendEscaped(g_text, pGameControl ? pGameControl->StatusText : std::string());
    g_text += '}';
    return g_text.c_str();
}
#endif

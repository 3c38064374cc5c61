#include "game_control.h"

#include <algorithm>
#include <cstdio>

#include "game_object.h"
#include "media_globals.h"
#include "menu.h"
#include "ndx_dialog.h"
#include "object_kinds.h"
#include "player.h"

namespace {

constexpr double kBlinksPerSecond = 4;
// Dark edge round the texts drawn over the map, so they read over any tile.
constexpr unsigned kTextOutline = 0x0C0A10;

}  // namespace

Object_List* Game_Session::Objects() { return pGameControl; }

void Game_Session::KillPlayer() {
    PlaySound(pWav3);
    --nLives;
    fPauseTime = DEATH_PAUSE;
    bDeathBlink = true;
}

void Game_Session::LevelDone() {
    ++nLevel;
    fPauseTime = LEVEL_DONE_PAUSE;
    PlaySound(pWav6);
}

void Game_Session::UpdateStatus() {
    if (pGameControl) ::UpdateStatus(*this, pGameControl);
}

// Shown at the death, then half of every blink hidden.
bool Game_Session::PlayerBlinkedOut() const {
    return bDeathBlink && fPauseTime > 0 && int(fPauseTime * kBlinksPerSecond * 2) % 2 == 1;
}

void Game_Session::Log(const std::string& text) {
    std::string line = std::to_string(nLogLine) + "  " + text;
    ++nLogLine;
    if (pLogListener) pLogListener(line);
}

Game_Session::~Game_Session() {
    FreeGame(*this);
    FreeMenu(*this);
}

namespace {

void LevelFailed(Game_Session& s) {
    ShowMessage("Level initialisation failed, exiting.");
    RequestMainWindowClose(s);
}

// The object for a record's type code, or null for codes without one. Of
// several players only the first is made; every key counts.
Game_Object* MakeObject(Game_Session& s, int type) {
    const ObjectKind* kind = FindObjectKind(type);
    if (!kind || !kind->make) return nullptr;
    if (type == OBJ_PLAYER) {
        if (s.pPlayer) return nullptr;
        s.pPlayer = static_cast<GO_Player*>(kind->make());
        return s.pPlayer;
    }
    if (type == OBJ_KEY) ++s.pGameControl->nKeys;
    return kind->make();
}

}  // namespace

std::string LevelFileName(const Game_Session& s, int level) {
    if (s.bLevelTest) return s.sLevelTestPath;
    if (!s.levelPack.empty())
        return level >= FIRST_LEVEL && size_t(level) <= s.levelPack.size() ? s.levelPack[size_t(level - 1)] : std::string();
    char name[64];
    std::snprintf(name, sizeof name, "levels/level%d.lev", level);
    return name;
}

int LastLevel(const Game_Session& s) { return s.levelPack.empty() ? LAST_LEVEL : int(s.levelPack.size()); }

void ResetGame(Game_Session& s) {
    FreeGame(s);
    FreeMenu(s);
    // The log's numbering runs on for the session's whole life.
    const int logLine = s.nLogLine;
    s.State() = Game_State();
    s.nLogLine = logLine;
    s.bLevelTest = 0;
    s.sLevelTestPath.clear();
    s.levelPack.clear();
    s.nMouseX = s.nMouseY = 0;
}

void RequestMainWindowClose(Game_Session& s) {
    s.bCloseRequested = 1;
    s.bRunning = 0;
}

void MakeGameControl(Game_Session& s) {
    s.pGameControl = new Game_Control;
    s.pGameControl->StatusSurface.Create(nullptr, STATUS_WIDTH, STATUS_HEIGHT);
}

int NewGame(Game_Session& s) {
    // Whatever the last game left listed goes with its list.
    FreeGame(s);
    MakeGameControl(s);
    s.fGameOverTime = s.fBannerTime = s.fPauseTime = 0;
    s.bDeathBlink = false;
    s.nLevel = FIRST_LEVEL;
    s.nLives = START_LIVES;
    s.nScore = 0;
    if (!LoadLevel(s, s.nLevel)) LevelFailed(s);
    s.fBannerTime = BANNER_TIME;
    s.nGameMode = MODE_GAME;
    return 1;
}

int GiveUp(Game_Session& s) {
    if (s.nGameMode != MODE_GAME || !s.pGameControl || !s.pPlayer) return 0;
    if (s.fGameOverTime != 0 || s.fBannerTime != 0 || s.fPauseTime != 0) return 0;
    s.KillPlayer();
    return 1;
}

int LoadLevel(Game_Session& s, int level) {
    Game_Control* list = s.pGameControl;
    ClearObjects(list);
    s.pPlayer = nullptr;
    s.pLevel = nullptr;
    list->nKeys = list->nKeysTaken = 0;

    const std::string file = LevelFileName(s, level);
    auto* levelObject = new GO_Level(file.c_str());
    levelObject->world = &s;
    s.pLevel = levelObject;
    if (!levelObject->level.loaded) {
        ShowMessage("Level file " + file + " not loaded!");
        // Never listed and never used again.
        s.pLevel = nullptr;
        delete levelObject;
        return 0;
    }
    list->Add(levelObject);

    const CLevel& map = levelObject->level;
    for (int i = 0; i < map.objectCount; ++i) {
        const LevelObjectRecord& record = map.objects[size_t(i)];
        Game_Object* object = MakeObject(s, record.type);
        if (!object) continue;
        object->world = &s;
        object->Place(&record);
        list->Add(object);
    }
    if (!s.pPlayer) {
        NDX_MessageBox(MainWindowHandle(), "Object Player not found in this level", "Level error");
        return 0;
    }
    if (list->nKeys == 0) {
        NDX_MessageBox(MainWindowHandle(), "Not found keys in this level.", "Level error");
        return 0;
    }
    UpdateStatus(s, list);
    return 1;
}

void GameUpdate(Game_Session& s, double dt) {
    if (s.fGameOverTime != 0) {
        s.fGameOverTime -= dt;
        // A countdown that lands on exactly 0 has run out as well; otherwise
        // it would stop counting with the game neither over nor going on.
        if (s.fGameOverTime > 0) return;
        MenuInit(s);
    } else if (s.fBannerTime != 0) {
        s.fBannerTime -= dt;
        if (s.fBannerTime < 0) s.fBannerTime = 0;
    } else if (s.fPauseTime != 0) {
        s.fPauseTime -= dt;
        s.pGameControl->UpdateAll(dt);
        if (s.fPauseTime > 0) return;
        s.fPauseTime = 0;
        s.bDeathBlink = false;
        if (s.nLives < 0) {
            s.fGameOverTime = GAME_OVER_TIME;
            s.PlaySound(pWav4);
        } else {
            s.fBannerTime = BANNER_TIME;
            if (s.nLevel > LastLevel(s))
                EndGame(s);
            else if (!LoadLevel(s, s.nLevel))
                LevelFailed(s);
        }
    } else {
        s.pGameControl->UpdateAll(dt);
        CheckObjects(s.pGameControl);
    }
}

bool MapCoversView(const Game_Session& s) {
    // The level is listed first, so its map is drawn before anything else,
    // and its picture fills the whole view, black cells included.
    return s.pGameControl && s.pLevel && s.pGameControl->Count() > 0 && s.pGameControl->At(0) == s.pLevel;
}

void GameDraw(Game_Session& s) {
    if (!s.pGameControl || !s.pTarget) return;
    s.pGameControl->DrawAll();
    DrawStatus(s);
    NDX_Surface* back = s.pTarget;
    if (s.fGameOverTime != 0) back->DrawTextOutlined(BANNER_X, BANNER_Y, TEXT_COLOR, kTextOutline, "G A M E  O V E R");
    if (s.fBannerTime != 0) {
        back->DrawTextOutlined(BANNER_X, BANNER_Y, TEXT_COLOR, kTextOutline, "LEVEL %d", s.nLevel);
        DrawLevelTitle(s, *back);
    }
}

void DrawLevelTitle(const Game_Session& s, NDX_Surface& target) {
    if (!s.pLevel || s.pLevel->level.title.empty()) return;
    const std::string& title = s.pLevel->level.title;
    char banner[32];
    std::snprintf(banner, sizeof banner, "LEVEL %d", s.nLevel);
    int bannerWidth = 0, bannerHeight = 0, width = 0, height = 0;
    NDX_Surface::MeasureText(banner, &bannerWidth, &bannerHeight);
    NDX_Surface::MeasureText(title.c_str(), &width, &height);
    // Centred under the banner's words, kept on the view while it fits.
    int x = BANNER_X + bannerWidth / 2 - width / 2;
    x = std::max(2, std::min(x, 320 - 2 - width));
    target.DrawTextOutlined(x, BANNER_Y + bannerHeight + 4, TITLE_COLOR, kTextOutline, "%s", title.c_str());
}

void CheckObjects(Game_Control* list) {
    for (int i = 0; i < list->Count(); ++i) static_cast<Game_Object*>(list->At(i))->Check();
}

void UpdateStatus(const Game_Session& s, Game_Control* list) {
    char text[128];
    std::snprintf(text, sizeof text, "score:%d   level:%d  lives:%d  keys:%d/%d", s.nScore, s.nLevel, s.nLives,
                  list->nKeysTaken, list->nKeys);
    // The text is rendered only when it changes; every frame just copies it.
    if (list->StatusText == text && list->StatusSurface.Valid()) return;
    list->StatusText = text;
    list->StatusSurface.Fill(0);
    // A pixel in from the left and centred in the surface's height; the outline
    // stays inside the surface.
    list->StatusSurface.DrawTextOutlined(1, 3, TEXT_COLOR, kTextOutline, "%s", text);
}

void DrawStatus(Game_Session& s) {
    NDX_Surface::CopyRect(&s.pGameControl->StatusSurface, s.pTarget, STATUS_X, STATUS_Y,
                          {0, 0, STATUS_WIDTH, STATUS_HEIGHT});
}

void ClearObjects(Game_Control* list) { list->DestroyAll(); }

void FreeGame(Game_Session& s) {
    if (s.pGameControl) {
        ClearObjects(s.pGameControl);
        delete s.pGameControl;
        s.pGameControl = nullptr;
    }
    s.pLevel = nullptr;
    s.pPlayer = nullptr;
}

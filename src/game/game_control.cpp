#include "game_control.h"

#include <algorithm>
#include <cstdio>

#include "game_object.h"
#include "game_random.h"
#include "media_globals.h"
#include "menu.h"
#include "ndx_dialog.h"
#include "object_kinds.h"
#include "player.h"

int nGameMode = MODE_NONE;
int bRunning = 0;
int bLevelTest = 0;
std::string sLevelTestPath;
int bCloseRequested = 0;
int nMouseX = 0;
int nMouseY = 0;

Game_Control* pGameControl = nullptr;
int nLevel = FIRST_LEVEL;
int nLives = START_LIVES;
int nScore = 0;
double fGameOverTime = 0;
double fBannerTime = 0;
double fPauseTime = 0;

namespace {

void Play(NDX_Sample* sample) {
    if (sample) sample->Play(0);
}

// Drawing only: set while the pause after a death runs, so the player's picture
// blinks; no rule reads it.
bool g_dying = false;
constexpr double kBlinksPerSecond = 4;
// Dark edge round the texts drawn over the map, so they read over any tile.
constexpr unsigned kTextOutline = 0x0C0A10;

// What the objects ask of game control.
class Control_Events : public Game_Events {
public:
    Object_List* Objects() override { return pGameControl; }

    void KillPlayer() override {
        Play(pWav3);
        --nLives;
        fPauseTime = DEATH_PAUSE;
        g_dying = true;
    }

    void LevelDone() override {
        ++nLevel;
        fPauseTime = LEVEL_DONE_PAUSE;
        Play(pWav6);
    }

    void UpdateStatus() override {
        if (pGameControl) ::UpdateStatus(pGameControl);
    }

    bool PlayerFrozen() const override { return fPauseTime != 0; }

    // Shown at the death, then half of every blink hidden.
    bool PlayerBlinkedOut() const override {
        return g_dying && fPauseTime > 0 && int(fPauseTime * kBlinksPerSecond * 2) % 2 == 1;
    }
};

Control_Events g_events;

}  // namespace

bool DeathBlinkRunning() { return g_dying; }
void SetDeathBlinkRunning(bool running) { g_dying = running; }

namespace {

void LevelFailed() {
    ShowMessage("Level initialisation failed, exiting.");
    RequestMainWindowClose();
}

// The object for a record's type code, or null for codes without one. Of
// several players only the first is made; every key counts.
Game_Object* MakeObject(int type, Game_Control* list) {
    const ObjectKind* kind = FindObjectKind(type);
    if (!kind || !kind->make) return nullptr;
    if (type == OBJ_PLAYER) {
        if (pPlayer) return nullptr;
        pPlayer = static_cast<GO_Player*>(kind->make());
        return pPlayer;
    }
    if (type == OBJ_KEY) ++list->nKeys;
    return kind->make();
}

}  // namespace

std::string LevelFileName(int level) {
    if (bLevelTest) return sLevelTestPath;
    char name[64];
    std::snprintf(name, sizeof name, "levels/level%d.lev", level);
    return name;
}

void ResetGame() {
    FreeGame();
    FreeMenu();
    nGameMode = MODE_NONE;
    bRunning = 0;
    bLevelTest = 0;
    sLevelTestPath.clear();
    bCloseRequested = 0;
    nMouseX = nMouseY = 0;
    nLevel = FIRST_LEVEL;
    nLives = START_LIVES;
    nScore = 0;
    fGameOverTime = fBannerTime = fPauseTime = 0;
    g_dying = false;
    SetGameRandomState(GAME_RANDOM_START);
    pGameEvents = &g_events;
}

void RequestMainWindowClose() {
    bCloseRequested = 1;
    bRunning = 0;
}

int NewGame() {
    // Whatever the last game left listed goes with its list.
    FreeGame();
    pGameEvents = &g_events;
    pGameControl = new Game_Control;
    pGameControl->StatusSurface.Create(pScreen, STATUS_WIDTH, STATUS_HEIGHT);
    fGameOverTime = fBannerTime = fPauseTime = 0;
    g_dying = false;
    nLevel = FIRST_LEVEL;
    nLives = START_LIVES;
    nScore = 0;
    if (!LoadLevel(pGameControl, nLevel)) LevelFailed();
    fBannerTime = BANNER_TIME;
    nGameMode = MODE_GAME;
    return 1;
}

int GiveUp() {
    if (nGameMode != MODE_GAME || !pGameControl || !pPlayer) return 0;
    if (fGameOverTime != 0 || fBannerTime != 0 || fPauseTime != 0) return 0;
    KillPlayer();
    return 1;
}

int LoadLevel(Game_Control* list, int level) {
    ClearObjects(list);
    pPlayer = nullptr;
    pLevel = nullptr;
    list->nKeys = list->nKeysTaken = 0;

    const std::string file = LevelFileName(level);
    auto* levelObject = new GO_Level(file.c_str());
    pLevel = levelObject;
    if (!levelObject->level.loaded) {
        ShowMessage("Level file " + file + " not loaded!");
        // Never listed and never used again.
        pLevel = nullptr;
        delete levelObject;
        return 0;
    }
    list->Add(levelObject);

    const CLevel& map = levelObject->level;
    for (int i = 0; i < map.objectCount; ++i) {
        const LevelObjectRecord& record = map.objects[size_t(i)];
        Game_Object* object = MakeObject(record.type, list);
        if (!object) continue;
        object->Place(&record);
        list->Add(object);
    }
    if (!pPlayer) {
        NDX_MessageBox(MainWindowHandle(), "Object Player not found in this level", "Level error");
        return 0;
    }
    if (list->nKeys == 0) {
        NDX_MessageBox(MainWindowHandle(), "Not found keys in this level.", "Level error");
        return 0;
    }
    UpdateStatus(list);
    return 1;
}

void GameUpdate(double dt) {
    if (fGameOverTime != 0) {
        fGameOverTime -= dt;
        // A countdown that lands on exactly 0 has run out as well; otherwise
        // it would stop counting with the game neither over nor going on.
        if (fGameOverTime > 0) return;
        MenuInit();
    } else if (fBannerTime != 0) {
        fBannerTime -= dt;
        if (fBannerTime < 0) fBannerTime = 0;
    } else if (fPauseTime != 0) {
        fPauseTime -= dt;
        pGameControl->UpdateAll(dt);
        if (fPauseTime > 0) return;
        fPauseTime = 0;
        g_dying = false;
        if (nLives < 0) {
            fGameOverTime = GAME_OVER_TIME;
            Play(pWav4);
        } else {
            fBannerTime = BANNER_TIME;
            if (nLevel > LAST_LEVEL)
                EndGame();
            else if (!LoadLevel(pGameControl, nLevel))
                LevelFailed();
        }
    } else {
        pGameControl->UpdateAll(dt);
        CheckObjects(pGameControl);
    }
}

bool MapCoversView() {
    // The level is listed first, so its map is drawn before anything else,
    // and its picture fills the whole view, black cells included.
    return pGameControl && pLevel && pGameControl->Count() > 0 && pGameControl->At(0) == pLevel;
}

void GameDraw() {
    if (!pGameControl) return;
    pGameControl->DrawAll();
    DrawStatus(pGameControl);
    NDX_Surface* back = pScreen->GetBack();
    if (fGameOverTime != 0) back->DrawTextOutlined(BANNER_X, BANNER_Y, TEXT_COLOR, kTextOutline, "G A M E  O V E R");
    if (fBannerTime != 0) {
        back->DrawTextOutlined(BANNER_X, BANNER_Y, TEXT_COLOR, kTextOutline, "LEVEL %d", nLevel);
        DrawLevelTitle(*back);
    }
}

void DrawLevelTitle(NDX_Surface& target) {
    if (!pLevel || pLevel->level.title.empty()) return;
    const std::string& title = pLevel->level.title;
    char banner[32];
    std::snprintf(banner, sizeof banner, "LEVEL %d", nLevel);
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

void UpdateStatus(Game_Control* list) {
    char text[128];
    std::snprintf(text, sizeof text, "score:%d   level:%d  lives:%d  keys:%d/%d", nScore, nLevel, nLives,
                  list->nKeysTaken, list->nKeys);
    // The text is rendered only when it changes; every frame just copies it.
    if (list->StatusText == text && list->StatusSurface.Valid()) return;
    list->StatusText = text;
    list->StatusSurface.Fill(0);
    // A pixel in from the left and centred in the surface's height; the outline
    // stays inside the surface.
    list->StatusSurface.DrawTextOutlined(1, 3, TEXT_COLOR, kTextOutline, "%s", text);
}

void DrawStatus(Game_Control* list) {
    NDX_Surface::CopyRect(&list->StatusSurface, pScreen->GetBack(), STATUS_X, STATUS_Y,
                          {0, 0, STATUS_WIDTH, STATUS_HEIGHT});
}

void ClearObjects(Game_Control* list) { list->DestroyAll(); }

void FreeGame() {
    if (pGameControl) {
        ClearObjects(pGameControl);
        delete pGameControl;
        pGameControl = nullptr;
    }
    pLevel = nullptr;
    pPlayer = nullptr;
}

#include "game_control.h"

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

// What the objects ask of game control.
class Control_Events : public Game_Events {
public:
    Object_List* Objects() override { return pGameControl; }

    void KillPlayer() override {
        Play(pWav3);
        --nLives;
        fPauseTime = DEATH_PAUSE;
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
};

Control_Events g_events;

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
    nLevel = FIRST_LEVEL;
    nLives = START_LIVES;
    nScore = 0;
    if (!LoadLevel(pGameControl, nLevel)) LevelFailed();
    fBannerTime = BANNER_TIME;
    nGameMode = MODE_GAME;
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

void GameDraw() {
    if (!pGameControl) return;
    pGameControl->DrawAll();
    DrawStatus(pGameControl);
    NDX_Surface* back = pScreen->GetBack();
    if (fGameOverTime != 0) back->DrawText(BANNER_X, BANNER_Y, TEXT_COLOR, "G A M E  O V E R");
    if (fBannerTime != 0) back->DrawText(BANNER_X, BANNER_Y, TEXT_COLOR, "LEVEL %d", nLevel);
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
    list->StatusSurface.DrawText(0, 0, TEXT_COLOR, "%s", text);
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

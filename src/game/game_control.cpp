#include "game_control.h"

#include <cstdio>

#include "app.h"
#include "enemy.h"
#include "game_object.h"
#include "drips.h"
#include "key.h"
#include "lift.h"
#include "media_globals.h"
#include "menu.h"
#include "ndx_dialog.h"
#include "player.h"

Game_Control* pGameControl = nullptr;
GO_Level* pLevel = nullptr;
GO_Player* pPlayer = nullptr;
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

void LevelFailed() {
    ShowMessage("Level initialisation failed, exiting.");
    RequestMainWindowClose();
}

// The object for a record's type code, or null for codes without one.
Game_Object* MakeObject(int type, Game_Control* list) {
    switch (type) {
        case OBJ_PLAYER:
            if (pPlayer) return nullptr;
            pPlayer = new GO_Player;
            return pPlayer;
        case OBJ_ENEMY: return new GO_Enemy1;
        case OBJ_DRIP_EMITTER: return new GO_Kaplya_Emiter;
        case OBJ_LIFT: return new GO_Lift;
        case OBJ_LIFT_TARGET: return new GO_Lift_Target;
        case OBJ_KEY: ++list->nKeys; return new GO_Key;
        default: return nullptr;
    }
}

}  // namespace

std::string LevelFileName(int level) {
    if (bLevelTest) return sLevelTestPath;
    char name[64];
    std::snprintf(name, sizeof name, "levels/level%d.lev", level);
    return name;
}

int NewGame() {
    if (pGameControl) {
        // Whatever the last game left listed goes with its list.
        ClearObjects(pGameControl);
        delete pGameControl;
    }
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

void KillPlayer() {
    Play(pWav3);
    --nLives;
    fPauseTime = DEATH_PAUSE;
}

void LevelDone() {
    ++nLevel;
    fPauseTime = LEVEL_DONE_PAUSE;
    Play(pWav6);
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

void ClearObjects(Game_Control* list) {
    while (list->Count() > 0) {
        NDX_Sprite* first = list->At(0);
        list->Remove(first);
        delete first;
    }
}

void FreeGame() {
    if (pGameControl) {
        ClearObjects(pGameControl);
        delete pGameControl;
        pGameControl = nullptr;
    }
    pLevel = nullptr;
    pPlayer = nullptr;
}

#include "key.h"

#include "collision.h"
#include "game_control.h"
#include "media_globals.h"
#include "player.h"

GO_Key::GO_Key() {
    width = 5;
    height = 8;
    frames.AddFrames(pArtSheet, 3, 100, 5, 8, 1, 1);
}

void GO_Key::Check() {
    if (!TouchesPlayer(this, pPlayer)) return;
    Game_Control* list = pGameControl;
    list->Remove(this);
    delete this;
    ++list->nKeysTaken;
    UpdateStatus(list);
    // The last key is heard through the level-done sound instead.
    if (list->nKeysTaken == list->nKeys)
        LevelDone();
    else if (pWav2)
        pWav2->Play(0);
}

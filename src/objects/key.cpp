#include "key.h"

#include "collision.h"
#include "drawn_pictures.h"
#include "media_globals.h"
#include "player.h"
#include "world.h"
#include "search_key.h"

GO_Key::GO_Key() {
    TakeKind("key");
}

void GO_Key::Check() {
    Game_World* w = world;
    if (!w || !TouchesPlayer(this, w->pPlayer)) return;
    Object_List* list = w->Objects();
    if (!list) return;
    // Drawing only: the sparkle stays where the key was.
    w->effects.Add(DrawnPicture::KeySparkle, Trunc(double(x) + width / 2.0), Trunc(double(y) + height / 2.0));
    list->Destroy(this);
    ++list->nKeysTaken;
    w->UpdateStatus();
    // The last key is heard through the level-done sound instead.
    if (list->nKeysTaken == list->nKeys)
        w->LevelDone();
    else
        w->PlaySound(pWav2);
}

// Which keys are left: wherever they are.
void GO_Key::AddToSearchKey(SearchKey& key) const { key.Add(2, Trunc(x), Trunc(y)); }

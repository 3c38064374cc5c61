#include "key.h"

#include "collision.h"
#include "media_globals.h"
#include "player.h"
#include "world.h"
#include "search_key.h"

GO_Key::GO_Key() {
    TakeKind("key");
}

void GO_Key::Check() {
    if (!TouchesPlayer(this, pPlayer)) return;
    Object_List* list = GameObjects();
    if (!list) return;
    list->Destroy(this);
    ++list->nKeysTaken;
    UpdateStatus();
    // The last key is heard through the level-done sound instead.
    if (list->nKeysTaken == list->nKeys)
        LevelDone();
    else if (pWav2)
        pWav2->Play(0);
}

// Which keys are left: wherever they are.
void GO_Key::AddToSearchKey(SearchKey& key) const { key.Add(2, Trunc(x), Trunc(y)); }

#include "world.h"

GO_Level* pLevel = nullptr;
GO_Player* pPlayer = nullptr;
Game_Events* pGameEvents = nullptr;

Object_List* GameObjects() { return pGameEvents ? pGameEvents->Objects() : nullptr; }

void KillPlayer() {
    if (pGameEvents) pGameEvents->KillPlayer();
}

void LevelDone() {
    if (pGameEvents) pGameEvents->LevelDone();
}

void UpdateStatus() {
    if (pGameEvents) pGameEvents->UpdateStatus();
}

bool PlayerFrozen() { return pGameEvents && pGameEvents->PlayerFrozen(); }

#pragma once
// A key: taken when the player touches it; the last key finishes the level.
#include "game_object.h"

class GO_Key : public Game_Object_Of<GO_Key> {
public:
    static constexpr const char kClassName[] = "GO_Key";
    GO_Key();
    // Taking the key removes and destroys it; nothing of it is used after.
    void Check() override;
    void AddToSearchKey(SearchKey& key) const override;
};

#pragma once
// A key: taken when the player touches it; the last key finishes the level.
#include "game_object.h"

class GO_Key : public Game_Object {
public:
    GO_Key();
    // Taking the key removes and destroys it; nothing of it is used after.
    void Check() override;
    const char* ClassName() const override { return "GO_Key"; }
    Game_Object* Clone() const override { return new GO_Key(*this); }
    void CopyFrom(const Game_Object& other) override { *this = static_cast<const GO_Key&>(other); }
};

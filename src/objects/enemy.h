#pragma once
// The patrolling enemy: walks its floor, turns at walls and ledge ends.
#include "game_object.h"

constexpr double ENEMY_SPEED = 14;
constexpr double ENEMY_FRAME_RATE = 14;

class GO_Enemy1 : public Game_Object {
public:
    GO_Enemy1();
    void HandleMessage(GameMessage*) override {}
    void Update(double dt) override;
    // Walking left the frame count may rest on exactly 4 for a frame, one
    // past the last picture; that frame shows the first left-walking
    // picture, 2, where the count wraps to anyway.
    void Draw() override;
    void Check() override;
    const char* ClassName() const override { return "GO_Enemy1"; }
    Game_Object* Clone() const override { return new GO_Enemy1(*this); }
    void CopyFrom(const Game_Object& other) override { *this = static_cast<const GO_Enemy1&>(other); }
};

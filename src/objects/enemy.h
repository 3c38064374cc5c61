#pragma once
// The patrolling enemy: walks its floor, turns at walls and ledge ends.
#include "game_object.h"

constexpr double ENEMY_SPEED = 14;
constexpr double ENEMY_FRAME_RATE = 14;

class GO_Enemy1 : public Game_Object_Of<GO_Enemy1> {
public:
    static constexpr const char kClassName[] = "GO_Enemy1";
    GO_Enemy1();
    void HandleMessage(GameMessage*) override {}
    void Update(double dt) override;
    // Walking left the frame count may rest on exactly 4 for a frame, one
    // past the last picture; that frame shows the first left-walking
    // picture, 2, where the count wraps to anyway.
    void Draw() override;
    void Check() override;
    void AddToSearchKey(SearchKey& key) const override;
};

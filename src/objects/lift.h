#pragma once
// Lifts travel between where they are placed and their target (an
// invisible end point with the same link id), pausing at both ends, and
// carry the player standing on them.
#include "game_object.h"

constexpr double LIFT_SPEED = 50;
constexpr double LIFT_START_PAUSE = 3.0;
constexpr double LIFT_END_PAUSE = 1.5;
constexpr int LIFT_NOT_SET_UP = -255;
constexpr float LIFT_NO_TARGET = -255.0f;

class GO_Lift : public Game_Object_Of<GO_Lift> {
public:
    static constexpr const char kClassName[] = "GO_Lift";
    GO_Lift();
    void HandleMessage(GameMessage* message) override;
    void Update(double dt) override;
    // A plank hanging on two chains from the ceiling above it.
    void Draw() override;
    // Takes the player on and lets it off.
    void Check() override;
    void ListTraceFields(TraceFields& out) const override;
    void AddToSearchKey(SearchKey& key) const override;

    float fOldX = 0, fOldY = 0;
    float fWait = 0;
    float fTargetX = 0, fTargetY = 0;
    float fStartX = 0, fStartY = 0;
    float fDirX = 0, fDirY = 0;
    float fLength = 0;
    float fDist = 0;
    float fOldDist = 0;

private:
    // Finds the end point; a lift without one leaves the game (and is
    // destroyed). Returns false then.
    bool SetUpPath();
};

class GO_Lift_Target : public Game_Object_Of<GO_Lift_Target> {
public:
    static constexpr const char kClassName[] = "GO_Lift_Target";
    GO_Lift_Target() {
        kind = KIND_LIFT_TARGET;
        frame = -1;
    }
};

#pragma once
// The figure the player steers: walks, falls, climbs ladders, rides lifts.
#include "game_object.h"

class GO_Lift;
class NDX_Sample;

constexpr int PS_STAND = 100;
constexpr int PS_WALK = 101;
constexpr int PS_FALL = 102;
constexpr int PS_CLIMB = 103;

constexpr double PLAYER_WALK_SPEED = 70;
constexpr double PLAYER_FALL_STEER = 10;
constexpr double PLAYER_FALL_SPEED = 70;
constexpr double PLAYER_CLIMB_SPEED = 40;
constexpr double PLAYER_ANIM_STEP = 0.04;
constexpr int KEY_UP = 200;
constexpr int KEY_LEFT = 203;
constexpr int KEY_RIGHT = 205;
constexpr int KEY_DOWN = 208;
constexpr int NO_VOICE = -1;

class GO_Player : public Game_Object {
public:
    GO_Player();
    void HandleMessage(GameMessage* message) override;
    void Update(double dt) override;
    void Check() override {}
    const char* ClassName() const override { return "GO_Player"; }

    int bLiftUse = 0;
    GO_Lift* pLift = nullptr;
    int nAnimFirst = 0;
    int nAnimLast = 0;
    float fAnimTime = 0;
    float fOldX = 0, fOldY = 0;
    int nWav1Voice = NO_VOICE;
    int nFallVoice = NO_VOICE;
    int bOnLadder = 0;
    int bLadderBelow = 0;

private:
    void SendToSelf(int id);
    void StartClimb(double speed);
    void SnapToLadder();
    void StopSound(NDX_Sample* sample, int voice);
};

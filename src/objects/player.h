#pragma once
// The figure the player steers: walks, falls, climbs ladders, rides lifts.
#include <string>

#include "controls.h"
#include "game_object.h"
#include "ndx_input.h"

class GO_Lift;

constexpr int PS_STAND = 100;
constexpr int PS_WALK = 101;
constexpr int PS_FALL = 102;
constexpr int PS_CLIMB = 103;

constexpr double PLAYER_WALK_SPEED = 70;
constexpr double PLAYER_FALL_STEER = 10;
constexpr double PLAYER_FALL_SPEED = 70;
constexpr double PLAYER_CLIMB_SPEED = 40;
constexpr double PLAYER_ANIM_STEP = 0.04;
// The arrow keys' scan codes, as input scripts and tests hold them; the
// player itself asks for its actions (controls.h).
constexpr int KEY_UP = NDX_KEY_UP;
constexpr int KEY_LEFT = NDX_KEY_LEFT;
constexpr int KEY_RIGHT = NDX_KEY_RIGHT;
constexpr int KEY_DOWN = NDX_KEY_DOWN;
constexpr int NO_VOICE = -1;

class GO_Player : public Game_Object_Of<GO_Player> {
public:
    static constexpr const char kClassName[] = "GO_Player";
    GO_Player();
    void HandleMessage(GameMessage* message) override;
    void Update(double dt) override;
    void Check() override {}
    void Draw() override;
    void ListTraceFields(TraceFields& out) const override;
    void AddToSearchKey(SearchKey& key) const override;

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
    // The steps of Update, in the order it runs them.
    void Sideways(double dt);
    void Ground();
    void Fall();
    void Climb();
    void Animate(double dt);
    void Move(double dt);

    bool Held(Action action) const;
    void SendToSelf(int id);
    void StartClimb(double speed);
    void SnapToLadder();
    // The world's log line; the world's pause after a death or a finished level.
    void Log(const std::string& text);
    bool Frozen() const;
};

#pragma once
// Drip emitters under the ceilings and the drops they let fall.
#include "game_object.h"

constexpr double DROP_GRAVITY = 10;

// Seconds until an emitter's next drop: 1.0 to 4.9 in steps of 0.1, drawn
// from the game's random numbers.
double NextDropTime(Game_Random& random);

class GO_Kaplya_Emiter : public Game_Object {
public:
    GO_Kaplya_Emiter();
    // Placed in a level, it draws the time to its first drop.
    void Place(const LevelObjectRecord* record) override;
    void Update(double dt) override;
    const char* ClassName() const override { return "GO_Kaplya_Emiter"; }
    Game_Object* Clone() const override { return new GO_Kaplya_Emiter(*this); }
    void CopyFrom(const Game_Object& other) override { *this = static_cast<const GO_Kaplya_Emiter&>(other); }

    float fDropTime = 0;
};

class GO_Kaplya : public Game_Object {
public:
    explicit GO_Kaplya(const Game_Object* emitter);
    // On GM_HITGROUND the drop removes and destroys itself.
    void HandleMessage(GameMessage* message) override;
    // The drop's speed counts pixels per update, not per second, so it
    // falls faster at higher frame rates.
    void Update(double dt) override;
    void Check() override;
    const char* ClassName() const override { return "GO_Kaplya"; }
    Game_Object* Clone() const override { return new GO_Kaplya(*this); }
    void CopyFrom(const Game_Object& other) override { *this = static_cast<const GO_Kaplya&>(other); }
};

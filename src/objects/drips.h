#pragma once
// Drip emitters under the ceilings and the drops they let fall.
#include "game_object.h"

constexpr double DROP_GRAVITY = 10;

// Seconds until an emitter's next drop: 1.0 to 4.9 in steps of 0.1, drawn
// from the game's random numbers.
double NextDropTime(Game_Random& random);

class GO_Kaplya_Emiter : public Game_Object_Of<GO_Kaplya_Emiter> {
public:
    static constexpr const char kClassName[] = "GO_Kaplya_Emiter";
    GO_Kaplya_Emiter();
    // Placed in a level, it draws the time to its first drop.
    void Place(const LevelObjectRecord* record) override;
    void Update(double dt) override;
    // The crack with the next drop swelling under it as its time comes.
    void Draw() override;
    void ListTraceFields(TraceFields& out) const override;
    void AddToSearchKey(SearchKey& key) const override;

    float fDropTime = 0;
};

class GO_Kaplya : public Game_Object_Of<GO_Kaplya> {
public:
    static constexpr const char kClassName[] = "GO_Kaplya";
    explicit GO_Kaplya(const Game_Object* emitter);
    // On GM_HITGROUND the drop removes and destroys itself.
    void HandleMessage(GameMessage* message) override;
    // The drop's speed counts pixels per update, not per second, so it
    // falls faster at higher frame rates.
    void Update(double dt) override;
    // A drop with a trail that grows as it speeds up.
    void Draw() override;
    void Check() override;
    void AddToSearchKey(SearchKey& key) const override;
};

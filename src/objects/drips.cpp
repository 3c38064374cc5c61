#include "drips.h"

#include "collision.h"
#include "player.h"
#include "world.h"
#include <cmath>
#include "search_key.h"
#include "trace_fields.h"

double NextDropTime(Game_Random& random) { return (random.Next() % 40) * 0.1 + 1; }

GO_Kaplya_Emiter::GO_Kaplya_Emiter() {
    TakeKind("drip");
}

void GO_Kaplya_Emiter::Place(const LevelObjectRecord* record) {
    Game_Object::Place(record);
    if (world) fDropTime = float(NextDropTime(world->Random()));
}

void GO_Kaplya_Emiter::Update(double dt) {
    fDropTime = float(double(fDropTime) - dt);
    if (fDropTime < 0 && world) {
        fDropTime = float(NextDropTime(world->Random()));
        // Added at the end of the list: this update pass reaches it too.
        if (Object_List* list = world->Objects()) list->Add(new GO_Kaplya(this));
    }
}

GO_Kaplya::GO_Kaplya(const Game_Object* emitter) {
    TakeKind("drop");
    world = emitter->world;
    x = emitter->x;
    y = emitter->y;
    kind = KIND_DROP;
}

void GO_Kaplya::Update(double dt) {
    vy = float(double(vy) + DROP_GRAVITY * dt);
    y = float(double(y) + double(vy));
}

void GO_Kaplya::Check() {
    if (!world) return;
    if (TouchesPlayer(this, world->pPlayer)) world->KillPlayer();
    if (IsInsideSolid(this)) {
        GameMessage message;
        message.id = GM_HITGROUND;
        message.sender = this;
        HandleMessage(&message);  // destroys this drop: nothing may follow
    }
}

void GO_Kaplya::HandleMessage(GameMessage* message) {
    if (message->id != GM_HITGROUND) return;
    if (Object_List* list = world ? world->Objects() : nullptr) list->Destroy(this);
}

void GO_Kaplya_Emiter::ListTraceFields(TraceFields& out) const {
    Game_Object::ListTraceFields(out);
    out.Float("fDropTime", fDropTime);
}

// A drip within 20 px sideways (and the whole height of a level) counts with
// the time to its next drop in 0.1 s buckets; 0.8 s or more counts as one.
void GO_Kaplya_Emiter::AddToSearchKey(SearchKey& key) const {
    constexpr double kSoon = 0.8;
    if (key.Near(20, 400, *this))
        key.AddPhase(6, Trunc(x), Trunc(y), SearchKey::Bucket(std::fmin(fDropTime, kSoon), 0.1));
}

// A drop in flight near a drip that counts: by 16 px of height.
void GO_Kaplya::AddToSearchKey(SearchKey& key) const {
    if (key.Near(20, 400, *this)) key.AddPhase(7, Trunc(x), SearchKey::Bucket(y, 16));
}

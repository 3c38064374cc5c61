#include "drips.h"

#include "collision.h"
#include "drawn_pictures.h"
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

namespace {

// The first row of blocking pixels at or above the drop's bottom row, below
// its top: where its splash stands. A drop that sank into a solid tile
// splashes on that tile's top.
int SurfaceUnder(const Game_Object& drop) {
    const int column = Trunc(double(drop.x) + drop.width / 2.0);
    const int top = Trunc(drop.y);
    int row = Trunc(double(drop.y) + drop.height - 1);
    const GO_Level* level = drop.world ? drop.world->pLevel : nullptr;
    while (row > top && level && !IsPassable(level, column, row - 1)) --row;
    return row;
}

}  // namespace

void GO_Kaplya_Emiter::Draw() {
    if (!world || !world->pTarget) return;
    const int px = Trunc(x), py = Trunc(y);
    DrawStripFrame(world->pTarget, DrawnPicture::DripSpout, 0, px - 2, py);
    // The bead grows over the last second before the drop lets go.
    if (fDropTime < 1.2f) {
        const int size = fDropTime < 0.3f ? 2 : fDropTime < 0.7f ? 1 : 0;
        DrawStripFrame(world->pTarget, DrawnPicture::DripBead, size, px, py + 3);
    }
}

void GO_Kaplya::Draw() {
    if (!world || !world->pTarget) return;
    // The speed is pixels per update: a bead at first, then ever longer.
    const int look = vy < 1.0f ? 0 : vy < 2.5f ? 1 : 2;
    const int above = StripOf(DrawnPicture::DropFall).h - height;
    DrawStripFrame(world->pTarget, DrawnPicture::DropFall, look, Trunc(x), Trunc(y) - above);
}

void GO_Kaplya::Check() {
    if (!world) return;
    if (TouchesPlayer(this, world->pPlayer)) world->KillPlayer();
    if (IsInsideSolid(this)) {
        const DrawnStrip& splash = StripOf(DrawnPicture::Splash);
        world->effects.Add(DrawnPicture::Splash, Trunc(double(x) + width / 2.0),
                           SurfaceUnder(*this) - splash.h + splash.h / 2);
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

#include "enemy.h"

#include "collision.h"
#include "world.h"
#include "player.h"
#include "search_key.h"

GO_Enemy1::GO_Enemy1() {
    TakeKind("enemy");
}

void GO_Enemy1::Update(double dt) {
    const float oldX = x;
    if (vx == 0) vx = float(ENEMY_SPEED);
    frame = float(double(frame) + ENEMY_FRAME_RATE * dt);
    if (vx > 0) {
        if (frame > 2) frame = 0;
    } else {
        if (frame > 4) frame = 2;
    }
    x = float(double(x) + double(vx) * dt);
    // A wall or a ledge end: back to where it was, and the other way.
    if (IsInsideSolid(this) || HasNoGround(this)) {
        x = oldX;
        vx = -vx;
    }
}

void GO_Enemy1::Draw() {
    if (frame == -1.0f || !world || !world->pTarget) return;
    int n = Trunc(frame);
    if (n >= frames.Count()) n = 2;
    frames.DrawFrameKeyed(world->pTarget, Trunc(x), Trunc(y), n);
}

void GO_Enemy1::Check() {
    if (world && TouchesPlayer(this, world->pPlayer)) world->KillPlayer();
}

// A crawler within 64 px sideways and 40 px up or down counts with its x in
// 8 px buckets and its direction.
void GO_Enemy1::AddToSearchKey(SearchKey& key) const {
    constexpr int kReach = 64;
    constexpr double kBucket = 8;
    if (key.Near(kReach, 40, *this)) key.AddPhase(3, SearchKey::Bucket(x, kBucket), vx > 0 ? 1 : 0, Trunc(y));
}

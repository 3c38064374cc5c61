#include "enemy.h"

#include "collision.h"
#include "world.h"
#include "player.h"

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

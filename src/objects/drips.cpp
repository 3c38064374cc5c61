#include "drips.h"

#include "collision.h"
#include "game_control.h"
#include "game_random.h"
#include "media_globals.h"
#include "player.h"

double NextDropTime() { return (GameRandom() % 40) * 0.1 + 1; }

GO_Kaplya_Emiter::GO_Kaplya_Emiter() {
    width = 6;
    height = 2;
    frames.AddFrames(pArtSheet, 18, 100, 6, 2, 1, 1);
    fDropTime = float(NextDropTime());
}

void GO_Kaplya_Emiter::Update(double dt) {
    fDropTime = float(double(fDropTime) - dt);
    if (fDropTime < 0) {
        fDropTime = float(NextDropTime());
        // Added at the end of the list: this update pass reaches it too.
        pGameControl->Add(new GO_Kaplya(this));
    }
}

GO_Kaplya::GO_Kaplya(const Game_Object* emitter) {
    width = 4;
    height = 5;
    frames.AddFrames(pArtSheet, 31, 101, 4, 5, 1, 1);
    x = emitter->x;
    y = emitter->y;
    kind = KIND_DROP;
}

void GO_Kaplya::Update(double dt) {
    vy = float(double(vy) + DROP_GRAVITY * dt);
    y = float(double(y) + double(vy));
}

void GO_Kaplya::Check() {
    if (TouchesPlayer(this, pPlayer)) KillPlayer();
    if (IsInsideSolid(this)) {
        GameMessage message;
        message.id = GM_HITGROUND;
        message.sender = this;
        HandleMessage(&message);  // destroys this drop: nothing may follow
    }
}

void GO_Kaplya::HandleMessage(GameMessage* message) {
    if (message->id != GM_HITGROUND) return;
    pGameControl->Remove(this);
    delete this;
}

#include "player.h"

#include <algorithm>

#include "collision.h"
#include "world.h"
#include "lift.h"
#include "media_globals.h"
#include "search_key.h"
#include "trace_fields.h"

GO_Player::GO_Player() {
    TakeKind("player");
}

void GO_Player::SendToSelf(int id) {
    GameMessage message;
    message.id = id;
    message.sender = this;
    HandleMessage(&message);
}

void GO_Player::Log(const std::string& text) {
    if (world) world->Log(text);
}

bool GO_Player::Frozen() const { return world && world->PlayerFrozen(); }

void GO_Player::SnapToLadder() {
    const GO_Level* level = world ? world->pLevel : nullptr;
    const int W = level ? level->level().tileWidth : 0;
    if (W < 1) return;
    // Only the whole pixels move; the fraction of x stays.
    x = float(double(x) + LadderSnapOf(Trunc(x), W));
}

void GO_Player::StartClimb(double speed) {
    if (state != PS_CLIMB) {
        SnapToLadder();
        if (world) {
            world->StopSound(pWav1, nWav1Voice);
            world->StopSound(pWavEmpty, nFallVoice);
        }
    }
    state = PS_CLIMB;
    vy = float(speed);
}

void GO_Player::Draw() {
    if (world && world->PlayerBlinkedOut()) return;
    Game_Object::Draw();
}

bool GO_Player::Held(Action action) const { return world && ::Held(world->bindings, world->pInput, action); }

// One frame of the player, in this order; each step reads what the ones
// before it left.
void GO_Player::Update(double dt) {
    // Frozen while the game pauses after a death or a finished level.
    if (Frozen()) return;
    Sideways(dt);
    Ground();
    Fall();
    Climb();
    Animate(dt);
    Move(dt);
}

// Walking left or right: a step sideways, refused whole when the new position is
// blocked. Falling, the keys only steer a little.
void GO_Player::Sideways(double dt) {
    vx = 0;
    const bool left = Held(Action::WalkLeft), right = Held(Action::WalkRight);
    if (left == right) return;
    const double speed = state == PS_FALL ? PLAYER_FALL_STEER : PLAYER_WALK_SPEED;
    vx = float(left ? -speed : speed);
    if (IsBlockedAt(this, Trunc(double(x) + double(vx) * dt), Trunc(y)))
        vx = 0;
    else if (state != PS_FALL)
        state = PS_WALK;
}

// Ground under the feet, or a fall begins (a lift carries its rider).
void GO_Player::Ground() {
    if (state != PS_FALL) vy = 0;
    if (state != PS_FALL && HasNoGround(this) && !bLiftUse) SendToSelf(GM_NOGROUND);
}

// Falling: out of the floor if sunk into it, else land on ground.
void GO_Player::Fall() {
    if (state != PS_FALL) return;
    if (IsInsideSolid(this)) {
        // Rows above the map's top are all blocked, so the search stops
        // there; with no clear row the player stays where it is. Rows below
        // the map are blocked too, so the search may start at its bottom edge.
        const GO_Level* level = world ? world->pLevel : nullptr;
        const long long mapBottom = level ? static_cast<long long>(level->level().rows) * level->level().tileHeight : 0;
        long long r = std::min<long long>(Trunc(y), mapBottom);
        const int px = Trunc(x);
        while (r >= 0 && IsBlockedAt(this, px, int(r))) --r;
        if (r >= 0) y = float(r);
    } else if (!HasNoGround(this)) {
        SendToSelf(GM_GROUND);
    }
}

// Ladders, probed two pixels in from either side: up while standing on one,
// down while one is below; with both keys the way down wins. Without an
// accepted key a walk or a climb comes back to standing.
void GO_Player::Climb() {
    const LadderProbes probe = LadderProbesOf(x, y, width, height);
    const CLevel* map = world && world->pLevel ? &world->pLevel->level() : nullptr;
    bOnLadder = LadderAcross(map, probe, probe.bottomRow);
    bLadderBelow = LadderAcross(map, probe, probe.belowRow);

    if (Held(Action::ClimbUp) && bOnLadder) StartClimb(-PLAYER_CLIMB_SPEED);
    if (Held(Action::ClimbDown) && bLadderBelow) StartClimb(PLAYER_CLIMB_SPEED);

    if (state == PS_WALK && vx == 0) state = PS_STAND;
    if (state == PS_CLIMB && vy == 0) state = PS_STAND;
}

// The animation: two bound frames for the state, switched by a clock;
// falling always shows frame 3.
void GO_Player::Animate(double dt) {
    switch (state) {
        case PS_WALK:
            nAnimFirst = vx >= 0 ? 1 : 4;
            nAnimLast = vx >= 0 ? 2 : 5;
            break;
        case PS_FALL: nAnimFirst = 0; nAnimLast = 3; break;
        case PS_CLIMB: nAnimFirst = 1; nAnimLast = 3; break;
        default: nAnimFirst = 0; nAnimLast = 0; break;
    }

    if (frame == float(nAnimFirst)) {
        fAnimTime = float(double(fAnimTime) + dt);
        if (fAnimTime > PLAYER_ANIM_STEP) {
            frame = float(nAnimLast);
            fAnimTime = 0;
        }
    } else if (frame == float(nAnimLast)) {
        fAnimTime = float(double(fAnimTime) + dt);
        if (fAnimTime > PLAYER_ANIM_STEP) {
            frame = float(nAnimFirst);
            fAnimTime = 0;
        }
    } else {
        frame = float(nAnimFirst);
        fAnimTime = 0;
    }

    if (state == PS_FALL) frame = 3;
}

// The step itself; one that ends inside blocking tiles is undone.
void GO_Player::Move(double dt) {
    fOldX = x;
    fOldY = y;
    x = float(double(x) + double(vx) * dt);
    y = float(double(y) + double(vy) * dt);
    if (IsInsideSolid(this)) {
        x = fOldX;
        y = fOldY;
        frame = 0;
        state = PS_STAND;
        Log("Player Message: GM_INTOGROUND");
    }
}

void GO_Player::HandleMessage(GameMessage* message) {
    if (Frozen()) return;
    switch (message->id) {
        case GM_NOGROUND:
            Log("Player Message: GM_NOGROUND");
            state = PS_FALL;
            vx = 0;
            vy = float(PLAYER_FALL_SPEED);
            if (world) {
                world->StopSound(pWav1, nWav1Voice);
                world->PlaySound(pWavEmpty, &nFallVoice);
            }
            break;
        case GM_GROUND:
            Log("Player Message: GM_GROUND");
            state = PS_STAND;
            vx = 0;
            vy = 0;
            frame = 0;
            if (world) world->StopSound(pWavEmpty, nFallVoice);
            break;
        case GM_LIFTMOVED: {
            const Game_Object* lift = message->sender;
            if (IsBlockedAt(this, Trunc(double(x) + lift->vx), Trunc(double(y) + lift->vy))) {
                Log("Player can't move with lift");
                GameMessage answer;
                answer.id = GM_LIFTBLOCKED;
                answer.sender = this;
                message->sender->HandleMessage(&answer);
            } else if (pLift) {
                x = float(double(x) + pLift->vx);
                y = float(double(y) + pLift->vy);
            }
            break;
        }
        default: break;
    }
}

void GO_Player::ListTraceFields(TraceFields& out) const {
    Game_Object::ListTraceFields(out);
    out.Int("bLiftUse", bLiftUse);
}

// The whole pixel it stands on and its state (walking, falling, climbing,
// riding); the fraction of a pixel is left out (it moves 0.7 px a frame).
void GO_Player::AddToSearchKey(SearchKey& key) const { key.Add(1, Trunc(x), Trunc(y), state * 2 + bLiftUse); }

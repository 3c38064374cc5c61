#include "player.h"

#include <algorithm>

#include "collision.h"
#include "game_globals.h"
#include "lift.h"
#include "media_globals.h"
#include "message_log.h"

GO_Player::GO_Player() {
    width = 11;
    height = 15;
    frames.AddFrames(pArtSheet, 0, 48, 16, 16, 3, 2);
}

void GO_Player::SendToSelf(int id) {
    GameMessage message;
    message.id = id;
    message.sender = this;
    HandleMessage(&message);
}

void GO_Player::StopSound(NDX_Sample* sample, int voice) {
    if (sample && sample->IsPlaying(voice)) sample->Stop(voice);
}

void GO_Player::SnapToLadder() {
    const int W = pLevel ? pLevel->level.tileWidth : 0;
    if (W < 1) return;
    const int r = Trunc(x) % W;
    const int h = W / 2;
    // Only the whole pixels move; the fraction of x stays.
    if (r > h)
        x = float(double(x) + (W - r));
    else
        x = float(double(x) - r);
}

void GO_Player::StartClimb(double speed) {
    if (state != PS_CLIMB) {
        SnapToLadder();
        StopSound(pWav1, nWav1Voice);
        StopSound(pWavEmpty, nFallVoice);
    }
    state = PS_CLIMB;
    vy = float(speed);
}

void GO_Player::Update(double dt) {
    // 1. Frozen while the game pauses after a death or a finished level.
    if (fPauseTime != 0) return;
    const uint8_t* keys = pInput ? pInput->Keys : nullptr;
    auto held = [keys](int code) { return keys && keys[code]; };

    // 2-4. Sideways, refused whole when the new position is blocked.
    vx = 0;
    const bool left = held(KEY_LEFT), right = held(KEY_RIGHT);
    if (left != right) {
        const double speed = state == PS_FALL ? PLAYER_FALL_STEER : PLAYER_WALK_SPEED;
        vx = float(left ? -speed : speed);
        if (IsBlockedAt(this, Trunc(double(x) + double(vx) * dt), Trunc(y)))
            vx = 0;
        else if (state != PS_FALL)
            state = PS_WALK;
    }

    // 5-6. Ground under the feet, or a fall begins.
    if (state != PS_FALL) vy = 0;
    if (state != PS_FALL && HasNoGround(this) && !bLiftUse) SendToSelf(GM_NOGROUND);

    // 7. Falling: out of the floor if sunk into it, else land on ground.
    if (state == PS_FALL) {
        if (IsInsideSolid(this)) {
            // Rows above the map's top are all blocked, so the search stops
            // there; with no clear row the player stays where it is. Rows
            // below the map are blocked too, so the search may start at its
            // bottom edge.
            const long long mapBottom = pLevel ? (long long)pLevel->level.rows * pLevel->level.tileHeight : 0;
            long long r = std::min<long long>(Trunc(y), mapBottom);
            const int px = Trunc(x);
            while (r >= 0 && IsBlockedAt(this, px, int(r))) --r;
            if (r >= 0) y = float(r);
        } else if (!HasNoGround(this)) {
            SendToSelf(GM_GROUND);
        }
    }

    // 8. Ladder probes, two pixels in from either side.
    const int probeLeft = Trunc(double(x) + 2), probeRight = Trunc(double(x) + width - 2);
    const int bottomRow = Trunc(double(y) + height - 1), belowRow = Trunc(double(y) + height);
    const CLevel* map = pLevel ? &pLevel->level : nullptr;
    auto ladder = [map](int px, int py) { return map && map->TileAt(px, py) == TILE_LADDER; };
    bOnLadder = ladder(probeLeft, bottomRow) && ladder(probeRight, bottomRow);
    bLadderBelow = ladder(probeLeft, belowRow) && ladder(probeRight, belowRow);

    // 9-10. Climbing; with both keys the way down wins.
    if (held(KEY_UP) && bOnLadder) StartClimb(-PLAYER_CLIMB_SPEED);
    if (held(KEY_DOWN) && bLadderBelow) StartClimb(PLAYER_CLIMB_SPEED);

    // 11. Back to standing without an accepted key.
    if (state == PS_WALK && vx == 0) state = PS_STAND;
    if (state == PS_CLIMB && vy == 0) state = PS_STAND;

    // 12. The animation's two bound frames.
    switch (state) {
        case PS_WALK:
            nAnimFirst = vx >= 0 ? 1 : 4;
            nAnimLast = vx >= 0 ? 2 : 5;
            break;
        case PS_FALL: nAnimFirst = 0; nAnimLast = 3; break;
        case PS_CLIMB: nAnimFirst = 1; nAnimLast = 3; break;
        default: nAnimFirst = 0; nAnimLast = 0; break;
    }

    // 13. The animation clock switches between the two bounds.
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

    // 14. Falling always shows frame 3.
    if (state == PS_FALL) frame = 3;

    // 15-16. Move; a step that ends inside blocking tiles is undone.
    fOldX = x;
    fOldY = y;
    x = float(double(x) + double(vx) * dt);
    y = float(double(y) + double(vy) * dt);
    if (IsInsideSolid(this)) {
        x = fOldX;
        y = fOldY;
        frame = 0;
        state = PS_STAND;
        LogMessage("Player Message: GM_INTOGROUND");
    }
}

void GO_Player::HandleMessage(GameMessage* message) {
    if (fPauseTime != 0) return;
    switch (message->id) {
        case GM_NOGROUND:
            LogMessage("Player Message: GM_NOGROUND");
            state = PS_FALL;
            vx = 0;
            vy = float(PLAYER_FALL_SPEED);
            StopSound(pWav1, nWav1Voice);
            if (pWavEmpty) pWavEmpty->Play(0, &nFallVoice);
            break;
        case GM_GROUND:
            LogMessage("Player Message: GM_GROUND");
            state = PS_STAND;
            vx = 0;
            vy = 0;
            frame = 0;
            StopSound(pWavEmpty, nFallVoice);
            break;
        case GM_LIFTMOVED: {
            const Game_Object* lift = message->sender;
            if (IsBlockedAt(this, Trunc(double(x) + lift->vx), Trunc(double(y) + lift->vy))) {
                LogMessage("Player can't move with lift");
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

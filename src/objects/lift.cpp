#include "lift.h"

#include <cmath>
#include <string>

#include "collision.h"
#include "drawn_pictures.h"
#include "player.h"
#include "world.h"
#include "search_key.h"
#include "trace_fields.h"

GO_Lift::GO_Lift() {
    TakeKind("lift");
    state = LIFT_NOT_SET_UP;
}

bool GO_Lift::SetUpPath() {
    fStartX = x;
    fStartY = y;
    fDist = 0;
    fTargetX = LIFT_NO_TARGET;
    Object_List* list = world ? world->Objects() : nullptr;
    if (!list) return false;
    // Every match counts: of several targets the last one listed wins.
    for (int i = 0; i < list->Count(); ++i) {
        const auto* o = static_cast<const Game_Object*>(list->At(i));
        if (o->kind == KIND_LIFT_TARGET && o->linkId == linkId) {
            fTargetX = o->x;
            fTargetY = o->y;
        }
    }
    if (fTargetX == LIFT_NO_TARGET) {
        world->Log("Level Error: Lift " + std::to_string(linkId) + " without target!");
        list->Destroy(this);
        return false;
    }
    const double dx = double(fTargetX) - fStartX, dy = double(fTargetY) - fStartY;
    fLength = float(std::sqrt(dy * dy + dx * dx));
    // A target on the start point gives no direction: such a lift stands still.
    fDirX = fLength > 0 ? float(dx / fLength) : 0.0f;
    fDirY = fLength > 0 ? float(dy / fLength) : 0.0f;
    state = 1;
    return true;
}

void GO_Lift::Update(double dt) {
    if (state == LIFT_NOT_SET_UP) {
        if (!SetUpPath()) return;  // destroyed
        fWait = float(LIFT_START_PAUSE);
    }
    if (fWait > 0) {
        fWait = float(double(fWait) - dt);
        if (fWait >= 0) return;
        fWait = 0;
    }
    fOldDist = fDist;
    fDist = float(double(fDist) + state * dt * LIFT_SPEED);
    if (state < 0 && fDist < 0) {
        fDist = 0;
        state = 1;
        fWait = float(LIFT_END_PAUSE);
    }
    if (state > 0 && fDist > fLength) {
        fDist = fLength;
        state = -1;
        fWait = float(LIFT_END_PAUSE);
    }
    fOldX = x;
    fOldY = y;
    x = float(double(fStartX) + double(fDist) * double(fDirX));
    y = float(double(fStartY) + double(fDist) * double(fDirY));
    GO_Player* rider = world ? world->pPlayer : nullptr;
    if (rider && rider->pLift == this) {
        vx = float(double(x) - fOldX);
        vy = float(double(y) - fOldY);
        GameMessage message;
        message.id = GM_LIFTMOVED;
        message.sender = this;
        rider->HandleMessage(&message);
    }
}

namespace {

// How far up a chain looks for the ceiling it hangs from; the view's height.
constexpr int kLongestChain = 240;

// The first pixel row under a blocking pixel above (column, bottom), or the
// row kLongestChain above when nothing blocks that high.
int CeilingAbove(const GO_Level* level, int column, int bottom) {
    return level ? level->level().CeilingAbove(column, bottom, kLongestChain) : bottom;
}

}  // namespace

void GO_Lift::Draw() {
    if (!world || !world->pTarget) return;
    NDX_Surface* target = world->pTarget;
    const int px = Trunc(x), py = Trunc(y);
    const DrawnStrip& chain = StripOf(DrawnPicture::LiftChain);
    const DrawnStrip& anchor = StripOf(DrawnPicture::LiftAnchor);
    // A chain at either end; the links keep their places on the ceiling, so
    // a lift that rises reels its chains in rather than dragging them along.
    for (const int chainX : {px, px + width - chain.w}) {
        const int column = chainX + chain.w / 2;
        const int ceiling = CeilingAbove(world->pLevel, column, py);
        const bool hangs = py - ceiling < kLongestChain;
        const int top = hangs ? ceiling + anchor.h : ceiling;
        DrawStripDown(target, DrawnPicture::LiftChain, 0, chainX, top, py - top);
        if (hangs) DrawStripFrame(target, DrawnPicture::LiftAnchor, 0, column - anchor.w / 2, ceiling);
    }
    DrawStripFrame(target, DrawnPicture::LiftDeck, 0, px, py);
}

void GO_Lift::HandleMessage(GameMessage* message) {
    if (message->id != GM_LIFTBLOCKED) return;
    x = fOldX;
    y = fOldY;
    fDist = fOldDist;
}

void GO_Lift::Check() {
    GO_Player* p = world ? world->pPlayer : nullptr;
    if (!p) return;
    const double px = p->x, py = p->y;
    const int pw = p->width, ph = p->height;
    const NDX_Rect feet{Trunc(px), Trunc(py + ph - 4), Trunc(px + pw), Trunc(py + ph)};
    const NDX_Rect deck = BoxOf(this);
    if (!p->bLiftUse && RectsOverlap(feet, deck)) {
        p->y = float(double(y) - ph);
        p->state = PS_STAND;
        p->vy = 0;
        p->frame = 0;
        p->bLiftUse = 1;
        p->pLift = this;
        world->Log("bLiftUse=true");
    }
    if (p->pLift == this) {
        // Exact: the mount puts the player at the lift's y - height, stored
        // as a float like the position itself, and riding adds the lift's
        // own steps to it.
        const bool onTop = p->y == float(double(y) - ph);
        const bool reaches = double(p->x) + pw >= double(x) && double(x) + width >= double(p->x);
        if (!(onTop && reaches)) {
            p->bLiftUse = 0;
            p->pLift = nullptr;
            world->Log("Player is out of lift");
        }
    }
}

void GO_Lift::ListTraceFields(TraceFields& out) const {
    Game_Object::ListTraceFields(out);
    out.Float("fWait", fWait);
    out.Float("fDist", fDist);
}

// A lift whose path passes within 32 px, or that carries the player, counts
// with its distance along the path in 4 px buckets, its direction and what
// is left of its pause in 0.25 s buckets.
void GO_Lift::AddToSearchKey(SearchKey& key) const {
    constexpr double kPauseBucket = 0.25;
    double left = x, top = y, right = x, bottom = y;
    if (state != LIFT_NOT_SET_UP) {
        left = std::fmin(fStartX, fTargetX);
        right = std::fmax(fStartX, fTargetX);
        top = std::fmin(fStartY, fTargetY);
        bottom = std::fmax(fStartY, fTargetY);
    }
    if (key.Player().pLift == this || key.Near(32, 32, left, top, right + width, bottom + height)) {
        key.AddPhase(4, SearchKey::Bucket(fDist, 4), state, SearchKey::Bucket(fWait, kPauseBucket));
        key.Add(5, Trunc(fStartX), Trunc(fStartY));
    }
}

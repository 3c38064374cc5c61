#include "game_snapshot.h"

#include <typeinfo>

#include "game_control.h"
#include "lift.h"
#include "player.h"

namespace {
// What the allocator adds to each block: every copied object is one, and
// its frame list another.
constexpr size_t kHeapBlockOverhead = 16;
}  // namespace

Game_Snapshot::~Game_Snapshot() = default;

bool Game_Snapshot::Capture(const Game_Session& s) {
    bytes_ = sizeof(Game_Snapshot);
    levelIndex_ = playerIndex_ = liftIndex_ = -1;
    const Game_Control* list = s.pGameControl;
    if (!list) {
        objects_.clear();
        return false;
    }
    const int n = list->Count();
    // A snapshot taken again (the solver reuses those of states it has
    // tried) copies into the objects it holds where the class at that place
    // is the same, as Restore does: a search takes a snapshot of every state
    // it finds, and a fresh copy of every object each time was most of its
    // heap traffic.
    if (objects_.size() > size_t(n)) objects_.resize(size_t(n));
    objects_.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const auto* o = static_cast<const Game_Object*>(list->At(i));
        if (o == s.pLevel) levelIndex_ = i;
        if (o == s.pPlayer) playerIndex_ = i;
        if (s.pPlayer && o == s.pPlayer->pLift) liftIndex_ = i;
        if (size_t(i) >= objects_.size())
            objects_.emplace_back(o->Clone());
        else if (const Game_Object& kept = *objects_[size_t(i)]; typeid(kept) == typeid(*o))
            objects_[size_t(i)]->CopyFrom(*o);
        else
            objects_[size_t(i)].reset(o->Clone());
        bytes_ += o->Footprint() + 2 * kHeapBlockOverhead;
    }
    nKeys_ = list->nKeys;
    nKeysTaken_ = list->nKeysTaken;
    statusText_ = list->StatusText;
    bytes_ += objects_.capacity() * sizeof(objects_[0]) + statusText_.capacity();
    state_ = s.State();
    return true;
}

void Game_Snapshot::Restore(Game_Session& s) const {
    if (!s.pGameControl) MakeGameControl(s);
    Game_Control* list = s.pGameControl;
    // An object in play of the same class at the same place in the list (the
    // usual case: a few frames on from the snapshot) takes the copied fields
    // in place; the others are replaced by fresh copies.
    const int n = int(objects_.size());
    list->DestroyFrom(n);
    s.pLevel = nullptr;
    s.pPlayer = nullptr;
    for (int i = 0; i < n; ++i) {
        const Game_Object& copied = *objects_[size_t(i)];
        auto* inPlay = i < list->Count() ? static_cast<Game_Object*>(list->At(i)) : nullptr;
        if (!inPlay)
            list->Add(copied.Clone());
        else if (typeid(*inPlay) == typeid(copied))
            inPlay->CopyFrom(copied);
        else
            list->Replace(i, copied.Clone());
        auto* live = static_cast<Game_Object*>(list->At(i));
        // The copy may come from another session.
        live->world = &s;
        if (i == levelIndex_) s.pLevel = static_cast<GO_Level*>(live);
        if (i == playerIndex_) s.pPlayer = static_cast<GO_Player*>(live);
    }
    if (s.pPlayer)
        s.pPlayer->pLift =
            liftIndex_ >= 0 ? static_cast<GO_Lift*>(static_cast<Game_Object*>(list->At(liftIndex_))) : nullptr;
    list->nKeys = nKeys_;
    list->nKeysTaken = nKeysTaken_;
    s.State() = state_;
    // The status line shows what the restored counts say; it is drawn again
    // only when its text differs.
    if (list->StatusText != statusText_) UpdateStatus(s, list);
}

#include "object_kinds.h"

#include <cstring>

#include "drips.h"
#include "enemy.h"
#include "key.h"
#include "level.h"
#include "lift.h"
#include "player.h"

// The player's frames are 16 x 16 around its 11 x 15 box. A lift target is
// never drawn and keeps the base class's 16 x 16 box.
const ObjectKind kObjectKinds[] = {
    {OBJ_PLAYER, "player", 11, 15, {0, 48, 16, 16, 3, 2}, Make<GO_Player>, KindPlace::OnGround},
    {OBJ_ENEMY, "enemy", 12, 14, {0, 81, 12, 14, 4, 1}, Make<GO_Enemy1>, KindPlace::OnGround},
    {OBJ_DRIP_EMITTER, "drip", 6, 2, {18, 100, 6, 2, 1, 1}, Make<GO_Kaplya_Emiter>, KindPlace::UnderCeiling},
    {0, "drop", 4, 5, {31, 101, 4, 5, 1, 1}, nullptr},
    {OBJ_LIFT, "lift", 17, 3, {40, 102, 17, 3, 1, 1}, Make<GO_Lift>, KindPlace::Anywhere, OBJ_LIFT_TARGET},
    {OBJ_LIFT_TARGET, "target", 16, 16, {}, Make<GO_Lift_Target>},
    {OBJ_KEY, "key", 5, 8, {3, 100, 5, 8, 1, 1}, Make<GO_Key>},
};
const int kObjectKindCount = int(sizeof kObjectKinds / sizeof kObjectKinds[0]);

namespace {

std::deque<ObjectKind>& Rows() {
    // Made on first use, so that a kind registered while the program starts
    // (a test's) finds the game's rows already there; a deque, so that rows found
    // before stay where they are.
    static std::deque<ObjectKind> rows(kObjectKinds, kObjectKinds + kObjectKindCount);
    return rows;
}

}  // namespace

const std::deque<ObjectKind>& ObjectKinds() { return Rows(); }

bool RegisterObjectKind(const ObjectKind& kind) {
    if (!kind.name || FindObjectKindNamed(kind.name) || FindObjectKind(kind.type)) return false;
    Rows().push_back(kind);
    return true;
}

const ObjectKind* FindObjectKind(int type) {
    if (type == 0) return nullptr;
    for (const ObjectKind& k : Rows())
        if (k.type == type) return &k;
    return nullptr;
}

const ObjectKind* FindObjectKindNamed(const char* name) {
    for (const ObjectKind& k : Rows())
        if (name && std::strcmp(k.name, name) == 0) return &k;
    return nullptr;
}

const ObjectKind* FindTravellerTo(int endPointType) {
    if (endPointType == 0) return nullptr;
    for (const ObjectKind& k : Rows())
        if (k.endPointType == endPointType) return &k;
    return nullptr;
}

// Every kind of object, from the table of kinds, including any a test adds
// (test_kind_demo.cpp): a clone keeps its class, a copy takes every field,
// class names are unique, and whatever moves on its own near the player moves
// the solver's state key too.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "game_control.h"
#include "game_session.h"
#include "game_object.h"
#include "object_kinds.h"
#include "player.h"
#include "search_key.h"
#include "test_support.h"
#include "trace_fields.h"

using namespace testing_support;

namespace {

// An object's trace fields as text: every field a trace shows of it.
class FieldText : public TraceFields {
public:
    void Int(std::string_view name, long long value) override {
        text += std::string(name) + "=" + std::to_string(value) + " ";
    }
    void Float(std::string_view name, float value) override {
        char v[32];
        std::snprintf(v, sizeof v, "%.9g", double(value));
        text += std::string(name) + "=" + v + " ";
    }
    std::string text;
};

std::string Fields(const Game_Object& o) {
    FieldText f;
    o.ListTraceFields(f);
    return std::string(o.ClassName()) + " " + f.text;
}

// What the object alone adds to the solver's state key.
uint64_t KeyPart(const Game_Session& g, const Game_Object& o) {
    SearchKey key(*g.pPlayer);
    o.AddToSearchKey(key);
    return key.Value();
}

bool IsGameKind(const ObjectKind& k) {
    for (int i = 0; i < kObjectKindCount; ++i)
        if (&kObjectKinds[i] == &k || kObjectKinds[i].type == k.type) return true;
    return false;
}

// A room where every kind stands near the player and nothing can reach it:
// the crawler in a pocket walled off on the left, a drip under a ceiling
// beside it, a lift going up and down on its right. Kinds beyond the game's
// own (a test's) hover to the player's right.
TinyLevel Neighbourhood() {
    TinyLevel t;
    t.rows = {
        "####################",
        "#..................#",
        "#..................#",
        "#..................#",
        "#..................#",
        "#..................#",
        "#..................#",
        "#..................#",
        "#..................#",
        "#..................#",
        "#.......#..........#",
        "#..................#",
        "#..................#",
        "#..#...#...........#",
        "####################",
    };
    t.Add(OBJ_PLAYER, 160, 209);
    t.Add(OBJ_ENEMY, 80, 210);
    t.Add(OBJ_DRIP_EMITTER, 140, 176);
    t.Add(OBJ_LIFT, 190, 200, 1).Add(OBJ_LIFT_TARGET, 190, 120, 1);
    t.Add(OBJ_KEY, 280, 216);
    for (const ObjectKind& k : ObjectKinds())
        if (k.type && k.make && !IsGameKind(k)) t.Add(k.type, 176, 190);
    return t;
}

// The game run on the room until a drop is in the air, so that every class
// the game makes is listed.
struct KindsInPlay {
    Headless h;
    KindsInPlay() {
        h.Play(Neighbourhood());
        for (int i = 0; i < 600 && !Listed("GO_Kaplya"); ++i) h.Frames(1);
    }
    bool Listed(const std::string& name) const {
        for (int i = 0; i < h.game.pGameControl->Count(); ++i)
            if (Object(i)->ClassName() == name) return true;
        return false;
    }
    Game_Object* Object(int i) const { return static_cast<Game_Object*>(h.game.pGameControl->At(i)); }
};

}  // namespace

TEST(ObjectKinds, EveryKindIsMadeFromItsRowAndListed) {
    KindsInPlay play;
    ASSERT_EQ(play.h.game.nGameMode, MODE_GAME);
    ASSERT_EQ(play.h.game.nLives, START_LIVES) << "nothing in the room may reach the player";
    std::set<std::string> listed;
    for (int i = 0; i < play.h.game.pGameControl->Count(); ++i) listed.insert(play.Object(i)->ClassName());
    for (const ObjectKind& k : ObjectKinds()) {
        if (!k.make) continue;
        std::unique_ptr<Game_Object> made(k.make());
        EXPECT_TRUE(listed.count(made->ClassName())) << k.name << " was not made from its record";
        EXPECT_EQ(made->width, k.width) << k.name;
        EXPECT_EQ(made->height, k.height) << k.name;
    }
    EXPECT_TRUE(listed.count("GO_Kaplya")) << "no drop fell";
    EXPECT_TRUE(listed.count("GO_Level"));
}

TEST(ObjectKinds, ClassNamesAreUniqueAndNotTheBase) {
    KindsInPlay play;
    std::map<std::string, std::type_index> byName;
    auto add = [&](const Game_Object& o) {
        const std::string name = o.ClassName();
        EXPECT_NE(name, "Game_Object");
        const auto found = byName.emplace(name, std::type_index(typeid(o)));
        EXPECT_EQ(found.first->second, std::type_index(typeid(o))) << name << " names two classes";
    };
    for (int i = 0; i < play.h.game.pGameControl->Count(); ++i) add(*play.Object(i));
    for (const ObjectKind& k : ObjectKinds())
        if (k.make) add(*std::unique_ptr<Game_Object>(k.make()));
    EXPECT_GE(byName.size(), ObjectKinds().size() + 1);  // every row, the level; the drop has no make of its own
}

TEST(ObjectKinds, ACloneKeepsItsClassAndACopyTakesEveryField) {
    KindsInPlay play;
    std::vector<std::unique_ptr<Game_Object>> before;
    for (int i = 0; i < play.h.game.pGameControl->Count(); ++i) before.emplace_back(play.Object(i)->Clone());
    play.h.Frames(37);  // everything that moves moves on
    const int n = std::min(play.h.game.pGameControl->Count(), int(before.size()));
    for (int i = 0; i < n; ++i) {
        const Game_Object& now = *play.Object(i);
        const Game_Object& then = *before[size_t(i)];
        if (typeid(now) != typeid(then)) continue;  // a drop gone, another in its place
        SCOPED_TRACE(now.ClassName());
        std::unique_ptr<Game_Object> clone(now.Clone());
        const Game_Object& cloned = *clone;
        EXPECT_EQ(typeid(cloned), typeid(now));
        EXPECT_EQ(Fields(*clone), Fields(now));
        EXPECT_EQ(KeyPart(play.h.game, *clone), KeyPart(play.h.game, now));
        // An older copy of the same object takes every field of the newer.
        Game_Object& old = *before[size_t(i)];
        old.CopyFrom(now);
        EXPECT_EQ(typeid(old), typeid(now));
        EXPECT_EQ(Fields(old), Fields(now));
        EXPECT_EQ(KeyPart(play.h.game, old), KeyPart(play.h.game, now));
    }
}

TEST(ObjectKinds, WhatMovesNearThePlayerMovesTheStateKey) {
    KindsInPlay play;
    // Per class: whether its fields changed while the player stood still,
    // and whether its part of the key did.
    std::map<std::string, std::pair<bool, bool>> moved;
    for (int frame = 0; frame < 500; ++frame) {
        std::map<const Game_Object*, std::pair<std::string, uint64_t>> was;
        for (int i = 0; i < play.h.game.pGameControl->Count(); ++i) {
            const Game_Object* o = play.Object(i);
            was[o] = {Fields(*o), KeyPart(play.h.game, *o)};
        }
        play.h.Frames(1);
        for (int i = 0; i < play.h.game.pGameControl->Count(); ++i) {
            const Game_Object* o = play.Object(i);
            const auto it = was.find(o);
            // New this frame (perhaps where an object of another class was).
            if (it == was.end() || it->second.first.rfind(std::string(o->ClassName()) + " ", 0) != 0) continue;
            auto& m = moved[o->ClassName()];
            m.first = m.first || Fields(*o) != it->second.first;
            m.second = m.second || KeyPart(play.h.game, *o) != it->second.second;
        }
    }
    ASSERT_EQ(play.h.game.nLives, START_LIVES);
    for (const auto& m : moved) {
        SCOPED_TRACE(m.first);
        if (m.second.first) {
            EXPECT_TRUE(m.second.second) << "moves on its own but never changes the state key";
        }
    }
    // The room's own movers, so that the test cannot pass on an idle room.
    for (const char* name : {"GO_Enemy1", "GO_Lift", "GO_Kaplya_Emiter", "GO_Kaplya"}) EXPECT_TRUE(moved[name].first) << name;
    EXPECT_FALSE(moved["GO_Key"].first);
}

TEST(ObjectKinds, ARegisteredRowIsFoundAndATakenTypeOrKeywordIsRefused) {
    for (const ObjectKind& k : ObjectKinds()) {
        EXPECT_EQ(FindObjectKindNamed(k.name), &k);
        if (k.type) {
            EXPECT_EQ(FindObjectKind(k.type), &k);
        }
    }
    const size_t rows = ObjectKinds().size();
    EXPECT_FALSE(RegisterObjectKind({OBJ_KEY, "another key", 5, 8, {}, Make<GO_Player>}));
    EXPECT_FALSE(RegisterObjectKind({9999, "key", 5, 8, {}, Make<GO_Player>}));
    EXPECT_EQ(ObjectKinds().size(), rows);
    EXPECT_EQ(FindTravellerTo(OBJ_LIFT_TARGET), FindObjectKind(OBJ_LIFT));
    EXPECT_EQ(FindTravellerTo(OBJ_KEY), nullptr);
}

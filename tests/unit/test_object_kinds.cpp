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

// A room built from the table alone: the player shut in a closet of one tile,
// so that nothing can reach it, and every other kind placed near it by what
// its row asks of where it starts. What stands on ground walks a pocket on
// the closet's left; what hangs under a ceiling hangs above the closet's left
// wall, so that what it lets fall lands on that wall; what travels to an end
// point goes up and down a shaft on the closet's right; anything else hovers
// over the closet.
constexpr int kTile = 16;
constexpr int kFloorTop = 14 * kTile;
constexpr int kClosetX = 10 * kTile;
constexpr int kPocketX = 7 * kTile;
constexpr int kCeilingX = 9 * kTile + 2, kCeilingBottom = 7 * kTile;
constexpr int kShaftX = 12 * kTile, kShaftRise = 4 * kTile;
constexpr int kAirX = kClosetX + 2, kAirY = 11 * kTile;

TinyLevel Neighbourhood() {
    TinyLevel t;
    t.rows = {
        "####################",
        "#..................#",
        "#..................#",
        "#..................#",
        "#..................#",
        "#..................#",
        "#........#.........#",
        "#..................#",
        "#..................#",
        "#..................#",
        "#..................#",
        "#..................#",
        "#.........#........#",
        "#....#...#.#.......#",
        "####################",
    };
    // The one kind every level needs: the game plays the first of its records.
    const ObjectKind& player = *FindObjectKind(OBJ_PLAYER);
    t.Add(player.type, kClosetX + (kTile - player.width) / 2, kFloorTop - player.height);
    int link = 1;
    for (const ObjectKind& k : ObjectKinds()) {
        // A kind the game makes itself has no record; an end point comes with
        // its traveller.
        if (!k.type || !k.make || &k == &player || FindTravellerTo(k.type)) continue;
        if (k.endPointType) {
            const int y = kFloorTop - k.height;
            t.Add(k.type, kShaftX, y, link).Add(k.endPointType, kShaftX, y - kShaftRise, link);
            ++link;
            continue;
        }
        switch (k.place) {
            case KindPlace::OnGround: t.Add(k.type, kPocketX, kFloorTop - k.height); break;
            case KindPlace::UnderCeiling: t.Add(k.type, kCeilingX, kCeilingBottom); break;
            case KindPlace::Anywhere: t.Add(k.type, kAirX, kAirY); break;
        }
    }
    return t;
}

// The classes the rows make, by name.
std::set<std::string> ClassesOfRows() {
    std::set<std::string> names;
    for (const ObjectKind& k : ObjectKinds())
        if (k.make) names.insert(std::unique_ptr<Game_Object>(k.make())->ClassName());
    return names;
}

// The game run on the room until what the game makes while it runs (a drop)
// is there too, so that every class of a kind is listed.
struct KindsInPlay {
    Headless h;
    KindsInPlay() {
        h.Play(Neighbourhood());
        for (int i = 0; i < 600 && !ListsWhatTheGameMakes(); ++i) h.Frames(1);
    }
    // Whether each kind without a make of its own (made while the game runs)
    // is listed: an object of a class no row makes, with the row's box.
    bool ListsWhatTheGameMakes() const {
        const std::set<std::string> ofRows = ClassesOfRows();
        for (const ObjectKind& k : ObjectKinds()) {
            if (k.make) continue;
            bool found = false;
            for (int i = 0; i < h.game.pGameControl->Count() && !found; ++i) {
                const Game_Object& o = *Object(i);
                found = o.kind != KIND_LEVEL && !ofRows.count(o.ClassName()) && o.width == k.width &&
                        o.height == k.height;
            }
            if (!found) return false;
        }
        return true;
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
    EXPECT_TRUE(play.ListsWhatTheGameMakes()) << "a kind the game makes while it runs was never made";
    EXPECT_EQ(play.Object(0)->kind, KIND_LEVEL) << "the map is entry 0";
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
    std::set<std::string> phased;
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
            SearchKey key(*play.h.game.pPlayer);
            o->AddToSearchKey(key);
            if (key.Phased()) phased.insert(o->ClassName());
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
        // And the other way: a class that puts a phase into the key near the
        // player moved in the room, so that the test cannot pass on an idle one.
        if (phased.count(m.first)) {
            EXPECT_TRUE(m.second.first) << "keeps a phase in the state key but never moved";
        }
    }
    EXPECT_FALSE(phased.empty()) << "nothing near the player keeps a phase";
}

TEST(ObjectKinds, ARegisteredRowIsFoundAndATakenTypeOrKeywordIsRefused) {
    for (const ObjectKind& k : ObjectKinds()) {
        EXPECT_EQ(FindObjectKindNamed(k.name), &k);
        if (k.type) {
            EXPECT_EQ(FindObjectKind(k.type), &k);
        }
    }
    const size_t rows = ObjectKinds().size();
    const ObjectKind& taken = kObjectKinds[kObjectKindCount - 1];
    EXPECT_FALSE(RegisterObjectKind({taken.type, "another kind", 5, 8, {}, taken.make}));
    EXPECT_FALSE(RegisterObjectKind({9999, taken.name, 5, 8, {}, taken.make}));
    EXPECT_EQ(ObjectKinds().size(), rows);
    // Each traveller is found from its end point's type, and nothing from the
    // type of a kind that is no end point.
    std::set<int> endPoints;
    for (const ObjectKind& k : ObjectKinds())
        if (k.endPointType) {
            EXPECT_EQ(FindTravellerTo(k.endPointType), &k) << k.name;
            endPoints.insert(k.endPointType);
        }
    EXPECT_FALSE(endPoints.empty());
    for (const ObjectKind& k : ObjectKinds())
        if (!endPoints.count(k.type)) {
            EXPECT_EQ(FindTravellerTo(k.type), nullptr) << k.name;
        }
}

// The abyss tower's rules over the floor record and the settings: the doors a
// floor offers, when an automatic climb is allowed and what it costs, which
// figure an NPC is, and how many buff layers the attack buff makes.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "dungeons/abyssRules.h"

namespace {

using platform::Dict;
using platform::Value;

// A record holding the named enemies ("gd1", "gd2", "bid") and nothing else.
Dict abyssRulesRecord(std::initializer_list<const char*> standing) {
  Dict record;
  for (const char* key : standing) {
    if (std::string(key) == "bid") {
      record[key] = 301;
    } else {
      record[key] = Dict{{"pid", 1}, {"rids", platform::List{101, 102}}};
    }
  }
  return record;
}

TEST(AbyssRules, DoorsFollowTheFloorAndTheBeatenEnemies) {
  struct Case {
    const char* what;
    int floor;
    std::initializer_list<const char*> standing;
    std::vector<int> doors;
  };
  const int bossStart = 10;
  const Case cases[] = {
      {"hall, both guards stand", 0, {"gd1", "gd2"}, {}},
      {"hall, first guard beaten", 0, {"gd2"}, {1}},
      {"hall, second guard beaten only: no second door on the hall", 0, {"gd1"}, {}},
      {"floor 3, both stand: only the way back", 3, {"gd1", "gd2"}, {3}},
      {"floor 3, first beaten", 3, {"gd2"}, {3, 1}},
      {"floor 3, second beaten", 3, {"gd1"}, {3, 2}},
      {"floor 3, both beaten", 3, {}, {3, 1, 2}},
      {"boss floor, boss stands", 10, {"bid"}, {3}},
      {"boss floor, boss beaten", 10, {}, {3, 1}},
      {"floor 99, boss beaten", 99, {}, {3, 1}},
      {"top floor leads nowhere further", 100, {}, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(abyssDoorsToOffer(c.floor, abyssRulesRecord(c.standing), bossStart), c.doors);
  }
  // Without "deepBossStart" every floor is a boss floor: the hall's door
  // opens with the first guard or the boss beaten, and no second door.
  EXPECT_EQ(abyssDoorsToOffer(0, abyssRulesRecord({"gd2"}), 0), (std::vector<int>{1}));
  EXPECT_EQ(abyssDoorsToOffer(3, abyssRulesRecord({}), 0), (std::vector<int>{3, 1}));
}

TEST(AbyssRules, AutomaticClimbIsAllowedBelowTheLastAutoFloorOrOnItWhileItsEnemiesStand) {
  struct Case {
    const char* what;
    int floor;
    std::initializer_list<const char*> standing;
    AbyssSettings settings;
    bool allowed;
  };
  const Case cases[] = {
      {"below the last floor", 4, {}, {10, 8, 2}, true},
      {"on it, both guards stand", 8, {"gd1", "gd2"}, {10, 8, 2}, true},
      {"on it, one guard beaten", 8, {"gd2"}, {10, 8, 2}, false},
      {"above it", 9, {"gd1", "gd2"}, {10, 8, 2}, false},
      {"on a boss floor that is the last, boss stands", 12, {"bid"}, {10, 12, 2}, true},
      {"on a boss floor that is the last, boss beaten", 12, {"gd1", "gd2"}, {10, 12, 2}, false},
      // Missing settings: only the hall, while both guards stand there...
      {"no settings, hall, both guards", 0, {"gd1", "gd2", "bid"}, {0, 0, 0}, true},
      {"no last floor, hall, both guards, boss floors from 5", 0, {"gd1", "gd2"}, {5, 0, 0}, true},
      {"no settings, hall, one guard", 0, {"gd1"}, {0, 0, 0}, false},
      // ... and with no boss floor setting either, the hall counts as a boss
      // floor: the boss's entry decides.
      {"no settings, hall, only the boss", 0, {"bid"}, {0, 0, 0}, true},
      {"no settings, floor 1", 1, {"gd1", "gd2", "bid"}, {0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(abyssAutoAllowed(c.floor, abyssRulesRecord(c.standing), c.settings), c.allowed);
  }
}

TEST(AbyssRules, CostCountsThisFloorOnlyWhileItsFirstGuardAndTheSecondOrTheHallRemain) {
  struct Case {
    const char* what;
    int floor;
    std::initializer_list<const char*> standing;
    std::int64_t cost;
  };
  // 2 ingots a floor up to floor 8.
  const AbyssSettings settings{10, 8, 2};
  const Case cases[] = {
      {"hall, first guard stands, second gone: the hall counts (f = 1)", 0, {"gd1"}, 2 * 9},
      {"hall, both stand", 0, {"gd1", "gd2"}, 2 * 9},
      {"hall, first gone", 0, {"gd2"}, 2 * 8},
      {"floor 3, both stand", 3, {"gd1", "gd2"}, 2 * 6},
      {"floor 3, second gone", 3, {"gd1"}, 2 * 5},
      {"floor 3, first gone", 3, {"gd2"}, 2 * 5},
      {"on the last floor, both stand", 8, {"gd1", "gd2"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(abyssAutoCost(c.floor, abyssRulesRecord(c.standing), settings), c.cost);
  }
  // Missing cost: 0, which any purse pays.
  EXPECT_EQ(abyssAutoCost(0, abyssRulesRecord({"gd1"}), AbyssSettings{10, 8, 0}), 0);
  // A cost per floor too large to multiply saturates rather than wrapping.
  EXPECT_EQ(abyssAutoCost(0, abyssRulesRecord({"gd1"}),
                          AbyssSettings{10, 8, std::numeric_limits<std::int64_t>::max() / 2}),
            std::numeric_limits<std::int64_t>::max());
}

TEST(AbyssRules, SettingsReadTextAndMissingKeysAsZero) {
  const Value table(Dict{{"deepBossStart", "10"}, {"deepAutoFloor", 8}, {"other", "3"}});
  const AbyssSettings read = abyssSettingsFrom(table);
  EXPECT_EQ(read.bossStart, 10);
  EXPECT_EQ(read.autoFloor, 8);
  EXPECT_EQ(read.autoCost, 0);
  const AbyssSettings none = abyssSettingsFrom(Value());
  EXPECT_EQ(none.bossStart, 0);
  EXPECT_EQ(none.autoFloor, 0);
}

TEST(AbyssRules, FigureTypesComeFromTheNameOfTheNpcId) {
  const Dict record{{"npc", Dict{{"gd1", 1001}, {"gd2", 1002}, {"bid", 301}, {"box", 9}, {"xx", 1006}}}};
  struct Case {
    std::int32_t npcId;
    const char* key;
    int type;
  };
  const Case cases[] = {{1001, "gd1", 1}, {1002, "gd2", 2}, {301, "bid", 3},
                        {1006, "xx", 0},  {9, "box", 0},    {-1, nullptr, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.npcId);
    const std::optional<std::string> key = abyssNpcKey(record, c.npcId);
    EXPECT_EQ(key.has_value(), c.key != nullptr);
    if (c.key) {
      EXPECT_EQ(*key, c.key);
    }
    EXPECT_EQ(abyssFigureType(key), c.type);
  }
  // A record without "npc", or one whose "npc" is no dictionary, names none.
  EXPECT_FALSE(abyssNpcKey(Dict{}, 1001).has_value());
  EXPECT_FALSE(abyssNpcKey(Dict{{"npc", "gd1"}}, 1001).has_value());
}

TEST(AbyssRules, BuffLayersDivideTheAttackBuffByTheFirstItemOfTheSetting) {
  struct Case {
    const char* what;
    Value setting;
    Value buff;
    std::int64_t layers;
  };
  const Case cases[] = {
      {"ATK 150 over 50", Value("ATK:50|HP:100"), Value(Dict{{"ATK", 150}, {"HP", 900}}), 3},
      {"ATK_P alone is divided the same way", Value("ATK_P:5"), Value(Dict{{"ATK_P", 12}}), 2},
      {"ATK wins over ATK_P", Value("ATK:50"), Value(Dict{{"ATK_P", 500}, {"ATK", 100}}), 2},
      {"keys compared without case", Value("atk:50"), Value(Dict{{"atk", 100}}), 2},
      {"no setting: a point a layer", Value(), Value(Dict{{"ATK", 7}}), 7},
      {"first item 0: a point a layer", Value("ATK:0|HP:5"), Value(Dict{{"ATK", 7}}), 7},
      {"first item without a value", Value("ATK|HP:5"), Value(Dict{{"ATK", 7}}), 7},
      {"value as text", Value("ATK:50"), Value(Dict{{"ATK", "149"}}), 2},
      {"no attack buff", Value("ATK:50"), Value(Dict{{"HP", 900}}), 0},
      {"no buff at all", Value("ATK:50"), Value(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(abyssBuffLayers(c.buff, abyssBuffPerLayer(c.setting)), c.layers);
  }
  EXPECT_EQ(abyssBuffLayers(Value(Dict{{"ATK", std::numeric_limits<std::int64_t>::min()}}), -1),
            std::numeric_limits<std::int64_t>::max());
}

}  // namespace

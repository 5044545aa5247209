// The sample world's battle rows hold what the battle reads, in the forms it
// reads them: every state kind, trigger and target; skills with an effect
// "id@offset" and a known target mode; fight cells naming monster levels that
// exist; bosses; formation cells that heal back damage; twenty-one battle
// tips numbered 0 to 20; and the battle's settings.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Checks the sample world's JSON tables by reading rows directly, without running a battle. Each
// test takes its tables through a cache that the whole process shares, pulls fields out as numbers
// or text, and cuts packed fields into parts at their separators. Coverage tests gather the
// distinct values of a column into a set and compare it with the expected set; cross-table tests
// first collect the ids or levels that exist, then look each reference up among them. The tests
// share nothing but the cache, which a first read fills, so they can run in any order.
const fs::path kWorld = vxtest::sourceDir() / "tools/standin/world";

// A table, read once and kept, so that its rows outlive every loop over them.
const platform::Value& file(const std::string& name) {
  // References to a std::map's elements stay valid when other tables are inserted later, so a test
  // may hold one table while it loads the next.
  static std::map<std::string, platform::Value> tables;
  const auto found = tables.find(name);
  if (found != tables.end()) return found->second;
  const auto value = platform::parseJson(vxtest::readFile(kWorld / (name + ".json")));
  EXPECT_TRUE(value) << name;
  // A table that fails to parse is kept as an empty value, so the failure is reported at the first
  // read and later readers get that same empty value.
  return tables[name] = value ? *value : platform::Value();
}

int number(const platform::Value& row, const char* key) { return platform::intValue(platform::get(row, key)); }
std::string text(const platform::Value& row, const char* key) {
  return platform::stringValue(platform::get(row, key));
}

// Keeps empty parts and returns at least one: "43:130" at ':' gives "43" and "130", "7@" at '@'
// gives "7" and "", and an empty string gives one empty part. Callers may therefore read the first
// part without checking the size.
std::vector<std::string> split(const std::string& s, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at = s.find(separator);; at = s.find(separator, start)) {
    parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return parts;
}

TEST(BattleRows, StatesCoverEveryKindTriggerTargetAndFlag) {
  std::set<int> types, triggers, targets;
  std::set<std::string> flags;
  bool drawn = false, certain = false;
  for (const auto& row : platform::listValue(file("state"))) {
    types.insert(number(row, "type"));
    triggers.insert(number(row, "action"));
    targets.insert(number(row, "target"));
    for (const char* flag : {"noatk", "nomis", "nobok", "nocot"}) {
      if (number(row, flag) != 0) flags.insert(flag);
    }
    const int rate = number(row, "rate");
    // A rate of 100 still counts as drawn; 101 is the first that counts as certain. The table
    // needs at least one row of each sort.
    drawn = drawn || rate <= 100;
    certain = certain || rate > 100;
    EXPECT_GE(number(row, "round"), 1) << text(row, "id");
    // The effect name becomes a file name and a record field.
    const std::string effect = text(row, "eff");
    EXPECT_EQ(effect.find_first_of(":|=./"), std::string::npos) << effect;
  }
  // Compared as whole sets, so a kind that no row uses fails, and so does a new kind such as 5.
  EXPECT_EQ(types, (std::set<int>{1, 2, 3, 4}));
  EXPECT_EQ(triggers, (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(targets, (std::set<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(flags.size(), 4u);
  EXPECT_TRUE(drawn && certain) << "rates that draw and rates above 100";
}

TEST(BattleRows, SkillsHaveEffectsAndTargetModesTheBattleKnows) {
  const std::set<int> modes{0, 1, 11, 12, 13, 14, 15, 21, 22};
  std::set<int> ids;
  for (const auto& row : platform::listValue(file("skill"))) {
    SCOPED_TRACE(text(row, "id"));
    ids.insert(number(row, "id"));
    EXPECT_TRUE(modes.count(number(row, "range"))) << number(row, "range");
    const auto parts = split(text(row, "effect"), '@');
    // Stops the test here, because the first part is read as the effect's number next. That number
    // may be 0.
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_GE(platform::intValueOfText(parts[0]), 0);
    EXPECT_TRUE(number(row, "effectRG") == 1 || number(row, "effectRG") == 2);
    EXPECT_GT(number(row, "rHurt1"), 0) << "a blow that deals nothing";
  }
  // Every skill-to-state row names a skill and a state that exist.
  std::set<int> states;
  for (const auto& row : platform::listValue(file("state"))) states.insert(number(row, "id"));
  for (const auto& row : platform::listValue(file("sk_state"))) {
    EXPECT_TRUE(ids.count(number(row, "skid")) && states.count(number(row, "stid"))) << text(row, "id");
  }
}

TEST(BattleRows, FightCellsNameMonsterLevelsThatExistAndBossesAreThere) {
  std::map<int, std::set<int>> levels;
  const platform::Value& grouped = file("monster_level");
  // The table is an object: each key is a monster id written as text, each value the list of that
  // monster's level rows.
  for (const auto& [group, rows] : grouped.as_object()) {
    for (const auto& row : platform::listValue(rows)) {
      levels[std::stoi(std::string(group))].insert(number(row, "level"));
      // A monster of level rows without HP would be dead from the start.
      EXPECT_GT(number(row, "HP"), 0) << group;
    }
  }
  bool boss = false;
  for (const auto& row : platform::listValue(file("monster"))) {
    boss = boss || number(row, "type") == 2;
    // Monsters and level groups are matched by id, so monster 43 needs a group with the key "43".
    EXPECT_TRUE(levels.count(number(row, "id"))) << number(row, "id");
    const std::string bar = text(row, "boffset");
    // The field may stay empty; otherwise it holds two parts around one comma.
    EXPECT_TRUE(bar.empty() || split(bar, ',').size() == 2) << bar;
  }
  EXPECT_TRUE(boss);
  int cells = 0;
  for (const auto& row : platform::listValue(file("fight"))) {
    SCOPED_TRACE("fight " + text(row, "id"));
    EXPECT_NE(number(row, "id"), 3) << "id 3 is the scripted first fight";
    // A fight has fifteen cells, s1 to s15; empty ones are skipped and do not count.
    for (int i = 1; i <= 15; ++i) {
      const std::string cell = text(row, ("s" + std::to_string(i)).c_str());
      if (cell.empty()) continue;
      ++cells;
      const auto parts = split(cell, ':');
      ASSERT_TRUE(parts.size() == 2 || parts.size() == 3) << cell;
      const int monster = std::stoi(parts[0]);
      // Must come before the lookup by index below, which would insert an empty level set for an
      // unknown monster.
      ASSERT_TRUE(levels.count(monster)) << cell;
      // Two parts name the level; three make it from the player's level.
      if (parts.size() == 2) {
        // For example, "43:130" needs a row of level 130 in group 43.
        EXPECT_TRUE(levels[monster].count(std::stoi(parts[1]))) << cell;
      }
    }
    // Either reward alone is enough: 0 coins and 5 experience pass.
    EXPECT_GT(number(row, "coin1") + number(row, "exp"), 0) << "a won battle brings something";
  }
  EXPECT_GT(cells, 0);
  // The scripted first fight's monster at its level.
  EXPECT_TRUE(levels[43].count(130));
}

TEST(BattleRows, FormationCellsHealBackDamageAndWeaponsRegenerate) {
  int heals = 0;
  const platform::Value& formations = file("pos_level");
  for (const auto& [group, rows] : formations.as_object()) {
    for (const auto& row : platform::listValue(rows)) {
      for (int i = 1; i <= 15; ++i) {
        for (const std::string& item : split(text(row, ("s" + std::to_string(i)).c_str()), '|')) {
          const auto parts = split(item, ':');
          // An empty cell gives one empty item, whose first part is empty too, so it is passed
          // over here.
          if (parts[0] != "ADD_HURT_HP_P") continue;
          ++heals;
          EXPECT_EQ(parts.size(), 3u) << item << " in formation " << group;
        }
      }
    }
  }
  EXPECT_GT(heals, 0);
  // The three effects may come from different weapons; one row for each is enough.
  bool share = false, fixed = false, hurt = false;
  const platform::Value& weapons = file("arm_level");
  for (const auto& [group, rows] : weapons.as_object()) {
    for (const auto& row : platform::listValue(rows)) {
      share = share || number(row, "addHp_p") > 0;
      fixed = fixed || number(row, "addHp") > 0;
      hurt = hurt || number(row, "hurt_p") > 0;
    }
  }
  EXPECT_TRUE(share && fixed && hurt);
}

TEST(BattleRows, TwentyOneBattleTipsAndTheBattleSettings) {
  std::set<int> tips;
  const platform::Value& allTips = file("tips");
  // Tips are grouped by key, and this test reads group "1".
  for (const auto& row : platform::listValue(platform::get(allTips, "1"))) {
    tips.insert(number(row, "stype"));
    EXPECT_FALSE(text(row, "info").empty());
  }
  std::set<int> expected;
  for (int i = 0; i <= 20; ++i) expected.insert(i);
  // A set hides duplicates: two tips with the same number pass, but a gap or a 21 fails.
  EXPECT_EQ(tips, expected) << "the result screen picks a tip 0 to 20";

  std::map<std::string, std::string> settings;
  // If a key occurs twice, the last row's value is kept.
  for (const auto& row : platform::listValue(file("setting"))) settings[text(row, "key")] = text(row, "value");
  for (const char* key : {"fightSpeeds", "qcolors", "deepGuard1Rate", "deep10Rate", "deepBossStart", "deepBossRate"}) {
    EXPECT_TRUE(settings.count(key)) << key;
  }
  // Up to three speed levels, unlocked from ascending VIP levels.
  const auto pairs = split(settings["fightSpeeds"], '|');
  EXPECT_LE(pairs.size(), 3u);
  // Starts below zero so that the first speed may unlock at VIP level 0. Levels must rise
  // strictly: 0, 3, 5 pass, while 0, 3, 3 fail.
  int last = -1;
  for (const auto& pair : pairs) {
    const auto parts = split(pair, ':');
    ASSERT_EQ(parts.size(), 2u) << pair;
    EXPECT_GT(std::stoi(parts[0]), last);
    last = std::stoi(parts[0]);
  }
}

TEST(BattleRows, NamesThatEnterTheRecordHoldNoSeparator) {
  // Member texts are split at ":", team texts at "|" and "="; figure and
  // background names also become file names.
  for (const char* table : {"role", "monster"}) {
    for (const auto& row : platform::listValue(file(table))) {
      // A display name may contain "." or "/", unlike the figure name below it, which becomes part
      // of a path.
      EXPECT_EQ(text(row, "name").find_first_of(":|="), std::string::npos) << text(row, "name");
      EXPECT_EQ(text(row, "act").find_first_of(":|=./"), std::string::npos) << text(row, "act");
    }
  }
  for (const auto& row : platform::listValue(file("fight"))) {
    EXPECT_EQ(text(row, "BG").find_first_of(":|=./"), std::string::npos) << text(row, "BG");
    // A dot is allowed here because the field holds a complete file name, while a background's
    // name gets its extension added.
    EXPECT_EQ(text(row, "par").find_first_of(":|=/"), std::string::npos) << text(row, "par");
  }
}

}  // namespace

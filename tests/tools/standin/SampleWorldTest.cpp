#include "tools/standin/SampleWorld.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/tools/standin/StandinTestSupport.h"
#include "tools/standin/ChapterChallenge.h"
#include "tools/standin/HeroActions.h"
#include "tools/standin/Servers.h"
#include "tools/standin/WebEndpoint.h"
#include "tools/standin/WebSite.h"

namespace standin {
namespace {

namespace fs = std::filesystem;
namespace json = boost::json;

enum Form { kPlain, kGrouped, kSetting };

struct Expected {
  const char* name;
  Form form;
  const char* key;
};

// The sixty tables in download order, with the form and the key field of
// their rows, as the client stores them.
const std::vector<Expected> kExpected = {
    {"role", kPlain, "id"},
    {"role_level", kGrouped, "level"},
    {"role_exp", kPlain, "level"},
    {"fate", kPlain, "id"},
    {"fate_rate", kPlain, "id"},
    {"fate_cost", kPlain, "id"},
    {"fate_level", kGrouped, "level"},
    {"arm", kPlain, "id"},
    {"arm_exp", kPlain, "level"},
    {"arm_level", kGrouped, "level"},
    {"skill", kPlain, "id"},
    {"sk_state", kPlain, "id"},
    {"state", kPlain, "id"},
    {"equip", kPlain, "id"},
    {"eq_level", kGrouped, "level"},
    {"eq_set", kPlain, "id"},
    {"str_eq", kPlain, "level"},
    {"str_move", kPlain, "level"},
    {"item", kPlain, "id"},
    {"fusion", kPlain, "id"},
    {"reward", kPlain, "id"},
    {"monster", kPlain, "id"},
    {"monster_level", kGrouped, "level"},
    {"npc", kPlain, "id"},
    {"car", kPlain, "id"},
    {"map", kPlain, "id"},
    {"stage", kPlain, "id"},
    {"fight", kPlain, "id"},
    {"position", kPlain, "id"},
    {"pos_level", kGrouped, "level"},
    {"task", kGrouped, "id"},
    {"daily", kGrouped, "id"},
    {"shop", kPlain, "id"},
    {"direct_shop", kPlain, "iid"},
    {"rule", kPlain, "id"},
    {"mine_rate", kPlain, "id"},
    {"bf_task", kPlain, "id"},
    {"chapter", kPlain, "id"},
    {"fete_rate", kPlain, "id"},
    {"setting", kSetting, ""},
    {"tbox", kPlain, "id"},
    {"deep_box", kPlain, "id"},
    {"deep_pos", kPlain, "id"},
    {"deep_guard", kPlain, "id"},
    {"buff", kPlain, "id"},
    {"ally_level", kPlain, "id"},
    {"ally_right", kPlain, "id"},
    {"names", kPlain, "id"},
    {"intro", kPlain, "id"},
    {"error", kPlain, "id"},
    {"boss_level", kPlain, "id"},
    {"ally_grave", kPlain, "id"},
    {"tips", kGrouped, "stype"},
    {"achi_day", kPlain, "id"},
    {"achi_eternal", kPlain, "id"},
    {"funcs", kPlain, "id"},
    {"gem", kPlain, "id"},
    {"gem_level", kGrouped, "level"},
    {"gem_up_rate", kPlain, "id"},
    {"gem_shop", kPlain, "id"},
};

json::value readJson(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return json::parse(text.str());
}

json::value fileOf(const std::string& table) {
  return readJson(fs::path(SampleWorld::defaultFolder()) / (table + ".json"));
}

// The integer a key field or a reference holds: a whole number, or a text of
// decimal digits (with an optional minus sign).
std::optional<std::int64_t> integerOf(const json::value& value) {
  if (value.is_int64()) return value.get_int64();
  if (value.is_uint64()) return static_cast<std::int64_t>(value.get_uint64());
  if (value.is_string()) {
    std::string text(value.get_string());
    if (text.empty() || text.find_first_not_of("-0123456789") != std::string::npos) return std::nullopt;
    return std::stoll(text);
  }
  return std::nullopt;
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::stringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

const SampleWorld& world() {
  static const SampleWorld loaded = [] {
    std::string error;
    auto world = SampleWorld::load(SampleWorld::defaultFolder(), &error);
    EXPECT_TRUE(world) << error;
    return world ? std::move(*world) : SampleWorld();
  }();
  return loaded;
}

// Every row of a plain or grouped table.
std::vector<const json::object*> rowsOf(const std::string& table) {
  std::vector<const json::object*> rows;
  const json::value* value = world().table(table);
  if (!value) return rows;
  auto add = [&](const json::value& list) {
    for (const auto& row : list.as_array()) rows.push_back(&row.as_object());
  };
  if (value->is_array()) {
    add(*value);
  } else {
    for (const auto& [group, list] : value->as_object()) add(list);
  }
  return rows;
}

TEST(SampleWorldTest, EveryTableIsThereInItsFormWithRowsKeyedByItsKeyField) {
  ASSERT_EQ(kExpected.size(), 60u);
  std::uintmax_t bytes = 0;
  for (const auto& entry : fs::directory_iterator(SampleWorld::defaultFolder())) {
    bytes += entry.file_size();
  }
  // Every feature adds its rows; still far from what a real world holds.
  EXPECT_LT(bytes, 320u * 1024) << "the sample world is meant to stay small";

  const auto listed = sampleTables();
  ASSERT_EQ(listed.size(), kExpected.size());
  for (std::size_t i = 0; i < kExpected.size(); ++i) {
    const Expected& expected = kExpected[i];
    SCOPED_TRACE(expected.name);
    // The loader's list agrees, in the same order.
    EXPECT_EQ(listed[i].name, expected.name);
    EXPECT_EQ(static_cast<int>(listed[i].form), static_cast<int>(expected.form));
    EXPECT_EQ(listed[i].keyField, expected.key);

    const json::value file = fileOf(expected.name);
    const json::value* loaded = world().table(expected.name);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(*loaded, file);

    if (expected.form == kSetting) {
      ASSERT_TRUE(file.is_array());
      std::set<std::string> keys;
      for (const auto& entry : file.as_array()) {
        ASSERT_TRUE(entry.is_object());
        ASSERT_TRUE(entry.as_object().contains("key") && entry.as_object().at("key").is_string());
        EXPECT_TRUE(entry.as_object().contains("value"));
        EXPECT_TRUE(keys.insert(std::string(entry.as_object().at("key").as_string())).second)
            << "twice: " << entry.as_object().at("key");
      }
      EXPECT_FALSE(keys.empty());
      continue;
    }

    std::map<std::string, const json::value*> groups;
    if (expected.form == kPlain) {
      ASSERT_TRUE(file.is_array());
      groups[""] = &file;
    } else {
      ASSERT_TRUE(file.is_object());
      for (const auto& [group, rows] : file.as_object()) {
        EXPECT_TRUE(integerOf(json::value(group)).has_value()) << "group " << group;
        groups[std::string(group)] = &rows;
      }
    }
    ASSERT_FALSE(groups.empty());
    for (const auto& [group, rows] : groups) {
      SCOPED_TRACE("group " + group);
      ASSERT_TRUE(rows->is_array());
      EXPECT_FALSE(rows->as_array().empty());
      std::set<std::int64_t> keys;
      for (const auto& row : rows->as_array()) {
        ASSERT_TRUE(row.is_object());
        const json::value* key = row.as_object().if_contains(expected.key);
        ASSERT_NE(key, nullptr) << row;
        auto id = integerOf(*key);
        ASSERT_TRUE(id) << row;
        // A row with a key met before would replace it when stored.
        EXPECT_TRUE(keys.insert(*id).second) << "key " << *id << " twice";
      }
    }
  }
}

// Ids of rows that a value refers to; 0 and below refer to nothing.
using Extract = std::function<std::vector<std::int64_t>(const json::value&)>;

std::vector<std::int64_t> positive(std::vector<std::int64_t> ids) {
  std::erase_if(ids, [](std::int64_t id) { return id <= 0; });
  return ids;
}

// The number itself.
const Extract kNumber = [](const json::value& value) {
  auto id = integerOf(value);
  return id ? positive({*id}) : std::vector<std::int64_t>{-1};  // not a number: a fault
};

// Field `field` of each "|"-separated entry split at ":".
Extract entryField(std::size_t field) {
  return [field](const json::value& value) {
    std::vector<std::int64_t> ids;
    for (const auto& entry : split(std::string(value.as_string()), '|')) {
      if (entry.empty()) continue;
      auto parts = split(entry, ':');
      auto id = parts.size() > field ? integerOf(json::value(parts[field])) : std::nullopt;
      ids.push_back(id ? *id : -1);
    }
    return ids;
  };
}

// The "i" of the entries of kind `kind` in a reward text (a JSON array of
// {"t", "i", "c"}).
Extract rewardOf(const char* kind) {
  return [kind](const json::value& value) {
    std::vector<std::int64_t> ids;
    const json::value entries = json::parse(value.as_string());
    for (const auto& entry : entries.as_array()) {
      if (entry.as_object().at("t") == kind) ids.push_back(*integerOf(entry.as_object().at("i")));
    }
    return ids;
  };
}

void collect(const json::value& value, const std::set<std::string>& keys, std::vector<std::int64_t>& ids) {
  if (value.is_object()) {
    for (const auto& [key, inner] : value.as_object()) {
      if (keys.contains(std::string(key))) {
        auto id = integerOf(inner);
        ids.push_back(id ? *id : -1);
      } else {
        collect(inner, keys, ids);
      }
    }
  } else if (value.is_array()) {
    for (const auto& inner : value.as_array()) collect(inner, keys, ids);
  }
}

// The values under any of `keys` anywhere in a quest's step script.
Extract stepsUnder(std::set<std::string> keys) {
  return [keys](const json::value& value) {
    std::vector<std::int64_t> ids;
    collect(json::parse(value.as_string()), keys, ids);
    return positive(ids);
  };
}

// The arguments of the unlock clauses of kind `kind`.
Extract unlockClause(const std::string& kind) {
  return [kind](const json::value& value) {
    std::vector<std::int64_t> ids;
    for (const auto& clause : split(std::string(value.as_string()), '|')) {
      auto parts = split(clause, ':');
      if (parts.empty() || parts[0] != kind) continue;
      for (std::size_t i = 1; i < parts.size(); ++i)
        ids.push_back(integerOf(json::value(parts[i])).value_or(-1));
    }
    return ids;
  };
}

// The argument of the recruitment conditions ("kind:value[:text]|...") of
// kind `kind`; 0 names nothing.
Extract conditionOf(const std::string& kind) {
  return [kind](const json::value& value) {
    std::vector<std::int64_t> ids;
    for (const auto& entry : split(std::string(value.as_string()), '|')) {
      auto parts = split(entry, ':');
      if (parts.size() >= 2 && parts[0] == kind) ids.push_back(integerOf(json::value(parts[1])).value_or(-1));
    }
    return positive(ids);
  };
}

// The number itself, but for `except` (a row that has no group).
Extract numberBut(std::int64_t except) {
  return [except](const json::value& value) {
    auto id = integerOf(value);
    if (id && *id == except) return std::vector<std::int64_t>{};
    return id ? positive({*id}) : std::vector<std::int64_t>{-1};
  };
}

// The argument of an NPC's function of type `type`.
Extract npcFunction(int type) {
  return [type](const json::value& value) {
    auto parts = split(std::string(value.as_string()), ':');
    if (parts.size() != 2 || integerOf(json::value(parts[0])) != type) return std::vector<std::int64_t>{};
    return std::vector<std::int64_t>{integerOf(json::value(parts[1])).value_or(-1)};
  };
}

struct Reference {
  std::string table;
  // A column, or "s1..s15" for the fifteen cells of a fight or formation.
  std::string column;
  // A table whose row ids must hold the ids, or "group:" and a grouped table
  // whose groups must.
  std::string target;
  Extract extract = kNumber;
  // Rows of "task" only in this group, or all.
  std::string group{};
};

std::vector<Reference> references() {
  std::vector<Reference> list = {
      {"role", "armId", "arm"},
      {"role", "sk", "skill"},
      {"role", "sk1", "skill"},
      {"role", "sk2", "skill"},
      {"role", "id", "group:role_level"},
      {"role", "useId", "item"},
      {"role", "invs", "role", conditionOf("rid")},
      {"role", "invs", "task", conditionOf("tid")},
      {"arm", "sk1", "skill"},
      {"arm", "sk2", "skill"},
      {"arm", "id", "group:arm_level"},
      {"sk_state", "skid", "skill"},
      {"sk_state", "stid", "state"},
      {"equip", "sid", "eq_set"},
      {"equip", "part", "group:eq_level"},
      {"str_eq", "useId", "item"},
      {"fate", "id", "group:fate_level", numberBut(standin::kExpFateFid)},
      {"fate_rate", "fid", "fate"},
      {"gem", "id", "group:gem_level"},
      {"gem", "parts", "group:eq_level", entryField(0)},
      {"gem_shop", "gid", "gem"},
      {"item", "eid", "equip"},
      {"item", "rewardId", "reward"},
      {"fusion", "desId", "item"},
      {"fusion", "srcId", "item"},
      {"shop", "iid", "item"},
      {"direct_shop", "iid", "item"},
      {"mine_rate", "iid", "item"},
      {"car", "useId", "item"},
      {"reward", "reward", "item", rewardOf("i")},
      {"reward", "reward", "equip", rewardOf("e")},
      {"reward", "reward", "fate", rewardOf("f")},
      {"reward", "reward", "car", rewardOf("c")},
      {"reward", "reward", "role", rewardOf("r")},
      {"monster", "sk1", "skill"},
      {"monster", "sk2", "skill"},
      {"monster", "id", "group:monster_level"},
      {"stage", "mapId", "map"},
      {"stage", "monster", "monster", entryField(0)},
      {"stage", "monster", "fight", entryField(2)},
      {"map", "pmid", "map"},
      {"npc", "res", "npc"},
      {"npc", "func", "map", npcFunction(1)},
      {"npc", "func", "stage", npcFunction(3)},
      {"npc", "func", "fight", npcFunction(4)},
      {"position", "id", "group:pos_level"},
      {"chapter", "mid", "map"},
      {"chapter", "startTid", "task", kNumber, "1"},
      {"chapter", "endTid", "task", kNumber, "1"},
      {"task", "nextId", "task"},
      {"task", "rid", "reward"},
      {"task", "unlock", "task", unlockClause("task")},
      {"task", "unlock", "role", unlockClause("role")},
      {"task", "step", "npc", stepsUnder({"npcId", "nid"})},
      {"task", "step", "map", stepsUnder({"mapId", "mid"})},
      {"task", "step", "stage", stepsUnder({"sid"})},
      {"task", "step", "fight", stepsUnder({"fid"})},
      {"task", "step", "chapter", stepsUnder({"cid"})},
      {"task", "step", "role", stepsUnder({"rid"})},
      {"task", "step", "funcs", stepsUnder({"unlockID"})},
      {"task", "step", "position", stepsUnder({"posId"})},
      {"bf_task", "tid", "task", kNumber, "3"},
      {"bf_task", "rid", "reward"},
      {"funcs", "tid", "task"},
      {"tbox", "mid", "npc"},
      {"tbox", "rid", "reward"},
      {"tbox", "fids", "fight", entryField(1)},
      {"tbox", "tmid", "monster"},
      {"tbox", "trid", "reward"},
      {"tbox", "tfids", "fight"},
      {"deep_box", "rid", "reward"},
      {"deep_pos", "gd1", "monster"},
      {"deep_pos", "gd2", "monster"},
      {"deep_pos", "bid", "monster"},
      {"deep_guard", "mid", "monster"},
      {"deep_guard", "fid", "fight"},
      {"boss_level", "mid", "monster"},
      {"achi_eternal", "rid", "reward"},
      {"fight", "s1..s15", "monster", entryField(0)},
      {"fight", "icon", "monster"},
  };
  return list;
}

std::vector<std::string> columnsOf(const Reference& reference) {
  if (reference.column != "s1..s15") return {reference.column};
  std::vector<std::string> cells;
  for (int cell = 1; cell <= 15; ++cell) cells.push_back("s" + std::to_string(cell));
  return cells;
}

std::set<std::int64_t> rowIds(const std::string& table, const std::string& group = "") {
  std::set<std::int64_t> ids;
  const json::value* value = world().table(table);
  if (!value) return ids;
  const char* key = table == "direct_shop" ? "iid" : "id";
  auto add = [&](const json::value& rows) {
    for (const auto& row : rows.as_array()) ids.insert(*integerOf(row.as_object().at(key)));
  };
  if (value->is_array()) {
    add(*value);
  } else {
    for (const auto& [name, rows] : value->as_object()) {
      if (group.empty() || name == group) add(rows);
    }
  }
  return ids;
}

std::set<std::int64_t> groupIds(const std::string& table) {
  std::set<std::int64_t> ids;
  for (const auto& [name, rows] : world().table(table)->as_object())
    ids.insert(*integerOf(json::value(name)));
  return ids;
}

TEST(SampleWorldTest, IdsThatReferToRowsReferToRowsThatExist) {
  for (const auto& reference : references()) {
    SCOPED_TRACE(reference.table + "." + reference.column + " -> " + reference.target);
    const bool toGroups = reference.target.starts_with("group:");
    const std::set<std::int64_t> targets =
        toGroups ? groupIds(reference.target.substr(6)) : rowIds(reference.target, reference.group);
    ASSERT_FALSE(targets.empty());
    int referred = 0;
    for (const json::object* row : rowsOf(reference.table)) {
      for (const std::string& column : columnsOf(reference)) {
        const json::value* value = row->if_contains(column);
        if (!value || (value->is_string() && value->as_string().empty())) continue;
        for (std::int64_t id : reference.extract(*value)) {
          EXPECT_TRUE(targets.contains(id)) << "refers to " << id << " in " << json::serialize(*row);
          ++referred;
        }
      }
    }
    // Each reference of the list is used at least once, so that the table
    // does not check a column that the world has lost.
    EXPECT_GT(referred, 0);
  }

  // Settings that name rows.
  const std::vector<std::pair<std::string, Reference>> settings = {
      {"arenaRewards", {"setting", "value", "reward", entryField(1)}},
      {"daySignDay2Rid", {"setting", "value", "reward", entryField(1)}},
  };
  for (const auto& [key, reference] : settings) {
    SCOPED_TRACE(key);
    const std::set<std::int64_t> targets = rowIds(reference.target);
    int referred = 0;
    for (const auto& entry : world().table("setting")->as_array()) {
      if (entry.as_object().at("key") != key.c_str()) continue;
      for (std::int64_t id : reference.extract(entry.as_object().at(reference.column))) {
        EXPECT_TRUE(targets.contains(id)) << "refers to " << id;
        ++referred;
      }
    }
    EXPECT_GT(referred, 0);
  }
}

// The "tbox" rows: the guild practice boxes (the rows with a monster,
// "tmid") lie in the story's chapters; the chapter challenge has from one
// to five enemies in each chapter from 2 to 6, each a figure with no
// function of its own, fought in a battle from level 1 on, whose chest
// holds only goods the wait list can hand out.
TEST(SampleWorldTest, TheChallengeHasEnemiesInChaptersTwoToSix) {
  // The story's chapters are those a quest starts.
  std::set<std::int64_t> story;
  for (const json::object* chapter : rowsOf("chapter")) {
    if (integerOf(chapter->at("startTid")).value_or(0) > 0) story.insert(*integerOf(chapter->at("id")));
  }
  EXPECT_EQ(story, (std::set<std::int64_t>{1, 2}));
  std::map<std::int64_t, int> enemies;
  std::map<std::int64_t, const json::object*> npcs;
  for (const json::object* npc : rowsOf("npc")) npcs[*integerOf(npc->at("id"))] = npc;
  std::map<std::int64_t, const json::object*> rewards;
  for (const json::object* reward : rowsOf("reward")) rewards[*integerOf(reward->at("id"))] = reward;
  for (const json::object* row : rowsOf("tbox")) {
    SCOPED_TRACE(json::serialize(*row));
    const std::int64_t chapter = integerOf(row->at("chapter")).value_or(0);
    if (row->contains("tmid")) {
      EXPECT_TRUE(story.contains(chapter)) << "a practice box lies in a story chapter";
    } else {
      EXPECT_GE(chapter, 2);
      EXPECT_LE(chapter, 6);
    }
    if (chapter < 2 || chapter > 6) continue;
    ++enemies[chapter];
    const json::object* npc = npcs[integerOf(row->at("mid")).value_or(0)];
    ASSERT_TRUE(npc);
    EXPECT_EQ(npc->at("func"), "") << "the enemy's figure answers the challenge's taps alone";
    const auto pairs = split(std::string(row->at("fids").as_string()), '|');
    ASSERT_FALSE(pairs.empty());
    EXPECT_EQ(integerOf(json::value(split(pairs.front(), ':').at(0))), 1) << "a battle from level 1";
    const json::object* reward = rewards[integerOf(row->at("rid")).value_or(0)];
    ASSERT_TRUE(reward);
    const json::value goods = json::parse(reward->at("reward").as_string());
    ASSERT_FALSE(goods.as_array().empty());
    for (const auto& good : goods.as_array()) {
      const std::string kind(good.as_object().at("t").as_string());
      EXPECT_TRUE(kind == "i" || kind == "e" || kind == "f" || kind == "c") << "no " << kind << " in a chest";
    }
  }
  for (std::int64_t chapter = 2; chapter <= 6; ++chapter) {
    EXPECT_GE(enemies[chapter], 1) << "chapter " << chapter;
    EXPECT_LE(enemies[chapter], 5) << "chapter " << chapter;
  }
}

// Every chapter the challenge knows (its chapters 2-6 and the chapter of
// each of its "tbox" rows) has its "chapter" row with a name, which the
// challenge's screen shows along its top; a chapter without its row showed
// no name. The rows past the story's name a chapter and its map alone: no
// quest starts or ends them, so the story never moves into one.
TEST(SampleWorldTest, EveryChapterOfTheChallengeHasItsNamedRow) {
  std::map<std::int64_t, const json::object*> chapters;
  for (const json::object* chapter : rowsOf("chapter")) chapters[*integerOf(chapter->at("id"))] = chapter;
  std::set<std::int64_t> known;
  for (std::int64_t chapter = kFirstChallengeChapter; chapter <= kLastChallengeChapter; ++chapter) known.insert(chapter);
  for (const json::object* row : rowsOf("tbox")) known.insert(integerOf(row->at("chapter")).value_or(0));
  std::set<std::string> names;
  for (std::int64_t id : known) {
    SCOPED_TRACE("chapter " + std::to_string(id));
    const json::object* chapter = chapters[id];
    ASSERT_TRUE(chapter) << "no row";
    const json::value& name = chapter->at("name");
    ASSERT_TRUE(name.is_string());
    EXPECT_FALSE(name.as_string().empty());
    EXPECT_TRUE(names.insert(std::string(name.as_string())).second) << "a name two chapters share";
    if (id > 2) {
      EXPECT_EQ(integerOf(chapter->at("startTid")), 0) << "a quest starts a chapter past the story's";
      EXPECT_EQ(integerOf(chapter->at("endTid")), 0);
    }
  }
}

// A boss event's boss is fought in battle at its row's level, and the battle
// starts it from the event's life left, lowered from the monster's own HP
// (never raised): the monster's HP at that level is the event's whole life,
// so a battle that fells the boss is the one that takes the event's last HP
// (at 410 of 4000 a battle felled a world boss the event still counted
// alive). No story battle and no abyss floor (fought at the player's level,
// up to the highest) meets a boss's level row.
TEST(SampleWorldTest, ABossEventsLifeIsItsMonstersLifeInBattle) {
  const json::value* levels = world().table("monster_level");
  ASSERT_TRUE(levels && levels->is_object());
  std::int64_t maxLevel = 0;
  for (const json::object* row : rowsOf("setting")) {
    if (row->at("key") == "playerMaxLevel") maxLevel = integerOf(row->at("value")).value_or(0);
  }
  ASSERT_GT(maxLevel, 0);
  // The (monster, level) pairs other battles meet.
  std::set<std::pair<std::int64_t, std::int64_t>> met;
  for (const json::object* fight : rowsOf("fight")) {
    for (int cell = 1; cell <= 15; ++cell) {
      const json::value* text = fight->if_contains("s" + std::to_string(cell));
      if (!text || !text->is_string() || text->as_string().empty()) continue;
      const std::vector<std::string> parts = split(std::string(text->as_string()), ':');
      if (parts.size() >= 2) met.insert({std::stoll(parts[0]), std::stoll(parts[1])});
    }
  }
  for (const json::object* floor : rowsOf("deep_pos")) {
    for (std::int64_t level = 1; level <= maxLevel; ++level) met.insert({integerOf(floor->at("bid")).value_or(0), level});
  }
  const std::vector<const json::object*> bosses = rowsOf("boss_level");
  ASSERT_FALSE(bosses.empty());
  for (const json::object* boss : bosses) {
    SCOPED_TRACE(json::serialize(*boss));
    const std::int64_t monster = integerOf(boss->at("mid")).value_or(0);
    const std::int64_t level = integerOf(boss->at("level")).value_or(0);
    const json::value* rows = levels->as_object().if_contains(std::to_string(monster));
    ASSERT_TRUE(rows && rows->is_array());
    const json::object* row = nullptr;
    for (const json::value& entry : rows->as_array()) {
      if (integerOf(entry.as_object().at("level")) == level) row = &entry.as_object();
    }
    ASSERT_TRUE(row) << "the boss's level row";
    EXPECT_EQ(integerOf(row->at("HP")), integerOf(boss->at("hp")));
    EXPECT_FALSE(met.contains({monster, level})) << "another battle meets the boss's row";
  }
}

// The recruitment list: two groups of seven indexes, each index once, the
// last of each group a hidden hero whose conditions hold every kind; the
// ordinary heroes want seals, and two heroes above the recruited ids are only
// shown when owned.
TEST(SampleWorldTest, TheRecruitmentListHoldsTwoGroupsOfSeven) {
  std::map<std::int64_t, const json::object*> byIndex;
  int others = 0;
  for (const json::object* role : rowsOf("role")) {
    const std::int64_t id = *integerOf(role->at("id"));
    const std::int64_t index = *integerOf(role->at("index"));
    if (id > standin::kMostRecruitRoleId) {
      ++others;
      EXPECT_EQ(index, 0);
      EXPECT_FALSE(std::string(role->at("info").as_string()).empty());
      continue;
    }
    if (index == 0) continue;
    EXPECT_TRUE(byIndex.emplace(index, role).second) << "index " << index << " twice";
    for (const char* column : {"disLV", "invLV", "useId", "useNum", "type", "office", "info", "invs"}) {
      EXPECT_TRUE(role->contains(column)) << id << " lacks " << column;
    }
  }
  // The two guests and the sign-in calendar's showcase hero.
  EXPECT_EQ(others, 3);
  ASSERT_EQ(byIndex.size(), 14u);
  EXPECT_EQ(byIndex.begin()->first, 1);
  EXPECT_EQ(byIndex.rbegin()->first, 14);
  for (std::int64_t hidden : {7, 14}) {
    std::set<std::string> kinds;
    for (const auto& entry : split(std::string(byIndex[hidden]->at("invs").as_string()), '|')) {
      kinds.insert(split(entry, ':').at(0));
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"lv", "rid", "tid", "vip", "max"})) << "index " << hidden;
  }
  // Every office is a job text, so that each card finds its job badge.
  const std::set<std::string> jobs{"剑客", "射手", "术士", "侠客", "将军", "游侠", "道长", "医者"};
  for (const json::object* role : rowsOf("role")) {
    EXPECT_TRUE(jobs.contains(std::string(role->at("office").as_string()))) << role->at("id");
  }
}

// Each key of the client's texts stands once: a second entry silently wins
// over the first, which a later edit of the first then never shows.
TEST(SampleWorldTest, TheClientTextsNameEachKeyOnce) {
  const fs::path strings = fs::path(SampleWorld::defaultFolder()).parent_path().parent_path().parent_path() /
                           "resources" / "zh-Hans.lproj" / "Localizable.strings";
  std::ifstream in(strings);
  ASSERT_TRUE(in) << strings;
  std::map<std::string, int> lineOf;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    const auto parts = split(line, '"');
    if (parts.size() < 4 || !parts[0].empty()) continue;
    const auto [at, added] = lineOf.emplace(parts[1], number);
    EXPECT_TRUE(added) << "\"" << parts[1] << "\" on lines " << at->second << " and " << number;
  }
}

// The seals are the items named by the texts "sacrifice_tiger_stamp" and
// "sacrifice_dragon_stamp" (the client finds them by name), and the
// sacrifice's rows give them.
TEST(SampleWorldTest, TheSealsAreTheItemsTheSacrificeTextsName) {
  const fs::path strings = fs::path(SampleWorld::defaultFolder()).parent_path().parent_path().parent_path() /
                           "resources" / "zh-Hans.lproj" / "Localizable.strings";
  std::ifstream in(strings);
  ASSERT_TRUE(in) << strings;
  std::map<std::string, std::string> texts;
  for (std::string line; std::getline(in, line);) {
    const auto parts = split(line, '"');
    if (parts.size() >= 4 && parts[0].empty()) texts[parts[1]] = parts[3];
  }
  std::set<std::int64_t> seals;
  for (const char* key : {"sacrifice_tiger_stamp", "sacrifice_dragon_stamp"}) {
    ASSERT_TRUE(texts.contains(key)) << key;
    int named = 0;
    for (const json::object* item : rowsOf("item")) {
      if (item->at("name") == texts[key].c_str()) {
        ++named;
        seals.insert(*integerOf(item->at("id")));
      }
    }
    EXPECT_EQ(named, 1) << key;
  }
  std::set<std::int64_t> given;
  for (const json::object* row : rowsOf("fete_rate")) {
    if (*integerOf(row->at("num")) > 0) given.insert(*integerOf(row->at("iid")));
  }
  EXPECT_EQ(given, seals);
  // Recruits pay in seals.
  for (const json::object* role : rowsOf("role")) {
    if (*integerOf(role->at("index")) > 0) {
      EXPECT_TRUE(seals.contains(*integerOf(role->at("useId")))) << role->at("id");
    }
  }
}

// Fates of every quality 0 to 5, two of them of one kind (the same
// attributes), each with ten levels; the experience fate has no levels and
// a worth of its own when fed.
TEST(SampleWorldTest, FatesCoverEveryQualityWithTenLevels) {
  std::set<std::int64_t> qualities;
  std::map<std::string, int> kinds;
  const json::object& levels = world().table("fate_level")->as_object();
  for (const json::object* fate : rowsOf("fate")) {
    const std::int64_t id = *integerOf(fate->at("id"));
    if (id == standin::kExpFateFid) {
      EXPECT_FALSE(levels.contains(std::to_string(id)));
      EXPECT_GT(integerOf(fate->at("feedExp")).value_or(0), 0);
      continue;
    }
    qualities.insert(*integerOf(fate->at("quality")));
    const json::array& rows = levels.at(std::to_string(id)).as_array();
    EXPECT_EQ(rows.size(), 10u) << id;
    std::string raised;
    for (const auto& [key, value] : rows.at(0).as_object()) {
      if (key != "level" && key != "exp") raised += std::string(key) + " ";
    }
    ++kinds[raised];
  }
  EXPECT_EQ(qualities, (std::set<std::int64_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_TRUE(std::any_of(kinds.begin(), kinds.end(), [](const auto& kind) { return kind.second >= 2; }));
}

// An achievement's goal ("n", 1 without one) is the count its text names
// ("完成三次悬赏任务。" three, "达到10级。" ten), or 1 where it names none: the
// list shows "( done/goal )" beside the text.
TEST(SampleWorldTest, AnAchievementsGoalIsTheCountItsTextNames) {
  const std::regex counted("([0-9]+|一|两|二|三|四|五|六|七|八|九|十)(次|条|件|枚|个|级)");
  const std::map<std::string, std::int64_t> numerals{{"一", 1}, {"两", 2}, {"二", 2}, {"三", 3},
                                                     {"四", 4}, {"五", 5}, {"六", 6}, {"七", 7},
                                                     {"八", 8}, {"九", 9}, {"十", 10}};
  for (const char* table : {"achi_day", "achi_eternal"}) {
    for (const json::object* row : rowsOf(table)) {
      const std::string info(row->at("info").as_string());
      std::int64_t named = 1;
      std::smatch match;
      if (std::regex_search(info, match, counted)) {
        const std::string number = match[1];
        named = numerals.contains(number) ? numerals.at(number) : std::stoll(number);
      }
      const std::int64_t goal = row->contains("n") ? integerOf(row->at("n")).value_or(0) : 1;
      EXPECT_EQ(goal, named) << table << " " << *integerOf(row->at("id")) << " " << info;
    }
  }
}

TEST(SampleWorldTest, TheWorldHoldsWhatTheClientNeedsToStart) {
  // Six starting roles 1 to 6, chosen by their id, out of the recruitment
  // list ("index" 0); every role has its levels (the references).
  std::set<std::int64_t> ids;
  for (const json::object* role : rowsOf("role")) {
    ids.insert(*integerOf(role->at("id")));
    if (*integerOf(role->at("id")) <= 6) {
      EXPECT_EQ(integerOf(role->at("index")), 0) << role->at("id");
    }
  }
  for (std::int64_t id = 1; id <= 6; ++id) EXPECT_TRUE(ids.contains(id)) << id;

  // A set of six pieces, one per part.
  std::map<std::int64_t, std::set<std::int64_t>> setParts;
  for (const json::object* piece : rowsOf("equip")) {
    setParts[*integerOf(piece->at("sid"))].insert(*integerOf(piece->at("part")));
  }
  EXPECT_TRUE(std::any_of(setParts.begin(), setParts.end(), [](const auto& set) {
    return set.second == std::set<std::int64_t>{1, 2, 3, 4, 5, 6};
  }));

  // The first chapter's quests lead from its first quest to its last.
  const json::object& chapter = world().table("chapter")->as_array()[0].as_object();
  std::set<std::int64_t> mainQuests = rowIds("task", "1");
  EXPECT_TRUE(mainQuests.contains(*integerOf(chapter.at("startTid"))));
  EXPECT_TRUE(mainQuests.contains(*integerOf(chapter.at("endTid"))));

  // The setting keys the client reads.
  std::set<std::string> keys;
  for (const auto& entry : world().table("setting")->as_array()) {
    keys.insert(std::string(entry.as_object().at("key").as_string()));
  }
  for (const char* key :
       {"mapRolesMax", "qcolors", "fightSpeeds", "playerMaxLevel", "vipLvBags", "fateLevels", "gemMaxIndex",
        "sitBeginLevel", "mineEnterLevel", "vipLevels", "daySignDay2Rid"}) {
    EXPECT_TRUE(keys.contains(key)) << key;
  }
  // Quality colours for every quality 0 to 5.
  for (const auto& entry : world().table("setting")->as_array()) {
    if (entry.as_object().at("key") != "qcolors") continue;
    std::set<std::string> qualities;
    for (const auto& pair : split(std::string(entry.as_object().at("value").as_string()), '|')) {
      auto parts = split(pair, ':');
      ASSERT_EQ(parts.size(), 2u) << pair;
      EXPECT_EQ(parts[1].size(), 6u) << pair;
      qualities.insert(parts[0]);
    }
    for (const char* quality : {"0", "1", "2", "3", "4", "5"})
      EXPECT_TRUE(qualities.contains(quality)) << quality;
  }
}

// A player who stands still to read a window or the chat is not sat down
// at once: the idle time before sitting is a minute, and sitting opens at a
// level past the first quests' (the README names it).
TEST(SampleWorldTest, AnIdlePlayerSitsAfterAMinuteFromTheSittingLevelOn) {
  std::map<std::string, json::value> settings;
  for (const auto& entry : world().table("setting")->as_array()) {
    settings[std::string(entry.as_object().at("key").as_string())] = entry.as_object().at("value");
  }
  EXPECT_EQ(settings["sitExpPerTime"], "60");
  EXPECT_EQ(settings["sitBeginLevel"], "5");
}

TEST(SampleWorldTest, EveryVipLevelHasAPageWithTitlePrivilegesAndALinkedGift) {
  std::string levels;
  for (const auto& entry : world().table("setting")->as_array()) {
    if (entry.as_object().at("key") == "vipLevels") levels = std::string(entry.as_object().at("value").as_string());
  }
  const std::vector<std::string> entries = split(levels, '|');
  ASSERT_GE(entries.size(), 2u);
  std::map<std::int64_t, std::string> infos;
  for (const json::object* row : rowsOf("rule")) {
    infos[*integerOf(row->at("id"))] = std::string(row->at("info").as_string());
  }
  // The help texts of the daily window, the luck draw and the sign-in.
  for (std::int64_t id : {49, 53, 54}) EXPECT_FALSE(infos[id].empty()) << id;
  std::int64_t lastThreshold = -1;
  for (std::size_t level = 0; level < entries.size(); ++level) {
    const std::vector<std::string> parts = split(entries[level], ':');
    ASSERT_EQ(parts.size(), 2u) << entries[level];
    EXPECT_EQ(parts[1], std::to_string(level));
    EXPECT_GT(std::stoll(parts[0]), lastThreshold) << entries[level];
    lastThreshold = std::stoll(parts[0]);
    if (level == 0) continue;
    const std::string& info = infos[static_cast<std::int64_t>(100 + level)];
    SCOPED_TRACE(info);
    std::size_t separators = 0;
    for (std::size_t at = info.find("ZZZ"); at != std::string::npos; at = info.find("ZZZ", at + 3)) ++separators;
    EXPECT_EQ(separators, 2u);
    EXPECT_NE(info.find("#AAA::" + std::to_string(level) + "|"), std::string::npos);
  }
}

TEST(SampleWorldTest, AFolderWithABadTableIsRefusedNamingTheFile) {
  const fs::path folder = fs::temp_directory_path() / ("sample-world-" + std::to_string(::getpid()));
  struct Case {
    const char* table;
    const char* content;  // null: the file is missing
  };
  const std::vector<Case> cases = {
      {"npc", nullptr},
      {"map", "[{\"id\": 1,"},
      {"role", "{\"1\": [{\"id\": 1}]}"},             // a grouped form for a plain table
      {"item", "[{\"id\": 1}, 7]"},                   // a row that is not an object
      {"equip", "[{\"id\": 1}, {\"name\": \"x\"}]"},  // a row without its key
      {"role_level", "[{\"level\": 1}]"},             // a plain form for a grouped table
      {"task", "{\"1\": [{\"id\": 1}], \"2\": {}}"},  // a group that is not a list
      {"tips", "{\"1\": [{\"id\": 1}]}"},             // rows keyed by "stype"
      {"direct_shop", "[{\"id\": 1}]"},               // rows keyed by "iid"
      {"setting", "[{\"key\": \"a\", \"value\": 1}, {\"value\": 2}]"},
      {"setting", "{\"a\": 1}"},
  };
  for (const auto& [table, content] : cases) {
    SCOPED_TRACE(table + std::string(": ") + (content ? content : "missing"));
    fs::remove_all(folder);
    fs::copy(SampleWorld::defaultFolder(), folder);
    const fs::path file = folder / (std::string(table) + ".json");
    if (content) {
      std::ofstream(file, std::ios::trunc) << content;
    } else {
      fs::remove(file);
    }
    std::string error;
    EXPECT_FALSE(SampleWorld::load(folder.string(), &error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  }
  // The copy itself loads.
  fs::remove_all(folder);
  fs::copy(SampleWorld::defaultFolder(), folder);
  EXPECT_TRUE(SampleWorld::load(folder.string()));
  fs::remove_all(folder);
}

using Got = standintest::HttpReply;

Got get(std::uint16_t port, const std::string& target) { return standintest::httpGet(port, target); }

// AES-128-ECB without padding under the table key, then zlib inflation of the
// stream at the start (the zero padding after its end is left).
std::optional<std::string> decipherTable(const std::string& body) {
  if (body.empty() || body.size() % 16 != 0) return std::nullopt;
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                      &EVP_CIPHER_CTX_free);
  const auto* key = reinterpret_cast<const unsigned char*>("Tpa9Wn2kEu6yHj4r");
  std::string plain(body.size() + 16, '\0');
  int written = 0;
  int last = 0;
  auto* out = reinterpret_cast<unsigned char*>(plain.data());
  if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key, nullptr) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1 ||
      EVP_DecryptUpdate(ctx.get(), out, &written, reinterpret_cast<const unsigned char*>(body.data()),
                        static_cast<int>(body.size())) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), out + written, &last) != 1) {
    return std::nullopt;
  }
  plain.resize(static_cast<std::size_t>(written + last));

  z_stream z{};
  if (inflateInit(&z) != Z_OK) return std::nullopt;
  z.next_in = reinterpret_cast<Bytef*>(plain.data());
  z.avail_in = static_cast<uInt>(plain.size());
  std::string text;
  char chunk[4096];
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    rc = inflate(&z, Z_NO_FLUSH);
    text.append(chunk, sizeof chunk - z.avail_out);
  }
  const std::size_t left = z.avail_in;
  inflateEnd(&z);
  if (rc != Z_STREAM_END || left >= 16) return std::nullopt;
  // What follows the stream is the zero padding, less than a block.
  for (std::size_t i = plain.size() - left; i < plain.size(); ++i) {
    if (plain[i] != '\0') return std::nullopt;
  }
  return text;
}

TEST(SampleWorldTest, ServedTablesDecipherAndInflateToTheFilesJson) {
  WebEndpoint web;
  serveTables(web, "7", world());
  for (const auto& expected : kExpected) {
    SCOPED_TRACE(expected.name);
    Got got = get(web.port(), std::string("/game/db/7/") + expected.name);
    ASSERT_EQ(got.status, 200);
    auto text = decipherTable(got.body);
    ASSERT_TRUE(text);
    EXPECT_EQ(json::parse(*text), fileOf(expected.name));
  }
  for (const char* target : {"/game/db/7/nosuch", "/game/db/7/", "/game/db/8/role", "/game/db/7/role.json",
                             "/game/db/7/role_level_1"}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(get(web.port(), target).status, 404);
  }
}

TEST(SampleWorldTest, TheServersServeTheTablesWhereTheServerListPoints) {
  Servers servers;
  const json::object& list = servers.serverList();
  ASSERT_TRUE(list.at("db_path").is_string());
  const std::string dbPath(list.at("db_path").as_string());
  const std::string prefix = servers.web().url("");
  ASSERT_TRUE(dbPath.starts_with(prefix)) << dbPath;
  const std::string folder = dbPath.substr(prefix.size()) + "/" + std::string(list.at("db_ver").as_string());

  for (const char* table : {"role", "setting", "task"}) {
    SCOPED_TRACE(table);
    Got got = get(servers.web().port(), folder + "/" + table);
    ASSERT_EQ(got.status, 200);
    auto text = decipherTable(got.body);
    ASSERT_TRUE(text);
    EXPECT_EQ(json::parse(*text), fileOf(table));
  }
  EXPECT_EQ(get(servers.web().port(), folder + "/nosuch").status, 404);
}

TEST(SampleWorldTest, TheServersRefuseAWorldThatCannotBeRead) {
  ServersOptions options;
  options.worldFolder = (fs::temp_directory_path() / "no-such-sample-world").string();
  EXPECT_THROW(Servers servers(options), std::runtime_error);
}

}  // namespace
}  // namespace standin

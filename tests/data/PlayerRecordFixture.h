#pragma once
// Player records for tests, built in a few calls instead of copied JSON:
//
//   Dict record = PlayerRecordBuilder(1024)
//                     .player("level", 30)
//                     .hero(1, 11)
//                     .equipment(501, 3001)
//                     .wear(1, 1, 501)
//                     .build();
//
// A new builder holds every top-level key of the record, empty, and a
// "player" with zero numbers at level 1. sampleRecord() is a whole player:
// three heroes, a set of equipment, fates and a formation.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/playerRecord.h"
#include "platform/foundation/Value.h"

namespace datatest {

class PlayerRecordBuilder {
 public:
  explicit PlayerRecordBuilder(std::int32_t playerId = 1024) {
    namespace f = playerrecord::player;
    platform::Dict player{{f::kId, playerId},       {f::kUserId, 7},        {f::kName, "李云起"},
                          {f::kRoleId, 0},          {f::kLevel, 1},         {f::kExp, 0},
                          {f::kCoin1, 0},           {f::kCoin2, 0},         {f::kCoin3, 0},
                          {f::kTrain, 0},           {f::kVip, 0},           {f::kVipCoin, 0},
                          {f::kPayed, 0},           {f::kFormationId, 0},   {f::kFunctions, 0},
                          {f::kChapter, 1},         {f::kWorldMap, ""},     {f::kMapId, 0},
                          {f::kPosition, "{0, 0}"}, {f::kPreviousMapId, 0}, {f::kState, 0},
                          {f::kMount, 0},           {f::kStage, ""}};
    record_[playerrecord::kPlayer] = std::move(player);
    record_[playerrecord::kRoles] = platform::List();
    platform::Dict bag;
    for (std::string_view list : playerrecord::bag::kLists) bag[list] = platform::List();
    record_[playerrecord::kBag] = std::move(bag);
    record_[playerrecord::kTask] =
        platform::Dict{{playerrecord::task::kTasks, platform::List()}, {playerrecord::task::kCompleted, ""}};
    for (std::string_view list : {playerrecord::kMaps, playerrecord::kFormations, playerrecord::kBuffs,
                                  playerrecord::kUserMenu, playerrecord::kWaitItems, playerrecord::kMail}) {
      record_[list] = platform::List();
    }
    record_[playerrecord::kVip] = platform::Dict();
    record_[playerrecord::kClientAttributes] = platform::Dict();
  }

  // A field of "player".
  PlayerRecordBuilder& player(std::string_view field, platform::Value value) {
    record_[playerrecord::kPlayer].as_object()[field] = std::move(value);
    return *this;
  }
  // Any top-level key, replaced whole; erase() takes one out.
  PlayerRecordBuilder& set(std::string_view key, platform::Value value) {
    record_[key] = std::move(value);
    return *this;
  }
  PlayerRecordBuilder& erase(std::string_view key) {
    record_.erase(key);
    return *this;
  }

  // An owned hero of role row `rid`, nothing worn; in the team unless told.
  PlayerRecordBuilder& hero(std::int32_t id, std::int32_t rid, bool inTeam = true, std::int32_t quality = 0) {
    namespace r = playerrecord::role;
    platform::Dict hero{{r::kId, id},      {r::kRoleId, rid}, {r::kStatus, inTeam ? 1 : 0},
                        {r::kArmLevel, 1}, {r::kSkill, 0},    {r::kQuality, quality}};
    for (std::string_view slot : r::kEquipmentSlots) hero[slot] = 0;
    for (std::string_view slot : r::kFateSlots) hero[slot] = 0;
    list(playerrecord::kRoles).emplace_back(std::move(hero));
    return *this;
  }
  // A field of the hero entry with that "id".
  PlayerRecordBuilder& heroField(std::int32_t heroId, std::string_view field, platform::Value value) {
    entryWithId(list(playerrecord::kRoles), heroId)[field] = std::move(value);
    return *this;
  }

  // Bag entries, not worn.
  PlayerRecordBuilder& equipment(std::int32_t id, std::int32_t eid, std::int32_t level = 1) {
    bagList(playerrecord::bag::kEquipment)
        .emplace_back(platform::Dict{{"id", id},
                                     {"eid", eid},
                                     {"level", level},
                                     {"used", 0},
                                     {"isTrade", 1},
                                     {"gem", platform::List()}});
    return *this;
  }
  PlayerRecordBuilder& item(std::int32_t id, std::int32_t iid, std::int32_t count) {
    bagList(playerrecord::bag::kItems)
        .emplace_back(platform::Dict{{"id", id}, {"iid", iid}, {"count", count}, {"isTrade", 1}});
    return *this;
  }
  PlayerRecordBuilder& fate(std::int32_t id, std::int32_t fid, std::int32_t level = 1) {
    const std::int32_t pid =
        platform::intValue(platform::get(record_[playerrecord::kPlayer], playerrecord::player::kId));
    bagList(playerrecord::bag::kFates)
        .emplace_back(platform::Dict{{"id", id},
                                     {"pid", pid},
                                     {"fid", fid},
                                     {"level", level},
                                     {"exp", 0},
                                     {"used", 0},
                                     {"isTrade", 1}});
    return *this;
  }
  PlayerRecordBuilder& jewel(std::int32_t id, std::int32_t gid, std::int32_t level = 1) {
    bagList(playerrecord::bag::kJewels)
        .emplace_back(
            platform::Dict{{"id", id}, {"gid", gid}, {"level", level}, {"used", 0}, {"isTrade", 1}});
    return *this;
  }
  PlayerRecordBuilder& mount(std::int32_t id, std::int32_t cid) {
    bagList(playerrecord::bag::kMounts).emplace_back(platform::Dict{{"id", id}, {"cid", cid}});
    return *this;
  }

  // The hero wears the bag entry: on equipment part 1-6 (head, body, foot,
  // necklace, sash, ring) or fate slot 1-6; the entry is marked used.
  PlayerRecordBuilder& wear(std::int32_t heroId, std::size_t part, std::int32_t equipmentId) {
    entryWithId(list(playerrecord::kRoles), heroId)[playerrecord::role::kEquipmentSlots.at(part - 1)] =
        equipmentId;
    entryWithId(bagList(playerrecord::bag::kEquipment), equipmentId)["used"] = 1;
    return *this;
  }
  PlayerRecordBuilder& wearFate(std::int32_t heroId, std::size_t slot, std::int32_t fateId) {
    entryWithId(list(playerrecord::kRoles), heroId)[playerrecord::role::kFateSlots.at(slot - 1)] = fateId;
    entryWithId(bagList(playerrecord::bag::kFates), fateId)["used"] = 1;
    return *this;
  }

  // An owned formation: (cell 1-15, hero rid) pairs; the other cells empty.
  PlayerRecordBuilder& formation(std::int32_t id, std::int32_t posId, std::int32_t level,
                                 std::initializer_list<std::pair<std::size_t, std::int32_t>> cells) {
    namespace fm = playerrecord::formation;
    platform::Dict entry{{fm::kId, id}, {fm::kFormationId, posId}, {fm::kLevel, level}};
    for (std::string_view cell : fm::kCells) entry[cell] = 0;
    for (const auto& [cell, rid] : cells) entry[fm::kCells.at(cell - 1)] = rid;
    list(playerrecord::kFormations).emplace_back(std::move(entry));
    return *this;
  }

  // A quest entry of "task"."tasks".
  PlayerRecordBuilder& quest(std::int32_t id, std::int32_t tid, std::int32_t step = 0,
                             std::int32_t status = 0, bool running = false) {
    namespace t = playerrecord::task;
    taskDict()[t::kTasks].as_array().emplace_back(platform::Dict{
        {t::kId, id}, {t::kQuestId, tid}, {t::kStep, step}, {t::kStatus, status}, {t::kRunning, running}});
    return *this;
  }
  // "taskIds" marking these quests complete.
  PlayerRecordBuilder& completedQuests(std::initializer_list<std::uint32_t> questIds) {
    std::vector<std::uint32_t> words;
    for (std::uint32_t id : questIds) {
      if (words.size() <= id / 32) words.resize(id / 32 + 1, 0);
      words[id / 32] |= 1u << (id % 32);
    }
    taskDict()[playerrecord::task::kCompleted] = playerrecord::completedQuestsText(words);
    return *this;
  }

  platform::Dict build() const { return record_; }
  platform::Value value() const { return record_; }

 private:
  platform::List& list(std::string_view key) { return record_[key].as_array(); }
  platform::List& bagList(std::string_view name) {
    return record_[playerrecord::kBag].as_object()[name].as_array();
  }
  platform::Dict& taskDict() { return record_[playerrecord::kTask].as_object(); }
  // The entry of `entries` whose "id" is `id`; a test that names a missing
  // one is a mistake in the test, reported by the throw.
  static platform::Dict& entryWithId(platform::List& entries, std::int32_t id) {
    for (platform::Value& entry : entries) {
      if (platform::intValue(platform::get(entry, "id")) == id) return entry.as_object();
    }
    throw std::out_of_range("no entry with id " + std::to_string(id));
  }

  platform::Dict record_;
};

// Player 1024 at level 30, main character of role 11. Heroes 1 (role 11, the
// main character), 2 (role 12) in the team and 3 (role 13) on the bench.
// Hero 1 wears the four pieces 501-504 of one set (equipment rows 3001-3004)
// on parts 1-4 and fate 601 in slot 1; hero 2 wears fate 602; the bag also
// holds piece 505 (row 3001 again), fate 603, items 701 (row 41, 5 of them)
// and 702 (row 42, 1), jewel 801 and mount 901. Formation 1 (row 2, level 3)
// holds roles 11 and 12 in cells 5 and 8 and is the chosen one.
inline PlayerRecordBuilder sampleRecord() {
  PlayerRecordBuilder builder(1024);
  builder.player("level", 30)
      .player("rid", 11)
      .player("exp", 1200)
      .player("coin1", 5000)
      .player("coin2", 20)
      .player("coin3", 30)
      .player("posId", 1)
      .hero(1, 11)
      .hero(2, 12)
      .hero(3, 13, false);
  for (std::int32_t piece = 0; piece < 4; ++piece) {
    builder.equipment(501 + piece, 3001 + piece, 5).wear(1, static_cast<std::size_t>(piece + 1), 501 + piece);
  }
  builder.equipment(505, 3001)
      .fate(601, 21, 2)
      .fate(602, 22)
      .fate(603, 23)
      .wearFate(1, 1, 601)
      .wearFate(2, 1, 602)
      .item(701, 41, 5)
      .item(702, 42, 1)
      .jewel(801, 51)
      .mount(901, 61)
      .formation(1, 2, 3, {{5, 11}, {8, 12}});
  return builder;
}

// Rows of one table of `tables` (table -> decimal id -> row) by id, null when
// missing: a static-row function for GameConfigure::StaticRows. `tables`
// must outlive the function.
inline std::function<platform::Value(std::int64_t)> tableRows(const platform::Value& tables,
                                                                 std::string_view table) {
  return [&tables, table](std::int64_t id) {
    return platform::get(platform::get(tables, table), std::to_string(id));
  };
}

}  // namespace datatest

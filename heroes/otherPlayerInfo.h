#pragma once
// What another player's panel shows, read from a "lookPlayer" reply's "d"
// and the static rows it names, apart from the nodes so that it can be
// checked (and fuzzed) as data.
//
// The reply: "player" {"name", "level"}; "roles" [{"rid", "status" (1: in
// that player's team), "eq1".."eq6" (worn equipment ids), "fate1".."fate6"
// (worn fate ids), "armLevel"}]; "ilist" {"equip" [{"id", "eid", "level",
// "isTrade"}], "fate" [{"id", "fid", "exp"}]}; "CBE" {"CBE": the total
// power, "CBES": rid as decimal text -> that hero's power}. Anything else
// reads as missing.
//
// Texts of the reply and of the tables go into the tooltip's markup escaped;
// set effects name attributes by whole keys ("MP" inside "MPS" stays).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

// The distinct values of `key` in an array of objects or in an object whose
// values are objects, in first-seen order; an empty list for any other
// container. Entries without the key add nothing.
platform::List collectDistinctValues(const platform::Value& container, std::string_view key);

// The tooltip's markup for a box drawn at half its size (the phone's): every
// text segment at least `least` points (a size missing or below it is
// raised), and each row holding text steps down by its tallest size plus
// `leading`, so that the raised rows stand apart. Blank rows ("^N") and
// empty rows are kept as they are. `steppedRows` counts the rows given a
// step.
struct ReadableMarkup {
  std::string markup;
  int steppedRows = 0;
};
ReadableMarkup readableMarkup(std::string_view markup, int least, int leading);

class OtherPlayerInfo {
 public:
  static constexpr std::int32_t kPartCount = 6;
  static constexpr std::int32_t kTeamStatus = 1;

  OtherPlayerInfo() = default;
  // Keeps a copy of the reply's "d" and reads the rows it names from the
  // shared data store.
  explicit OtherPlayerInfo(const platform::Value& data);

  const platform::Value& info() const { return info_; }
  const platform::Dict& roleInfos() const { return roleInfos_; }
  const platform::Dict& equipInfos() const { return equipInfos_; }
  const platform::Dict& equipSetInfos() const { return equipSetInfos_; }
  const platform::Dict& fateInfos() const { return fateInfos_; }
  const platform::Dict& armInfos() const { return armInfos_; }
  const platform::Dict& skillInfos() const { return skillInfos_; }

  // The rids of "roles" with that "status", ascending.
  std::vector<std::int32_t> getRoleWithStatus(std::int32_t status) const;
  // The first "roles" entry of that rid; null when there is none.
  const platform::Value& getRole(std::int32_t rid) const;
  // "eq1" for part index 0 ... "eq6" for 5.
  static std::string getPart(std::int32_t index);
  // The "ilist" "equip" entry worn by the hero on part index 0 to 5; null
  // for another index, an id of 0 or less or an id without an entry.
  const platform::Value& getEquipForRole(std::int32_t rid, std::int32_t index) const;
  const platform::Value& getEquipmentById(std::int32_t id) const;
  const platform::Value& getFate(std::int32_t id) const;
  // The "exp" of the fates the hero wears, summed (held within 64 bits),
  // divided by 5.
  std::int64_t getFateExperience(std::int32_t rid) const;
  // The "name" of the hero's weapon row; nothing for an "armId" of 0 or less
  // or a weapon without a row.
  std::optional<std::string> getWeaponName(std::int32_t rid) const;
  std::int32_t getWeaponLevel(std::int32_t rid) const;
  // The "quality" of the set of equipment kind `eid`.
  std::int32_t getEquipmentQuality(std::int32_t eid) const;
  // Set id as decimal text -> how many of the hero's six slots hold a piece
  // of it; empty slots (and pieces without a row) count toward "0".
  platform::Dict getRoleSuit(std::int32_t rid) const;
  // Name, level, skill, power, job, office.
  std::vector<std::string> getRoleCaption(std::int32_t rid) const;
  // The "CBE" total power.
  std::int64_t totalPower() const;
  // The tooltip markup of worn piece `ueid` for hero `rid` (no set block for
  // a rid below 1); nothing for an unknown piece or kind.
  std::optional<std::string> getEquipDescribe(std::int32_t ueid, std::int32_t rid) const;

 private:
  const platform::Value& rowOf(const platform::Dict& rows, const platform::Value& id) const;
  const platform::Value& equipRowOf(const platform::Value& piece) const;

  platform::Value info_;
  platform::Dict roleInfos_;
  platform::Dict equipInfos_;
  platform::Dict equipSetInfos_;
  platform::Dict fateInfos_;
  platform::Dict armInfos_;
  platform::Dict skillInfos_;
};

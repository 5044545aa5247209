#pragma once
// The card dictionary shared by the card grids and their owners: a dictionary
// of integer numbers describing one owned object of the bag (an equipment
// piece, an item stack or a fate), with the item system type that tells the
// kinds apart. Producers may add further keys; the cards ignore them.
//
// Two orderings go with it, three-way comparisons for sorting (each reads
// its keys as signed 32-bit integers; -1 when the first goes first, 1 when
// the second does, 0 on a tie). They touch nothing but their two arguments,
// so they may run on a background queue.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

// Item system types.
inline constexpr std::int32_t kItemSystemTypeEquipment = 88;
inline constexpr std::int32_t kItemSystemTypeItem = 89;
inline constexpr std::int32_t kItemSystemTypeFate = 90;

namespace carddict {
inline constexpr std::string_view kItemSystemType = "itemSystemType";  // 88, 89 or 90
inline constexpr std::string_view kId = "id";            // the owned object's id; > 0 when it holds one
inline constexpr std::string_view kBaseId = "bid";       // the static id ("eid", "iid" or "fid")
inline constexpr std::string_view kLevel = "level";      // strengthening level, fate level; items 1
inline constexpr std::string_view kExp = "exp";          // a fate's experience; 0 otherwise
inline constexpr std::string_view kIsTrade = "isTrade";  // 1 when it may be traded
inline constexpr std::string_view kCount = "count";      // stack size; 1 for equipment and fates
inline constexpr std::string_view kQuality = "quality";  // 0 to 5
inline constexpr std::string_view kUsed = "used";        // 1 when a hero wears it
}  // namespace carddict

struct CardFields {
  std::int32_t itemSystemType = 0;
  std::int32_t id = 0;
  std::int32_t bid = 0;
  std::int32_t level = 0;
  std::int32_t exp = 0;
  std::int32_t isTrade = 0;
  std::int32_t count = 0;
  std::int32_t quality = 0;
  bool used = false;
};

// A dictionary with exactly the card keys.
platform::Dict makeCardDict(const CardFields& fields);
// The card keys of a dictionary (a missing or unreadable key reads 0).
CardFields cardFieldsOf(const platform::Dict& dict);

// The larger "quality" first, at equal quality the larger "bid".
int compareCardsByQuality(const platform::Dict& first, const platform::Dict& second);
// The larger "exp" first.
int compareCardsByExp(const platform::Dict& first, const platform::Dict& second);

// Sorts the dictionaries in the quality ordering, ties kept in their order
// (each dictionary's keys are read once, not at every comparison).
void sortCardsByQuality(std::vector<platform::Dict>& dicts);

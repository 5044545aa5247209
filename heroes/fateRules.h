#pragma once
// The fates window's rules that read data alone, apart from the window so
// that tests, benchmarks and the fuzz target reach them: the slot-opening
// levels of the "fateLevels" setting, the two fate lists (worn and unworn)
// built from a snapshot of the player's fates, the level that an amount of
// experience gives, a hero's fate value, and the fate kinds.
//
// Everything here is pure: it reads its arguments only, so the list builder
// runs on a background queue.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace fates {

// The static id of the experience fate: it is never worn and only merges
// into other fates.
inline constexpr std::int32_t kExpFateFid = 37;
// Fate slots of a hero and the highest fate level.
inline constexpr int kSlotCount = 6;
inline constexpr std::int32_t kMaxFateLevel = 10;
// Qualities a fate row may give; any other leaves the fate out of the lists.
inline constexpr std::int32_t kTopQuality = 5;

// ---- Slot opening ("fateLevels": six player levels joined by "|").

// The six levels, or nothing unless the setting has exactly six parts (then
// every slot is closed). A part is read as the integer it starts with (0
// when it starts with none), clamped to 32 bits.
std::optional<std::array<std::int32_t, kSlotCount>> parseFateLevels(std::string_view setting);
// Slot `slot` (1 to 6) is open for a player of `playerLevel`; other slots
// and a setting of another shape are closed.
bool isSlotOpen(const std::optional<std::array<std::int32_t, kSlotCount>>& levels, std::int32_t playerLevel,
                int slot);
// The opening level of slot `slot` (1 to 6) shown on a locked slot: 0 for a
// setting of another shape or another slot.
std::int32_t slotOpenLevel(const std::optional<std::array<std::int32_t, kSlotCount>>& levels, int slot);

// ---- The fate lists.

// The fields of a fate record that a build reads, each as its integer value
// (0 when missing).
struct FateRecord {
  std::int32_t id = 0;
  std::int32_t fid = 0;
  std::int32_t level = 0;
  std::int32_t exp = 0;
  std::int32_t used = 0;
  std::int32_t isTrade = 0;
};
// The fields of each dictionary among `records`, in list order; entries that
// are no dictionary are left out.
std::vector<FateRecord> fateRecordsOf(const platform::List& records);

// What a build reads, taken on the main thread: the fields of the player's
// fate records (read from the store in place, nothing else copied) and the
// reader of static "fate" rows by id, which may be called from any thread.
struct FateListSnapshot {
  std::vector<FateRecord> fates;
  std::function<platform::Value(std::int64_t)> fateRow;
};

struct FateLists {
  // Worn fates ("used" 1), quality 5 first, each quality in record order.
  platform::List used;
  // Unworn fates, by quality and then static id, both descending.
  platform::List unused;
};

// The card dictionary of a fate record (item system type 90, count 1, the
// worn flag from "used"), of that quality.
platform::Dict fateCardDict(const platform::Value& record, std::int32_t quality);
platform::Dict fateCardDict(const FateRecord& record, std::int32_t quality);
// The quality that a fate row gives: 0 without a row, nothing when the row
// gives one outside 0 to 5.
std::optional<std::int32_t> fateQuality(const platform::Value& row);
// Builds both lists (or the one asked for) from the snapshot.
FateLists buildFateLists(const FateListSnapshot& snapshot, bool wantUsed = true, bool wantUnused = true);

// ---- Levels and experience.

// A fate's level rows by level (1 to 10), as read from its level group.
using FateLevelReader = std::function<platform::Value(std::int64_t fid, std::int64_t level)>;
// The level that `exp` gives a fate: starting at 1, every level 1 to 10
// whose row exists and whose "exp" threshold `exp` reaches is taken; the
// last taken wins.
std::int32_t fateLevelForExp(const FateLevelReader& rows, std::int32_t fid, std::int64_t exp);
// The largest "exp" over the rows of a level table (rows keyed by level);
// 0 for a missing or empty table.
std::int64_t fateMaxExp(const platform::Value& levelTable);

// ---- Fate value: the "exp" of the worn fates (ids 1 and above in "fate1" to
// "fate6" of the hero record), summed and divided by 5. `fateExp` gives an
// owned fate's experience (0 when it is not owned).
std::int64_t fateValue(const platform::Value& hero, const std::function<std::int64_t(std::int32_t)>& fateExp);

// ---- Kinds.

// The attribute columns that tell kinds apart, in the attribute table's
// order (its 24 keys, localised now): a column per key.
std::vector<std::string> fateKindColumns();

// Which attributes a level row raises (value above 0) and which it leaves at
// exactly 0, one bit per column. A missing row has every value 0.
struct FateKindMask {
  std::uint32_t raised = 0;
  std::uint32_t zero = 0;
};
FateKindMask fateKindMask(const platform::Value& levelRow, const std::vector<std::string>& columns);
// Two fates are of one kind unless an attribute that one raises is exactly
// 0 in the other.
inline bool sameFateKind(const FateKindMask& a, const FateKindMask& b) {
  return ((a.raised & b.zero) | (a.zero & b.raised)) == 0;
}

}  // namespace fates

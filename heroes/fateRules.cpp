/*
 * Turns settings, fate records and static rows into the values that fate lists, slots and merges
 * are decided on. Records are first reduced to FateRecord fields; buildFateLists then looks up
 * each quality, filters by the worn flag, sorts light entries and only at the end makes card
 * dictionaries. Level and experience questions are answered from rows handed in or fetched through
 * callbacks, and an empty callback has a defined result. For kinds, fateKindColumns fixes the
 * column order and fateKindMask turns a level row into bits in that order, so two masks compare
 * meaningfully only when built from the same columns.
 */
#include "heroes/fateRules.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "items/cardDictionary.h"
#include "platform/foundation/Strings.h"
#include "ui/localizedFormat.h"
#include "ui/propertyTable.h"

using platform::Dict;
using platform::List;
using platform::Value;

namespace fates {

namespace {

std::int32_t fateRulesInt(const Value& dict, std::string_view key) {
  return platform::intValue(platform::get(dict, key));
}

// The values are matched to FateRecord by position. All six fields are of the same integer type,
// so a changed order would still compile and silently mix them up.
FateRecord fateRulesFields(const Value& record) {
  return FateRecord{fateRulesInt(record, "id"),    fateRulesInt(record, "fid"),
                    fateRulesInt(record, "level"), fateRulesInt(record, "exp"),
                    fateRulesInt(record, "used"),  fateRulesInt(record, "isTrade")};
}

}  // namespace

// Empty parts count too: "1|2|3|4|5|6|" has a seventh, empty part and gives nothing, as does an
// empty setting with its single part.
std::optional<std::array<std::int32_t, kSlotCount>> parseFateLevels(std::string_view setting) {
  std::array<std::int32_t, kSlotCount> levels{};
  std::size_t part = 0;
  std::size_t from = 0;
  while (true) {
    const std::size_t bar = setting.find('|', from);
    const std::string_view text =
        setting.substr(from, bar == std::string_view::npos ? setting.npos : bar - from);
    // Checked before the write below, so a seventh part cannot land outside the array.
    if (part >= kSlotCount) return std::nullopt;
    levels[part++] = platform::intValueOfText(text);
    // Leaving only after the store keeps the last part, which has no bar behind it.
    if (bar == std::string_view::npos) break;
    from = bar + 1;
  }
  if (part != kSlotCount) return std::nullopt;
  return levels;
}

bool isSlotOpen(const std::optional<std::array<std::int32_t, kSlotCount>>& levels, std::int32_t playerLevel,
                int slot) {
  if (!levels || slot < 1 || slot > kSlotCount) return false;
  return playerLevel >= (*levels)[static_cast<std::size_t>(slot - 1)];
}

std::int32_t slotOpenLevel(const std::optional<std::array<std::int32_t, kSlotCount>>& levels, int slot) {
  // A 0 from here does not mean the slot is open; isSlotOpen calls the same slot closed.
  if (!levels || slot < 1 || slot > kSlotCount) return 0;
  return (*levels)[static_cast<std::size_t>(slot - 1)];
}

std::vector<FateRecord> fateRecordsOf(const List& records) {
  std::vector<FateRecord> out;
  out.reserve(records.size());
  for (const Value& record : records) {
    // Skipped entries leave no gap, so positions in the result may differ from those in the input.
    if (record.is_object()) out.push_back(fateRulesFields(record));
  }
  return out;
}

Dict fateCardDict(const FateRecord& record, std::int32_t quality) {
  CardFields fields;
  fields.itemSystemType = kItemSystemTypeFate;
  fields.id = record.id;
  fields.bid = record.fid;
  fields.level = record.level;
  fields.exp = record.exp;
  fields.isTrade = record.isTrade;
  fields.count = 1;
  fields.quality = quality;
  // Only exactly 1 counts as worn.
  fields.used = record.used == 1;
  return makeCardDict(fields);
}

Dict fateCardDict(const Value& record, std::int32_t quality) {
  return fateCardDict(fateRulesFields(record), quality);
}

std::optional<std::int32_t> fateQuality(const Value& row) {
  // No row still yields a quality, 0, so the fate stays listed; only an out-of-range quality drops
  // it.
  if (!row.is_object()) return 0;
  const std::int32_t quality = fateRulesInt(row, "quality");
  if (quality < 0 || quality > kTopQuality) return std::nullopt;
  return quality;
}

FateLists buildFateLists(const FateListSnapshot& snapshot, bool wantUsed, bool wantUnused) {
  // One reading of each fate's row; the passes of quality 5 down to 0 then
  // walk the fates of each quality in record order.
  struct Entry {
    std::int32_t quality;
    std::int32_t bid;
    std::size_t index;
    bool used;
  };
  std::vector<Entry> entries;
  entries.reserve(snapshot.fates.size());
  // The optional itself is stored, so a rejected quality is also remembered and its row is not
  // read again.
  std::unordered_map<std::int32_t, std::optional<std::int32_t>> qualities;
  for (std::size_t i = 0; i < snapshot.fates.size(); ++i) {
    const FateRecord& record = snapshot.fates[i];
    const std::int32_t fid = record.fid;
    // A static row is read once per static id.
    auto known = qualities.find(fid);
    if (known == qualities.end()) {
      known = qualities.emplace(fid, fateQuality(snapshot.fateRow ? snapshot.fateRow(fid) : Value())).first;
    }
    const std::optional<std::int32_t> quality = known->second;
    if (!quality) continue;
    const std::int32_t used = record.used;
    // A record with used 1 needs wantUsed and one with 0 needs wantUnused; any other value is
    // dropped whatever is asked for.
    if (used == 1 ? !wantUsed : (used != 0 || !wantUnused)) continue;
    entries.push_back(Entry{*quality, fid, i, used == 1});
  }
  // The sort must be stable, since worn fates of equal quality keep record order through it alone.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.quality > b.quality; });
  FateLists lists;
  std::vector<Entry> unused;
  for (const Entry& entry : entries) {
    if (entry.used) {
      lists.used.push_back(fateCardDict(snapshot.fates[entry.index], entry.quality));
    } else {
      unused.push_back(entry);
    }
  }
  // Unworn fates get a second sort that adds the static id. Quality and id pairs (3, 12), (5, 7),
  // (3, 40) come out as (5, 7), (3, 40), (3, 12), and full ties keep record order.
  std::stable_sort(unused.begin(), unused.end(), [](const Entry& a, const Entry& b) {
    if (a.quality != b.quality) return a.quality > b.quality;
    return a.bid > b.bid;
  });
  lists.unused.reserve(unused.size());
  for (const Entry& entry : unused)
    lists.unused.push_back(fateCardDict(snapshot.fates[entry.index], entry.quality));
  return lists;
}

std::int32_t fateLevelForExp(const FateLevelReader& rows, std::int32_t fid, std::int64_t exp) {
  std::int32_t level = 1;
  if (!rows) return level;
  // The loop does not stop at a missing row or an unreached threshold. With thresholds 0, 100 and
  // 300 for levels 1 to 3 and no further rows, 150 experience gives level 2.
  for (std::int32_t n = 1; n <= kMaxFateLevel; ++n) {
    const Value row = rows(fid, n);
    if (row.is_object() && exp >= platform::int64Value(platform::get(row, "exp"))) level = n;
  }
  return level;
}

std::int64_t fateMaxExp(const Value& levelTable) {
  std::int64_t top = 0;
  bool any = false;
  for (const auto& [key, row] : platform::dictValue(levelTable)) {
    if (!row.is_object()) continue;
    const std::int64_t exp = platform::int64Value(platform::get(row, "exp"));
    // The first row replaces the starting 0 instead of competing with it, so the result is the
    // largest value the rows really hold.
    top = any ? std::max(top, exp) : exp;
    any = true;
  }
  return any ? top : 0;
}

std::int64_t fateValue(const Value& hero, const std::function<std::int64_t(std::int32_t)>& fateExp) {
  if (!hero.is_object() || !fateExp) return 0;
  std::int64_t sum = 0;
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    const std::int32_t id = fateRulesInt(hero, "fate" + std::to_string(slot));
    if (id >= 1) sum += fateExp(id);
  }
  // The division comes once, after summing, and drops the remainder: 7 and 8 give 15 / 5 = 3,
  // while dividing each first would give 2.
  return sum / 5;
}

std::vector<std::string> fateKindColumns() {
  std::vector<std::string> columns;
  for (const std::string_view key : gameui::propertyLabelKeys()) {
    const std::string text = gameui::localizedText(key);
    const std::size_t bar = text.find('|');
    // Only the text before the first bar names the column; a text without a bar is used whole.
    columns.push_back(bar == std::string::npos ? text : text.substr(0, bar));
  }
  return columns;
}

FateKindMask fateKindMask(const Value& levelRow, const std::vector<std::string>& columns) {
  FateKindMask mask;
  // The masks have 32 bits, and shifting by 32 or more would be undefined, so further columns are
  // ignored.
  const std::size_t count = std::min<std::size_t>(columns.size(), 32);
  for (std::size_t i = 0; i < count; ++i) {
    const float value =
        levelRow.is_object() ? platform::floatValue(platform::get(levelRow, columns[i])) : 0.0f;
    // A negative value sets neither bit, so that attribute never separates two fates. A missing
    // row sets every zero bit and thus differs in kind from any fate that raises one of the
    // columns.
    if (value > 0) {
      mask.raised |= 1u << i;
    } else if (value == 0) {
      mask.zero |= 1u << i;
    }
  }
  return mask;
}

}  // namespace fates

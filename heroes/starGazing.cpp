/*
 * Turns star-gazing results into flat records and answers the small questions the room and its
 * cards ask about them. getItemDictArrayWithArray walks the wait entries, has
 * getItemsDictArrayWithString read the items of each one and getTypeWithString name their kind;
 * bestQuality then reads those records against a fate table. The rest is arithmetic and settings,
 * except for stage(), the one piece of shared state, which fateRow reads.
 */
#include "heroes/starGazing.h"

#include <optional>

#include <fmt/format.h>

namespace stargazing {

int getTypeWithString(std::string_view letter) {
  if (letter == "i") return 0;
  if (letter == "e") return 1;
  if (letter == "f") return 2;
  if (letter == "c") return 3;
  if (letter == "m") return 4;
  return -1;
}

platform::List getItemsDictArrayWithString(const platform::Value& items) {
  platform::List out;
  // Holds the parsed array for the whole function, because list points into it during the loop.
  std::optional<platform::Value> parsed;
  const platform::Value* list = &items;
  if (items.is_string()) {
    parsed = platform::parseJson(items.get_string());
    if (!parsed) return out;
    list = &*parsed;
  }
  if (!list->is_array()) return out;
  for (const platform::Value& item : list->get_array()) {
    // The limit counts the objects kept, not the elements passed over.
    if (out.size() >= kMaxItemsPerEntry) break;
    if (item.is_object()) out.push_back(item);
  }
  return out;
}

platform::List getItemDictArrayWithArray(const platform::List& entries) {
  platform::List records;
  for (const platform::Value& entry : entries) {
    if (!entry.is_object()) continue;
    const std::int64_t id = platform::int64Value(platform::get(entry, "id"));
    for (const platform::Value& item : getItemsDictArrayWithString(platform::get(entry, "items"))) {
      // Reaching the limit ends the whole reading, later entries included, and returns what has
      // been gathered.
      if (records.size() >= kMaxRecords) return records;
      const platform::Value& letter = platform::get(item, "t");
      platform::Dict record;
      record["type"] = getTypeWithString(letter.is_string() ? std::string_view(letter.get_string()) : "");
      record["id"] = id;
      record["bid"] = platform::int64Value(platform::get(item, "i"));
      record["count"] = platform::int64Value(platform::get(item, "c"));
      record["isTrade"] = platform::int64Value(platform::get(item, "tr"));
      records.emplace_back(std::move(record));
    }
  }
  return records;
}

std::int32_t hitFateMax(std::string_view setting, std::int32_t vip) {
  std::optional<std::int32_t> ofVipZero;
  std::size_t start = 0;
  // With "0:5|3:8", VIP 3 gets 8 and VIP 2 falls back to 5. After the last pair start becomes size
  // + 1, which ends the loop.
  while (start <= setting.size()) {
    std::size_t end = setting.find('|', start);
    if (end == std::string_view::npos) end = setting.size();
    const std::string_view pair = setting.substr(start, end - start);
    const std::size_t colon = pair.find(':');
    if (colon != std::string_view::npos) {
      const std::int32_t level = platform::intValueOfText(pair.substr(0, colon));
      std::string_view rest = pair.substr(colon + 1);
      // "vip:max:more" reads its second part as the maximum.
      rest = rest.substr(0, rest.find(':'));
      const std::int32_t max = platform::intValueOfText(rest);
      // Tested before the fallback is stored, so for VIP 0 the first level 0 pair wins, while for
      // a level without a pair the last one does.
      if (level == vip) return max;
      if (level == 0) ofVipZero = max;
    }
    start = end + 1;
  }
  return ofVipZero.value_or(0);
}

std::int64_t nextDrawOrdinal(std::int32_t dailyMax, std::int32_t left) {
  // With a maximum of 10 and 7 draws left, 3 are used and the next is number 4.
  return static_cast<std::int64_t>(dailyMax) - left + 1;
}

int buttonSlotX(float windowWidth, int w, int k) {
  const int half = w / 2;
  // Slot 2 is the middle of the window. The halves are whole numbers: for w = 75 the slots stand
  // 37 apart, not 37.5.
  return static_cast<int>(windowWidth / 2) - 2 * half + k * half;
}

std::string effectFolder(int quality) {
  if (quality == 1) return "images/ui/panel/uiguanxing-g/";
  if (quality == 2) return "images/ui/panel/uiguanxing-b/";
  return "images/ui/panel/uiguanxing-r/";
}

int bestQuality(const platform::List& records, const GameRecord& fates) {
  int best = 0;
  for (const platform::Value& record : records) {
    if (platform::intValue(platform::get(record, "type")) == kKindFate) {
      const std::string key = fmt::format("{}", platform::int64Value(platform::get(record, "bid")));
      const platform::Value& row = fates ? platform::get(*fates, key) : platform::nullValue();
      best = std::max(best, platform::intValue(platform::get(row, "quality")));
    } else if (best == 0) {
      // Only lifts a best of 0, so other items never lower what a fate has set, and a later fate
      // can still raise it.
      best = 1;
    }
  }
  return best;
}

std::int64_t fateCountOf(int kind, std::int32_t count) {
  if (kind != kKindFate) return 0;
  return count < 2 ? 1 : count;
}

StripMetrics stripMetrics(bool pad) {
  if (pad) return StripMetrics{63, 48, 50, 16, 10, 63};
  // A phone's names are at least 9 points high: four letters of one, drawn
  // in the room fitted to the 480-point screen, and a gap of half a letter
  // to the next name need a slot of 50 points (so fewer slots show, over
  // the same stretch of the floor).
  return StripMetrics{50, 24, 22.5f, 9, 7, 31.5f};
}

Stage& stage() {
  // Built on first use and shared by all callers for the rest of the run.
  static Stage shared;
  return shared;
}

const platform::Value& fateRow(std::int32_t fateId) {
  const GameRecord& fates = stage().fates;
  if (!fates) return platform::nullValue();
  // The reference points into the fate table, so it must not be used after that table is gone.
  return platform::get(*fates, fmt::format("{}", fateId));
}

}  // namespace stargazing

/*
 * Works out the abyss rules from plain values: which doors a floor offers, whether automatic play
 * is allowed and what it costs, which figure an npc stands for and how many attack buff layers are
 * held. The functions keep no state. Most read a floor's record, where the presence of "gd1",
 * "gd2" or "bid" decides and its value is not looked at.
 */
#include "dungeons/abyssRules.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <string_view>

namespace {

using platform::Value;

bool abyssRecordHas(const platform::Dict& record, std::string_view key) {
  return record.find(key) != record.end();
}

// The first entry of `buff` whose key reads `key` without case.
const Value* abyssBuffEntry(const Value& buff, std::string_view key) {
  for (const auto& entry : platform::dictValue(buff)) {
    if (abyssSameKeyIgnoringCase(entry.key(), key)) return &entry.value();
  }
  return nullptr;
}

// Expects neither factor to be negative, as the overflow test holds only then; abyssAutoCost
// returns early for anything below 1.
std::int64_t abyssSaturatingMultiply(std::int64_t a, std::int64_t b) {
  if (a == 0 || b == 0) return 0;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  if (a > kMax / b) return kMax;
  return a * b;
}

}  // namespace

bool abyssSameKeyIgnoringCase(std::string_view a, std::string_view b) {
  // Compared as unsigned char because tolower is undefined for negative values other than EOF.
  return std::ranges::equal(
      a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

AbyssSettings abyssSettingsFrom(const Value& settings) {
  AbyssSettings read;
  read.bossStart = platform::intValue(platform::get(settings, "deepBossStart"));
  read.autoFloor = platform::intValue(platform::get(settings, "deepAutoFloor"));
  read.autoCost = platform::int64Value(platform::get(settings, "deepAutoCost"));
  return read;
}

// The order is part of the result, with door 3 first. With bossStart 30, floor 5 and "gd1"
// recorded give 3, 2; floor 30 without "bid" gives 3, 1; floor 100 gives only 3.
std::vector<int> abyssDoorsToOffer(int floor, const platform::Dict& record, int bossStart) {
  std::vector<int> doors;
  const auto offer = [&doors](int door) {
    // Floor 0 with a bossStart of 0 or less meets two rules for door 1, which must be listed once.
    if (std::find(doors.begin(), doors.end(), door) == doors.end()) doors.push_back(door);
  };
  if (floor > 0) offer(3);
  if (floor == 0 && !abyssRecordHas(record, "gd1")) offer(1);
  if (floor > 0 && floor < bossStart) {
    if (!abyssRecordHas(record, "gd1")) offer(1);
    if (!abyssRecordHas(record, "gd2")) offer(2);
  }
  if (floor >= bossStart && floor <= 99 && !abyssRecordHas(record, "bid")) offer(1);
  return doors;
}

// With autoFloor 20 and bossStart 30, floor 19 is allowed and floor 21 is not; floor 20 is allowed
// once both "gd1" and "gd2" are recorded.
bool abyssAutoAllowed(int floor, const platform::Dict& record, const AbyssSettings& settings) {
  if (floor < settings.autoFloor) return true;
  if (floor != settings.autoFloor) return false;
  if (floor < settings.bossStart) return abyssRecordHas(record, "gd1") && abyssRecordHas(record, "gd2");
  return abyssRecordHas(record, "bid");
}

std::int64_t abyssAutoCost(int floor, const platform::Dict& record, const AbyssSettings& settings) {
  // A finished current floor adds one to the count. From floor 18 to an autoFloor of 20 at cost 5
  // the price is 10, or 15 with "gd1" and "gd2" recorded. Floor 0 needs only "gd1".
  const bool countThisFloor = abyssRecordHas(record, "gd1") && (floor == 0 || abyssRecordHas(record, "gd2"));
  const std::int64_t floors =
      static_cast<std::int64_t>(settings.autoFloor) - floor + (countThisFloor ? 1 : 0);
  if (floors <= 0 || settings.autoCost <= 0) return 0;
  return abyssSaturatingMultiply(settings.autoCost, floors);
}

std::optional<std::string> abyssNpcKey(const platform::Dict& record, std::int32_t npcId) {
  for (const auto& entry : platform::dictValue(platform::get(record, "npc"))) {
    if (platform::int64Value(entry.value()) == npcId) return std::string(entry.key());
  }
  return std::nullopt;
}

int abyssFigureType(const std::optional<std::string>& key) {
  if (!key) return 0;
  if (*key == "gd1") return 1;
  if (*key == "gd2") return 2;
  if (*key == "bid") return 3;
  return 0;
}

// Reads the second field of the first entry: "ATK:5:1|DEF:3" gives 5. No colon, or a value of 0,
// gives 1, so the result can be divided by.
std::int64_t abyssBuffPerLayer(const Value& setting) {
  const std::string text = platform::stringValue(setting);
  const std::string_view first = std::string_view(text).substr(0, text.find('|'));
  const std::size_t colon = first.find(':');
  if (colon == std::string_view::npos) return 1;
  std::string_view value = first.substr(colon + 1);
  value = value.substr(0, value.find(':'));
  const int perLayer = platform::intValueOfText(value);
  return perLayer == 0 ? 1 : perLayer;
}

// "ATK" wins over "ATK_P" when both are there. Part layers are dropped: 17 at 5 per layer is 3.
std::int64_t abyssBuffLayers(const Value& buff, std::int64_t perLayer) {
  const Value* attack = abyssBuffEntry(buff, "ATK");
  if (!attack) attack = abyssBuffEntry(buff, "ATK_P");
  if (!attack || perLayer == 0) return 0;
  const std::int64_t value = platform::int64Value(*attack);
  // The one quotient that does not fit.
  if (perLayer == -1 && value == std::numeric_limits<std::int64_t>::min()) {
    return std::numeric_limits<std::int64_t>::max();
  }
  return value / perLayer;
}

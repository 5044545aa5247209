// How many bag slots the player's VIP level allows and how many are in use.

#include <algorithm>
#include <optional>
#include <string_view>

#include "data/GameConfigure.h"
#include "data/playerRecord.h"

using platform::List;
using platform::Value;

namespace {

// The setting of bag sizes per VIP level: "level:size" entries joined by "|".
constexpr std::string_view kBagSizesSetting = "vipLvBags";

// The part of `text` before the first `separator` (all of it when there is
// none); `text` keeps what follows, or becomes null past the last part.
std::string_view nextPart(std::optional<std::string_view>& text, char separator) {
  const std::string_view rest = *text;
  const std::size_t at = rest.find(separator);
  if (at == std::string_view::npos) {
    text.reset();
    return rest;
  }
  text = rest.substr(at + 1);
  return rest.substr(0, at);
}

// The leading decimal integer of a part, 0 when there is none.
std::int32_t partValue(std::string_view part) { return platform::intValue(Value(part)); }

// Whether a bag entry is a dictionary whose "used" is present and 0.
bool unused(const Value& entry) {
  const Value& used = platform::get(entry, "used");
  return !used.is_null() && platform::intValue(used) == 0;
}

}  // namespace

std::int32_t GameConfigure::getPlayerPackageMaxCapacity() const {
  const Value setting = staticRows_.setting ? staticRows_.setting(kBagSizesSetting) : Value();
  if (!setting.is_string()) return 0;
  const std::int32_t vip = getPlayerVipLevel();
  std::int32_t size = 0;
  for (std::optional<std::string_view> entries = std::string_view(setting.get_string()); entries;) {
    std::optional<std::string_view> entry = nextPart(entries, '|');
    const std::string_view level = nextPart(entry, ':');
    if (!entry) continue;  // no ":": not a level and a size
    size = partValue(nextPart(entry, ':'));
    if (partValue(level) >= vip) return size;
  }
  return size;
}

std::int32_t GameConfigure::getPlayerPackageItemCount() const {
  const List& equipment = bagList(playerrecord::bag::kEquipment);
  const List& fates = bagList(playerrecord::bag::kFates);
  const List& items = bagList(playerrecord::bag::kItems);
  const auto count = [](const List& list, auto takesSlot) {
    return static_cast<std::int32_t>(std::count_if(list.begin(), list.end(), takesSlot));
  };
  return count(equipment, unused) + count(fates, unused) +
         count(items, [](const Value& stack) { return stack.is_object(); });
}

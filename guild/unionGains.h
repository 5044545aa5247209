#pragma once
// The guild rewards' toasts (engraving, cat): for each currency of a package
// delta, in the order given, the rise of the delta's new total over the
// player's current one; a rise above 1 shows one toast of the format with
// the currency's name and the rise. Read before the delta is merged.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"

namespace guild {

struct GainName {
  std::string_view key;      // "coin1", "coin2", "coin3", "train"
  std::string_view nameKey;  // the localisation key of its name
};

// The toasts' texts, in order (shown by showGains).
std::vector<std::string> gainTexts(const platform::Value& delta, const std::vector<GainName>& names,
                                   std::string_view formatKey);
void showGains(const platform::Value& delta, const std::vector<GainName>& names, std::string_view formatKey);

// The delta's goods (equipment, items, fates, mounts, heroes, jewels) as the
// received-items alert lists them, without its currency totals; nothing
// when it brings none. Read before the delta is merged.
std::optional<platform::List> goodsOfDelta(const platform::Value& delta);

}  // namespace guild

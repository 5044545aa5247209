/*
 * Works out from one setting text whether a player may batch and how far. The two answers come
 * from separate steps, so a batch can be offered with a limit of 0.
 */
#include "minigames/fishBatchSetting.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/foundation/Strings.h"
#include "platform/foundation/Value.h"

FishBatchRule fishBatchRule(std::string_view setting, std::int64_t vip) {
  FishBatchRule rule;
  if (setting.empty()) return rule;
  const std::vector<std::string> entries = platform::split(setting, '|');
  if (entries.size() < 2) return rule;
  const std::vector<std::string> second = platform::split(entries[1], ':');
  rule.offered = second.size() >= 2 && vip >= platform::intValueOfText(second[0]);
  // Position decides, not the highest level: with "0:0|3:5|6:10" and vip 4, the 6 is passed over
  // and 3:5 gives limit 5.
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    const std::vector<std::string> parts = platform::split(*entry, ':');
    if (parts.size() < 2 || platform::intValueOfText(parts[0]) > vip) continue;
    // A negative count allows no batch.
    rule.limit = std::max(0, platform::intValueOfText(parts[1]));
    break;
  }
  return rule;
}

/*
 * Raises a record to the highest feature level found in the settings and sets its full function
 * mask.
 */
#include "tools/standin/AllFeatures.h"

#include <algorithm>
#include <string>

#include "tools/standin/RecordActions.h"
#include "tools/standin/RecordJson.h"

namespace standin {

std::int64_t allFeaturesLevel(const SampleWorld& tables) {
  std::int64_t level = 1;
  for (std::string_view key : kFeatureLevelSettings) {
    // A setting that is not a whole number is skipped.
    if (std::optional<std::int64_t> opens = textWhole(worldSetting(&tables, key)))
      level = std::max(level, *opens);
  }
  return level;
}

void openAllFeatures(boost::json::object& record, const SampleWorld& tables) {
  boost::json::object& player = jsonObject(record, "player");
  // Stored as a signed 32-bit value, so the mask reads as -2.
  player["funcs"] = static_cast<std::int32_t>(kAllFunctions);
  player["level"] = std::max(jsonField(player, "level"), allFeaturesLevel(tables));
}

}  // namespace standin

// The fishing ground from any reply: the input (JSON) is given to a fishing
// manager as its "fishEnter", "fishUp" and "waitFetch" reply, and its "d"
// "wait" list, put in the player record, builds the catch box (for the
// inputs a screen target draws; the box's row is reckoned for every input).
// Nothing fails unsafely; whatever the "fishUp" reply says, the turn is over
// afterwards (the fishing-in-progress flag is down), and the box's row never
// shows more icons than there are rewards.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "data/GameConfigure.h"
#include "hud/WaitRewardRow.h"
#include "minigames/FishingManager.h"
#include "platform/foundation/Value.h"
#include "tests/fuzz/FuzzHeadlessDirector.h"

namespace {

using platform::Value;

void check(bool condition, int line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "fuzz_FishingReplies: check failed on line %d\n", line);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  startHeadlessFuzzDirector("fishing-replies-fuzz");
  warmFuzzTarget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<Value> reply =
      platform::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!reply) return 0;
  GameConfigure::shared().initPlayerData(
      platform::Dict{{"player", platform::Dict{{"id", 7}, {"funcs", 1024}}}, {"iwait", platform::List{}}});
  Ref<FishingManager> manager = FishingManager::node();
  check(manager != nullptr);
  manager->didGetFishData(*reply, Value());
  manager->beginFishing(platform::get(*reply, "d"));
  manager->didEndFishing(*reply, Value());
  check(!FishingManager::checkIsFishing());
  const platform::List rewards = gamehud::waitRewardItems(FishingManager::kWaitType);
  if (fuzzDrawsInput(data, size)) manager->creatItemList(rewards);
  const gamehud::WaitRewardRow row =
      gamehud::makeWaitRewardRow(rewards, 100, 20, 40, FishingManager::kBoxIconTag);
  check(row.shown >= 0 && static_cast<std::size_t>(row.shown) <= rewards.size());
  manager->packupBoxSuss(*reply, Value());
  FishingManager::stopAll();
  GameConfigure::stopAll();
  return 0;
}

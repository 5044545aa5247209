// The luck draw from any reply (the input as JSON; its "f" names the enter
// or the draw reply), given twice to a layer on a scene. It never fails
// unsafely; afterwards no request stays marked as out, the draws left are
// "mdraws" - "draws" of an accepted reply, every card a reply listed with a
// position of 1 to 9 is face up or turning, and nothing outside that range
// is touched.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/VxDirector.h"
#include "engine/core/VxScene.h"
#include "events/ActivityEDLogin.h"
#include "net/GameConnectionRequest.h"
#include "platform/foundation/Value.h"
#include "tests/fuzz/FuzzHeadlessDirector.h"

namespace {

using platform::Value;

void check(bool condition) {
  if (!condition) std::abort();
}

bool luckDrawFuzzAccepted(const Value& reply) {
  const std::string action = platform::stringValue(platform::get(reply, "f"));
  return platform::intValue(platform::get(reply, "s")) == 1 &&
         (action == "dayLuckEnter" || action == "dayLuckDraw");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  startHeadlessFuzzDirector("luck-draw-replies-fuzz");
  fuzzRunningScene();
  warmFuzzTarget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<Value> parsed =
      platform::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed) return 0;
  Ref<ActivityEDLogin> luck = ActivityEDLogin::node();
  fuzzRunningScene().addChild(luck);
  for (int round = 0; round < 2; ++round) {
    luck->didrequest(*parsed, Value());
    check(!luck->isEDLoginSend());
    if (!luckDrawFuzzAccepted(*parsed)) continue;
    const Value& d = platform::get(*parsed, "d");
    check(luck->hasLuckDrawTime() ==
          ActivityEDLogin::drawsLeft(platform::int64Value(platform::get(d, "mdraws")),
                                     platform::int64Value(platform::get(d, "draws"))));
    const Value& items = platform::get(d, "items");
    if (!items.is_array()) continue;
    for (const Value& item : items.get_array()) {
      const std::int64_t index = platform::int64Value(platform::get(item, "index"));
      if (!item.is_object() || index < 1 || index > ActivityEDLogin::kCards) continue;
      check(!luck->card(static_cast<int>(index))->isPlayFlipx());
    }
  }
  if (fuzzDrawsInput(data, size)) VxDirector::sharedDirector()->drawScene();
  luck->removeFromParentAndCleanup(true);
  luck = nullptr;
  GameConnectionRequest::removeAll();
  return 0;
}

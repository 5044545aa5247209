// The arena window from any "arenaEnter" reply (the input as JSON, taken as
// the whole reply). The window never fails unsafely; any reply ends the wait;
// an accepted entry draws one card per dictionary of "rivals" and one log
// line per dictionary of "logs", the lines stacked upwards inside a content
// at least as tall as the log's view; a refused one leaves the counts as
// they were.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dungeons/Arena.h"
#include "engine/core/VxScene.h"
#include "net/GameConnectionRequest.h"
#include "platform/foundation/Value.h"
#include "tests/fuzz/FuzzHeadlessDirector.h"

namespace {

using platform::Value;

void check(bool condition) {
  if (!condition) std::abort();
}

Arena& arenaFuzzWindow() {
  static Ref<Arena> window = [] {
    VxScene& scene = fuzzRunningScene();
    Ref<Arena> made = Arena::node();
    scene.addChild(made);
    return made;
  }();
  return *window;
}

std::size_t arenaFuzzDictionaries(const Value& list) {
  std::size_t count = 0;
  for (const Value& entry : platform::listValue(list)) {
    if (entry.is_object()) ++count;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  startHeadlessFuzzDirector("arena-enter-fuzz");
  arenaFuzzWindow();
  GameConnectionRequest::removeAll();
  warmFuzzTarget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<Value> parsed =
      platform::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed) return 0;
  Arena& window = arenaFuzzWindow();
  const std::size_t cardsBefore = window.cards().size();
  const std::int32_t rankBefore = window.currenRank();
  window.doBuy();
  check(window.isSend());
  window.requestConnection(*parsed, Value());
  check(!window.isSend());
  const bool accepted = platform::intValue(platform::get(*parsed, "s")) == 1 &&
                        platform::stringValue(platform::get(*parsed, "f")) == "arenaEnter";
  if (accepted) {
    const Value& d = platform::get(*parsed, "d");
    check(window.cards().size() == arenaFuzzDictionaries(platform::get(d, "rivals")));
    check(window.logLines().size() == arenaFuzzDictionaries(platform::get(d, "logs")));
    check(window.currenRank() == platform::intValue(platform::get(d, "rk")));
  } else {
    check(window.cards().size() == cardsBefore);
    check(window.currenRank() == rankBefore);
  }
  const VxLayerColor* content = window.content();
  check(content != nullptr &&
        content->contentSize().height + 0.01f >= window.subPanel()->contentSize().height);
  const auto& lines = window.logLines();
  for (std::size_t i = 1; i < lines.size(); ++i) check(lines[i]->position().y >= lines[i - 1]->position().y);
  GameConnectionRequest::removeAll();
  return 0;
}

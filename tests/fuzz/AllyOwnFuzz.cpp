// The guild window from any "allyOwn" reply: the reply (the input as JSON)
// is given to a new window on the scene. The window never fails unsafely; a
// reply with "s" 1 gives the information face (the page and the tab bar, no
// list) with the guild record flattened from "d" and merged into the
// player's guild; any other reply gives the list face without a record. A
// refresh with the same reply keeps the face. The window and its pages go
// with the scene's child, and the class forgets it.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "data/GameConfigure.h"
#include "engine/core/VxScene.h"
#include "guild/UnionPanel.h"
#include "guild/UnionTab.h"
#include "net/GameConnectionRequest.h"
#include "platform/foundation/Value.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/fuzz/FuzzHeadlessDirector.h"

namespace {

using platform::Value;

void check(bool condition) {
  if (!condition) std::abort();
}

void checkFace(UnionPanel* window, const Value& reply) {
  const bool accepted = platform::intValue(platform::get(reply, "s")) == 1;
  check(accepted == window->hasInfo());
  check(accepted == (window->unionInfo() != nullptr));
  check(accepted == (window->unionTab() != nullptr));
  check(accepted == (window->listFace() == nullptr));
  if (!accepted) return;
  check(window->info() == Value(UnionPanel::guildRecord(platform::get(reply, "d"))));
  check(GameConfigure::shared().getPlayerAlly().is_object());
  const std::vector<int> tabs = UnionTab::tabsForDuty(window->duty());
  check(window->unionTab()->tabItems().size() == tabs.size());
  check(window->unionTab()->tabType() == UnionTab::kActivityTab);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  startHeadlessFuzzDirector("ally-own-fuzz");
  fuzzRunningScene();
  // A signed-in player, whose record takes the guild.
  GameConfigure::shared().initPlayerData(datatest::PlayerRecordBuilder(7).build());
  warmFuzzTarget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<Value> parsed =
      platform::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed) return 0;
  UnionPanel::startOn(&fuzzRunningScene());
  const Ref<UnionPanel> window(UnionPanel::instance());
  check(window != nullptr);
  window->didGetAllyOwn(*parsed, Value());
  checkFace(window.get(), *parsed);
  window->didGetBaseInfo(*parsed, Value());
  checkFace(window.get(), *parsed);
  window->removeFromParentAndCleanup(true);
  check(UnionPanel::instance() == nullptr);
  GameConfigure::shared().removePlayerAlly();
  GameConnectionRequest::removeAll();
  return 0;
}

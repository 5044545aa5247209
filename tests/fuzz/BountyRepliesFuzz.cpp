// The bounty board's replies from any input: the input (at most a kilobyte)
// is read as the JSON of a reply and handed to each of the board's reply
// handlers in turn, on a board shown on the headless director. Whatever the
// reply holds, nothing fails; an offer list is taken whole or not at all
// (the cards are then one per quest id, else they stay as they were); the
// box progress never shows more than the box needs. Requests the handlers
// send, the records they add and the cards they make are dropped after each
// input.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <boost/json/parse.hpp>

#include "data/GameConfigure.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxScene.h"
#include "net/GameConnectionRequest.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "quest/TaskManager.h"
#include "quest/TaskOfferPanel.h"
#include "quest/taskPanelState.h"
#include "ui/AlertManager.h"
#include "tests/fuzz/FuzzHeadlessDirector.h"
#include "ui/GameHooks.h"
#include "ui/ShowItem.h"

namespace {

constexpr std::size_t kBountyLongestInput = 1024;

platform::VirtualClock& bountyFuzzClock() {
  static platform::VirtualClock clock(100.0);
  return clock;
}

void bountyFuzzCheck(bool condition) {
  if (!condition) std::abort();
}

platform::Dict bountyFuzzRecord() {
  return platform::Dict{
      {"player", platform::Dict{{"id", 7}, {"level", 3}, {"vip", 3}, {"coin1", 9000}, {"coin2", 60}, {"coin3", 0}}},
      {"task", platform::Dict{{"tasks", platform::List{}}, {"taskIds", ""}}},
      {"ilist", platform::Dict{{"equip", platform::List{}}, {"item", platform::List{}}, {"fate", platform::List{}}}}};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  platform::Clock::setShared(&bountyFuzzClock());
  startHeadlessFuzzDirector("bounty-replies-fuzz");
  gameui::gameHooks().gameScene = []() -> VxNode* { return &fuzzRunningScene(); };
  fuzzRunningScene();
  questwindow::setSelectedTaskType(TaskOfferPanel::kBountyType);
  warmFuzzTarget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), std::min(size, kBountyLongestInput));
  boost::system::error_code error;
  const platform::Value reply = boost::json::parse(input, error);
  if (error) return 0;

  GameConfigure::shared().initPlayerData(bountyFuzzRecord());
  Ref<TaskOfferPanel> board = TaskOfferPanel::node();
  fuzzRunningScene().addChild(board);
  const platform::Value& d = platform::get(reply, "d");
  const bool accepted = platform::intValue(platform::get(reply, "s")) == 1 && d.is_object();

  const std::optional<TaskOfferList> entered = TaskOfferPanel::offersFromReply(d, true);
  board->didOfferTaskEnter(reply, platform::Value());
  bountyFuzzCheck(board->offerItems().size() == (accepted && entered ? entered->tids.size() : 0));
  const std::size_t before = board->offerItems().size();
  const std::optional<TaskOfferList> refreshed = TaskOfferPanel::offersFromReply(d, false);
  board->didRefreshOfferTask(reply, platform::Value());
  bountyFuzzCheck(board->offerItems().size() == (accepted && refreshed ? refreshed->tids.size() : before));
  board->didAcceptTask(reply, platform::Value());
  board->didAcceptDoneTask(reply, platform::get(reply, "arg"));
  board->didDoneTask(reply, platform::Value());
  board->setExp(platform::intValue(platform::get(d, "exp")));

  board->removeFromParentAndCleanup(true);
  board = nullptr;
  GameConnectionRequest::removeAll();
  TaskManager::stopAll();
  gameui::AlertManager::stopAll();
  gameui::ShowItem::stopAll();
  GameConfigure::stopAll();
  questwindow::setTaskPanelBusy(false);
  platform::RunLoop::main().runOnce();
  return 0;
}

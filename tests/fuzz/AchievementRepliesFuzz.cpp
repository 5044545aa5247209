// The achievements' replies from any input: the input (at most two
// kilobytes) is read as the JSON of a reply and handed to the store as an
// "achiEnter" reply and as an "achiReward" reply, then (on the inputs that
// draw, fuzzDrawsInput) both lists are drawn by a view and the log by the
// log window on the headless director.
// Whatever the reply holds, nothing fails; the lists go by ascending id and
// hold only ids with a static row; the log holds only lasting ids with a row
// and a readable reward list.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/parse.hpp>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxScene.h"
#include "events/SuccessLog.h"
#include "events/SuccessView.h"
#include "net/GameConnectionRequest.h"
#include "platform/foundation/RunLoop.h"
#include "tests/fuzz/FuzzHeadlessDirector.h"
#include "ui/AlertManager.h"
#include "ui/ShowItem.h"

namespace {

constexpr std::size_t kAchievementLongestInput = 2048;

void achievementFuzzCheck(bool condition) {
  if (!condition) std::abort();
}

void achievementFuzzRows() {
  GameDB& db = *GameDB::shared();
  db.writeDB(platform::Dict{{"1", platform::Dict{{"name", "勤勉"}, {"info", "a|b"}}},
                            {"10", platform::Dict{{"name", "垂钓"}, {"info", ""}}}},
             "achi_day");
  db.writeDB(
      platform::Dict{{"2", platform::Dict{{"name", "名扬"}, {"info", "x"}, {"tname", "侠"}, {"rid", 5}}},
                     {"3", platform::Dict{{"name", "初出"}, {"info", "y"}, {"tname", "秀"}, {"rid", 6}}}},
      "achi_eternal");
  db.writeDB(
      platform::Dict{{"5", platform::Dict{{"reward", R"([{"t":"i","i":9,"c":2},{"t":"f","i":1,"c":1}])"}}},
                     {"6", platform::Dict{{"reward", "[{"}}}},
      "reward");
  db.writeDB(platform::Dict{{"9", platform::Dict{{"name", "铁矿"}, {"quality", 1}}}}, "item");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  startHeadlessFuzzDirector("achievement-replies-fuzz");
  fuzzRunningScene();
  achievementFuzzRows();
  warmFuzzTarget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), std::min(size, kAchievementLongestInput));
  boost::system::error_code error;
  const platform::Value reply = boost::json::parse(input, error);
  if (error) return 0;

  // What stands on the scene before the input; anything else (the toasts of
  // the rewards) goes with the input.
  std::vector<VxNode*> before;
  if (VxArray* children = fuzzRunningScene().children()) {
    for (platform::Object* child : *children) before.push_back(static_cast<VxNode*>(child));
  }
  GameConfigure::shared().initPlayerData(
      platform::Dict{{"player", platform::Dict{{"id", 7}, {"level", 3}, {"coin1", 100}}}});
  // The lists' view and the log window are built and drawn for the inputs
  // that draw; the store reads every input.
  const bool draws = fuzzDrawsInput(data, size);
  Ref<SuccessView> view = draws ? SuccessView::viewWithDimension(400, 300) : nullptr;
  SuccessHelper& store = SuccessHelper::shared();
  store.endAchiEnter(reply, platform::Value());
  for (std::int32_t kind : {SuccessHelper::kDaily, SuccessHelper::kLasting}) {
    std::int64_t last = 0;
    for (const SuccessLine& line : store.getSuccessesInfo(kind)) {
      achievementFuzzCheck(line.kind == kind && line.id > last);
      achievementFuzzCheck(kind == SuccessHelper::kDaily ? (line.id == 1 || line.id == 10)
                                                         : (line.id == 2 || line.id == 3));
      last = line.id;
    }
    if (!view) continue;
    view->setType(kind);
    fuzzRunningScene().addChild(view);
    VxDirector::sharedDirector()->drawScene();
    view->removeFromParentAndCleanup(true);
  }
  for (const SuccessLogLine& line : store.getSuccessesLog()) achievementFuzzCheck(line.id == 2);
  SuccessLog::addSuccessLog(store.getSuccessesLog());
  Ref<SuccessLog> log = draws ? SuccessLog::node() : nullptr;
  if (log) {
    fuzzRunningScene().addChild(log);
    VxDirector::sharedDirector()->drawScene();
    log->removeFromParentAndCleanup(true);
  }
  store.endGetSuccrss(reply, platform::Value());

  view = nullptr;
  log = nullptr;
  // The kept log goes with the input (a log window drawn let go of it already).
  SuccessLog::freeSuccessLog();
  SuccessHelper::stopAll();
  GameConnectionRequest::removeAll();
  gameui::AlertManager::stopAll();
  std::vector<Ref<VxNode>> left;
  if (VxArray* children = fuzzRunningScene().children()) {
    for (platform::Object* child : *children) {
      auto* node = static_cast<VxNode*>(child);
      if (std::find(before.begin(), before.end(), node) == before.end()) left.emplace_back(node);
    }
  }
  for (const Ref<VxNode>& node : left) fuzzRunningScene().removeChild(node, true);
  gameui::ShowItem::removeAllTips();
  gameui::ShowItem::stopAll();
  GameConfigure::stopAll();
  // The rows read stay in the database's memory for a few seconds; an input
  // that read them again after they went would seem to keep them.
  GameDB::freeMemory();
  platform::RunLoop::main().runOnce();
  return 0;
}

#pragma once
// The ground of the buy-count and bait panel tests: the application's images
// on a running scene with the window host, player 7 with coins and baits,
// the item, direct-sale and setting rows they read, and the link writing to
// a fake socket whose requests are read back and answered by action.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "data/GameConfigure.h"
#include "data/GameConnectionHelper.h"
#include "data/GameDB.h"
#include "minigames/BuyPanel.h"
#include "minigames/FishBait.h"
#include "net/GameConnection.h"
#include "net/GameConnectionRequest.h"
#include "platform/app/Application.h"
#include "platform/foundation/RunLoop.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/net/GameLinkTestSupport.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/AlertManager.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/Window.h"

namespace baittest {

using platform::Dict;
using platform::List;
using platform::Value;

// A delegate that records what the buy-count panel told it and removes the
// panel as a delegate should (unless told not to).
class RecordingBuyDelegate : public platform::Object, public BuyDelegate {
 public:
  void buySuccess(BuyPanel* panel) override {
    calls.push_back("success");
    if (removes && panel) panel->remove();
  }
  void buyCancel(BuyPanel* panel) override {
    calls.push_back("cancel");
    if (removes && panel) panel->remove();
  }
  std::vector<std::string> calls;
  bool removes = true;
};

// What the bait panel hands over on OK.
class RecordingBaitTarget : public platform::Object {
 public:
  void beginFishing(const Value& choice) { choices.push_back(choice); }
  std::vector<Value> choices;
};

class BaitFixture : public vxtest::OverlayFixture {
 protected:
  BaitFixture() { bundleResources_ = true; }

  void SetUp() override {
    OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    GameConnectionRequest::removeAll();
    GameConnection::share().dropReceiveData();
    GameConnection::share().setLinkSocket(&socket_);
    platform::Application::shared().setScreenKeyboard(false);
    hooks_->playerSetting = [](const std::string& key) {
      return GameConfigure::shared().getPlayerRecord(key);
    };
    hooks_->recordPlayerSetting = [](const std::string& key, const Value& value) {
      GameConfigure::shared().recordPlayerSetting(key, value);
    };
    enterPlayer();
    GameDB& db = *GameDB::shared();
    ASSERT_TRUE(db.writeDB(Dict{{"35", Dict{{"id", 35}, {"name", "初级鱼饵"}, {"quality", 1}}},
                                {"36", Dict{{"id", 36}, {"name", "中级鱼饵"}, {"quality", 2}}},
                                {"37", Dict{{"id", 37}, {"name", "高级鱼饵"}, {"quality", 3}}},
                                {"90", Dict{{"id", 90}, {"name", "无售道具"}, {"quality", 1}}}},
                           "item"));
    // Row ids differ from the item ids: the request names the row.
    ASSERT_TRUE(db.writeDB(Dict{{"35", Dict{{"id", 5}, {"iid", 35}, {"coin2", 6}, {"coin3", 4}}},
                                {"36", Dict{{"id", 6}, {"iid", 36}, {"coin2", 20}, {"coin3", 0}}},
                                {"37", Dict{{"id", 7}, {"iid", 37}, {"coin2", 30}, {"coin3", 20}}},
                                {"91", Dict{{"id", 9}, {"iid", 91}, {"coin2", 2}, {"coin3", 1}}}},
                           "direct_shop"));
    ASSERT_TRUE(db.writeDB(Dict{{"vipFishBatch", "0:0|3:5|6:10"}}, "setting"));
  }

  void TearDown() override {
    FishBait::stopAll();
    gameui::Window::stopAll();
    gameui::AlertManager::stopAll();
    gameui::ShowItem::stopAll();
    platform::Application::shared().setScreenKeyboard(std::nullopt);
    GameConnectionHelper::stopAll();
    GameConnection::share().setLinkSocket(nullptr);
    GameConnection::share().dropReceiveData();
    GameConnectionRequest::removeAll();
    platform::RunLoop::main().runOnce();
    GameConfigure::stopAll();
    GameDB::stopAll();
    OverlayFixture::TearDown();
  }

  // Player 7 of that VIP level with 100 + 20 ingots and `baits` of items
  // 35, 36 and 37, asked before buying and fishing one bait at a time (the
  // records outlive a test).
  static void enterPlayer(int vip = 0, std::vector<int> baits = {0, 0, 0}, int coin2 = 100, int coin3 = 20) {
    datatest::PlayerRecordBuilder record(7);
    record.player("coin1", 1000).player("coin2", coin2).player("coin3", coin3).player("vip", vip);
    for (std::size_t n = 0; n < baits.size(); ++n) {
      if (baits[n] > 0) record.item(static_cast<int>(n) + 1, static_cast<int>(n) + 35, baits[n]);
    }
    GameConfigure::shared().initPlayerData(record.build());
    GameConfigure::shared().recordPlayerSetting(BuyPanel::kRecordKey, Value(false));
    GameConfigure::shared().recordPlayerSetting(FishBait::kBatchRecordKey, Value(false));
  }

  // The requests of an action written so far: their "d".
  std::vector<Value> sent(std::string_view action) const {
    std::vector<Value> out;
    for (const auto& [bytes, tag] : socket_.writes) {
      Value request = gamelinktest::writtenRequest(bytes);
      if (platform::stringValue(platform::get(request, "f")) == action)
        out.push_back(platform::get(request, "d"));
    }
    return out;
  }

  // Answers the oldest live request of `action`; false when none waits.
  bool answer(std::string_view action, Value reply) {
    for (const auto& request : GameConnectionRequest::liveRequests()) {
      const Value asked = gamelinktest::writtenRequest(request->requestData());
      if (platform::stringValue(platform::get(asked, "f")) != action) continue;
      if (reply.is_object()) reply.as_object()["f"] = action;
      GameConnection::share().socket(
          &socket_,
          gamelinktest::replyFrame(static_cast<std::uint16_t>(request->tag()), platform::toJson(reply)), 0);
      platform::RunLoop::main().runOnce();
      return true;
    }
    return false;
  }

  // The toasts' texts on the scene.
  std::vector<std::string> toasts() const {
    std::vector<std::string> out;
    for (gameui::StringSprite* toast : onScene<gameui::StringSprite>()) {
      if (toast->zOrder() == gameui::ShowItem::kZ && toast->contentStr()) out.push_back(*toast->contentStr());
    }
    return out;
  }
  bool toasted(const std::string& text) const {
    const std::vector<std::string> shown = toasts();
    return std::find(shown.begin(), shown.end(), text) != shown.end();
  }

  // A tap at the centre of a node, then the buttons' wait between taps.
  void tapOn(VxNode* node) {
    ASSERT_NE(node, nullptr);
    const CGSize size = node->contentSize();
    tap(node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2}));
    advance(0.6);
  }

  // The buy-count panels on the window layer.
  static std::vector<BuyPanel*> buyPanels() {
    std::vector<BuyPanel*> out;
    gameui::Window* windows = gameui::Window::existing();
    if (!windows || !windows->children()) return out;
    for (std::uint32_t i = 0; i < windows->children()->count(); ++i) {
      if (auto* panel = dynamic_cast<BuyPanel*>(windows->children()->objectAtIndex(i))) out.push_back(panel);
    }
    return out;
  }

  gamelinktest::FakeSocket socket_;
};

}  // namespace baittest

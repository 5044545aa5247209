#pragma once
// The fish exchange and cash cow windows' ground: the application's images,
// the player record of player 7 with coins, the static item rows the windows
// read (fish of item type 4 among them), the window host with the
// mini-games' window makers, and the link writing to a fake socket whose
// requests are read back and answered by action.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "data/GameConfigure.h"
#include "data/GameConnectionHelper.h"
#include "data/GameDB.h"
#include "minigames/installMinigamesUiHooks.h"
#include "net/GameConnection.h"
#include "net/GameConnectionRequest.h"
#include "platform/foundation/RunLoop.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/net/GameLinkTestSupport.h"
#include "tests/support/WorldNames.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/AlertManager.h"
#include "ui/MessageAlert.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/Window.h"

namespace fishrewardtest {

class FishRewardWindowFixture : public vxtest::OverlayFixture {
 protected:
  FishRewardWindowFixture() { bundleResources_ = true; }

  void SetUp() override {
    OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    GameConnectionRequest::removeAll();
    GameConnection::share().dropReceiveData();
    GameConnection::share().setLinkSocket(&socket_);
    gameui::Window::setPanelMakers(minigamesWindowMakers());
    GameDB& db = *GameDB::shared();
    ASSERT_TRUE(db.writeDB(platform::Dict{{"qcolors", "1:00ee00|2:0099ff|3:cc00ff"}, {"ctreeOpen", "12"}},
                           "setting"));
    ASSERT_TRUE(db.writeDB(itemRows(), "item"));
    hooks_->errorText = [](int code) { return "error " + std::to_string(code); };
  }

  void TearDown() override {
    gameui::Window::clearPanelMakers();
    gameui::Window::stopAll();
    gameui::AlertManager::stopAll();
    gameui::ShowItem::stopAll();
    GameConnectionHelper::stopAll();
    GameConnection::share().setLinkSocket(nullptr);
    GameConnection::share().dropReceiveData();
    GameConnectionRequest::removeAll();
    platform::RunLoop::main().runOnce();
    GameConfigure::stopAll();
    GameDB::stopAll();
    OverlayFixture::TearDown();
  }

  // Fish (type 4) 40 of quality 2 and 900 of quality 1, and the sample
  // world's fish 341-346 as its table gives them (qualities 1, 1, 2, 2, 3,
  // 4: what the window shows of them is the play world's); ore 9 of type 1.
  static platform::Dict itemRows() {
    platform::Dict rows;
    const auto row = [&rows](int id, const char* name, int type, int quality) {
      rows[std::to_string(id)] =
          platform::Dict{{"id", id}, {"name", name}, {"type", type}, {"quality", quality}};
    };
    row(9, "铁矿", 1, 1);
    row(40, "银鱼", 4, 2);
    row(900, "鲢鱼", 4, 1);
    if (const auto* world = vxtest::sampleWorldRows("item")) {
      for (int id = 341; id <= 346; ++id) {
        if (const auto found = world->find(std::to_string(id)); found != world->end()) {
          rows[found->first] = found->second;
        }
      }
    }
    return rows;
  }

  // The player: 1000 silver, 50 ingots, level 20, and the stacks given.
  static void givePlayer(const std::vector<std::array<int, 3>>& stacks, int level = 20) {
    datatest::PlayerRecordBuilder record(7);
    record.player("coin1", 1000).player("coin2", 50).player("coin3", 20).player("level", level);
    for (const auto& [id, iid, count] : stacks) record.item(id, iid, count);
    GameConfigure::shared().initPlayerData(record.build());
  }

  // Opens the window type through the window host on the device.
  template <class Panel>
  Panel* openWindow(Idiom idiom = Idiom::Pad, bool tall = false) {
    start(idiom, tall);
    gameui::Window::shared()->showWindow(Panel::kWindowType, true);
    advance(0.5);
    gameui::Window* host = gameui::Window::existing();
    return host ? dynamic_cast<Panel*>(host->getChildByTag(Panel::kWindowType)) : nullptr;
  }

  // The parameters of each request of that action, in order.
  std::vector<platform::Value> sentOf(std::string_view action) const {
    std::vector<platform::Value> out;
    for (const auto& [bytes, tag] : socket_.writes) {
      const platform::Value request = gamelinktest::writtenRequest(bytes);
      if (platform::stringValue(platform::get(request, "f")) == action)
        out.push_back(platform::get(request, "d"));
    }
    return out;
  }
  // Answers the newest request of that action (with a target or not).
  void answer(std::string_view action, std::string_view reply) {
    gamelinktest::answerNewest(socket_, action, reply, gamelinktest::Waiting::AnyLive);
  }
  static bool waitsWithTarget() {
    for (const auto& request : GameConnectionRequest::liveRequests()) {
      if (request->target() != nullptr) return true;
    }
    return false;
  }

  // Takes the toasts off the scene, for the next case of a table.
  void clearToasts() {
    gameui::ShowItem::removeAllTips();
    for (gameui::StringSprite* toast : onScene<gameui::StringSprite>()) {
      if (toast->zOrder() == gameui::ShowItem::kZ) toast->removeFromParentAndCleanup(true);
    }
    gameui::ShowItem::stopAll();
  }
  static gameui::MessageAlert* runningAlert() {
    return dynamic_cast<gameui::MessageAlert*>(gameui::AlertManager::shared()->runningAlert());
  }
  static CGPoint centreOf(VxNode* node) {
    const CGSize size = node->contentSize();
    return node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }
  static std::int64_t playerInt(std::string_view key) {
    return platform::int64Value(platform::get(GameConfigure::shared().getPlayerInfo(), key));
  }

  gamelinktest::FakeSocket socket_;
};

}  // namespace fishrewardtest

#pragma once
// The engraving and cat windows' ground: the application's images, the
// player record of player 7 with coins, training points and a guild, the
// static rows the windows read, the window host with the guild's window
// makers, and the link writing to a fake socket whose requests are read back
// and answered by tag.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "data/GameConfigure.h"
#include "data/GameConnectionHelper.h"
#include "data/GameDB.h"
#include "guild/UnionManager.h"
#include "guild/installGuildUiHooks.h"
#include "net/GameConnection.h"
#include "net/GameConnectionRequest.h"
#include "platform/foundation/RunLoop.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/net/GameLinkTestSupport.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/AlertManager.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/Window.h"

namespace guildtest {

class UnionWindowFixture : public vxtest::OverlayFixture {
 protected:
  UnionWindowFixture() { bundleResources_ = true; }

  void SetUp() override {
    OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    GameConnectionRequest::removeAll();
    GameConnection::share().dropReceiveData();
    GameConnection::share().setLinkSocket(&socket_);
    gameui::Window::setPanelMakers(guildWindowMakers());
    datatest::PlayerRecordBuilder record(7);
    record.player("coin1", 1000).player("coin2", 50).player("coin3", 20).player("train", 300);
    record.item(900, 9, 1);
    record.set("ally", platform::Dict{{"id", 3}, {"name", "青云帮"}, {"n", "青云帮"}, {"duty", 6}});
    GameConfigure::shared().initPlayerData(record.build());
    GameDB& db = *GameDB::shared();
    ASSERT_TRUE(db.writeDB(platform::Dict{{"qcolors", "1:00ee00|2:0099ff|3:cc00ff"}}, "setting"));
    ASSERT_TRUE(db.writeDB(
        platform::Dict{{"9", platform::Dict{{"name", "铁矿"}, {"quality", 1}, {"type", 1}}}}, "item"));
  }

  void TearDown() override {
    UnionManager::stopAll();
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

  // Opens the window type through the window host on the device.
  template <class Panel>
  Panel* openWindow(Idiom idiom = Idiom::Pad, bool tall = false) {
    start(idiom, tall);
    gameui::Window::shared()->showWindow(Panel::kWindowType, true);
    advance(0.5);
    gameui::Window* host = gameui::Window::existing();
    return host ? dynamic_cast<Panel*>(host->getChildByTag(Panel::kWindowType)) : nullptr;
  }

  // The requests written so far, decoded: {"f": action, "d": parameters}.
  std::vector<platform::Value> sent() const { return gamelinktest::writtenRequests(socket_); }
  // The parameters of each request of that action, in order.
  std::vector<platform::Value> sentOf(std::string_view action) const {
    return gamelinktest::parametersOf(sent(), action);
  }
  // Answers the newest request of that action that still waits for its
  // window.
  void answer(std::string_view action, std::string_view reply) {
    gamelinktest::answerNewest(socket_, action, reply);
  }
  // Whether a request of that action still waits with a target.
  static bool waitsWithTarget() {
    for (const auto& request : GameConnectionRequest::liveRequests()) {
      if (request->target() != nullptr) return true;
    }
    return false;
  }

  static std::int64_t playerInt(std::string_view key) {
    return platform::int64Value(platform::get(GameConfigure::shared().getPlayerInfo(), key));
  }

  gamelinktest::FakeSocket socket_;
};

}  // namespace guildtest

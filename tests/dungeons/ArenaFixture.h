#pragma once
// The arena window's ground: the application's images, the player record of
// player 7 with coins, the settings and rows the arena reads, the window
// host with the dungeons' window makers, and the link writing to a fake
// socket whose requests are read back and answered by action.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "battle/FightManager.h"
#include "data/GameConfigure.h"
#include "data/GameConnectionHelper.h"
#include "data/GameDB.h"
#include "dungeons/Arena.h"
#include "dungeons/installDungeonsUiHooks.h"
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

namespace dungeonstest {

class ArenaFixture : public vxtest::OverlayFixture {
 protected:
  ArenaFixture() { bundleResources_ = true; }

  void SetUp() override {
    OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    GameConnectionRequest::removeAll();
    GameConnection::share().dropReceiveData();
    GameConnection::share().setLinkSocket(&socket_);
    hooks_->isArenaOpen = [] { return Arena::arenaIsOpen(); };
    gameui::Window::setPanelMakers(dungeonsWindowMakers());
    datatest::PlayerRecordBuilder record(7);
    record.player("coin1", 1000).player("coin2", 50).player("coin3", 20).player("level", 23);
    GameConfigure::shared().initPlayerData(record.build());
    GameDB& db = *GameDB::shared();
    ASSERT_TRUE(db.writeDB(platform::Dict{{"qcolors", "1:00ee00|2:0099ff|3:cc00ff"},
                                          {"arenaMaxReward", "3000|150"},
                                          {"arenaRewards", "1:501|2:502|3:503"}},
                           "setting"));
    ASSERT_TRUE(db.writeDB(platform::Dict{{"501", platform::Dict{{"info", "元宝100"}}},
                                          {"502", platform::Dict{{"info", "元宝50"}}},
                                          {"503", platform::Dict{{"info", "元宝20"}}}},
                           "reward"));
    ASSERT_TRUE(db.writeDB(platform::Dict{{"9", platform::Dict{{"name", "铁矿"}, {"quality", 1}}}}, "item"));
    ASSERT_TRUE(db.writeDB(platform::Dict{{"4", platform::Dict{{"name", "青锋剑"}, {"sid", 2}}}}, "equip"));
    ASSERT_TRUE(db.writeDB(platform::Dict{{"2", platform::Dict{{"quality", 3}}}}, "eq_set"));
    ASSERT_TRUE(db.writeDB(platform::Dict{{"6", platform::Dict{{"name", "白马"}, {"quality", 2}}}}, "car"));
    ASSERT_TRUE(db.writeDB(platform::Dict{{"8", platform::Dict{{"name", "天罡"}, {"quality", 3}}}}, "fate"));
  }

  void TearDown() override {
    Arena::stopAll();
    FightManager::stopAll();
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

  // Opens window 25 through the window host on the device.
  Arena* openArena(Idiom idiom = Idiom::Pad, bool tall = false) {
    start(idiom, tall);
    gameui::Window::shared()->showWindow(Arena::kWindowType, true);
    advance(0.5);
    return shownArena();
  }
  static Arena* shownArena() {
    gameui::Window* host = gameui::Window::existing();
    return host ? dynamic_cast<Arena*>(host->getChildByTag(Arena::kWindowType)) : nullptr;
  }

  // An entry reply of three rivals (the player, id 7, the second) and
  // `logs` log lines.
  static std::string entryReply(int logs, int challenges = 5) {
    std::string lines;
    for (int i = 0; i < logs; ++i) {
      if (i) lines += ",";
      lines += R"({"ct":1700000000,"n":"对手)" + std::to_string(i) + R"(","t":)" + std::to_string(i % 4 + 1) +
               R"(,"fid":)" + std::to_string(900 + i) + R"(,"rk":)" + std::to_string(i + 2) + "}";
    }
    return R"({"s":1,"f":"arenaEnter","d":{"rk":4,"c":)" + std::to_string(challenges) +
           R"(,"coin1":[2000,500],"train":[120,30],"rivals":[)"
           R"({"rid":1,"pid":31,"rk":3,"n":"甲","CBE":4100,"level":30},)"
           R"({"rid":2,"pid":7,"rk":4,"n":"我","CBE":99999,"level":1},)"
           R"({"rid":3,"pid":32,"rk":5,"n":"乙","CBE":null,"level":20}],"logs":[)" +
           lines + "]}}";
  }

  // The requests written so far, decoded: {"f": action, "d": parameters}.
  std::vector<platform::Value> sent() const { return gamelinktest::writtenRequests(socket_); }
  std::vector<platform::Value> sentOf(std::string_view action) const {
    return gamelinktest::parametersOf(sent(), action);
  }
  // Answers the newest live request of that action.
  void answer(std::string_view action, std::string_view reply) {
    gamelinktest::answerNewest(socket_, action, reply, gamelinktest::Waiting::AnyLive);
  }

  // A tap at the centre of a node.
  void tapNode(VxNode* node) {
    const CGSize size = node->contentSize();
    tap(node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2}));
    advance(0.1);
  }

  gamelinktest::FakeSocket socket_;
};

}  // namespace dungeonstest

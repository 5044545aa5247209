#pragma once
// What the battle start tests share: the headless director on the virtual
// clock with a running scene that the game hooks answer as the game scene,
// the player record of player 7, the shared link writing to a fake socket
// whose requests are read back and whose replies are fed back by tag, and a
// starter object that counts the manager's callbacks and notes what the
// manager says inside them.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/GameLoading.h"
#include "battle/FightAction.h"
#include "battle/FightManager.h"
#include "battle/FightPlayer.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "hud/GameUI.h"
#include "net/GameConnection.h"
#include "net/GameConnectionRequest.h"
#include "platform/foundation/RunLoop.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/net/GameLinkTestSupport.h"
#include "tests/ui/OverlayFixture.h"
#include "world/GameLayer.h"
#include "world/MapManager.h"
#include "world/NPCManager.h"
#include "world/RoleManager.h"

namespace battletest {

// Counts the manager's calls and notes what the manager answered inside them.
class FightStarter : public platform::Object {
 public:
  void done() {
    ++calls;
    fightingInCall = FightManager::isFighting() != nullptr;
    winInCall = FightManager::isWinFight();
  }
  void decided() {
    ++seles;
    winInSele = FightManager::isWinFight();
  }
  static FightManager::Call doneCall() { return VX_SEL(FightStarter::done); }
  static FightManager::Call decidedCall() { return VX_SEL(FightStarter::decided); }

  int calls = 0;
  int seles = 0;
  bool fightingInCall = false;
  bool winInCall = false;
  bool winInSele = false;
};

class FightStartFixture : public vxtest::OverlayFixture {
 protected:
  static constexpr std::int32_t kOwnId = 7;
  // The loading screen's first transition, with room to spare.
  static constexpr double kTransition = 2.0;

  FightStartFixture() { bundleResources_ = true; }

  void SetUp() override {
    OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    GameConnectionRequest::removeAll();
    link().dropReceiveData();
    link().setLinkSocket(&socket_);
    start(Idiom::Phone);
    datatest::PlayerRecordBuilder record(kOwnId);
    record.player("id", kOwnId).player("rid", 1).player("level", 20).player("name", "Own");
    GameConfigure::shared().initPlayerData(record.build());
  }

  void TearDown() override {
    FightManager::stopAll();
    GameLoading::urgentHide();
    GameLayer::stopAll();
    MapManager::stopAll();
    RoleManager::stopAll();
    NPCManager::stopAll();
    GameUI::stopAll();
    GameConfigure::stopAll();
    GameDB::stopAll();
    link().setLinkSocket(nullptr);
    link().dropReceiveData();
    GameConnectionRequest::removeAll();
    platform::RunLoop::main().runOnce();
    OverlayFixture::TearDown();
  }

  static GameConnection& link() { return GameConnection::share(); }

  // Stores a static table (or a level group, "monster_level_5") of rows
  // keyed by id.
  static void table(const std::string& name, const platform::Dict& rows) {
    ASSERT_TRUE(GameDB::shared()->writeDB(rows, name)) << name;
  }

  // Runs the rounds of the battle being computed until it has been decided
  // (each round comes 1-5 ms after the last).
  void computeBattle() {
    for (int i = 0; i < 100000 && FightAction::existing() && !FightAction::existing()->isFinished(); ++i) {
      clock_.advance(0.001);
      platform::RunLoop::main().runOnce();
    }
  }

  // The requests written so far, decoded: {"f": action, "d": parameters}.
  std::vector<platform::Value> sent() const {
    std::vector<platform::Value> out;
    for (const auto& [bytes, tag] : socket_.writes) {
      out.push_back(gamelinktest::writtenRequest(bytes));
    }
    return out;
  }
  std::vector<std::string> actions() const {
    std::vector<std::string> out;
    for (const auto& request : sent()) out.push_back(platform::stringValue(platform::get(request, "f")));
    return out;
  }
  // Answers the newest request that waits for a reply.
  void answer(std::string_view reply) {
    const auto& live = GameConnectionRequest::liveRequests();
    for (auto it = live.rbegin(); it != live.rend(); ++it) {
      if ((*it)->target() != nullptr) {
        const auto tag = static_cast<std::uint16_t>((*it)->tag());
        link().socket(&socket_, gamelinktest::replyFrame(tag, reply), 0);
        return;
      }
    }
    ADD_FAILURE() << "no request waits for a reply";
  }

  gamelinktest::FakeSocket socket_;
  Ref<FightStarter> starter_ = make<FightStarter>();
};

}  // namespace battletest

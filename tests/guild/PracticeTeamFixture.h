#pragma once
// What the practice team tests share: the headless director on the virtual
// clock with the HUD on a running scene, the application's pictures, a
// player the test builds, the box's static rows, and the shared link writing
// to a fake socket (requests read back, replies fed by tag, pushes posted as
// the link posts them). TearDown stops everything the screen may start.
//
// Player 7: main character 1, formation heroes 12 and 13, hero 14 out of the
// formation. Box 5: monster 1004 (drawn large), reward 9, battle 301; box 6:
// monster 1002.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameLoading.h"
#include "battle/FightManager.h"
#include "data/GameConfigure.h"
#include "data/GameConnectionHelper.h"
#include "data/GameDB.h"
#include "guild/UnionManager.h"
#include "guild/UnionPracticeConfigTeam.h"
#include "hud/GameUI.h"
#include "net/GameConnection.h"
#include "net/GameConnectionRequest.h"
#include "net/gameNotifications.h"
#include "platform/foundation/RunLoop.h"
#include "quest/TaskPattern.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/net/GameLinkTestSupport.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "world/GameLayer.h"
#include "world/MapManager.h"
#include "world/PlayerSitManager.h"
#include "world/WorldHooks.h"

namespace teamscreentest {

using platform::Dict;
using platform::List;
using platform::Value;

inline constexpr std::int32_t kOwnId = 7;
inline constexpr std::int32_t kMainRole = 1;
inline constexpr std::int32_t kLargeBox = 5;
inline constexpr std::int32_t kSmallBox = 6;
inline constexpr std::int32_t kBattleId = 301;

class PracticeTeamFixture : public vxtest::OverlayFixture {
 protected:
  PracticeTeamFixture() { bundleResources_ = true; }

  void SetUp() override {
    OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    GameConnectionRequest::removeAll();
    link().dropReceiveData();
    link().setLinkSocket(&socket_);
    // As the world installs it: a full-screen screen covers the HUD.
    hooks_->coverScreen = [](bool covered) {
      if (GameUI* hud = GameUI::existing()) hud->setCovered(covered);
    };
    GameDB& db = *GameDB::shared();
    ASSERT_TRUE(db.writeDB(Dict{{"5", Dict{{"id", 5}, {"tmid", 1004}, {"trid", 9}, {"tfids", kBattleId}}},
                                {"6", Dict{{"id", 6}, {"tmid", 1002}, {"trid", 9}, {"tfids", 302}}}},
                           "tbox"));
    ASSERT_TRUE(db.writeDB(Dict{{"1004", Dict{{"id", 1004}, {"name", "铁甲将"}, {"quality", 3}, {"offset", 20}}},
                                {"1002", Dict{{"id", 1002}, {"name", "山贼"}, {"quality", 1}, {"offset", 10}}}},
                           "monster"));
    ASSERT_TRUE(db.writeDB(Dict{{"9", Dict{{"id", 9}, {"info", "银两 x100"}}}}, "reward"));
    ASSERT_TRUE(db.writeDB(Dict{{"qcolors", "1:ffffff|2:31b652|3:0694d8"}}, "setting"));
  }

  void TearDown() override {
    UnionPracticeConfigTeam::stopAll();
    UnionManager::stopAll();
    FightManager::stopAll();
    GameLoading::urgentHide();
    gameui::Window::stopAll();
    gameui::ShowItem::removeAllTips();
    gameui::ShowItem::stopAll();
    TaskPattern::close();
    GameUI::stopAll();
    GameLayer::stopAll();
    MapManager::stopAll();
    GameConnectionHelper::stopAll();
    GameConfigure::stopAll();
    GameDB::stopAll();
    link().setLinkSocket(nullptr);
    link().dropReceiveData();
    GameConnectionRequest::removeAll();
    platform::RunLoop::main().runOnce();
    OverlayFixture::TearDown();
  }

  static GameConnection& link() { return GameConnection::share(); }

  static datatest::PlayerRecordBuilder record() {
    datatest::PlayerRecordBuilder builder(kOwnId);
    builder.player("id", kOwnId).player("rid", kMainRole).player("level", 30).player("name", "云中君");
    builder.hero(1, kMainRole).hero(2, 12).hero(3, 13).hero(4, 14, false);
    return builder;
  }

  // The player entered and the HUD on the scene of the device.
  GameUI* startPractice(Idiom idiom, bool tall = false) {
    start(idiom, tall);
    GameConfigure::shared().initPlayerData(record().build());
    GameUI* hud = GameUI::shared();
    if (!hud->parent()) {
      MapManager::shared()->setMapType(1);
      scene_->addChild(Ref<VxNode>(hud), 10);
      hud->displayUI();
    }
    return hud;
  }
  UnionPracticeConfigTeam* openLeader(Idiom idiom = Idiom::Pad, std::int32_t box = kLargeBox) {
    startPractice(idiom);
    UnionPracticeConfigTeam::startLeaderWithMosterId(box, 40);
    advance(0.1);
    return UnionPracticeConfigTeam::shared();
  }
  UnionPracticeConfigTeam* openMember(Idiom idiom = Idiom::Pad) {
    startPractice(idiom);
    UnionPracticeConfigTeam::startWithMosterId(kLargeBox, 40);
    advance(0.1);
    return UnionPracticeConfigTeam::shared();
  }

  // A "TeamInfo" push: position -> {rid, pid, eid}.
  struct Member {
    std::string position;
    std::int32_t roleId;
    std::int32_t playerId;
  };
  static Value teamInfo(std::initializer_list<Member> members) {
    Dict mb;
    for (const Member& m : members) mb[m.position] = Dict{{"rid", m.roleId}, {"pid", m.playerId}, {"eid", 0}};
    return Dict{{"mb", std::move(mb)}};
  }
  static void push(std::string_view name, const Value& data = {}) { GameConnection::post(name, data); }

  // The requests written so far, decoded: {"f": action, "d": parameters}.
  std::vector<Value> sent() const { return gamelinktest::writtenRequests(socket_); }
  std::vector<Value> sentOf(std::string_view action) const {
    return gamelinktest::parametersOf(sent(), action);
  }
  // Answers the newest request of an action that waits for a reply.
  void answer(std::string_view action, std::string_view reply) {
    gamelinktest::answerNewest(socket_, action, reply);
  }

  static std::string text(std::string_view key) { return gameui::localizedText(key); }

  // A drag between two GL points, with two moves on the way.
  void drag(CGPoint from, CGPoint to) {
    send(platform::TouchPhase::Began, from);
    send(platform::TouchPhase::Moved, to);
    send(platform::TouchPhase::Moved, to);
    send(platform::TouchPhase::Ended, to);
  }
  // Where card `index` of the screen is drawn, once its list has slid back.
  static CGPoint cardPoint(ConfigTeamBase* grid, int index) {
    VxNode* card = grid->roleList()->getChildByTag(ConfigTeamBase::kCardTag + index);
    if (!card) {
      ADD_FAILURE() << "no card " << index;
      return {};
    }
    return card->position();
  }

  gamelinktest::FakeSocket socket_;
};

}  // namespace teamscreentest

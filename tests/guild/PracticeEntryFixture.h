#pragma once
// What the practice entry windows' and the activities page's tests share:
// the headless director on the virtual clock with the window host on a
// running scene, the shared link writing to a fake socket (requests read
// back by action, replies fed to the newest request of an action), the
// static rows of three practice boxes in two chapters, and the toasts shown.
//
// Boxes: 101 (monster 1002, reward 501) and 102 (monster 1004, reward 502)
// in chapter 3, box 103 (monster 1004, no reward row) in chapter 7; chapter
// 3 is map 11 "青石关", chapter 7 map 12 "落霞谷", chapter 12 map 13 "断魂崖".

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "battle/FightManager.h"
#include "data/GameConfigure.h"
#include "data/GameConnectionHelper.h"
#include "data/GameDB.h"
#include "engine/support/VxArray.h"
#include "guild/UnionPractice.h"
#include "guild/UnionPracticeConfigTeam.h"
#include "guild/UnionPracticeCreatJoin.h"
#include "hud/GameUI.h"
#include "net/GameConnection.h"
#include "net/GameConnectionRequest.h"
#include "platform/foundation/RunLoop.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/net/GameLinkTestSupport.h"
#include "tests/support/EveryDevice.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "world/MapManager.h"

namespace practicetest {

using platform::Dict;
using platform::List;
using platform::Value;

class PracticeEntryFixture : public vxtest::OverlayFixture {
 protected:
  PracticeEntryFixture() { bundleResources_ = true; }

  void SetUp() override {
    OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    GameConnectionRequest::removeAll();
    GameConnection::share().dropReceiveData();
    GameConnection::share().setLinkSocket(&socket_);
    hooks_->errorText = [](int code) { return "错误 " + std::to_string(code); };
    writePracticeRows();
  }

  void TearDown() override {
    UnionPracticeCreatJoin::stopAll();
    UnionPractice::stopAll();
    UnionPracticeConfigTeam::stopAll();
    GameUI::stopAll();
    FightManager::stopAll();
    MapManager::stopAll();
    gameui::Window::stopAll();
    gameui::ShowItem::stopAll();
    GameConnectionHelper::stopAll();
    GameConfigure::stopAll();
    GameDB::stopAll();
    GameConnection::share().setLinkSocket(nullptr);
    GameConnection::share().dropReceiveData();
    GameConnectionRequest::removeAll();
    platform::RunLoop::main().runOnce();
    OverlayFixture::TearDown();
  }

  static void writePracticeRows() {
    GameDB& db = *GameDB::shared();
    auto box = [](int id, int monster, int reward) {
      return Dict{{"id", id}, {"tmid", monster}, {"trid", reward}, {"tfids", 9000 + id}};
    };
    ASSERT_TRUE(db.writeDB(
        Dict{{"101", box(101, 1002, 501)}, {"102", box(102, 1004, 502)}, {"103", box(103, 1004, 0)}},
        "tbox"));
    ASSERT_TRUE(
        db.writeDB(Dict{{"1002", Dict{{"id", 1002}, {"name", "赤角兽"}, {"quality", 3}, {"offset", 10}}},
                        {"1004", Dict{{"id", 1004}, {"name", "青鳞蛇*|"}, {"quality", 9}, {"offset", 0}}}},
                   "monster"));
    ASSERT_TRUE(db.writeDB(Dict{{"501", Dict{{"id", 501}, {"info", "掉落|铜钱#ffcc00"}}},
                                {"502", Dict{{"id", 502}, {"info", "掉落|玄铁#00ccff"}}}},
                           "reward"));
    ASSERT_TRUE(db.writeDB(Dict{{"3", Dict{{"id", 3}, {"mid", 11}}},
                                {"7", Dict{{"id", 7}, {"mid", 12}}},
                                {"12", Dict{{"id", 12}, {"mid", 13}}}},
                           "chapter"));
    ASSERT_TRUE(db.writeDB(Dict{{"11", Dict{{"id", 11}, {"name", "青石关"}}},
                                {"12", Dict{{"id", 12}, {"name", "落霞谷"}}},
                                {"13", Dict{{"id", 13}, {"name", "断魂崖"}}}},
                           "map"));
    ASSERT_TRUE(db.writeDB(Dict{{"qcolors", "0:ffffff|1:00ee00|2:31b652|3:cc00ff"}}, "setting"));
  }

  // Player 7 (main role 1) in a guild, on a world map with the HUD.
  void enterPlayer(const vxtest::DeviceCase& device) {
    start(device.idiom, device.tall);
    datatest::PlayerRecordBuilder record(7);
    record.player("name", "云中君").player("rid", 1).player("level", 40).player("chapter", 5);
    record.set("ally", Dict{{"id", 3}, {"n", "青云"}}).hero(1, 1);
    GameConfigure::shared().initPlayerData(record.build());
    MapManager::shared()->setMapType(1);
    if (!GameUI::existing()) {
      GameUI* hud = GameUI::shared();
      scene_->addChild(Ref<VxNode>(hud), 10);
      hud->displayUI();
    }
  }
  // The practice team screen open, or null.
  static UnionPracticeConfigTeam* teamScreen() { return UnionPracticeConfigTeam::shared(); }

  // The parameters of every request of `action` written so far.
  std::vector<Value> sent(std::string_view action) const {
    std::vector<Value> out;
    for (const auto& [bytes, tag] : socket_.writes) {
      const Value request = requestOf(bytes);
      if (platform::stringValue(platform::get(request, "f")) == action)
        out.push_back(platform::get(request, "d"));
    }
    return out;
  }

  // Answers the newest live request of `action` with `reply` (its "f" set to
  // the action).
  void answer(std::string_view action, Dict reply) {
    reply["f"] = std::string(action);
    const auto& live = GameConnectionRequest::liveRequests();
    for (auto it = live.rbegin(); it != live.rend(); ++it) {
      if (platform::stringValue(platform::get(requestOf((*it)->requestData()), "f")) != action) continue;
      GameConnection::share().socket(
          &socket_,
          gamelinktest::replyFrame(static_cast<std::uint16_t>((*it)->tag()), platform::toJson(Value(reply))),
          0);
      platform::RunLoop::main().runOnce();
      return;
    }
    ADD_FAILURE() << "no request of " << action << " waits";
  }
  static Dict success(Value data = Value()) { return Dict{{"s", 1}, {"d", std::move(data)}}; }
  static Dict refusal(int code) { return Dict{{"s", 0}, {"m", code}}; }

  // The texts of the toasts on the scene (its children at the toasts' z).
  std::vector<std::string> toasts() const {
    std::vector<std::string> out;
    VxArray* children = scene_ ? scene_->children() : nullptr;
    for (std::uint32_t i = 0; children && i < children->count(); ++i) {
      auto* toast = dynamic_cast<gameui::StringSprite*>(children->objectAtIndex(i));
      if (toast && toast->zOrder() == gameui::ShowItem::kZ && toast->contentStr()) {
        out.push_back(*toast->contentStr());
      }
    }
    return out;
  }

  static CGPoint centreOf(VxNode* node) {
    const CGSize size = node->contentSize();
    return node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }
  // A tap on a node's centre, then the buttons' wait between taps.
  void tapOn(VxNode* node) {
    tap(centreOf(node));
    advance(0.6);
  }

  gamelinktest::FakeSocket socket_;

 private:
  static Value requestOf(const platform::Bytes& bytes) {
    if (bytes.size() < GameConnectionRequest::kHeaderLength) return Value();
    return gamelinktest::writtenRequest(bytes);
  }
};

}  // namespace practicetest

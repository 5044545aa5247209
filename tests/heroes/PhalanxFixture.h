#pragma once
// What the formation tests share: the headless director on the virtual clock
// with a running scene, the shared store over a player the test builds, the
// static formation tables in the data store, the shared link writing to a
// fake socket (requests read back, replies fed by tag), and the formation
// window put on the scene. TearDown stops everything the window may start.
//
// Static rows: formation 1 (eye 8) opens slots 2, 5, 7 and 8 at level 1 and
// slot 10 too at level 2 (unlock 20, coin1 300); level 3 needs level 50.
// Formation 2 (eye 2) opens "s1" and slot 2 at level 1 (shift 3). Formation 9
// and 10 are offered (lockLevel 1); 3 needs level 40; 4 needs quest 77.
// Heroes: main role 11, party 12, 13, 15, 21; 14 out of the party.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameResourceLoader.h"
#include "data/GameConfigure.h"
#include "data/GameConnectionHelper.h"
#include "data/GameDB.h"
#include "heroes/PhalanxPanel.h"
#include "heroes/phalanxState.h"
#include "net/GameConnection.h"
#include "net/GameConnectionRequest.h"
#include "platform/foundation/RunLoop.h"
#include "platform/image/PngCodec.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/net/GameLinkTestSupport.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/FinishedPicture.h"
#include "tests/support/Placeholders.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/AlertManager.h"
#include "ui/BaseLoaderViewerContent.h"
#include "ui/RoleCard.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"
#include "world/Intro.h"

namespace phalanxtest {

using platform::Dict;
using platform::List;
using platform::Value;

inline constexpr std::int32_t kMainRole = 11;

class PhalanxFixture : public vxtest::OverlayFixture {
 protected:
  void SetUp() override {
    OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    GameConnectionRequest::removeAll();
    link().dropReceiveData();
    link().setLinkSocket(&socket_);
    writeTables();
  }

  void TearDown() override {
    if (panel_) panel_->removeFromParentAndCleanup(true);
    panel_ = nullptr;
    phalanx::setTouchLock(false);
    gameui::AlertManager::stopAll();
    gameui::ShowItem::stopAll();
    Intro::stopAll();
    Intro::resetCurrenStep();
    GameConnectionHelper::stopAll();
    GameConfigure::stopAll();
    GameDB::stopAll();
    link().setLinkSocket(nullptr);
    link().dropReceiveData();
    GameConnectionRequest::removeAll();
    // A sample store a picture test made belongs to this test's home.
    GameResourceLoader::purgeShared();
    platform::RunLoop::main().runOnce();
    OverlayFixture::TearDown();
  }

  static GameConnection& link() { return GameConnection::share(); }
  static GameConfigure& store() { return GameConfigure::shared(); }

  static Dict levelRow(std::int32_t level, std::initializer_list<std::pair<int, const char*>> open,
                       Dict extra = {}) {
    Dict row{{"level", level}};
    for (int slot = 1; slot <= 15; ++slot) row[phalanx::slotKey(slot)] = "";
    for (const auto& [slot, text] : open) row[phalanx::slotKey(slot)] = text;
    for (const auto& entry : extra) row[entry.key()] = entry.value();
    return row;
  }

  void writeTables() {
    GameDB& db = *GameDB::shared();
    Dict position;
    auto formation = [&](int id, const char* name, int eye) {
      position[std::to_string(id)] =
          Dict{{"id", id}, {"name", name}, {"info", std::string(name) + "之效|第二行"}, {"eye", eye}};
    };
    formation(1, "一字阵", 8);
    formation(2, "锋矢阵", 2);
    formation(3, "鹤翼阵", 5);
    formation(4, "雁行阵", 5);
    formation(9, "八卦阵", 5);
    formation(10, "长蛇阵", 5);
    ASSERT_TRUE(db.writeDB(position, "position"));
    const Dict lock{{"lockLevel", 1}, {"lockTask", 0}, {"coin1", 500}, {"unlock", 1}, {"info", "初学"}};
    ASSERT_TRUE(db.writeDB(
        Dict{{"1", levelRow(1, {{2, "STR:12|HIT:1.5"}, {5, "DEF:5"}, {7, "HP:30"}, {8, "SPD_P:2|SPD_P:3"}}, lock)},
             {"2", levelRow(2, {{2, "STR:20"}, {5, "DEF:8"}, {7, "HP:40"}, {8, "SPD_P:4"}, {10, "ATK:9"}},
                            Dict{{"unlock", 20}, {"coin1", 300}, {"info", "二级"}})},
             {"3", levelRow(3, {{2, "STR:30"}}, Dict{{"unlock", 50}, {"coin1", 900}, {"info", "三级"}})}},
        "pos_level_1"));
    ASSERT_TRUE(db.writeDB(Dict{{"1", levelRow(1, {{1, "STR:1"}, {2, "DEF:2"}}, lock)}}, "pos_level_2"));
    ASSERT_TRUE(db.writeDB(Dict{{"1", levelRow(1, {{5, "DEF:1"}}, Dict{{"lockLevel", 40}, {"lockTask", 0}})}},
                           "pos_level_3"));
    ASSERT_TRUE(db.writeDB(Dict{{"1", levelRow(1, {{5, "DEF:1"}}, Dict{{"lockLevel", 1}, {"lockTask", 77}})}},
                           "pos_level_4"));
    ASSERT_TRUE(db.writeDB(Dict{{"1", levelRow(1, {{5, "DEF:1"}}, lock)}}, "pos_level_9"));
    ASSERT_TRUE(db.writeDB(Dict{{"1", levelRow(1, {{5, "DEF:1"}}, lock)}}, "pos_level_10"));
  }

  // Player 7 at level 30 with 1,000 silver, main role 11, party 12, 13, 15
  // and 21, hero 14 out; formation 1 owned as record 5 (12 in slot 2, 13 in
  // slot 5, the main role in the eye slot 8) and in use.
  static datatest::PlayerRecordBuilder record() {
    datatest::PlayerRecordBuilder builder(7);
    builder.player("level", 30).player("coin1", 1000).player("rid", kMainRole).player("posId", 5);
    builder.hero(1, kMainRole).hero(2, 12).hero(3, 13).hero(4, 14, false).hero(5, 15).hero(6, 21);
    builder.formation(5, 1, 1, {{2, 12}, {5, 13}, {8, kMainRole}});
    return builder;
  }

  // The player entered and the window on the scene on the device.
  PhalanxPanel* open(Idiom idiom, const datatest::PlayerRecordBuilder& builder = record()) {
    start(idiom, tallPhone_);
    store().initPlayerData(builder.build());
    panel_ = PhalanxPanel::node();
    panel_->setWindowType(PhalanxPanel::kWindowType);
    scene_->addChild(panel_);
    advance(0.1);
    return panel_.get();
  }
  PhalanxDetail* grid() const { return panel_ ? panel_->phalanxDetail() : nullptr; }
  PhalanxList* list() const { return panel_ ? panel_->phalanxList() : nullptr; }
  PhalanxMemberList* members() const { return panel_ ? panel_->phalanxMemberList() : nullptr; }

  // The roles of the hero cards in `list` whose head shows no picture (no
  // head at all, or only its loading indicator or placeholder): what a player
  // sees as an empty gold frame in the window's column of heroes.
  static std::vector<std::int32_t> cardsWithoutAHead(VxNode* list) {
    std::vector<std::int32_t> blank;
    for (std::uint32_t i = 0; list && list->children() && i < list->children()->count(); ++i) {
      auto* card = dynamic_cast<gameui::RoleCard*>(list->children()->objectAtIndex(i));
      if (card && !vxtest::showsPicture(dynamic_cast<gameui::BaseLoaderViewerContent*>(card->icon()))) {
        blank.push_back(card->RoleID());
      }
    }
    return blank;
  }

  // The world point of a slot's icon, lifted so that no lower icon's
  // rectangle takes it.
  CGPoint slotPoint(int slot) const {
    for (const Ref<PhalanxIcon>& icon : grid()->phalanxIconArray()) {
      if (icon->tag() == slot && icon->visible()) {
        const CGPoint at = icon->position();
        return grid()->convertToWorldSpace(CGPoint{at.x, at.y + (gameui::onPad() ? 60.0f : 30.0f)});
      }
    }
    ADD_FAILURE() << "no icon for slot " << slot;
    return {};
  }
  CGPoint memberPoint(std::int32_t roleId) const {
    for (const Ref<PhalanxMemberMenu>& member : members()->memberArray()) {
      if (member->tag() == roleId) {
        const CGRect box = member->boundingBox();
        return members()->convertToWorldSpace(
            CGPoint{box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2});
      }
    }
    ADD_FAILURE() << "no member " << roleId;
    return {};
  }
  CGPoint gridPoint(float x, float y) const { return grid()->convertToWorldSpace(CGPoint{x, y}); }

  // One finger (id) in a phase at a GL point.
  void finger(platform::Touch::Id id, platform::TouchPhase phase, CGPoint gl) {
    platform::Touch touch;
    touch.id = id;
    touch.phase = phase;
    touch.location = touch.previousLocation = {gl.x, height_ - gl.y};
    view_->touches(phase, {touch});
  }
  // A drag from one point to another (two moves there: the first leaves the
  // slot it started on, the second enters the one under it).
  void drag(CGPoint from, CGPoint to) {
    press(from);
    moveTo(to);
    moveTo(to);
    release(to);
  }
  void press(CGPoint gl) { send(platform::TouchPhase::Began, gl); }
  void moveTo(CGPoint gl) { send(platform::TouchPhase::Moved, gl); }
  void release(CGPoint gl) { send(platform::TouchPhase::Ended, gl); }

  // The requests written so far, decoded: {"f": action, "d": parameters}.
  std::vector<Value> sent() const { return gamelinktest::writtenRequests(socket_); }
  std::vector<Value> sentOf(std::string_view action) const {
    return gamelinktest::parametersOf(sent(), action);
  }
  // Answers the newest request that waits for a reply.
  void answer(std::string_view reply) {
    const auto& live = GameConnectionRequest::liveRequests();
    for (auto it = live.rbegin(); it != live.rend(); ++it) {
      if ((*it)->target() != nullptr) {
        link().socket(&socket_, gamelinktest::replyFrame(static_cast<std::uint16_t>((*it)->tag()), reply), 0);
        platform::RunLoop::main().runOnce();
        return;
      }
    }
    ADD_FAILURE() << "no request waits for a reply";
  }

  // The argument kept by the newest request that waits for a reply.
  static Value pendingArg() {
    const auto& live = GameConnectionRequest::liveRequests();
    for (auto it = live.rbegin(); it != live.rend(); ++it) {
      if ((*it)->target() != nullptr && (*it)->args()) return Value(*(*it)->args());
    }
    return {};
  }
  void closeWindow() {
    if (panel_) panel_->removeFromParentAndCleanup(true);
    panel_ = nullptr;
    advance(0.1);
  }

  static std::string text(std::string_view key) { return gameui::localizedText(key); }

  static std::int32_t slotOf(std::int32_t formationId, int slot) {
    return phalanx::roleInSlot(store().getPlayerPhalanxByPhalanxId(formationId), slot);
  }

  void shoot(const std::string& name) {
    const auto folder = vxtest::testOutputDir() / "heroes";
    std::filesystem::create_directories(folder);
    clearScreen(0, 0, 0, 1);
    scene_->visit();
    readScreen();
    const int w = static_cast<int>(viewWidth_ * scale_);
    const int h = static_cast<int>(viewHeight_ * scale_);
    vxtest::expectFinishedScreen(scene_.get(), folder / name);
    EXPECT_TRUE(platform::writePng(folder / name, pixels_.data(), w, h, w * 4));
  }

  gamelinktest::FakeSocket socket_;
  Ref<PhalanxPanel> panel_;
  bool tallPhone_ = false;  // open() on a phone of 568 x 320 points
};

}  // namespace phalanxtest

// The anvil window, opened through the window host over a running scene and
// driven by touches on the virtual clock: the hero column and the slots
// (pieces in part order without gaps, rows that are missing skip a piece),
// dragging (the arc home lasting distance / 1000 seconds, the landing on the
// anvil, one piece on the anvil at a time), the information of the piece on
// the anvil (the level panel's markup, material stacks summed, no next level
// showing nothing), strengthening against the stand-in's answer (two presses
// sending one request, the forging and success frames, the level raised,
// refusals, a reply after the window closed still merged into the record),
// forging frames that are missing, the tutorial's steps, the get-ore button
// and the mining entry. Screenshots on both devices.

#include "items/HammerPanel.h"

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/GameResourceLoader.h"
#include "data/GameConnectionHelper.h"
#include "engine/core/VxDirector.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/nodes/VxLabelTTF.h"
#include "items/EquipmentIcon.h"
#include "items/ItemsHooks.h"
#include "items/installItemsUiHooks.h"
#include "minigames/MiningManager.h"
#include "platform/foundation/WeakRef.h"
#include "platform/image/PngCodec.h"
#include "tests/heroes/HeroColumn.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/Contrast.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/FinishedPicture.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/Placeholders.h"
#include "tests/support/SampleRecords.h"
#include "tests/support/SampleStore.h"
#include "tests/support/WorldBox.h"
#include "tests/world/RolesFixture.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/SampleWorld.h"
#include "ui/AlertManager.h"
#include "ui/EquipmentIconViewerContent.h"
#include "ui/RoleCard.h"
#include "ui/ShowItem.h"
#include "ui/Window.h"
#include "ui/uiDevice.h"
#include "world/Intro.h"
#include "world/MapManager.h"

namespace {

using platform::Dict;
using platform::List;
using platform::Value;

// Heroes: the own hero 11 (role 1) wears piece 1 on part 2 (body, set of
// quality 2) and piece 2 on part 5 (sash, quality 3), piece 3 on part 1 whose
// kind has no set, and piece 4 on part 6 whose kind has no row; hero 12
// (role 3) wears nothing. Materials: item 203 in two stacks of 4 and 3.
class HammerPanelTest : public worldtest::RolesFixture {
 protected:
  HammerPanelTest() { bundleResources_ = true; }

  void SetUp() override {
    RolesFixture::SetUp();
    if (HasFatalFailure()) return;
    GameDB& db = *GameDB::shared();
    ASSERT_TRUE(db.writeDB(Dict{{"101", Dict{{"name", "玄铁甲"}, {"sid", 1}, {"part", 2}}},
                                {"102", Dict{{"name", "云纹带"}, {"sid", 2}, {"part", 5}}},
                                {"103", Dict{{"name", "无套盔"}, {"sid", 0}, {"part", 1}}}},
                           "equip"));
    ASSERT_TRUE(db.writeDB(Dict{{"1", Dict{{"quality", 2}}}, {"2", Dict{{"quality", 3}}}}, "eq_set"));
    // The stand-in's ladder: level n costs n of item 203 (and silver).
    Dict steps;
    for (int level = 1; level <= 5; ++level) steps[std::to_string(level)] = Dict{{"useId", 203}, {"count", level}};
    ASSERT_TRUE(db.writeDB(steps, "str_eq"));
    ASSERT_TRUE(db.writeDB(Dict{{"203", Dict{{"name", "精铁"}, {"quality", 1}, {"type", 1}}}}, "item"));
    ASSERT_TRUE(db.writeDB(Dict{{"1", Dict{{"DEF", 3}, {"HP", 10}}},
                                {"2", Dict{{"DEF", 6}, {"HP", 20}}},
                                {"3", Dict{{"DEF", 9}, {"HP", 30}}},
                                {"4", Dict{{"DEF", 12}, {"HP", 40}, {"ATK", 5}}}},
                           "eq_level_2"));
    hooks_->errorText = [](int code) { return "错误 " + std::to_string(code); };
  }

  void TearDown() override {
    gameitems::itemsHooks() = {};
    MiningManager::stopAll();
    GameConnectionHelper::stopAll();
    gameui::Window::stopAll();
    gameui::Window::clearPanelMakers();
    gameui::AlertManager::stopAll();
    gameui::ShowItem::stopAll();
    RolesFixture::TearDown();
  }

  // The record: player 7 (role 1) at level 20 with 5,000 silver.
  datatest::PlayerRecordBuilder record(int introStep = 100, int piece1Level = 1) {
    datatest::PlayerRecordBuilder r(kOwnId);
    r.player("rid", 1).player("name", "Own").player("level", 20).player("coin1", 5000);
    r.set(playerrecord::kClientAttributes, Dict{{Intro::kStepKey, introStep}});
    r.hero(11, 1).hero(12, 3);
    r.equipment(1, 101, piece1Level).equipment(2, 102, 0).equipment(3, 103, 0).equipment(4, 999, 0);
    r.wear(11, 2, 1).wear(11, 5, 2).wear(11, 1, 3).wear(11, 6, 4);
    r.item(21, 203, 4).item(22, 203, 3);
    return r;
  }
  void enter(const datatest::PlayerRecordBuilder& r) {
    standinRecord_ = r.build();
    GameConfigure::shared().initPlayerData(standinRecord_);
    // The world reads the tutorial's step before any window opens.
    Intro::resetCurrenStep();
    Intro::readCurrenStep();
  }

  HammerPanel* open(Idiom idiom, bool tall = false) {
    start(idiom, tall);
    gameui::Window::setPanelMakers(itemsWindowMakers());
    EXPECT_EQ(gameui::Window::shared()->showWindow(HammerPanel::kWindowType, true), 1);
    advance(0.25);
    return dynamic_cast<HammerPanel*>(gameui::Window::shared()->getChildByTag(HammerPanel::kWindowType));
  }

  // The screen drawn over black into pixels_.
  void drawScreen() {
    clearScreen(0, 0, 0, 1);
    scene_->visit();
    readScreen();
  }
  // The lowest row (screen points) where `text` inks inside its box: the
  // screen drawn with and without it, the rows that differ. Its box's top
  // when it inks nothing.
  float inkBottom(VxNode* text) {
    const CGRect box = vxtest::worldBox(text);
    drawScreen();
    const std::vector<std::uint8_t> shown = pixels_;
    text->setVisible(false);
    drawScreen();
    const std::vector<std::uint8_t> hidden = pixels_;
    text->setVisible(true);
    const int k = scale_;
    const int x0 = static_cast<int>(std::floor(box.origin.x * k));
    const int x1 = static_cast<int>(std::ceil((box.origin.x + box.size.width) * k));
    const int y0 = std::max(0, static_cast<int>(std::floor(box.origin.y * k)));
    const int y1 = static_cast<int>(std::ceil((box.origin.y + box.size.height) * k));
    const int w = viewWidth_ * k, h = viewHeight_ * k;
    for (int y = y0; y < y1 && y < h; ++y) {
      for (int x = std::max(0, x0); x < x1 && x < w; ++x) {
        const vxtest::Rgba a = vxtest::pixelAt(shown, w, x, h - 1 - y);
        const vxtest::Rgba b = vxtest::pixelAt(hidden, w, x, h - 1 - y);
        if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24) {
          return static_cast<float>(y) / static_cast<float>(k);
        }
      }
    }
    return box.origin.y + box.size.height;
  }
  // The top (screen points) of the gold rim the anvil's picture draws along
  // its bottom edge, under the middle of `text` (drawn without it): the highest
  // gold row of the picture's lowest 12 points (the picture's bottom edge when
  // none is gold).
  float rimTopAbove(const CGRect& wood, VxNode* text) {
    text->setVisible(false);
    drawScreen();
    text->setVisible(true);
    const CGRect box = vxtest::worldBox(text);
    const float x = box.origin.x + box.size.width / 2;
    float top = wood.origin.y;
    for (float y = wood.origin.y; y < wood.origin.y + 12; y += 1.0f / static_cast<float>(scale_)) {
      const vxtest::Rgba p = atPoint(x, y);
      if (p.r > 130 && p.r > p.b + 50) top = y + 1.0f / static_cast<float>(scale_);
    }
    return top;
  }

  // A point of the window in GL points of the screen.
  static CGPoint onScreen(HammerPanel* panel, CGPoint inWindow) { return panel->convertToWorldSpace(inWindow); }
  void drag(HammerPanel* panel, CGPoint from, CGPoint to) {
    send(platform::TouchPhase::Began, onScreen(panel, from));
    send(platform::TouchPhase::Moved, onScreen(panel, to));
    send(platform::TouchPhase::Ended, onScreen(panel, to));
  }
  // Drags slot k's piece onto the anvil and lets it land.
  void toAnvil(HammerPanel* panel, int k) {
    drag(panel, HammerPanel::slotPoint(k), HammerPanel::anvilPoint());
    advance(0.25);
  }

  std::vector<Value> sentOf(std::string_view action) const {
    return gamelinktest::parametersOf(sent(), action);
  }
  // Answers the newest live request (whatever its target) as the stand-in
  // does from its copy of the record.
  void answerFromStandin(std::string_view action) {
    const std::vector<Value> asked = sentOf(action);
    ASSERT_FALSE(asked.empty());
    static const std::optional<standin::SampleWorld> tables = standin::SampleWorld::load();
    ASSERT_TRUE(tables.has_value());
    const std::optional<standin::Reply> reply = standin::answerActionOnRecord(
        action, asked.back().as_object(), standinRecord_, &*tables);
    ASSERT_TRUE(reply.has_value());
    Dict frame{{"s", reply->status}, {"f", std::string(action)}, {"d", reply->data}};
    if (reply->message) frame["m"] = *reply->message;
    answerNewest(boost::json::serialize(frame));
  }
  void answerNewest(std::string_view reply) {
    const auto& live = GameConnectionRequest::liveRequests();
    ASSERT_FALSE(live.empty());
    link().socket(&socket_, gamelinktest::replyFrame(static_cast<std::uint16_t>(live.back()->tag()), reply), 0);
  }
  static std::int32_t levelOf(std::int32_t ueid) {
    return platform::intValue(platform::get(GameConfigure::shared().getPlayerEquipInfoById(ueid), "level"));
  }
  static bool has(HammerPanel* panel, int tag) { return panel->getChildByTag(tag) != nullptr; }
  static bool showsInformation(HammerPanel* panel) {
    for (int tag : {HammerPanel::kNameTag, HammerPanel::kLevelPanelTag, HammerPanel::kNeedLabelTag,
                    HammerPanel::kMaterialLineTag, HammerPanel::kMaterialIconTag}) {
      if (!has(panel, tag)) return false;
    }
    return true;
  }
  // Hints and pictures that rise from above the anvil.
  static int risingSprites(HammerPanel* panel, int z) {
    int n = 0;
    for (std::uint32_t i = 0; i < panel->children()->count(); ++i) {
      auto* child = static_cast<VxNode*>(panel->children()->objectAtIndex(i));
      if (child->zOrder() == z && child->tag() != HammerPanel::kForgingTag &&
          child->tag() != HammerPanel::kSuccessTag)
        ++n;
    }
    return n;
  }

  platform::Dict standinRecord_;
};

TEST_F(HammerPanelTest, TheHostOpensTheWindowWithTheHeroColumnAndTheFirstHerosPiecesInPartOrder) {
  enter(record());
  HammerPanel* panel = open(Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->windowType(), HammerPanel::kWindowType);
  EXPECT_EQ(panel->zOrder(), 10);

  auto* list = dynamic_cast<VxLayerList*>(panel->getChildByTag(HammerPanel::kHeroListTag));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->children()->count(), 2u);
  auto* first = dynamic_cast<gameui::RoleCard*>(list->children()->objectAtIndex(0));
  auto* second = dynamic_cast<gameui::RoleCard*>(list->children()->objectAtIndex(1));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->RoleID(), 1);
  EXPECT_TRUE(first->isSelect());

  // Twelve empty frames; parts 2 and 5 in slots 0 and 1; the piece without a
  // set and the one without a row are left out.
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 3; ++column)
      EXPECT_TRUE(has(panel, HammerPanel::kSlotFrameTag + 4 * row + 3 * column));
  ASSERT_NE(panel->iconAt(0), nullptr);
  ASSERT_NE(panel->iconAt(1), nullptr);
  EXPECT_EQ(panel->iconAt(2), nullptr);
  EXPECT_EQ(panel->iconAt(0)->ueid(), 1);
  EXPECT_EQ(panel->iconAt(0)->quality(), 2);
  EXPECT_EQ(panel->iconAt(0)->level(), 1);
  EXPECT_EQ(panel->iconAt(1)->ueid(), 2);
  EXPECT_EQ(panel->iconAt(1)->quality(), 3);
  EXPECT_EQ(panel->iconAt(0)->position(), (CGPoint{610, 420}));
  EXPECT_EQ(panel->iconAt(1)->position(), (CGPoint{704, 420}));
  EXPECT_TRUE(has(panel, HammerPanel::kQualityTag));
  EXPECT_TRUE(has(panel, HammerPanel::kQualityTag + 1));
  EXPECT_FALSE(has(panel, HammerPanel::kQualityTag + 2));
  // "+1" on the first piece; none at level 0.
  EXPECT_NE(panel->iconAt(0)->getChildByTag(EquipmentIcon::kLevelTag), nullptr);
  EXPECT_EQ(panel->iconAt(1)->getChildByTag(EquipmentIcon::kLevelTag), nullptr);

  // The other hero wears nothing: no icons, no frames of quality.
  list->setSelected(second);
  EXPECT_EQ(panel->iconAt(0), nullptr);
  EXPECT_FALSE(has(panel, HammerPanel::kQualityTag));
  list->setSelected(first);
  EXPECT_NE(panel->iconAt(1), nullptr);
}

// A piece's "+N" stands inside its icon, off the slot's frame, on each
// device (it stood half past the icon's left edge).
TEST_F(HammerPanelTest, ThePiecesLevelStandsInsideItsIcon) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    enter(record());
    gameui::Window::stopAll();
    HammerPanel* panel = open(idiom);
    ASSERT_NE(panel, nullptr);
    advance(0.5);
    EquipmentIcon* icon = panel->iconAt(0);
    ASSERT_NE(icon, nullptr);
    VxNode* level = icon->getChildByTag(EquipmentIcon::kLevelTag);
    ASSERT_NE(level, nullptr);
    scene_->visit();
    const CGRect box = level->boundingBox();
    const CGSize size = icon->contentSize();
    ASSERT_GT(box.size.width, 0);
    EXPECT_GE(box.origin.x, 0);
    EXPECT_LE(box.origin.x + box.size.width, size.width);
    EXPECT_GE(box.origin.y, 0);
    EXPECT_LE(box.origin.y + box.size.height, size.height);
  }
}

// The first hero's card is selected: its gold rim lies round a plate as large
// as the other card's, clear of it and of the field, on every device.
TEST_F(HammerPanelTest, TheSelectedCardIsAsLargeAsTheOthersWithItsRimClearOfItsNeighbours) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    enter(record());
    gameui::Window::stopAll();
    HammerPanel* panel = open(device.idiom, device.tall);
    ASSERT_NE(panel, nullptr);
    vxtest::expectSelectedCardLikeTheOthers(panel->getChildByTag(HammerPanel::kHeroListTag), panel);
  }
}

TEST_F(HammerPanelTest, APieceDroppedOffTheAnvilArcsHomeInDistanceOverAThousandSeconds) {
  enter(record());
  HammerPanel* panel = open(Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  EquipmentIcon* icon = panel->iconAt(0);
  ASSERT_NE(icon, nullptr);
  const CGPoint home = HammerPanel::slotPoint(0);
  // 400 points below its slot, outside the anvil: 0.4 s home.
  const CGPoint away{home.x, home.y - 400};
  ASSERT_FALSE(panel->checkCollide(away));
  send(platform::TouchPhase::Began, onScreen(panel, home));
  EXPECT_TRUE(icon->isMoving());
  EXPECT_TRUE(panel->isMove());
  send(platform::TouchPhase::Moved, onScreen(panel, away));
  // Within a rounding of the touch's way from the view into the panel.
  EXPECT_NEAR(icon->position().x, away.x, 1e-3f);
  EXPECT_NEAR(icon->position().y, away.y, 1e-3f);
  send(platform::TouchPhase::Ended, onScreen(panel, away));
  advance(0.375);
  EXPECT_TRUE(icon->isMoving());
  EXPECT_TRUE(panel->isMove());
  EXPECT_NE(icon->position(), home);
  advance(0.0625);
  EXPECT_FALSE(icon->isMoving());
  EXPECT_FALSE(panel->isMove());
  EXPECT_EQ(icon->position(), home);
  EXPECT_FALSE(showsInformation(panel));
  EXPECT_TRUE(has(panel, HammerPanel::kQualityTag));
}

TEST_F(HammerPanelTest, TheAnvilHoldsOnePieceAndShowsItsNextLevelAndSummedMaterial) {
  enter(record());
  HammerPanel* panel = open(Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  EquipmentIcon* first = panel->iconAt(0);
  EquipmentIcon* second = panel->iconAt(1);
  toAnvil(panel, 0);
  EXPECT_TRUE(first->isSelect());
  EXPECT_EQ(first->position(), HammerPanel::anvilPoint());
  EXPECT_FALSE(panel->isMove());
  ASSERT_TRUE(showsInformation(panel));
  // Stacks of 4 and 3 are 7 owned.
  auto* owned = dynamic_cast<VxLabelTTF*>(
      panel->getChildByTag(HammerPanel::kMaterialIconTag)->getChildByTag(HammerPanel::kOwnedCountTag));
  ASSERT_NE(owned, nullptr);
  EXPECT_EQ(owned->string(), "7");
  EXPECT_EQ(HammerPanel::getItemCountWithIid(203), 7);
  EXPECT_EQ(HammerPanel::getItemCountWithIid(204), 0);

  // The second piece onto the anvil sends the first home.
  toAnvil(panel, 1);
  advance(0.5);
  EXPECT_TRUE(second->isSelect());
  EXPECT_EQ(second->position(), HammerPanel::anvilPoint());
  EXPECT_FALSE(first->isSelect());
  EXPECT_EQ(first->position(), HammerPanel::slotPoint(0));
  EXPECT_TRUE(showsInformation(panel));

  // Picked up from the anvil and dropped elsewhere, it goes home and the
  // information goes; back onto the anvil, it lies there again.
  const CGPoint away{HammerPanel::anvilPoint().x, 5};
  ASSERT_FALSE(panel->checkCollide(away));
  drag(panel, HammerPanel::anvilPoint(), away);
  EXPECT_FALSE(showsInformation(panel));
  advance(1.0);
  EXPECT_EQ(second->position(), HammerPanel::slotPoint(1));
  EXPECT_EQ(panel->selectedIcon(), nullptr);
  toAnvil(panel, 1);
  EXPECT_EQ(panel->selectedIcon(), second);
}

TEST_F(HammerPanelTest, TheLevelPanelListsWhatTheNextLevelGives) {
  enter(record());
  start(Idiom::Pad);
  const std::string head = "强化等级：#ffffff#16#0|";
  const std::string arrow = "->#ffffff#16#0|";
  struct Case {
    int level;
    std::string markup;
  };
  for (const Case& c : {
           // Level 0: the current values are not shown.
           Case{0, head + " 0 #00ff00#16#0|" + arrow + " 1 #00ff00#16#0*" + "　　生命:#ffffff#16#0| 0 #00ff00#16#0|" +
                       arrow + " 10 #00ff00#16#0*" + "　　防御:#ffffff#16#0| 0 #00ff00#16#0|" + arrow +
                       " 3 #00ff00#16#0*"},
           // Level 3: both values, and an attribute only the next level has.
           Case{3, head + " 3 #00ff00#16#0|" + arrow + " 4 #00ff00#16#0*" + "　　生命:#ffffff#16#0| 30 #00ff00#16#0|" +
                       arrow + " 40 #00ff00#16#0*" + "　　攻击:#ffffff#16#0| 0 #00ff00#16#0|" + arrow +
                       " 5 #00ff00#16#0*" + "　　防御:#ffffff#16#0| 9 #00ff00#16#0|" + arrow +
                       " 12 #00ff00#16#0*"},
           // Level 4, the last row: the level stays and only the current values.
           Case{4, head + " 4 #00ff00#16#0|" + arrow + " 4 #00ff00#16#0*" + "　　生命:#ffffff#16#0| 40 #00ff00#16#0*" +
                       "　　攻击:#ffffff#16#0| 5 #00ff00#16#0*" + "　　防御:#ffffff#16#0| 12 #00ff00#16#0*"},
       }) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(HammerPanel::levelPanelMarkup(101, c.level), c.markup);
  }
  // Table names enter the material line without the markup's separators, in
  // their quality's colour lifted to read on the anvil's dark wood (the deep
  // blue of quality 2 was near invisible there).
  EXPECT_EQ(HammerPanel::materialMarkup(Dict{{"name", "精铁"}, {"quality", 1}}, 5), "精铁#79CF8E| x5");
  EXPECT_EQ(HammerPanel::materialMarkup(Dict{{"name", "强化石"}, {"quality", 2}}, 6), "强化石#5DB9E5| x6");
  EXPECT_EQ(HammerPanel::materialMarkup(Dict{{"name", "精#铁|*"}, {"quality", 9}}, 2), "精铁#FEF2AD| x2");
}

TEST_F(HammerPanelTest, StrengtheningSendsOneRequestAndRaisesTheLevelAfterTheForging) {
  enter(record(/*introStep=*/10));
  HammerPanel* panel = open(Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->getOreItem()->visible());
  EquipmentIcon* icon = panel->iconAt(0);
  send(platform::TouchPhase::Began, onScreen(panel, HammerPanel::slotPoint(0)));
  EXPECT_EQ(Intro::getCurrenStep(), 11);
  send(platform::TouchPhase::Moved, onScreen(panel, HammerPanel::anvilPoint()));
  send(platform::TouchPhase::Ended, onScreen(panel, HammerPanel::anvilPoint()));
  EXPECT_EQ(Intro::getCurrenStep(), 12);
  advance(0.25);

  // Two quick presses, one request: "eid::1".
  panel->strengthen(nullptr);
  panel->strengthen(nullptr);
  const std::vector<Value> asked = sentOf("eqStr");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(platform::intValue(platform::get(asked[0], "eid")), 1);
  EXPECT_TRUE(panel->isSende());
  EXPECT_FALSE(panel->strengthenItem()->visible());
  // Nothing can be picked up meanwhile.
  send(platform::TouchPhase::Began, onScreen(panel, HammerPanel::slotPoint(1)));
  send(platform::TouchPhase::Ended, onScreen(panel, HammerPanel::slotPoint(1)));
  EXPECT_FALSE(panel->iconAt(1)->isMoving());

  answerFromStandin("eqStr");
  EXPECT_EQ(levelOf(1), 2);
  EXPECT_TRUE(panel->isDisplayEffect());
  EXPECT_TRUE(panel->strengthenItem()->visible());
  EXPECT_TRUE(has(panel, HammerPanel::kForgingTag));
  EXPECT_EQ(Intro::getCurrenStep(), 13);
  panel->strengthen(nullptr);
  EXPECT_EQ(sentOf("eqStr").size(), 1u);
  EXPECT_EQ(icon->level(), 1);

  // Six frames at 0.125 s: the level shows raised, the success frames play.
  advance(0.875);
  EXPECT_FALSE(has(panel, HammerPanel::kForgingTag));
  EXPECT_EQ(icon->level(), 2);
  EXPECT_TRUE(has(panel, HammerPanel::kSuccessTag));
  EXPECT_EQ(risingSprites(panel, HammerPanel::kSuccessZ), 1);
  EXPECT_FALSE(panel->isDisplayEffect());
  EXPECT_FALSE(panel->isSende());
  // The information is of the next level: 2 of the 5 left.
  auto* owned = dynamic_cast<VxLabelTTF*>(
      panel->getChildByTag(HammerPanel::kMaterialIconTag)->getChildByTag(HammerPanel::kOwnedCountTag));
  ASSERT_NE(owned, nullptr);
  EXPECT_EQ(owned->string(), "5");

  // A refusal: the toast of its code, idle again.
  panel->strengthen(nullptr);
  ASSERT_EQ(sentOf("eqStr").size(), 2u);
  const std::size_t toasts = gameui::ShowItem::queuedCount() + gameui::ShowItem::tipsOnScreen();
  answerNewest(R"({"s": 0, "f": "eqStr", "m": 14})");
  EXPECT_EQ(gameui::ShowItem::queuedCount() + gameui::ShowItem::tipsOnScreen(), toasts + 1);
  EXPECT_FALSE(panel->isSende());
  EXPECT_FALSE(panel->isDisplayEffect());
  EXPECT_TRUE(panel->strengthenItem()->visible());
  EXPECT_EQ(icon->level(), 2);
}

TEST_F(HammerPanelTest, NoNextLevelOrTooLittleMaterialShowsAHintAndSendsNothing) {
  struct Case {
    const char* what;
    int level;
    int stacks;
    bool information;
  };
  for (const Case& c : {Case{"no row for level 6", 5, 7, false}, Case{"8 needed, 7 owned", 7, 7, false},
                        Case{"3 needed, 2 owned", 2, 2, true}}) {
    SCOPED_TRACE(c.what);
    datatest::PlayerRecordBuilder r = record(100, c.level);
    if (c.stacks == 2) {
      r.set(playerrecord::kBag, Dict{{"equip", List{Dict{{"id", 1}, {"eid", 101}, {"level", c.level}, {"used", 1}},
                                                     Dict{{"id", 2}, {"eid", 102}, {"level", 0}, {"used", 1}}}},
                                     {"item", List{Dict{{"id", 21}, {"iid", 203}, {"count", 2}}}}});
    }
    enter(r);
    gameui::Window::stopAll();
    HammerPanel* panel = open(Idiom::Pad);
    ASSERT_NE(panel, nullptr);
    toAnvil(panel, 0);
    ASSERT_EQ(panel->selectedIcon(), panel->iconAt(0));
    EXPECT_EQ(showsInformation(panel), c.information);
    if (!c.information) {
      EXPECT_FALSE(has(panel, HammerPanel::kNameTag));
    }
    panel->strengthen(nullptr);
    EXPECT_TRUE(sentOf("eqStr").empty());
    EXPECT_FALSE(panel->isSende());
    EXPECT_EQ(risingSprites(panel, HammerPanel::kHintZ), 1);
  }
}

TEST_F(HammerPanelTest, ExactlyTheMaterialNeededIsEnoughHereAndAtTheStandIn) {
  // Level 5 takes 5 of item 203: stacks of 4 and 1.
  datatest::PlayerRecordBuilder r = record(100, 4);
  r.set(playerrecord::kBag, Dict{{"equip", List{Dict{{"id", 1}, {"eid", 101}, {"level", 4}, {"used", 1}},
                                                Dict{{"id", 2}, {"eid", 102}, {"level", 0}, {"used", 1}}}},
                                 {"item", List{Dict{{"id", 21}, {"iid", 203}, {"count", 4}},
                                               Dict{{"id", 22}, {"iid", 203}, {"count", 1}}}}});
  enter(r);
  HammerPanel* panel = open(Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  toAnvil(panel, 0);
  ASSERT_EQ(panel->selectedIcon(), panel->iconAt(0));
  panel->strengthen(nullptr);
  ASSERT_EQ(sentOf("eqStr").size(), 1u);
  EXPECT_EQ(risingSprites(panel, HammerPanel::kHintZ), 0) << "no hint";
  answerFromStandin("eqStr");
  EXPECT_EQ(levelOf(1), 5);
  EXPECT_TRUE(panel->isDisplayEffect()) << "accepted: the forging plays";
}

TEST_F(HammerPanelTest, AReplyAfterTheWindowClosedStillReachesTheRecord) {
  GameConnectionHelper::shared().start();
  enter(record());
  HammerPanel* panel = open(Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  toAnvil(panel, 0);
  panel->strengthen(nullptr);
  ASSERT_EQ(sentOf("eqStr").size(), 1u);
  platform::WeakRef<HammerPanel> closed(panel);
  panel->closeWindow();
  advance(0.5);
  EXPECT_EQ(closed.lock(), nullptr);
  answerFromStandin("eqStr");
  // The stand-in's record and the client's agree on the new level and the
  // material left.
  EXPECT_EQ(levelOf(1), 2);
  EXPECT_EQ(GameConfigure::shared().getPlayerItemCountByIid(203), 5);
}

TEST_F(HammerPanelTest, TheGetOreButtonEntersTheMineUnlessThePlayerIsInIt) {
  enter(record(/*introStep=*/14));
  int entered = 0;
  gameitems::itemsHooks().enterMining = [&] { ++entered; };
  HammerPanel* panel = open(Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->getOreItem()->visible());
  panel->receiveOrg(nullptr);
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(Intro::getCurrenStep(), 15);
  MapManager::shared()->setMapType(HammerPanel::kMiningMapType);
  const std::size_t toasts = gameui::ShowItem::queuedCount() + gameui::ShowItem::tipsOnScreen();
  panel->receiveOrg(nullptr);
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(gameui::ShowItem::queuedCount() + gameui::ShowItem::tipsOnScreen(), toasts + 1);
}

TEST_F(HammerPanelTest, ClosingDuringTheAnvilsTutorialStepsEndsTheTutorialsLayer) {
  struct Case {
    int step;
    bool layerStays;
  };
  for (const Case& c : {Case{12, false}, Case{14, false}, Case{15, true}}) {
    SCOPED_TRACE(c.step);
    enter(record(c.step));
    HammerPanel* panel = open(Idiom::Pad);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(Intro::existing(), nullptr);
    panel->closeWindow();
    EXPECT_EQ(Intro::existing() != nullptr, c.layerStays);
    advance(0.5);
    Intro::stopAll();
  }
}

// The drag step of a new player (a blocking row whose own drop position
// lies elsewhere): its finger goes from the first piece to the anvil, and
// the window stays usable: another piece goes onto the anvil, and the close
// button closes the window.
TEST_F(HammerPanelTest, TheDragStepPointsFromTheFirstPieceToTheAnvilAndTheWindowStaysUsable) {
  ASSERT_TRUE(GameDB::shared()->writeDB(Dict{{"10", Dict{{"dir", 3},
                                                         {"type", 1},
                                                         {"force", 1},
                                                         {"islogo", 0},
                                                         {"content", "拖到铁砧上"},
                                                         {"dropPosition", "600:200"},
                                                         {"dropPositionIP", "600:200"}}}},
                                        "intro"));
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    enter(record(/*introStep=*/2));
    gameui::Window::stopAll();
    HammerPanel* panel = open(idiom);
    ASSERT_NE(panel, nullptr);
    advance(0.75);
    Intro* intro = Intro::existing();
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(Intro::readCurrenStep(), HammerPanel::kSlotStep);
    ASSERT_TRUE(intro->visible());
    ASSERT_TRUE(intro->isBlocking());
    ASSERT_NE(intro->finger(), nullptr);
    const CGPoint from = intro->finger()->position();
    const CGRect piece = panel->iconAt(0)->rect();
    const CGPoint fromInWindow = panel->convertToNodeSpace(from);
    EXPECT_TRUE(fromInWindow.x >= piece.origin.x && fromInWindow.x <= piece.origin.x + piece.size.width &&
                fromInWindow.y >= piece.origin.y && fromInWindow.y <= piece.origin.y + piece.size.height)
        << "the finger starts on the first piece";
    advance(2.0);
    EXPECT_TRUE(panel->checkCollide(panel->convertToNodeSpace(intro->finger()->position())))
        << "the finger drags onto the anvil";

    // The second piece, not the first, goes onto the anvil.
    toAnvil(panel, 1);
    ASSERT_EQ(panel->selectedIcon(), panel->iconAt(1));
    EXPECT_EQ(Intro::readCurrenStep(), HammerPanel::kStrengthenStep);

    // The close button closes the window.
    VxNode* close = panel->closeButton();
    ASSERT_NE(close, nullptr);
    const CGSize size = close->contentSize();
    tap(close->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2}));
    advance(0.5);
    EXPECT_FALSE(gameui::Window::existing() &&
                 gameui::Window::existing()->isHasWindowByType(HammerPanel::kWindowType));
    Intro::stopAll();
  }
}

// What the player does besides the drag never leaves the tutorial pointing
// elsewhere: a tap on the empty anvil does not move it on, a piece dropped
// off the anvil brings the drag back, and a hero without pieces has no drag
// to point at (the other hero's pieces have it again).
TEST_F(HammerPanelTest, TheDragStepFollowsWhatThePlayerDoesInstead) {
  enter(record(/*introStep=*/10));
  HammerPanel* panel = open(Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  tap(onScreen(panel, HammerPanel::anvilPoint()));
  EXPECT_EQ(Intro::readCurrenStep(), HammerPanel::kSlotStep);

  drag(panel, HammerPanel::slotPoint(0), CGPoint{40, 40});
  advance(1.0);
  EXPECT_EQ(panel->selectedIcon(), nullptr);
  EXPECT_EQ(Intro::readCurrenStep(), HammerPanel::kSlotStep);
  ASSERT_NE(Intro::existing(), nullptr);
  ASSERT_NE(Intro::existing()->finger(), nullptr);

  auto* list = dynamic_cast<VxLayerList*>(panel->getChildByTag(HammerPanel::kHeroListTag));
  ASSERT_NE(list, nullptr);
  list->setSelected(dynamic_cast<VxListItem*>(list->children()->objectAtIndex(1)));
  EXPECT_EQ(Intro::existing(), nullptr);
  list->setSelected(dynamic_cast<VxListItem*>(list->children()->objectAtIndex(0)));
  ASSERT_NE(Intro::existing(), nullptr);
  EXPECT_NE(Intro::existing()->finger(), nullptr);
  EXPECT_EQ(Intro::readCurrenStep(), HammerPanel::kSlotStep);
  Intro::stopAll();
}

// The stored step is read before the window asks for it: an unread step
// never counts as a large one, so the get-ore step (14) is not jumped to.
TEST_F(HammerPanelTest, AnUnreadTutorialStepIsReadNotTakenForALargeOne) {
  enter(record(/*introStep=*/2));
  Intro::resetCurrenStep();
  ASSERT_EQ(Intro::getCurrenStep(), Intro::kUnreadStep);
  HammerPanel* panel = open(Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->getOreItem()->visible());
  EXPECT_EQ(Intro::readCurrenStep(), HammerPanel::kSlotStep);
  panel->closeWindow();
  EXPECT_EQ(Intro::existing(), nullptr);
}

// At its level the mine is entered without a word (the turn to its map needs
// the game scene, which this window's tests do not run).
TEST_F(HammerPanelTest, TheMineAsksBelowItsLevelAndEntersWithoutAWordAtIt) {
  start(Idiom::Pad);
  ASSERT_TRUE(GameDB::shared()->writeDB(Dict{{MiningManager::kEnterLevelKey, "15"}}, "setting"));
  EXPECT_EQ(MiningManager::enterLevel(), 15);
  enter(record().player("level", 14));
  MiningManager::enterMining();
  ASSERT_TRUE(gameui::AlertManager::shared()->hasAlert());
  ASSERT_NE(MiningManager::existing(), nullptr);
  MiningManager::existing()->confirmMiningInput();
  EXPECT_EQ(MiningManager::existing(), nullptr);
  gameui::AlertManager::stopAll();

  enter(record().player("level", 15));
  const std::size_t toasts = gameui::ShowItem::queuedCount() + gameui::ShowItem::tipsOnScreen();
  MiningManager::enterMining();
  EXPECT_FALSE(gameui::AlertManager::shared()->hasAlert());
  EXPECT_EQ(gameui::ShowItem::queuedCount() + gameui::ShowItem::tipsOnScreen(), toasts);
}

// The window over the test images, where no forging frames exist.
class HammerPanelWithoutFramesTest : public HammerPanelTest {
 protected:
  HammerPanelWithoutFramesTest() { bundleResources_ = false; }
};

TEST_F(HammerPanelWithoutFramesTest, MissingForgingFramesEndTheForgingAtOnce) {
  enter(record());
  HammerPanel* panel = open(Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  EquipmentIcon* icon = panel->iconAt(0);
  ASSERT_NE(icon, nullptr);
  panel->equipmentCallForHammer(icon);
  panel->strengthen(nullptr);
  ASSERT_EQ(sentOf("eqStr").size(), 1u);
  answerFromStandin("eqStr");
  EXPECT_FALSE(has(panel, HammerPanel::kForgingTag));
  EXPECT_EQ(icon->level(), 2);
  EXPECT_FALSE(panel->isDisplayEffect());
  EXPECT_FALSE(panel->isSende());
  // The window is not locked: the next press sends.
  panel->strengthen(nullptr);
  EXPECT_EQ(sentOf("eqStr").size(), 2u);
}

// What the piece on the anvil costs (the need label and the material line)
// stands wholly on the anvil's picture or wholly off it, on each device: a
// line across the picture's bottom edge has its letters half on the wood,
// half on the panel (as the pad's stood). On the wood its letters also keep
// 3 points above the gold rim the picture draws along its bottom edge (the
// pad's stood on the picture with their feet on the rim).
TEST_F(HammerPanelTest, TheMaterialLineStandsWhollyOnOneSideOfTheAnvilsEdge) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    enter(record(100, 3));
    gameui::Window::stopAll();
    HammerPanel* panel = open(device.idiom, device.tall);
    ASSERT_NE(panel, nullptr);
    toAnvil(panel, 0);
    advance(0.5);
    VxNode* anvil = panel->getChildByTag(HammerPanel::kAnvilTag);
    ASSERT_NE(anvil, nullptr);
    const CGRect wood = anvil->boundingBox();
    for (const int tag : {HammerPanel::kNeedLabelTag, HammerPanel::kMaterialLineTag}) {
      SCOPED_TRACE(tag);
      VxNode* text = panel->getChildByTag(tag);
      ASSERT_NE(text, nullptr);
      const CGRect box = text->boundingBox();
      const float bottom = box.origin.y, top = box.origin.y + box.size.height;
      const float woodBottom = wood.origin.y, woodTop = wood.origin.y + wood.size.height;
      const bool on = bottom >= woodBottom && top <= woodTop;
      const bool off = top <= woodBottom || bottom >= woodTop;
      EXPECT_TRUE(on || off) << "text " << bottom << " to " << top << ", picture " << woodBottom << " to "
                             << woodTop;
      if (!on) continue;
      const float rimTop = rimTopAbove(vxtest::worldBox(anvil), text);
      const float feet = inkBottom(text);
      EXPECT_GE(feet, rimTop + 3) << "the letters' feet at " << feet << ", the rim's top at " << rimTop;
    }
  }
}

// The material's icon, with its owned count, shows whole beside the level
// panel (which lies above it) and on the anvil's picture, on each device and
// for pieces of short and long panels: the panel of a piece with many
// attributes hid the icon under it.
TEST_F(HammerPanelTest, TheMaterialIconStandsClearOfTheLevelPanel) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    for (const int slot : {0, 1}) {
      SCOPED_TRACE(slot);
      enter(record(100, 3));
      gameui::Window::stopAll();
      HammerPanel* panel = open(idiom);
      ASSERT_NE(panel, nullptr);
      toAnvil(panel, slot);
      advance(0.5);
      VxNode* icon = panel->getChildByTag(HammerPanel::kMaterialIconTag);
      VxNode* levels = panel->getChildByTag(HammerPanel::kLevelPanelTag);
      VxNode* anvil = panel->getChildByTag(HammerPanel::kAnvilTag);
      ASSERT_NE(icon, nullptr);
      ASSERT_NE(levels, nullptr);
      ASSERT_NE(anvil, nullptr);
      const CGRect wood = vxtest::worldBox(anvil), panelBox = vxtest::worldBox(levels);
      for (VxNode* part : {icon, icon->getChildByTag(HammerPanel::kOwnedCountTag)}) {
        ASSERT_NE(part, nullptr);
        const CGRect box = vxtest::worldBox(part);
        EXPECT_FALSE(vxtest::overlap(box, panelBox))
            << "part " << box.origin.x << "," << box.origin.y << " " << box.size.width << "x"
            << box.size.height << ", panel " << panelBox.origin.x << "," << panelBox.origin.y << " "
            << panelBox.size.width << "x" << panelBox.size.height;
        EXPECT_GE(box.origin.x, wood.origin.x);
        EXPECT_GE(box.origin.y, wood.origin.y);
        EXPECT_LE(box.origin.x + box.size.width, wood.origin.x + wood.size.width);
        EXPECT_LE(box.origin.y + box.size.height, wood.origin.y + wood.size.height);
      }
    }
  }
}

// The name of the piece on the anvil, in its quality's colour, reads on the
// anvil's wood as the screen shows it beside the name (the blue and the
// green of the fixture's pieces stood on it at 2 to 3:1).
TEST_F(HammerPanelTest, ThePiecesNameReadsOnTheAnvilsWood) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    for (const int slot : {0, 1}) {
      SCOPED_TRACE(slot);
      enter(record(100, 3));
      gameui::Window::stopAll();
      HammerPanel* panel = open(idiom);
      ASSERT_NE(panel, nullptr);
      toAnvil(panel, slot);
      advance(0.5);
      auto* name = dynamic_cast<VxLabelFX*>(panel->getChildByTag(HammerPanel::kNameTag));
      ASSERT_NE(name, nullptr);
      clearScreen(0, 0, 0, 1);
      scene_->visit();
      readScreen();
      // The wood just left of the name's box, at its middle's height.
      const CGRect box = name->boundingBox();
      const CGPoint beside =
          panel->convertToWorldSpace(CGPoint{box.origin.x - 4, box.origin.y + box.size.height / 2});
      const vxtest::Rgba wood =
          vxtest::pixelAt(pixels_, static_cast<int>(viewWidth_ * scale_), static_cast<int>(beside.x * scale_),
                          static_cast<int>((viewHeight_ - beside.y) * scale_));
      EXPECT_GE(vxtest::contrast(name->fillColor(), wood), 3.0) << name->string() << " on " << wood;
    }
  }
}

// Pictures of the window for a person to look at, on every device: a piece
// on the anvil with its information, on the sample world's rows.
TEST_F(HammerPanelTest, HeadlessScreenshotsOnEveryDevice) {
  const auto folder = vxtest::testOutputDir() / "items";
  std::filesystem::create_directories(folder);
  ASSERT_NO_FATAL_FAILURE(
      vxtest::storeSampleTables({"equip", "eq_set", "eq_level", "str_eq", "item", "role"}));
  // The character (role 1) wears the world's 玄铁 head at level 3, its body,
  // sash and ring; recruit 11 wears nothing; two stacks of 强化石.
  datatest::PlayerRecordBuilder worn(kOwnId);
  worn.player("rid", 1).player("level", 20).player("coin1", 5000);
  worn.set(playerrecord::kClientAttributes, Dict{{Intro::kStepKey, 100}});
  worn.hero(11, 1).hero(12, 11);
  worn.equipment(1, 1031, 3).equipment(2, 1032, 0).equipment(3, 1035, 0).equipment(4, 1036, 0);
  worn.wear(11, 1, 1).wear(11, 2, 2).wear(11, 5, 3).wear(11, 6, 4);
  worn.item(21, 203, 4).item(22, 203, 3);
  // The pieces' and the material's pictures as the sample world serves them.
  sampleMaps_ = true;
  ASSERT_TRUE(vxtest::useSampleStore(*hooks_, {{"images/ui/equipment", {}}, {"images/ui/item", {}}}));
  for (const vxtest::DeviceCase& each : vxtest::kEveryDevice) {
    SCOPED_TRACE(each.name);
    const Idiom idiom = each.idiom;
    const std::string device = each.picture;
    enter(worn);
    gameui::Window::stopAll();
    HammerPanel* panel = open(idiom, each.tall);
    ASSERT_NE(panel, nullptr);
    toAnvil(panel, 0);
    advance(0.5);
    EXPECT_TRUE(showsInformation(panel));
    // The material's icon has popped in to its size.
    EXPECT_FLOAT_EQ(panel->getChildByTag(HammerPanel::kMaterialIconTag)->scale(), idiom == Idiom::Pad ? 1.0f : 1.3f);
    // Every piece shows its picture, the one on the anvil too.
    EXPECT_TRUE(vxtest::settleDownloads(scene_.get(), [this] { step(); }));
    EXPECT_EQ(vxtest::placeholderLines(scene_.get()), "");
    const auto pictures = vxtest::nodesOf<gameui::BaseLoaderViewerContent>(scene_.get());
    EXPECT_FALSE(pictures.empty());
    for (gameui::BaseLoaderViewerContent* picture : pictures) {
      auto* piece = dynamic_cast<gameui::EquipmentIconViewerContent*>(picture);
      EXPECT_TRUE(vxtest::showsPicture(picture))
          << "an empty frame, piece " << (piece ? piece->equip_id() : 0);
    }
    clearScreen(0, 0, 0, 1);
    scene_->visit();
    readScreen();
    const int w = static_cast<int>(viewWidth_ * scale_);
    const int h = static_cast<int>(viewHeight_ * scale_);
    const std::filesystem::path shot = folder / ("anvil-" + device + ".png");
    vxtest::expectFinishedScreen(scene_.get(), shot);
    EXPECT_TRUE(platform::writePng(shot, pixels_.data(), w, h, w * 4));
  }
}

}  // namespace

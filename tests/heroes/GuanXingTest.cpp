// The fates window: slots locked by "fateLevels", the hero it opens on and
// its fate value, the grid's order and pages, the lists built on the
// window's queue (only the newest build applies, none after exit, one that
// meets a drag or a request waits), the kinds and the refused drops, wearing
// and taking off with their requests and replies, the full bag, taps and
// holds, a second finger, and the first move of a touch at a late clock.

#include "heroes/GuanXing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/nodes/VxLabelTTF.h"
#include "engine/support/VxFileUtils.h"
#include "heroes/GXCardLayer.h"
#include "items/Card.h"
#include "items/TextBox.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/PendingDispatch.h"
#include "platform/foundation/Strings.h"
#include "platform/text/FontRasterizer.h"
#include "tests/heroes/HeroColumn.h"
#include "tests/items/ItemsFixture.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/Contrast.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/WorldBox.h"
#include "ui/CFDialog.h"
#include "ui/InfoAlert.h"
#include "ui/StringSprite.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "world/Intro.h"

namespace itemstest {
namespace {

// Fates (static): 61 "Wind" quality 2 (STR), 63 "Stone" quality 2 (STR,
// one kind with 61), 62 "Fire" quality 5 (DEX), 64 "Rain" quality 3 (STR
// and DEX), 65 "Dew" quality 4 (VIT), 37 the experience fate (no level
// rows). Level rows 1 to 3 at 0, 100 and 200 exp.
class GuanXingTest : public ItemsFixture {
 protected:
  void SetUp() override {
    ItemsFixture::SetUp();
    if (HasFatalFailure()) return;
    GuanXing::setRoleID(0);
    Dict& fate = tables().as_object()["fate"].as_object();
    fate["61"] = Dict{{"id", 61}, {"quality", 2}, {"name", "Wind"}};
    fate["62"] = Dict{{"id", 62}, {"quality", 5}, {"name", "Fire"}};
    fate["63"] = Dict{{"id", 63}, {"quality", 2}, {"name", "Stone"}};
    fate["64"] = Dict{{"id", 64}, {"quality", 3}, {"name", "Rain"}};
    fate["65"] = Dict{{"id", 65}, {"quality", 4}, {"name", "Dew"}};
    fate["37"] = Dict{{"id", 37}, {"quality", 1}, {"name", "Star dust"}};
    settings_ =
        Dict{{"fateLevels", "1|1|1|20|30|40"}, {"vipLvBags", "0:60"}, {"qcolors", "2:31B652|5:F70000"}};
    applyRows();
  }
  void TearDown() override {
    if (window_) window_->removeFromParentAndCleanup(true);
    window_ = nullptr;
    if (gameui::Window* host = gameui::Window::existing()) host->removeAllChildrenWithCleanup(true);
    gameui::Window::stopAll();
    Intro::stopAll();
    GuanXing::setRoleID(0);
    ItemsFixture::TearDown();
  }
  void applyRows() {
    GameConfigure::StaticRows rows = staticRows();
    rows.fateLevel = [](std::int64_t fid, std::int64_t level) -> Value {
      const Dict* attributes = nullptr;
      static const Dict kinds{{"61", Dict{{"STR", 5}}},
                              {"62", Dict{{"DEX", 3}}},
                              {"63", Dict{{"STR", 2}}},
                              {"64", Dict{{"STR", 1}, {"DEX", 1}}},
                              {"65", Dict{{"VIT", 4}}}};
      if (const Value* found = kinds.if_contains(std::to_string(fid))) attributes = &found->as_object();
      if (!attributes || level < 1 || level > 3) return Value();
      Dict row = *attributes;
      row["level"] = level;
      row["exp"] = 100 * (level - 1);
      return row;
    };
    rows.setting = [settings = settings_](std::string_view key) {
      return Value(platform::get(settings, key));
    };
    store().setStaticRows(rows);
  }

  // A player of `level` with heroes 1-3 (roles 11-13) in the team.
  static datatest::PlayerRecordBuilder team(std::int32_t level = 30) {
    datatest::PlayerRecordBuilder builder = record(level);
    builder.player("rid", 11).hero(1, 11).hero(2, 12).hero(3, 13);
    return builder;
  }

  GuanXing* open(const datatest::PlayerRecordBuilder& builder, Idiom idiom = Idiom::Pad, bool tall = false) {
    start(idiom, tall);
    store().initPlayerData(builder.build());
    Ref<GuanXing> window = GuanXing::create();
    window->setWindowType(GuanXing::kWindowType);
    gameui::Window::shared()->addChild(window, 10, GuanXing::kWindowType);
    window_ = window;
    advance(GuanXing::kFirstLoadDelay + 0.05);
    EXPECT_TRUE(settle());
    return window.get();
  }
  // Runs the main loop until no list build is on its way.
  bool settle() {
    const bool done =
        platform::RunLoop::main().runUntil([] { return platform::pendingDispatchTasks() == 0; }, 10.0);
    advance(kStep);
    return done;
  }
  // Experience of an owned fate, set in the record.
  static void setFateExp(std::int32_t id, std::int32_t exp) {
    Dict fate = platform::dictValue(store().getPlayerFateInfoById(id));
    fate["exp"] = exp;
    store().updatePackage(Value(Dict{{"fate", List{Value(fate)}}}));
  }

  // The grid's fate ids in walking order (page, row, column); 0 for empty.
  static std::vector<std::int32_t> gridIds(GuanXing* window) {
    std::vector<std::int32_t> ids;
    GXCardLayer* grid = window->grid();
    if (!grid) return ids;
    const std::vector<Card*> all = grid->getLayerItemArray();
    const std::size_t pages = static_cast<std::size_t>(grid->getPagesCount());
    const std::size_t columns = static_cast<std::size_t>(grid->column());
    const std::size_t rows = static_cast<std::size_t>(grid->row());
    for (std::size_t p = 0; p < pages; ++p) {
      for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t c = 0; c < columns; ++c) {
          const std::size_t index = c + columns * (p + r * pages);
          if (index < all.size()) ids.push_back(all[index]->isOwnItem() ? all[index]->getItemID() : 0);
        }
      }
    }
    while (!ids.empty() && ids.back() == 0) ids.pop_back();
    return ids;
  }
  static Card* gridCard(GuanXing* window, std::int32_t id) {
    if (!window->grid()) return nullptr;
    for (Card* card : window->grid()->getLayerItemArray()) {
      if (card->getItemID() == id) return card;
    }
    return nullptr;
  }
  static Card* emptyGridCard(GuanXing* window) {
    if (!window->grid()) return nullptr;
    for (Card* card : window->grid()->getLayerItemArray()) {
      if (!card->isOwnItem() && window->grid()->checkIsInNowPage(card)) return card;
    }
    return nullptr;
  }
  static std::vector<std::int32_t> slotIds(GuanXing* window) {
    std::vector<std::int32_t> ids;
    for (int n = 1; n <= 6; ++n) {
      Card* slot = window->getPartCard(n);
      ids.push_back(!slot ? -1 : slot->isOwnItem() ? slot->getItemID() : 0);
    }
    return ids;
  }
  // The texts of the floating messages on the window.
  static std::vector<std::string> messages(GuanXing* window) {
    std::vector<std::string> out;
    if (!window->children()) return out;
    for (std::uint32_t i = 0; i < window->children()->count(); ++i) {
      auto* label = dynamic_cast<VxLabelTTF*>(window->children()->objectAtIndex(i));
      if (label && label->zOrder() == GuanXing::kMessageZ) out.push_back(label->string());
    }
    return out;
  }
  // The markup texts under a node.
  static void collectTexts(VxNode* node, std::vector<std::string>& out) {
    collectAlertTexts(node, true, out);
  }
  // The texts of the opening-level pop-ups on the window.
  static void collectAlertTexts(VxNode* node, bool inAlert, std::vector<std::string>& out) {
    if (!node) return;
    inAlert = inAlert || dynamic_cast<gameui::InfoAlert*>(node) != nullptr;
    if (auto* text = dynamic_cast<gameui::StringSprite*>(node); text && inAlert) {
      out.push_back(text->contentStr().value_or(""));
    }
    if (!node->children()) return;
    for (std::uint32_t i = 0; i < node->children()->count(); ++i) {
      collectAlertTexts(dynamic_cast<VxNode*>(node->children()->objectAtIndex(i)), inAlert, out);
    }
  }
  std::vector<std::string> openLevelTexts(GuanXing* /*window*/) const {
    std::vector<std::string> out;
    collectAlertTexts(scene_.get(), false, out);
    return out;
  }
  std::vector<Value> sentOf(std::string_view action) const {
    return gamelinktest::parametersOf(sent(), action);
  }
  // A second finger (id 2) at GL points.
  void finger(platform::TouchPhase phase, CGPoint gl, platform::Touch::Id id = 2) {
    platform::Touch touch;
    touch.id = id;
    touch.phase = phase;
    touch.location = touch.previousLocation = {gl.x, height_ - gl.y};
    view_->touches(phase, {touch});
  }
  // Holds a card 0.15 s (the hold fires), drags it to `to` and lets go.
  void dragTo(VxNode* from, CGPoint to) {
    press(centreOf(from));
    advance(0.15);
    moveTo(to);
    release(to);
  }
  // A point of the window far from slots, grid and hero list.
  CGPoint emptyPoint(GuanXing* window) const {
    const CGPoint h = window->heroPoint();
    return window->convertToWorldSpace(CGPoint{h.x, h.y + (width_ > 600 ? 230.0f : 118.0f)});
  }

  Dict settings_;
  Ref<GuanXing> window_;
};

TEST_F(GuanXingTest, SlotsAtOrAboveTheThirdLevelAreLockedAndSayTheirLevel) {
  settings_["fateLevels"] = "10|20|30|40|50|60";
  applyRows();
  GuanXing* window = open(team(30).fate(501, 61).wearFate(1, 1, 501));
  for (int n = 1; n <= 6; ++n) {
    EXPECT_EQ(window->getPartCard(n)->itemClose(), n > 3) << n;
    EXPECT_EQ(window->checkIsOpenWithTag(GuanXing::kFirstSlotTag + n - 1), n <= 3) << n;
  }
  EXPECT_EQ(slotIds(window), (std::vector<std::int32_t>{501, 0, 0, 0, 0, 0}));
  // A tap on a worn slot shows the detail box, a tap on a locked one its
  // opening level.
  tap(centreOf(window->getPartCard(1)));
  EXPECT_NE(dynamic_cast<TextBox*>(window->getChildByTag(GuanXing::kBoxTag)), nullptr);
  // The box takes the next touch and goes.
  tap(emptyPoint(window));
  EXPECT_EQ(window->getChildByTag(GuanXing::kBoxTag), nullptr);
  tap(centreOf(window->getPartCard(5)));
  EXPECT_EQ(openLevelTexts(window), std::vector<std::string>{"50级开启"});
}

TEST_F(GuanXingTest, OpensOnThePreselectedHeroOrTheFirst) {
  auto builder = team()
                     .fate(501, 61)
                     .fate(502, 62)
                     .fate(503, 64)
                     .fate(504, 65)
                     .wearFate(3, 1, 501)
                     .wearFate(3, 2, 502)
                     .wearFate(3, 4, 503)
                     .wearFate(1, 1, 504);
  struct Case {
    std::int32_t preselected;
    std::int32_t shown;
    const char* value;
    std::vector<std::int32_t> slots;
  };
  const Case cases[] = {{13, 13, "命格值：4", {501, 502, 0, 503, 0, 0}},
                        {99, 11, "命格值：0", {504, 0, 0, 0, 0, 0}},
                        {0, 11, "命格值：0", {504, 0, 0, 0, 0, 0}}};
  for (const Case& c : cases) {
    GuanXing::setRoleID(c.preselected);
    GuanXing* window = open(builder);
    setFateExp(501, 10);
    setFateExp(502, 0);
    setFateExp(503, 14);
    window->updateFateForceWithRoleID(window->cardRoleRID());
    EXPECT_EQ(window->cardRoleRID(), c.shown) << c.preselected;
    EXPECT_EQ(window->cardRoleID(), c.shown - 10) << c.preselected;
    EXPECT_EQ(dynamic_cast<VxLabelTTF*>(window->getChildByTag(GuanXing::kValueLabelTag))->string(), c.value);
    EXPECT_EQ(slotIds(window), c.slots) << c.preselected;
    window_->removeFromParentAndCleanup(true);
    window_ = nullptr;
    // Leaving clears the preselection.
    EXPECT_EQ(GuanXing::preselectedRoleID(), 0);
  }
}

TEST_F(GuanXingTest, TheGridHoldsUnwornFatesByQualityAndStaticIdInWholePages) {
  auto builder = team();
  // 13 unworn fates: two pages.
  const std::int32_t fids[] = {61, 62, 63, 64, 65, 61, 62, 63, 64, 65, 61, 63, 62};
  for (std::int32_t i = 0; i < 13; ++i) builder.fate(600 + i, fids[i]);
  GuanXing* window = open(builder);
  EXPECT_EQ(window->grid()->getPagesCount(), 2);
  EXPECT_EQ(gridIds(window),
            (std::vector<std::int32_t>{601, 606, 612, 604, 609, 603, 608, 602, 607, 611, 600, 605, 610}));
  EXPECT_EQ(window->unUsedFateArray().size(), 13u);

  window_->removeFromParentAndCleanup(true);
  window = open(team());
  EXPECT_EQ(window->grid()->getPagesCount(), 1);
  EXPECT_TRUE(gridIds(window).empty());
}

// A fate's level ("+n" at the card's corner) stands on the fate's icon with
// a dark edge: its letters are drawn in the label's colour, which must read
// against that edge (letters filled black vanish into it and into the dark
// card under them).
TEST_F(GuanXingTest, AFatesLevelIsDrawnInItsColourInsideItsDarkEdge) {
  auto builder = team();
  for (std::int32_t i = 0; i < 5; ++i) builder.fate(600 + i, 61 + i);
  GuanXing* window = open(builder);
  // The cards make their pictures when first drawn.
  scene_->visit();
  advance(kStep);
  int levels = 0;
  for (Card* card : window->grid()->getLayerItemArray()) {
    auto* level = dynamic_cast<VxLabelTTF*>(card->getChildByTag(Card::kLevelTag));
    if (!level || !level->visible()) continue;
    ++levels;
    SCOPED_TRACE(level->string());
    // What a label draws: its letters' fill (white without a stroke) tinted
    // by its colour; the stroke tinted alike.
    const _vxColor3B fill = level->isStrokeEnabled() ? level->fontFillColor() : _vxColor3B{255, 255, 255};
    const _vxColor3B tint = level->color();
    const _vxColor3B letters{static_cast<GLubyte>(fill.r * tint.r / 255),
                             static_cast<GLubyte>(fill.g * tint.g / 255),
                             static_cast<GLubyte>(fill.b * tint.b / 255)};
    EXPECT_GE(vxtest::luminance(letters.r, letters.g, letters.b), 0.3) << "letters too dark to read";
    if (level->isStrokeEnabled()) {
      const _vxColor3B edge = level->strokeColor();
      EXPECT_GE(vxtest::luminanceContrast(
                    vxtest::luminance(letters.r, letters.g, letters.b),
                    vxtest::luminance(edge.r * tint.r / 255, edge.g * tint.g / 255, edge.b * tint.b / 255)),
                3.0);
    }
  }
  EXPECT_GT(levels, 0) << "no fate showed its level";
}

// The snapshot reads the store's list in place; what it took stays as it was
// when the store changes afterwards (the build runs later, on the queue).
TEST_F(GuanXingTest, AFateSnapshotKeepsTheFatesAsTakenWhileTheStoreChanges) {
  open(team().fate(501, 61).fate(502, 62, 3));
  const fates::FateListSnapshot snapshot = GuanXing::takeFateSnapshot();
  setFateExp(502, 250);
  store().updatePackage(Value(Dict{{"delFids", List{501}}}));
  ASSERT_EQ(snapshot.fates.size(), 2u);
  EXPECT_EQ(snapshot.fates[0].id, 501);
  EXPECT_EQ(snapshot.fates[1].id, 502);
  EXPECT_EQ(snapshot.fates[1].level, 3);
  EXPECT_EQ(snapshot.fates[1].exp, 0);
  std::vector<std::int32_t> built;
  for (const Value& card : fates::buildFateLists(snapshot).unused)
    built.push_back(platform::intValue(platform::get(card, "id")));
  EXPECT_EQ(built, (std::vector<std::int32_t>{502, 501}));
  const fates::FateListSnapshot later = GuanXing::takeFateSnapshot();
  ASSERT_EQ(later.fates.size(), 1u);
  EXPECT_EQ(later.fates[0].exp, 250);
}

TEST_F(GuanXingTest, OnlyTheNewestBuildOfAListAppliesAndNoneAfterExit) {
  GuanXing* window = open(team().fate(501, 61).fate(502, 62));
  ASSERT_NE(window->fateQueue(), nullptr);
  EXPECT_EQ(gridIds(window), (std::vector<std::int32_t>{502, 501}));

  // Two builds, the store changing between them: the first is dropped when
  // it arrives, the second shows.
  window->loadUnUsedFateList();
  const std::uint64_t older = window->unusedGeneration();
  store().updatePackage(Value(Dict{{"delFids", List{502}}}));
  window->loadUnUsedFateList();
  ASSERT_TRUE(settle());
  EXPECT_EQ(gridIds(window), (std::vector<std::int32_t>{501}));

  // An older build that finishes last changes nothing.
  fates::FateLists stale;
  stale.unused.push_back(fates::fateCardDict(Value(Dict{{"id", 777}, {"fid", 62}}), 5));
  window->receiveLists(0, older, stale);
  EXPECT_EQ(gridIds(window), (std::vector<std::int32_t>{501}));
  // The newest one would (the same list again here).
  window->receiveLists(0, window->unusedGeneration(), stale);
  EXPECT_EQ(gridIds(window), (std::vector<std::int32_t>{777}));

  // A build on its way when the window leaves is dropped with it.
  window->loadFateList();
  Ref<GuanXing> kept = window;
  GXCardLayer* grid = window->grid();
  window->removeFromParentAndCleanup(true);
  window_ = nullptr;
  ASSERT_TRUE(settle());
  EXPECT_EQ(kept->grid(), grid);
  EXPECT_TRUE(kept->unUsedFateArray().empty());
  EXPECT_TRUE(kept->usedFateArray().empty());
}

TEST_F(GuanXingTest, ABuildMeetingADragOrARequestWaitsForItsEnd) {
  GuanXing* window = open(team().fate(501, 61).fate(502, 62));
  Card* fire = gridCard(window, 502);
  ASSERT_NE(fire, nullptr);
  press(centreOf(fire));
  advance(0.15);
  ASSERT_EQ(window->touchCard(), fire);
  store().updatePackage(Value(Dict{{"delFids", List{501}}}));
  window->loadUnUsedFateList();
  ASSERT_TRUE(settle());
  // The grid the finger is on stays while the drag lasts.
  EXPECT_TRUE(window->hasWaitingLists());
  EXPECT_EQ(gridIds(window), (std::vector<std::int32_t>{502, 501}));
  release(centreOf(fire));
  EXPECT_FALSE(window->hasWaitingLists());
  EXPECT_EQ(gridIds(window), (std::vector<std::int32_t>{502}));

  // While a request waits the same.
  window->setIsSend(true);
  store().updatePackage(Value(Dict{
      {"fate",
       List{Value(Dict{{"id", 503}, {"fid", 64}, {"level", 1}, {"exp", 0}, {"used", 0}, {"isTrade", 1}})}}}));
  window->loadUnUsedFateList();
  ASSERT_TRUE(settle());
  EXPECT_EQ(gridIds(window), (std::vector<std::int32_t>{502}));
  window->setIsSend(false);
  EXPECT_EQ(gridIds(window), (std::vector<std::int32_t>{502, 503}));
}

TEST_F(GuanXingTest, WearingSendsTheSlotAndTheHeroRecordAndFillsTheSlotOnTheReply) {
  GuanXing::setRoleID(12);
  GuanXing* window = open(team().fate(501, 61).fate(502, 62));
  Card* wind = gridCard(window, 501);
  ASSERT_NE(wind, nullptr);
  dragTo(wind, centreOf(window->getPartCard(3)));
  ASSERT_EQ(sentOf("wearFt").size(), 1u);
  EXPECT_EQ(sentOf("wearFt")[0], Value(Dict{{"id", 501}, {"rid", 2}, {"place", 3}}));
  EXPECT_TRUE(window->isSend());
  // Touches are swallowed while it waits.
  tap(centreOf(window->getPartCard(3)));
  EXPECT_EQ(window->getChildByTag(GuanXing::kBoxTag), nullptr);

  answer(R"({"s": 1, "d": {"id": 501, "rid": 2}})");
  EXPECT_FALSE(window->isSend());
  EXPECT_EQ(window->touchCard(), nullptr);
  EXPECT_EQ(slotIds(window), (std::vector<std::int32_t>{0, 0, 501, 0, 0, 0}));
  EXPECT_TRUE(window->getPartCard(3)->itemUsed());
  EXPECT_FALSE(wind->isOwnItem());
  EXPECT_EQ(platform::intValue(platform::get(store().getPlayerRoleFromListById(12), "fate3")), 501);
  // The worn-fate text: the name in its "qcolors" colour, then each raised
  // attribute of its level row.
  std::vector<std::string> texts;
  for (std::uint32_t i = 0; i < window->children()->count(); ++i) {
    auto* text = dynamic_cast<gameui::StringSprite*>(window->children()->objectAtIndex(i));
    if (text && text->zOrder() == GuanXing::kMessageZ) texts.push_back(text->contentStr().value_or(""));
  }
  EXPECT_EQ(texts, std::vector<std::string>{"Wind#31B652#20#0|已装备*力量#eeeeee#16#0|+5#00ee00#16#0*"});
  // The grid is not rebuilt: the cell stays empty.
  ASSERT_TRUE(settle());
  EXPECT_EQ(gridIds(window), (std::vector<std::int32_t>{502}));
  EXPECT_FALSE(window->grid()->getLayerItemArray()[1]->isOwnItem());

  // Moving it to another empty slot of the same hero sends "wearFt" again;
  // a reply for another fate or for another hero leaves the slots and the
  // record as they were.
  const char* const otherReplies[] = {R"({"s": 1, "d": {"id": 999, "rid": 2}})",
                                      R"({"s": 1, "d": {"id": 501, "rid": 3}})"};
  std::size_t wearSent = 1;
  for (const char* reply : otherReplies) {
    SCOPED_TRACE(reply);
    dragTo(window->getPartCard(3), centreOf(window->getPartCard(1)));
    ASSERT_EQ(sentOf("wearFt").size(), ++wearSent);
    EXPECT_EQ(sentOf("wearFt").back(), Value(Dict{{"id", 501}, {"rid", 2}, {"place", 1}}));
    answer(reply);
    EXPECT_EQ(slotIds(window), (std::vector<std::int32_t>{0, 0, 501, 0, 0, 0}));
    EXPECT_FALSE(window->getPartCard(1)->isOwnItem());
    EXPECT_EQ(platform::intValue(platform::get(store().getPlayerRoleFromListById(12), "fate1")), 0);
    EXPECT_EQ(platform::intValue(platform::get(store().getPlayerRoleFromListById(12), "fate3")), 501);
    EXPECT_EQ(window->touchCard(), nullptr);
    EXPECT_FALSE(window->isSend());
  }
}

// On a phone the hint takes two lines in its box: each line, at the size
// the label draws at (raised to stay readable, more on the 480-point phone),
// fits the box's width, so that no line is broken inside a clause ("拖到另
// / 一个命格" on the 568-point phone), and the text is whole.
TEST_F(GuanXingTest, OnAPhoneTheHintBreaksOnlyBetweenItsClauses) {
  const std::string hint = gameui::localizedText("guanxing_info");
  for (const bool tall : {false, true}) {
    SCOPED_TRACE(tall ? "568" : "480");
    GuanXing* window = open(team(), Idiom::Phone, tall);
    scene_->visit();
    advance(kStep);
    VxLabelTTF* label = nullptr;
    for (std::uint32_t i = 0; window->children() && i < window->children()->count(); ++i) {
      auto* text = dynamic_cast<VxLabelTTF*>(window->children()->objectAtIndex(i));
      if (text && text->string().find("吞噬") != std::string::npos) label = text;
    }
    ASSERT_NE(label, nullptr);
    std::string joined;
    for (const std::string& line : platform::split(label->string(), "\n")) {
      SCOPED_TRACE(line);
      platform::TextStyle style;
      style.fontName = label->fontName();
      style.fontSize = label->fontSize();
      const auto size = platform::FontRasterizer::shared().measure(line, style);
      ASSERT_TRUE(size.has_value());
      EXPECT_LE(size->width, label->dimensions().width);
      joined += line;
    }
    EXPECT_EQ(joined, hint);
    window_->removeFromParentAndCleanup(true);
    window_ = nullptr;
  }
}

TEST_F(GuanXingTest, TheWindowLiesWithinBothPhones) {
  // The phone layout is given from the screen's centre: on 480 and on 568
  // points every part, and the take-off question, lie on the screen.
  for (const bool tall : {false, true}) {
    GuanXing* window = open(team().fate(501, 61).fate(502, 62).wearFate(1, 1, 501), Idiom::Phone, tall);
    const float width = tall ? 568.0f : 480.0f;
    ASSERT_EQ(width_, width);
    const auto inside = [&](VxNode* node, CGRect local, const char* what) {
      ASSERT_NE(node, nullptr) << what;
      const CGPoint a = node->convertToWorldSpace(local.origin);
      const CGPoint b = node->convertToWorldSpace(
          CGPoint{local.origin.x + local.size.width, local.origin.y + local.size.height});
      EXPECT_GE(std::min(a.x, b.x), -0.5f) << what << " on " << width;
      EXPECT_GE(std::min(a.y, b.y), -0.5f) << what << " on " << width;
      EXPECT_LE(std::max(a.x, b.x), width + 0.5f) << what << " on " << width;
      EXPECT_LE(std::max(a.y, b.y), 320.5f) << what << " on " << width;
    };
    const auto whole = [](VxNode* node) { return CGRect{{0, 0}, node->contentSize()}; };
    for (int n = 1; n <= 6; ++n) inside(window->getPartCard(n), whole(window->getPartCard(n)), "slot");
    inside(window->grid(), window->grid()->cutRect(), "grid");
    inside(window->cards(), whole(window->cards()), "hero list");
    inside(window->getChildByTag(GuanXing::kHeroBackTag),
           whole(window->getChildByTag(GuanXing::kHeroBackTag)), "hero field");
    for (int tag : {GuanXing::kStarGazingTag, GuanXing::kMergeAllTag}) {
      VxNode* button = window->menu()->getChildByTag(tag);
      inside(button, whole(button), "button");
    }
    dragTo(window->getPartCard(1), emptyPoint(window));
    VxNode* question = window->getChildByTag(GuanXing::kBoxTag);
    ASSERT_NE(dynamic_cast<gameui::CFDialog*>(question), nullptr);
    inside(question, whole(question), "question");
    window->bottonNoBackCall(nullptr);
    window_->removeFromParentAndCleanup(true);
    window_ = nullptr;
  }
}

// With the game's pictures, on every device: the star reading button lies
// wholly inside the starfield or wholly outside it, never across its edge,
// and meets none of the fate slots (the locks) in it.
TEST_F(GuanXingTest, TheStarReadingButtonStandsWhollyInOrOutOfTheStarfieldClearOfTheSlots) {
  bundleResources_ = true;
  VxFileUtils::sharedFileUtils()->setBundle(vxtest::resourcesDir());
  VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  const struct {
    const char* name;
    Idiom idiom;
    bool tall;
  } devices[] = {
      {"pad", Idiom::Pad, false}, {"phone", Idiom::Phone, false}, {"tall phone", Idiom::Phone, true}};
  for (const auto& device : devices) {
    SCOPED_TRACE(device.name);
    GuanXing* window = open(team(), device.idiom, device.tall);
    VxNode* field = window->getChildByTag(GuanXing::kHeroBackTag);
    VxNode* button = window->menu()->getChildByTag(GuanXing::kStarGazingTag);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(button, nullptr);
    const CGRect f = vxtest::worldBox(field);
    const CGRect b = vxtest::worldBox(button);
    const auto meet = [](const CGRect& p, const CGRect& q) {
      return p.origin.x < q.origin.x + q.size.width && q.origin.x < p.origin.x + p.size.width &&
             p.origin.y < q.origin.y + q.size.height && q.origin.y < p.origin.y + p.size.height;
    };
    const bool inside = b.origin.x >= f.origin.x && b.origin.y >= f.origin.y &&
                        b.origin.x + b.size.width <= f.origin.x + f.size.width &&
                        b.origin.y + b.size.height <= f.origin.y + f.size.height;
    EXPECT_TRUE(inside || !meet(b, f)) << "button y " << b.origin.y << ".." << b.origin.y + b.size.height
                                       << " field y " << f.origin.y << ".." << f.origin.y + f.size.height;
    for (int n = 1; n <= 6; ++n) {
      const CGRect slot = vxtest::worldBox(window->getPartCard(n));
      EXPECT_FALSE(meet(b, slot)) << "slot " << n << " y " << slot.origin.y << " button top "
                                  << b.origin.y + b.size.height;
    }
    window_->removeFromParentAndCleanup(true);
    window_ = nullptr;
  }
}

// With the game's pictures: the first hero's card is selected, its gold rim
// round a plate as large as the other cards', clear of them and of the
// field, on every device.
TEST_F(GuanXingTest, TheSelectedCardIsAsLargeAsTheOthersWithItsRimClearOfItsNeighbours) {
  bundleResources_ = true;
  VxFileUtils::sharedFileUtils()->setBundle(vxtest::resourcesDir());
  VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    GuanXing* window = open(team(), device.idiom, device.tall);
    vxtest::expectSelectedCardLikeTheOthers(window->cards(), window);
    window_->removeFromParentAndCleanup(true);
    window_ = nullptr;
  }
}

TEST_F(GuanXingTest, RefusedDropsSendNothingAndPutTheFateBack) {
  settings_["fateLevels"] = "1|1|1|1|1|90";
  applyRows();
  // Hero 11 wears Wind (STR); the grid holds Stone (STR, one kind with
  // Wind), Rain (STR and DEX) and the experience fate.
  GuanXing* window = open(team().fate(501, 61).fate(502, 63).fate(503, 64).fate(504, 37).wearFate(1, 1, 501));
  struct Case {
    std::int32_t fate;
    int slot;
    const char* message;
  };
  const Case cases[] = {
      {502, 2, "该英雄已装备同类命格"}, {504, 2, "经验命格不能装备"}, {503, 6, "该命格位尚未开启"}};
  for (const Case& c : cases) {
    Card* card = gridCard(window, c.fate);
    ASSERT_NE(card, nullptr) << c.fate;
    dragTo(card, centreOf(window->getPartCard(c.slot)));
    EXPECT_TRUE(sentOf("wearFt").empty()) << c.fate;
    EXPECT_EQ(window->touchCard(), nullptr) << c.fate;
    EXPECT_TRUE(card->isOwnItem());
    const std::vector<std::string> shown = messages(window);
    EXPECT_NE(std::find(shown.begin(), shown.end(), c.message), shown.end()) << c.message;
    advance(3);
  }
  // Rain (STR and DEX) is of another kind than Wind: it goes on.
  dragTo(gridCard(window, 503), centreOf(window->getPartCard(2)));
  EXPECT_EQ(sentOf("wearFt").size(), 1u);
}

TEST_F(GuanXingTest, TakingOffAsksFirstAndRefusesAFullBag) {
  // A bag of 2 holding one unworn fate: room for one more.
  settings_["vipLvBags"] = "0:2";
  // A name holding markup stays one field of the question.
  tables().as_object()["fate"].as_object()["61"].as_object()["name"] = "Wi|nd#*";
  applyRows();
  GuanXing* window = open(team().fate(501, 61).fate(502, 62).wearFate(1, 2, 501));
  dragTo(window->getPartCard(2), emptyPoint(window));
  auto* dialog = dynamic_cast<gameui::CFDialog*>(window->getChildByTag(GuanXing::kBoxTag));
  ASSERT_NE(dialog, nullptr);
  std::vector<std::string> question;
  collectTexts(dialog, question);
  EXPECT_EQ(question, std::vector<std::string>{"确定卸下|Wind#0694D8#20#0|吗？"});
  EXPECT_TRUE(sentOf("tackOffFt").empty());
  // Cancelling puts it back.
  window->bottonNoBackCall(nullptr);
  EXPECT_EQ(window->touchCard(), nullptr);
  EXPECT_EQ(slotIds(window), (std::vector<std::int32_t>{0, 501, 0, 0, 0, 0}));

  dragTo(window->getPartCard(2), emptyPoint(window));
  window->unUsedBottonYesBackCall(nullptr);
  ASSERT_EQ(sentOf("tackOffFt").size(), 1u);
  EXPECT_EQ(sentOf("tackOffFt")[0], Value(Dict{{"id", 501}, {"rid", 1}, {"place", 2}}));
  answer(R"({"s": 1, "d": {"uid": 501}})");
  EXPECT_EQ(slotIds(window), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(gridIds(window), (std::vector<std::int32_t>{502, 501}));
  EXPECT_FALSE(gridCard(window, 501)->itemUsed());
  EXPECT_EQ(platform::intValue(platform::get(store().getPlayerRoleFromListById(11), "fate2")), 0);

  // Now the bag is full: the take-off is refused before any request, and the
  // next tap elsewhere does nothing further.
  store().wearFate(502, 4, 1);
  window->loadUsedFateList();
  ASSERT_TRUE(settle());
  ASSERT_EQ(slotIds(window)[3], 502);
  store().updatePackage(Value(Dict{
      {"fate",
       List{Value(Dict{{"id", 503}, {"fid", 64}, {"level", 1}, {"exp", 0}, {"used", 0}, {"isTrade", 1}})}}}));
  ASSERT_EQ(store().getPlayerPackageItemCount(), 2);
  dragTo(window->getPartCard(4), emptyPoint(window));
  EXPECT_EQ(window->getChildByTag(GuanXing::kBoxTag), nullptr);
  const std::vector<std::string> shown = messages(window);
  EXPECT_NE(std::find(shown.begin(), shown.end(), "包裹已满，无法卸下命格"), shown.end());
  EXPECT_EQ(window->touchCard(), nullptr);
  EXPECT_EQ(slotIds(window)[3], 502);
  EXPECT_TRUE(window->getPartCard(4)->isOwnItem());
  tap(emptyPoint(window));
  EXPECT_EQ(sentOf("tackOffFt").size(), 1u);
}

TEST_F(GuanXingTest, ATakenOffFateGoesToTheCellItWasDroppedOnOrTheFirstFreeOne) {
  // Twelve unworn fates fill the first page.
  auto builder = team().fate(501, 62).wearFate(1, 1, 501).fate(502, 65).wearFate(1, 2, 502);
  for (std::int32_t i = 0; i < 11; ++i) builder.fate(600 + i, 61);
  GuanXing* window = open(builder);
  ASSERT_EQ(window->grid()->getPagesCount(), 1);
  // Onto the one free cell: that very cell.
  Card* free = emptyGridCard(window);
  ASSERT_NE(free, nullptr);
  dragTo(window->getPartCard(2), centreOf(free));
  window->unUsedBottonYesBackCall(nullptr);
  answer(R"({"s": 1, "d": {"uid": 502}})");
  EXPECT_EQ(free->getItemID(), 502);
  EXPECT_EQ(window->grid()->getPagesCount(), 1);
  // Outside the grid with every cell taken: a new page, the fates closing up.
  dragTo(window->getPartCard(1), emptyPoint(window));
  window->unUsedBottonYesBackCall(nullptr);
  answer(R"({"s": 1, "d": {"uid": 501}})");
  EXPECT_EQ(window->grid()->getPagesCount(), 2);
  const std::vector<std::int32_t> ids = gridIds(window);
  ASSERT_EQ(ids.size(), 13u);
  EXPECT_EQ(ids.back(), 501);
  EXPECT_EQ(slotIds(window), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 0}));
}

TEST_F(GuanXingTest, AQuickTapShowsTheDetailAndAHoldDoesNot) {
  GuanXing* window = open(team().fate(501, 61).fate(502, 62).wearFate(1, 1, 501));
  Card* slot = window->getPartCard(1);
  press(centreOf(slot));
  advance(0.15);
  EXPECT_EQ(window->touchCard(), slot);
  release(centreOf(slot));
  EXPECT_EQ(window->getChildByTag(GuanXing::kBoxTag), nullptr);
  EXPECT_EQ(window->touchCard(), nullptr);
  EXPECT_EQ(slotIds(window)[0], 501);
  EXPECT_TRUE(sentOf("wearFt").empty());

  tap(centreOf(gridCard(window, 502)));
  EXPECT_NE(dynamic_cast<TextBox*>(window->getChildByTag(GuanXing::kBoxTag)), nullptr);
}

TEST_F(GuanXingTest, OnTheGridSmallEarlyMovesWaitForTheHoldAndLongerOnesScroll) {
  auto builder = team();
  for (std::int32_t i = 0; i < 13; ++i) builder.fate(600 + i, 61);
  GuanXing* window = open(builder);
  Card* card = gridCard(window, 600);
  ASSERT_NE(card, nullptr);
  const CGPoint at = centreOf(card);
  // 19 points (|dx| + |dy|) before the hold: ignored; the hold then lifts it.
  press(at);
  advance(0.03);
  moveTo(CGPoint{at.x - 10, at.y + 9});
  EXPECT_FALSE(window->grid()->isMovePackage());
  advance(0.1);
  EXPECT_EQ(window->touchCard(), card);
  release(at);
  EXPECT_EQ(window->touchCard(), nullptr);

  // 20 points before the hold: the pages scroll and nothing is lifted.
  press(at);
  advance(0.03);
  moveTo(CGPoint{at.x - 20, at.y});
  advance(0.1);
  EXPECT_TRUE(window->grid()->isMovePackage());
  EXPECT_EQ(window->touchCard(), nullptr);
  moveTo(CGPoint{at.x - 200, at.y});
  release(CGPoint{at.x - 200, at.y});
  advance(0.6);
  EXPECT_EQ(window->grid()->pageIndex(), 1);
}

TEST_F(GuanXingTest, ASecondFingerNeitherMovesNorEndsTheDrag) {
  GuanXing* window = open(team().fate(501, 61).fate(502, 62));
  Card* wind = gridCard(window, 501);
  Card* slot = window->getPartCard(2);
  press(centreOf(wind));
  advance(0.15);
  ASSERT_EQ(window->touchCard(), wind);
  moveTo(centreOf(slot));
  const CGPoint iconAt = window->floatingIcon()->position();

  // Another finger comes down on the grid, moves and lifts over a slot.
  finger(platform::TouchPhase::Began, centreOf(gridCard(window, 502)));
  finger(platform::TouchPhase::Moved, emptyPoint(window));
  EXPECT_EQ(window->floatingIcon()->position().x, iconAt.x);
  EXPECT_EQ(window->floatingIcon()->position().y, iconAt.y);
  finger(platform::TouchPhase::Ended, centreOf(window->getPartCard(4)));
  EXPECT_EQ(window->touchCard(), wind);
  EXPECT_TRUE(sentOf("wearFt").empty());
  EXPECT_TRUE(window->isTouch());

  // The first finger's release drops the fate where it is.
  release(centreOf(slot));
  ASSERT_EQ(sentOf("wearFt").size(), 1u);
  EXPECT_EQ(sentOf("wearFt")[0], Value(Dict{{"id", 501}, {"rid", 1}, {"place", 2}}));
}

TEST_F(GuanXingTest, AnEarlyMoveIsEarlyAtAnyClock) {
  // At a clock of 791,000,063.99 s a float keeps whole minutes only: a move
  // 0.05 s in must still be an early move that stops the slot's hold.
  for (const double start : {100.0, 791000031.99, 791000063.99}) {
    GuanXing* window = open(team().fate(501, 61).wearFate(1, 1, 501));
    clock_.set(start);
    Card* slot = window->getPartCard(1);
    const CGPoint at = centreOf(slot);
    press(at);
    EXPECT_EQ(window->touchStartTime(), start);
    clock_.advance(0.05);
    moveTo(CGPoint{at.x + 2, at.y});
    EXPECT_TRUE(window->isMovePackage()) << std::fixed << start;
    EXPECT_FALSE(window->isMoveItem()) << std::fixed << start;
    advance(0.2);
    EXPECT_EQ(window->touchCard(), nullptr) << std::fixed << start;
    EXPECT_FALSE(window->isHoldTimerOn());
    release(CGPoint{at.x + 2, at.y});
    EXPECT_EQ(slotIds(window)[0], 501);
    window_->removeFromParentAndCleanup(true);
    window_ = nullptr;
  }
}

TEST_F(GuanXingTest, TheHoldTimerEndsWithItsTouch) {
  GuanXing* window = open(team().fate(501, 61).wearFate(1, 1, 501));
  const CGPoint at = centreOf(window->getPartCard(1));
  // A quick tap elsewhere, then a touch on the slot just after: the first
  // touch's hold must not lift the second's fate early.
  tap(emptyPoint(window));
  EXPECT_FALSE(window->isHoldTimerOn());
  advance(0.06);
  press(at);
  advance(0.07);
  EXPECT_EQ(window->touchCard(), nullptr);
  advance(0.07);
  EXPECT_NE(window->touchCard(), nullptr);
  release(at);
}

}  // namespace
}  // namespace itemstest

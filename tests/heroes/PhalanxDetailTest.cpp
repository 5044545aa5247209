// The formation grid: where slots stand (the shift of rows opening "s1" or
// "s3"), rows it cannot show, the main role put into the eye slot once, the
// drop rules and the "posSet" each sends, replies, one finger at a time for
// the three touch parts, and what an unclaimed touch leaves.

#include "heroes/PhalanxDetail.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/support/VxFileUtils.h"
#include "platform/text/FontRasterizer.h"
#include "tests/heroes/PhalanxFixture.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/WorldBox.h"

namespace phalanxtest {
namespace {

class PhalanxDetailTest : public PhalanxFixture {
 protected:
  std::vector<int> shownSlots() const {
    std::vector<int> slots;
    for (const Ref<PhalanxIcon>& icon : grid()->phalanxIconArray()) {
      if (icon->visible() && icon->tag() > 0) slots.push_back(icon->tag());
    }
    std::sort(slots.begin(), slots.end());
    return slots;
  }
  bool hasFigure(int slot) const { return grid()->getChildByTag(PhalanxDetail::kFigureTagBase + slot) != nullptr; }
};

TEST_F(PhalanxDetailTest, RowsOpeningFirstOrThirdSlotShiftEverySlotByThree) {
  struct ShiftCase {
    const char* s1;
    const char* s3;
    int shift;
  };
  for (const ShiftCase& c : {ShiftCase{"", "", 0}, ShiftCase{"STR:1", "", 3}, ShiftCase{"", "DEF:1", 3},
                             ShiftCase{"STR:1", "DEF:1", 3}}) {
    SCOPED_TRACE(std::string(c.s1) + "/" + c.s3);
    Value row = Value(levelRow(1, {{1, c.s1}, {3, c.s3}}));
    EXPECT_EQ(phalanx::displayShift(row), c.shift);
  }
  // A row without the keys reads as empty.
  EXPECT_EQ(phalanx::displayShift(Value()), 0);

  // Formation 2 opens "s1": slot 2 stands at display index 5.
  open(Idiom::Pad, record().formation(6, 2, 1, {{2, kMainRole}}));
  list()->showPhalanxWithId(2);
  EXPECT_EQ(grid()->adjustPos(), 3);
  EXPECT_EQ(shownSlots(), (std::vector<int>{1, 2}));
  for (const Ref<PhalanxIcon>& icon : grid()->phalanxIconArray()) {
    if (icon->tag() != 2) continue;
    EXPECT_EQ(icon->position().x, grid()->posArray()[4].x);
    EXPECT_EQ(icon->position().y, grid()->posArray()[4].y);
    EXPECT_TRUE(icon->isEye());
  }
  ASSERT_TRUE(hasFigure(2));
  EXPECT_EQ(grid()->getChildByTag(102)->position().x, grid()->posArray()[4].x);
}

TEST_F(PhalanxDetailTest, SlotsTheGridCannotShowAreSkippedAndUnplacedIconsAreHiddenAndNeverHit) {
  struct RowCase {
    const char* name;
    int eye;
    std::initializer_list<std::pair<int, const char*>> open;
    std::vector<int> shown;
    bool mainRoleSent;
  };
  const RowCase cases[] = {
      // Six open slots besides the eye: the fifth and sixth have no icon.
      {"more than five", 8, {{2, "A:1"}, {4, "A:1"}, {5, "A:1"}, {6, "A:1"}, {7, "A:1"}, {8, "A:1"}, {9, "A:1"}},
       {2, 4, 5, 6, 8}, true},
      // Shifted by "s1": slots 13 and 14 would stand beyond display index 15.
      {"beyond fifteen", 2, {{1, "A:1"}, {2, "A:1"}, {13, "A:1"}, {14, "A:1"}}, {1, 2}, true},
      // An eye outside 1-15: no eye icon, nothing sent.
      {"eye zero", 0, {{2, "A:1"}, {5, "A:1"}}, {2, 5}, false},
      {"eye twenty", 20, {{2, "A:1"}, {5, "A:1"}}, {2, 5}, false},
      // Fewer slots than icons: the rest hidden.
      {"one slot", 8, {{8, "A:1"}}, {8}, true},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameDB& db = *GameDB::shared();
    ASSERT_TRUE(db.writeDB(Dict{{"1", Dict{{"id", 1}, {"name", "一字阵"}, {"info", ""}, {"eye", c.eye}}}}, "position"));
    ASSERT_TRUE(db.writeDB(Dict{{"1", levelRow(1, c.open)}}, "pos_level_1"));
    // The record lacks the main role, so that a valid eye asks for it.
    open(Idiom::Pad, record().formation(6, 1, 1, {{2, 12}}).player("posId", 6).erase("position").set(
                         "position", List{Dict{{"id", 6}, {"posId", 1}, {"level", 1}, {"s2", 12}}}));
    EXPECT_EQ(shownSlots(), c.shown);
    for (const Ref<PhalanxIcon>& icon : grid()->phalanxIconArray()) {
      if (icon->tag() == 0) {
        EXPECT_FALSE(icon->visible());
        EXPECT_NE(grid()->iconAt(icon->position()), icon.get());
      }
    }
    EXPECT_EQ(sentOf("posSet").size(), c.mainRoleSent ? 1u : 0u);
    closeWindow();
    socket_.writes.clear();
    GameConnectionRequest::removeAll();
  }
}

TEST_F(PhalanxDetailTest, OwnedFormationWithoutMainRoleSendsOnePosSetPuttingItIntoTheEyeSlot) {
  // Hero 13 stands in the eye slot 8; the main role is missing.
  open(Idiom::Pad, record().player("posId", 6).erase("position").set(
                       "position", List{Dict{{"id", 6}, {"posId", 1}, {"level", 1}, {"s2", 12}, {"s8", 13}}}));
  ASSERT_EQ(sentOf("posSet").size(), 1u);
  const Value sentRecord = sentOf("posSet").front();
  EXPECT_EQ(platform::intValue(platform::get(sentRecord, "s8")), kMainRole);
  EXPECT_EQ(platform::intValue(platform::get(sentRecord, "s2")), 12);
  EXPECT_EQ(platform::intValue(platform::get(sentRecord, "id")), 6);
  EXPECT_EQ(platform::stringValue(platform::get(pendingArg(), "indexs")), "8");
  // Nothing changes before the reply; showing it again sends nothing more.
  EXPECT_EQ(slotOf(1, 8), 13);
  panel_->updateByPhalanxId(1);
  EXPECT_EQ(sentOf("posSet").size(), 1u);
  answer(R"({"s":1})");
  EXPECT_EQ(slotOf(1, 8), kMainRole);
  EXPECT_TRUE(hasFigure(8));
  EXPECT_FALSE(grid()->isSetPending());
  EXPECT_EQ(sentOf("posSet").size(), 1u);
}

TEST_F(PhalanxDetailTest, DropsSendTheChangedRecordOrNothing) {
  enum class From { Slot, Member };
  enum class To { Slot, Outside, InsideOffSlot };
  struct DropCase {
    const char* name;
    From from;
    int fromValue;  // slot, or the member's rid
    To to;
    int toSlot;
    std::vector<std::pair<int, std::int32_t>> expect;  // slots of the sent record
    const char* indexs;                              // nullptr: nothing sent
    bool refused;
  };
  const DropCase cases[] = {
      {"2 onto 5 swaps", From::Slot, 2, To::Slot, 5, {{2, 13}, {5, 12}, {8, kMainRole}}, "2|5", false},
      {"member onto empty 7", From::Member, 15, To::Slot, 7, {{7, 15}, {2, 12}, {5, 13}}, "7", false},
      {"member in the formation onto empty 7 moves", From::Member, 12, To::Slot, 7, {{2, 0}, {7, 12}}, "2|7",
       false},
      {"outsider onto the main role", From::Member, 15, To::Slot, 8, {}, nullptr, true},
      {"insider onto the main role swaps", From::Slot, 2, To::Slot, 8, {{2, kMainRole}, {8, 12}}, "2|8", false},
      {"member insider onto the main role swaps", From::Member, 13, To::Slot, 8, {{5, kMainRole}, {8, 13}}, "5|8",
       false},
      {"non-main out of the grid", From::Slot, 2, To::Outside, 0, {{2, 0}, {5, 13}}, "2", false},
      {"main role out of the grid", From::Slot, 8, To::Outside, 0, {}, nullptr, true},
      {"inside off every slot", From::Slot, 2, To::InsideOffSlot, 0, {}, nullptr, false},
      {"onto its own slot", From::Slot, 5, To::Slot, 5, {}, nullptr, false},
      {"member released off the grid", From::Member, 15, To::Outside, 0, {}, nullptr, false},
  };
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    for (const DropCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (idiom == Idiom::Pad ? " pad" : " phone"));
      open(idiom);
      const std::size_t toastsBefore = sceneLabelTexts().size();
      const CGPoint from = c.from == From::Slot ? slotPoint(c.fromValue) : memberPoint(c.fromValue);
      CGPoint to{};
      if (c.to == To::Slot) to = slotPoint(c.toSlot);
      if (c.to == To::Outside) to = gridPoint(-40, 10);
      if (c.to == To::InsideOffSlot) to = gridPoint(grid()->contentSize().width - 5, 5);
      drag(from, to);
      const std::vector<Value> sets = sentOf("posSet");
      if (c.indexs) {
        ASSERT_EQ(sets.size(), 1u);
        for (const auto& [slot, rid] : c.expect)
          EXPECT_EQ(platform::intValue(platform::get(sets[0], phalanx::slotKey(slot))), rid) << "slot " << slot;
        EXPECT_EQ(platform::stringValue(platform::get(pendingArg(), "indexs")), c.indexs);
        // The player state waits for the reply.
        EXPECT_EQ(slotOf(1, 2), 12);
      } else {
        EXPECT_TRUE(sets.empty());
      }
      const std::vector<std::string> shown = sceneLabelTexts();
      if (c.refused) {
        ASSERT_EQ(shown.size(), toastsBefore + 1);
        EXPECT_EQ(shown.back(), text("phalanx_no_main_role"));
      } else {
        EXPECT_EQ(shown.size(), toastsBefore);
      }
      // The drag is over in every case.
      EXPECT_EQ(grid()->getChildByTag(PhalanxDetail::kDraggedTag), nullptr);
      EXPECT_FALSE(phalanx::touchLock());
      EXPECT_EQ(grid()->movePhalanxId(), -1);
      EXPECT_FALSE(grid()->phalanxAttributeTips()->visible());
      closeWindow();
      gameui::ShowItem::removeAllTips();
      socket_.writes.clear();
      GameConnectionRequest::removeAll();
    }
  }
}

TEST_F(PhalanxDetailTest, RepliesApplyTheRecordAndRebuildFiguresOnlyOfTheShownFormation) {
  open(Idiom::Pad, record().formation(6, 2, 1, {{2, kMainRole}}));
  drag(slotPoint(2), slotPoint(5));
  ASSERT_EQ(sentOf("posSet").size(), 1u);
  // While it waits no drag starts, from a slot or from the member list.
  drag(slotPoint(5), gridPoint(-40, 10));
  drag(memberPoint(15), slotPoint(7));
  EXPECT_EQ(sentOf("posSet").size(), 1u);
  EXPECT_EQ(grid()->getChildByTag(PhalanxDetail::kDraggedTag), nullptr);

  // A refusal changes nothing.
  answer(R"({"s":0,"m":3})");
  EXPECT_EQ(slotOf(1, 2), 12);
  EXPECT_EQ(slotOf(1, 5), 13);

  drag(slotPoint(2), slotPoint(5));
  ASSERT_EQ(sentOf("posSet").size(), 2u);
  // Another formation is shown before the reply: the record is stored, the
  // shown figures stay those of formation 2.
  list()->showPhalanxWithId(2);
  const std::size_t figures = grid()->roleArray().size();
  answer(R"({"s":1})");
  EXPECT_EQ(slotOf(1, 2), 13);
  EXPECT_EQ(slotOf(1, 5), 12);
  EXPECT_EQ(grid()->roleArray().size(), figures);
  EXPECT_EQ(grid()->phalanxId(), 2);
  EXPECT_EQ(grid()->getChildByTag(105), nullptr);
  // Shown again, formation 1's figures follow its record.
  list()->showPhalanxWithId(1);
  EXPECT_TRUE(hasFigure(5));
  EXPECT_TRUE(hasFigure(2));
}

TEST_F(PhalanxDetailTest, FormationNotOwnedShowsItsFirstLevelSlotsWithoutFiguresAndSendsNothing) {
  open(Idiom::Pad);
  list()->showPhalanxWithId(9);
  EXPECT_EQ(shownSlots(), std::vector<int>{5});
  EXPECT_TRUE(grid()->roleArray().empty());
  drag(memberPoint(15), slotPoint(5));
  EXPECT_TRUE(sentOf("posSet").empty());
  EXPECT_FALSE(phalanx::touchLock());
}

TEST_F(PhalanxDetailTest, OneFingerAtATimeForMemberListGridAndFormationList) {
  open(Idiom::Pad);
  const CGPoint listPoint = list()->convertToWorldSpace(CGPoint{20, 200});
  struct FirstTouch {
    const char* name;
    CGPoint at;
  };
  for (const FirstTouch& first : {FirstTouch{"grid", slotPoint(2)}, FirstTouch{"member", memberPoint(15)},
                                  FirstTouch{"list", listPoint}}) {
    SCOPED_TRACE(first.name);
    finger(1, platform::TouchPhase::Began, first.at);
    ASSERT_TRUE(phalanx::touchLock());
    const bool dragging = grid()->getChildByTag(PhalanxDetail::kDraggedTag) != nullptr;
    const std::int32_t dragged = grid()->selectedRoleId();
    // A second finger on each part is refused and changes nothing.
    for (const CGPoint second : {slotPoint(5), memberPoint(13), listPoint}) {
      finger(2, platform::TouchPhase::Began, second);
      finger(2, platform::TouchPhase::Ended, second);
      EXPECT_EQ(grid()->selectedRoleId(), dragged);
      EXPECT_EQ(grid()->getChildByTag(PhalanxDetail::kDraggedTag) != nullptr, dragging);
    }
    EXPECT_TRUE(phalanx::touchLock());
    finger(1, platform::TouchPhase::Cancelled, first.at);
    EXPECT_FALSE(phalanx::touchLock());
    EXPECT_EQ(grid()->getChildByTag(PhalanxDetail::kDraggedTag), nullptr);
  }
  EXPECT_TRUE(sentOf("posSet").empty());
}

TEST_F(PhalanxDetailTest, TouchTheGridDoesNotClaimLeavesNoFigureOrTip) {
  // Slot 10 of a shifted row stands at display index 13, the grid's corner:
  // its rectangle reaches outside the grid.
  ASSERT_TRUE(GameDB::shared()->writeDB(Dict{{"1", levelRow(1, {{1, "STR:1"}, {2, "DEF:2"}, {10, "HP:3"}})}},
                                        "pos_level_2"));
  open(Idiom::Pad, record().formation(6, 2, 1, {{2, kMainRole}, {10, 12}}));
  list()->showPhalanxWithId(2);
  ASSERT_TRUE(hasFigure(10));
  const CGPoint outside = gridPoint(-20, -10);
  press(outside);
  EXPECT_EQ(grid()->getChildByTag(PhalanxDetail::kDraggedTag), nullptr);
  EXPECT_FALSE(grid()->phalanxAttributeTips()->visible());
  EXPECT_FALSE(phalanx::touchLock());
  release(outside);
  EXPECT_TRUE(sentOf("posSet").empty());
  // A claimed press on a slot shows the tip and picks the hero up.
  press(gridPoint(10, 10));
  EXPECT_TRUE(grid()->phalanxAttributeTips()->visible());
  EXPECT_EQ(grid()->selectedRoleId(), 12);
  release(gridPoint(10, 10));
  EXPECT_FALSE(grid()->phalanxAttributeTips()->visible());
  EXPECT_TRUE(sentOf("posSet").empty());
}

// On both phones, as drawn (the letters raised to stay readable): the hint
// along the board's bottom lies inside the board's rim (1 to 2.5 of its 233
// design points from each edge), clear of the rim's line on every side.
TEST_F(PhalanxDetailTest, APhonesHintLiesInsideTheBoardsRim) {
  bundleResources_ = true;
  VxFileUtils::sharedFileUtils()->setBundle(vxtest::resourcesDir());
  VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  for (const bool tall : {false, true}) {
    SCOPED_TRACE(tall ? "568" : "480");
    tallPhone_ = tall;
    open(Idiom::Phone);
    ASSERT_NE(grid(), nullptr);
    VxLabelTTF* hint = grid()->infoLabel();
    ASSERT_NE(hint, nullptr);
    scene_->visit();
    advance(0.1);
    scene_->visit();
    const CGRect board = vxtest::worldBox(grid());
    const float rim = board.size.width * 2.5f / 233;
    // The letters, from the top left of the label's box (600 x 50, aligned
    // left and top).
    const CGRect box = vxtest::worldBox(hint);
    const float k = box.size.width / hint->contentSize().width;
    platform::TextStyle style;
    style.fontName = hint->fontName();
    style.fontSize = hint->fontSize();
    const auto drawn =
        platform::FontRasterizer::shared().measure(hint->string(), style, {hint->dimensions().width, 0});
    ASSERT_TRUE(drawn.has_value());
    const CGRect text{{box.origin.x, box.origin.y + box.size.height - drawn->height * k},
                      {drawn->width * k, drawn->height * k}};
    EXPECT_GE(text.origin.x, board.origin.x + rim) << "on the left rim";
    EXPECT_GE(text.origin.y, board.origin.y + rim) << "on the bottom rim";
    EXPECT_LE(text.origin.x + text.size.width, board.origin.x + board.size.width - rim)
        << "past the right rim";
    closeWindow();
  }
  tallPhone_ = false;
}

}  // namespace
}  // namespace phalanxtest

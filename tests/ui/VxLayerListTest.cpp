/*
 * Checks how a list layer places and sizes itself around its items, and what it does with a touch.
 * The layout tests add cells of known sizes and compare the list's content size and the item
 * positions with sums worked out by hand. The touch tests put a list on the fixture's scene, tap
 * at window points, and read the outcome from the items' selection, a delegate that logs its
 * calls, and a probe behind the list that shows whether the touch went further. Those logs grow
 * from tap to tap, so they are cleared wherever a later check needs a fresh one.
 */
#include "ui/VxLayerList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/PanelFixture.h"

namespace {

using vxtest::ItemProbe;

// A cell that can be switched off.
class Cell : public VxListItem {
 public:
  static Ref<Cell> sized(float w, float h) {
    auto cell = makeNode<Cell>();
    cell->setContentSize(CGSize{w, h});
    return cell;
  }
  // Sets the inherited flag directly. It can change after the cell has joined a list: the next
  // touch on the cell then finds nothing.
  void setEnabled(bool enabled) { isEnabled_ = enabled; }
};

// Logs what the list tells it.
class ListDelegateLog : public platform::Object, public VxListDelegate {
 public:
  void selectedEvent(VxLayerList* list, VxListItem* item) override {
    log.push_back("selected " + std::to_string(indexIn(list, item)));
  }
  // A missing touch is spelled out in the entry, so an expected "touch 1" also proves that the
  // list passed a touch on.
  void callbackTouch(VxLayerList* list, VxListItem* item, VxTouch* touch) override {
    log.push_back("touch " + std::to_string(indexIn(list, item)) + (touch ? "" : " without touch"));
  }
  // Finds the item by identity among the list's children. An item that is not in the list gives
  // -1, which shows up in the log as a wrong number instead of stopping the test.
  static int indexIn(VxLayerList* list, VxNode* item) {
    for (std::uint32_t i = 0; i < list->children()->count(); ++i) {
      if (list->children()->objectAtIndex(i) == item) return static_cast<int>(i);
    }
    return -1;
  }
  std::vector<std::string> log;
};

class VxLayerListTest : public vxtest::PanelFixture {
 protected:
  // A list of the cells' sizes, on the scene at (100, 50) when `onScene`.
  Ref<VxLayerList> list(std::int32_t layout, const std::vector<CGSize>& sizes, bool onScene = false) {
    // A border of 5 on each side and gaps of 10: in a column of cells 40 high, the second starts
    // at 5 + 40 + 10 = 55.
    auto made = VxLayerList::listWith(layout, CGPoint{5, 5}, 10, 10);
    for (CGSize size : sizes) made->addChild(Cell::sized(size.width, size.height));
    if (onScene) {
      made->setPosition(CGPoint{100, 50});
      scene_->addChild(made);
    }
    return made;
  }
  static VxNode* child(VxLayerList* list, std::uint32_t i) {
    return dynamic_cast<VxNode*>(list->children()->objectAtIndex(i));
  }
  static bool selected(VxLayerList* list, std::uint32_t i) {
    // The cast is not checked, so the index must be in range and name a list item.
    return dynamic_cast<VxListItem*>(child(list, i))->isSelect();
  }
};

TEST_F(VxLayerListTest, RowsAndColumnsSizeThemselvesAroundTheirItems) {
  struct Case {
    const char* name;
    std::int32_t layout;
    bool reversed;  // isDownward for a column, isRight2Left for a row
    std::vector<CGSize> sizes;
    CGSize size;
    std::vector<float> centres;  // y for a column, x for a row
    float across;                // x for a column, y for a row
  };
  // The first column is as wide as its widest cell plus borders, 50 + 10 = 60, and 40 + 60 + 40 +
  // 2 * 10 + 10 = 170 high. Its centres are 5 + 20 = 25, 5 + 40 + 10 + 30 = 85 and 5 + 40 + 10 +
  // 60 + 10 + 20 = 145. Reversing swaps the order of the centres and leaves the size alone.
  const Case cases[] = {
      {"column from the bottom",
       VxLayerList::kColumn,
       false,
       {{30, 40}, {50, 60}, {20, 40}},
       {60, 170},
       {25, 85, 145},
       30},
      {"column downward",
       VxLayerList::kColumn,
       true,
       {{30, 40}, {50, 60}, {20, 40}},
       {60, 170},
       {145, 85, 25},
       30},
      {"row from the left",
       VxLayerList::kRow,
       false,
       {{40, 30}, {60, 50}, {40, 20}},
       {170, 60},
       {25, 85, 145},
       30},
      {"row from the right",
       VxLayerList::kRow,
       true,
       {{40, 30}, {60, 50}, {40, 20}},
       {170, 60},
       {145, 85, 25},
       30},
      {"one item", VxLayerList::kColumn, false, {{30, 40}}, {40, 50}, {25}, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts empty so that the direction is already set when the first cell is added.
    auto made = list(c.layout, {});
    made->setIsDownward(c.reversed);
    made->setIsRight2Left(c.reversed);
    for (CGSize size : c.sizes) made->addChild(Cell::sized(size.width, size.height));
    EXPECT_EQ(made->contentSize().width, c.size.width);
    EXPECT_EQ(made->contentSize().height, c.size.height);
    for (std::uint32_t i = 0; i < c.centres.size(); ++i) {
      const CGPoint p = child(made.get(), i)->position();
      EXPECT_EQ(c.layout == VxLayerList::kColumn ? p.y : p.x, c.centres[i]) << i;
      EXPECT_EQ(c.layout == VxLayerList::kColumn ? p.x : p.y, c.across) << i;
      // The positions compared above are centres only because the anchor lies in the item's
      // middle.
      EXPECT_EQ(child(made.get(), i)->anchorPoint().x, 0.5f);
    }
  }
}

TEST_F(VxLayerListTest, ScaledItemsCountAtTheirScaleAndEmptyItemsTakeTheirChildrensSize) {
  auto made = list(VxLayerList::kColumn, {});
  auto big = Cell::sized(10, 20);
  big->setScale(2);
  made->addChild(big);
  // The children overlap rather than stack: the width comes from the wider one, 30, and the height
  // from the taller one, 50.
  auto empty = Cell::sized(0, 0);
  auto a = VxNode::node();
  a->setContentSize(CGSize{30, 20});
  auto b = VxNode::node();
  b->setContentSize(CGSize{10, 50});
  empty->addChild(a);
  empty->addChild(b);
  made->addChild(empty);
  // A zero width alone makes the cell count as empty. With no children to measure it becomes 2 by
  // 2, and its height of 7 is not kept.
  auto bare = Cell::sized(0, 7);
  made->addChild(bare);
  EXPECT_EQ(empty->contentSize().width, 30);
  EXPECT_EQ(empty->contentSize().height, 50);
  EXPECT_EQ(bare->contentSize().width, 2);
  EXPECT_EQ(bare->contentSize().height, 2);
  // 40 + 50 + 2 high with two gaps of 10, 5 above and below.
  EXPECT_EQ(made->contentSize().height, 92 + 20 + 10);
  // The doubled cell is 40 high, so its centre is at 5 + 20.
  EXPECT_EQ(big->position().y, 25);
  EXPECT_EQ(empty->position().y, 5 + 40 + 10 + 25);
}

TEST_F(VxLayerListTest, AGridFillsRowsOfItsColumnsAndGoesOnPastItsRows) {
  for (bool downward : {false, true}) {
    SCOPED_TRACE(downward ? "downward" : "from the bottom");
    auto grid = VxLayerList::meshlist(2, 2, CGPoint{5, 5}, 4, 6);
    grid->setIsDownward(downward);
    // The second cell is narrower and the fourth lower, yet both are centred in a full 30 x 20
    // place. The fifth has no row left in a grid of two by two.
    for (int i = 0; i < 5; ++i) grid->addChild(Cell::sized(i == 1 ? 20 : 30, i == 3 ? 10 : 20));
    // Cells of 30 x 20: two columns 4 apart and two rows 6 apart.
    EXPECT_EQ(grid->contentSize().width, 74);
    EXPECT_EQ(grid->contentSize().height, 56);
    // Columns are 30 + 4 = 34 apart and rows 20 + 6 = 26 apart. The fifth cell continues that step
    // outside the grid's height of 56: up to 41 + 26 = 67, or down to 15 - 26 = -11.
    const std::vector<CGPoint> up = {{20, 15}, {54, 15}, {20, 41}, {54, 41}, {20, 67}};
    const std::vector<CGPoint> down = {{20, 41}, {54, 41}, {20, 15}, {54, 15}, {20, -11}};
    for (std::uint32_t i = 0; i < 5; ++i) {
      const CGPoint expected = (downward ? down : up)[i];
      EXPECT_EQ(child(grid.get(), i)->position().x, expected.x) << i;
      EXPECT_EQ(child(grid.get(), i)->position().y, expected.y) << i;
    }
  }
  auto noColumns = VxLayerList::meshlist(2, 0, CGPoint{5, 5}, 4, 6);
  noColumns->addChild(Cell::sized(30, 20));
  // Had the cell been counted, the width would be at least 30 + 2 * 5 = 40.
  EXPECT_EQ(noColumns->contentSize().width, 20) << "nothing to lay out";
}

TEST_F(VxLayerListTest, ATouchDownSelectsTheItemUnderItAndTellsTheDelegate) {
  // A column at (100, 50): the first cell covers (105, 55) to (205, 95), the
  // second (105, 105) to (205, 145), the third (105, 155) to (205, 195).
  auto made = list(VxLayerList::kColumn, {{100, 40}, {100, 40}, {100, 40}}, true);
  auto listener = make<ListDelegateLog>();
  made->setDelegate(listener.get());
  // Covers the whole phone screen, so it hears each tap that the list does not claim.
  auto behind = ItemProbe::make(CGRect{{0, 0}, {480, 320}}, 0);
  scene_->addChild(behind);

  struct Case {
    const char* name;
    CGPoint at;
    std::vector<std::string> log;
    int selectedItem;  // -1: the selection is as it was
    bool claimed;
  };
  // The cases share one list and run in order, since a miss must leave the previous case's
  // selection standing. A cell includes its bottom edge, 55, but not its top edge, 95.
  const Case cases[] = {
      {"the second cell", {150, 120}, {"selected 1", "touch 1"}, 1, true},
      {"the first cell's bottom edge", {150, 55}, {"selected 0", "touch 0"}, 0, true},
      {"the first cell's top edge", {150, 95}, {}, -1, false},
      {"between cells", {150, 100}, {}, -1, false},
      {"the third cell, switched off", {150, 170}, {}, -1, false},
  };
  dynamic_cast<Cell*>(child(made.get(), 2))->setEnabled(false);
  int current = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    listener->log.clear();
    behind->log.clear();
    down(c.at);
    up(c.at);
    EXPECT_EQ(listener->log, c.log);
    if (c.selectedItem >= 0) current = c.selectedItem;
    for (std::uint32_t i = 0; i < 3; ++i)
      EXPECT_EQ(selected(made.get(), i), static_cast<int>(i) == current) << i;
    EXPECT_EQ(behind->log.empty(), c.claimed) << "a claimed touch goes no further";
  }

  // Hidden, an item is passed over; so is the whole list under a hidden parent.
  child(made.get(), 1)->setVisible(false);
  listener->log.clear();
  down({150, 120});
  up({150, 120});
  EXPECT_TRUE(listener->log.empty());
  child(made.get(), 1)->setVisible(true);
  scene_->setVisible(false);
  down({150, 120});
  up({150, 120});
  scene_->setVisible(true);
  EXPECT_TRUE(listener->log.empty());

  // Not forcing: the delegate hears, and the touch goes on.
  made->setIsForce(false);
  behind->log.clear();
  down({150, 70});
  up({150, 70});
  // The first cell was already the selected one, and tapping it again still makes both calls.
  EXPECT_EQ(listener->log, (std::vector<std::string>{"selected 0", "touch 0"}));
  EXPECT_EQ(behind->log, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(VxLayerListTest, AListThatLeftTheSceneComesBackWithoutItsDelegate) {
  auto made = list(VxLayerList::kColumn, {{100, 40}, {100, 40}}, true);
  auto listener = make<ListDelegateLog>();
  made->setDelegate(listener.get());
  EXPECT_EQ(made->delegate(), listener.get());
  // The local reference keeps the list alive once the scene lets go of it. Leaving clears the
  // delegate even without cleanup, so a list that is put back needs setDelegate again.
  made->removeFromParentAndCleanup(false);
  EXPECT_EQ(made->delegate(), nullptr);
  scene_->addChild(made);
  down({150, 70});
  up({150, 70});
  EXPECT_TRUE(listener->log.empty());
  EXPECT_TRUE(selected(made.get(), 0)) << "the list still selects";

  // A delegate that has gone is not called.
  made->setDelegate(listener.get());
  // Drops the last reference to the listener. The list does not keep its delegate alive, and reads
  // it as null from here on.
  listener = nullptr;
  EXPECT_EQ(made->delegate(), nullptr);
  down({150, 120});
  up({150, 120});
  EXPECT_TRUE(selected(made.get(), 1));
}

}  // namespace

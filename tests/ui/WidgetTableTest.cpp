#include "ui/WidgetTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/VxDirector.h"
#include "engine/input/VxLayer.h"
#include "engine/input/VxLayerColor.h"
#include "engine/render/VxScissorStack.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/Widget.h"
#include "ui/WidgetContainer.h"

namespace {

using gameui::Widget;
using gameui::WidgetContainer;
using gameui::WidgetTable;

// The owner the table needs: a targeted handler that hands its touches on.
class TableOwner : public VxLayer {
 public:
  void registerWithTouchDispatcher() override {
    VxDirector::sharedDirector()->touchDispatcher()->addTargetedDelegate(this, 0, true);
  }
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override { return table->touchBegan(touch, event); }
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override { table->touchMoved(touch, event); }
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override { table->touchEnded(touch, event); }
  void vxTouchCancelled(VxTouch* touch, VxEvent* event) override { table->touchCancelled(touch, event); }
  Ref<WidgetTable> table;
};

// Records the argument its event brings.
class WidgetTableReceiver : public platform::Object {
 public:
  void hit(platform::Object* argument) {
    ++calls;
    last = argument;
  }
  int calls = 0;
  platform::Object* last = nullptr;
};

Ref<Widget> cell(float w, float h, bool touches = true) {
  auto made = Widget::node();
  made->setContentSize(CGSize{w, h});
  made->setTouchEvent(touches);
  return made;
}

class WidgetTableTest : public vxtest::OverlayFixture {
 protected:
  // A table of `cells` cells 40 high and 80 wide, `height` points high, with
  // its lower-left corner at (100, 100), its first cell at its top, on the
  // scene through an owner that forwards the touches.
  WidgetTable* table(int cells, float height) {
    start(Idiom::Pad);
    owner_ = make<TableOwner>();
    owner_->init();
    owner_->setTouchEnabled(true);
    owner_->table = WidgetTable::node();
    WidgetTable* made = owner_->table.get();
    made->setContentSize(CGSize{100, height});
    made->setPosition(CGPoint{100, 100});
    made->setAlignType(WidgetTable::kAlignVertical);
    std::vector<Ref<Widget>> list;
    for (int i = 0; i < cells; ++i) list.push_back(cell(80, 40));
    made->addCells(list);
    made->adjustPosition(CGPoint{0, 1});
    owner_->addChild(owner_->table);
    scene_->addChild(owner_);
    return made;
  }
  Widget* cellAt(WidgetTable* made, int i) {
    return dynamic_cast<Widget*>(made->canvas()->children()->objectAtIndex(static_cast<std::uint32_t>(i)));
  }

  Ref<TableOwner> owner_;
};

TEST_F(WidgetTableTest, VerticalLayoutStacksFromTheTopWithTheGapAroundEveryCell) {
  start(Idiom::Pad);
  struct Case {
    std::vector<float> heights;
    float gap;
    float height;                // of the container
    std::vector<float> centres;  // of the cells, from the container's bottom
  };
  const Case cases[] = {
      {{40, 40, 40}, 4, 136, {112, 68, 24}},
      {{40, 60, 40}, 10, 180, {150, 90, 30}},
      {{30}, 0, 30, {15}},
  };
  for (const Case& c : cases) {
    auto container = WidgetContainer::node();
    for (float h : c.heights) container->addChild(cell(50 + h, h));
    container->alignWidgetsVerticallyWithPadding(c.gap);
    EXPECT_EQ(container->contentSize().height, c.height);
    EXPECT_EQ(container->contentSize().width, 50 + *std::max_element(c.heights.begin(), c.heights.end()));
    for (std::size_t i = 0; i < c.centres.size(); ++i) {
      auto* child =
          dynamic_cast<VxNode*>(container->children()->objectAtIndex(static_cast<std::uint32_t>(i)));
      EXPECT_EQ(child->position().y, c.centres[i]) << "cell " << i << " of " << c.height;
      EXPECT_EQ(child->position().x, child->contentSize().width / 2);
    }
  }
  // The table's default gap is 4: three 40-point cells make 136.
  auto made = WidgetTable::node();
  made->setAlignType(WidgetTable::kAlignVertical);
  made->addCells({cell(80, 40), cell(80, 40), cell(80, 40)});
  EXPECT_EQ(made->canvas()->contentSize().height, 136);
  EXPECT_EQ(made->canvas()->anchorPoint(), (CGPoint{0, 0}));
}

TEST_F(WidgetTableTest, HorizontalLayoutKeepsTheGapAtBothEndsAndCentresOnTheTallest) {
  start(Idiom::Pad);
  auto container = WidgetContainer::node();
  container->addChild(cell(20, 10));
  container->addChild(cell(30, 40));
  container->alignWidgetsHorizontally();
  EXPECT_EQ(container->contentSize(), (CGSize{62, 40}));
  auto* first = dynamic_cast<VxNode*>(container->children()->objectAtIndex(0));
  auto* second = dynamic_cast<VxNode*>(container->children()->objectAtIndex(1));
  EXPECT_EQ(first->position(), (CGPoint{14, 20}));
  EXPECT_EQ(second->position(), (CGPoint{43, 20}));
}

// The move that turns a touch into a slide starts the slide: the canvas
// follows the finger from there on.
TEST_F(WidgetTableTest, AThreePointMoveIsATapAndFourPointsSlide) {
  struct Case {
    CGPoint move;
    bool focuses;
    float canvasY;  // after a further 20 points up; it starts at 100 - 224 = -124
  };
  const Case cases[] = {
      // Sideways moves: the view's x converts to GL points exactly.
      {{3, 0}, true, -124},   {{-3, 3}, true, -124}, {{4, 0}, false, -104},
      {{-4, 0}, false, -104}, {{0, 5}, false, -104}, {{0, -30}, false, -104},
  };
  for (const Case& c : cases) {
    WidgetTable* made = table(5, 100);
    Widget* top = cellAt(made, 0);
    ASSERT_EQ(made->canvas()->position().y, -124);
    // The first cell's centre: 20 + 4 below the table's top (200).
    const CGPoint on{150, 176};
    send(platform::TouchPhase::Began, on);
    EXPECT_EQ(made->state(), WidgetTable::kStateTouched);
    send(platform::TouchPhase::Moved, CGPoint{on.x + c.move.x, on.y + c.move.y});
    EXPECT_EQ(made->state(), c.focuses ? WidgetTable::kStateTouched : WidgetTable::kStateSliding);
    EXPECT_EQ(made->canvas()->position().y, -124);
    if (!c.focuses) {
      // Not wider than the table: the sideways part does not move it.
      send(platform::TouchPhase::Moved, CGPoint{on.x + c.move.x + 7, on.y + c.move.y + 20});
      EXPECT_EQ(made->canvas()->position().x, 0);
    }
    EXPECT_NEAR(made->canvas()->position().y, c.canvasY, 1e-3) << c.move.x << "," << c.move.y;
    send(platform::TouchPhase::Ended, CGPoint{on.x + c.move.x, on.y + c.move.y});
    EXPECT_EQ(made->focusWidget(), c.focuses ? top : nullptr) << c.move.x << "," << c.move.y;
    EXPECT_EQ(made->state(), WidgetTable::kStateIdle);
    scene_->removeAllChildrenWithCleanup(true);
  }
}

TEST_F(WidgetTableTest, SlidesStayWithinTheCanvasAndShortCanvasesStayPut) {
  WidgetTable* made = table(5, 100);
  send(platform::TouchPhase::Began, CGPoint{150, 150});
  send(platform::TouchPhase::Moved, CGPoint{150, 156});  // the slide starts here
  send(platform::TouchPhase::Moved, CGPoint{150, 206});
  EXPECT_NEAR(made->canvas()->position().y, -74, 1e-3);
  send(platform::TouchPhase::Moved, CGPoint{150, 400});  // past the last cell
  EXPECT_EQ(made->canvas()->position().y, 0);
  send(platform::TouchPhase::Moved, CGPoint{150, -300});  // past the first
  EXPECT_EQ(made->canvas()->position().y, -124);
  send(platform::TouchPhase::Ended, CGPoint{150, -300});
  scene_->removeAllChildrenWithCleanup(true);

  WidgetTable* shortOne = table(2, 100);  // a canvas 92 high
  const float y = shortOne->canvas()->position().y;
  EXPECT_EQ(y, 8);
  send(platform::TouchPhase::Began, CGPoint{150, 150});
  send(platform::TouchPhase::Moved, CGPoint{150, 180});
  EXPECT_EQ(shortOne->state(), WidgetTable::kStateSliding);
  EXPECT_EQ(shortOne->canvas()->position().y, y);
  send(platform::TouchPhase::Ended, CGPoint{150, 180});
}

TEST_F(WidgetTableTest, TouchesOutsideASecondTouchAndCellsWithoutTouchesAreRefused) {
  WidgetTable* made = table(3, 200);
  // Outside the rectangle from (100, 100) to (200, 300), edges included.
  EXPECT_FALSE(made->touchBegan(nullptr, nullptr));
  send(platform::TouchPhase::Began, CGPoint{99, 150});
  EXPECT_EQ(made->state(), WidgetTable::kStateIdle);
  send(platform::TouchPhase::Ended, CGPoint{99, 150});
  EXPECT_TRUE(WidgetTable::checkIn(CGPoint{200, 300}, CGPoint{100, 100}, CGPoint{200, 300}));
  EXPECT_FALSE(WidgetTable::checkIn(CGPoint{200.5f, 300}, CGPoint{100, 100}, CGPoint{200, 300}));

  // A second finger while one is tracked.
  platform::Touch first;
  first.id = 1;
  first.location = first.previousLocation = {150, height_ - 150};
  platform::Touch second = first;
  second.id = 2;
  view_->touches(platform::TouchPhase::Began, {first});
  view_->touches(platform::TouchPhase::Began, {second});
  EXPECT_EQ(made->state(), WidgetTable::kStateTouched);
  // The second finger's end does not end the first one's tap.
  first.phase = second.phase = platform::TouchPhase::Ended;
  view_->touches(platform::TouchPhase::Ended, {second});
  EXPECT_EQ(made->state(), WidgetTable::kStateTouched);
  view_->touches(platform::TouchPhase::Ended, {first});
  EXPECT_EQ(made->state(), WidgetTable::kStateIdle);

  // Cells 40 high from the top (300): the last of three spans 168..208.
  Widget* last = cellAt(made, 2);
  last->setTouchEvent(false);
  tap(CGPoint{150, 190});
  EXPECT_EQ(made->focusWidget(), nullptr);
  last->setTouchEvent(true);
  tap(CGPoint{150, 190});
  EXPECT_EQ(made->focusWidget(), last);
  // The focused cell again: NO; another one: YES.
  EXPECT_FALSE(made->focusWidget(last));
  EXPECT_FALSE(made->focusWidget(nullptr));
  EXPECT_TRUE(made->focusWidget(cellAt(made, 0)));
  // A removed focused cell leaves no focus behind; the rest close up.
  made->removeCell(cellAt(made, 0));
  EXPECT_EQ(made->focusWidget(), nullptr);
  EXPECT_EQ(made->canvas()->contentSize().height, 92);
  // A cancelled touch leaves the table idle.
  send(platform::TouchPhase::Began, CGPoint{150, 150});
  send(platform::TouchPhase::Cancelled, CGPoint{150, 150});
  EXPECT_EQ(made->state(), WidgetTable::kStateIdle);
  // Leaving the scene clears the focus.
  made->focusWidget(cellAt(made, 0));
  scene_->removeAllChildrenWithCleanup(true);
  EXPECT_EQ(made->focusWidget(), nullptr);
}

TEST_F(WidgetTableTest, AWidgetSendsItsEventWithOrWithoutItsArgument) {
  start(Idiom::Pad);
  auto receiver = make<WidgetTableReceiver>();
  auto widget = cell(10, 10);
  widget->doEvent();  // nothing set: nothing happens
  widget->setTarget(receiver.get());
  widget->setCall(VX_SEL(WidgetTableReceiver::hit));
  widget->doEvent();
  EXPECT_EQ(receiver->calls, 1);
  EXPECT_EQ(receiver->last, nullptr);
  auto argument = make<platform::Object>();
  widget->setArg(argument);
  widget->doEvent();
  EXPECT_EQ(receiver->calls, 2);
  EXPECT_EQ(receiver->last, argument.get());
  widget->freeEvent();
  EXPECT_EQ(widget->arg(), nullptr);
  widget->doEvent();
  EXPECT_EQ(receiver->calls, 2);
  // A target that has gone is not called.
  {
    auto gone = make<WidgetTableReceiver>();
    widget->setTarget(gone.get());
    widget->setCall(VX_SEL(WidgetTableReceiver::hit));
  }
  widget->doEvent();
  EXPECT_EQ(widget->target(), nullptr);
}

// The table clips to its rectangle within any clip around it: cells of an
// inner table show only where both tables let them, and what the outer table
// draws after the inner one is clipped to the outer rectangle again.
TEST_F(WidgetTableTest, NestedTablesKeepTheOuterClip) {
  start(Idiom::Pad);
  auto outer = WidgetTable::node();
  outer->setContentSize(CGSize{40, 40});
  outer->setPosition(CGPoint{10, 10});  // 10..50
  outer->setDefaultContainer();
  auto inner = WidgetTable::node();
  inner->setContentSize(CGSize{40, 40});
  inner->setPosition(CGPoint{20, 20});  // 30..70 in the world
  inner->setDefaultContainer();
  inner->canvas()->addChild(VxLayerColor::layerWithColor(_vxColor4B{255, 0, 0, 255}, 200, 200));
  outer->canvas()->addChild(inner, 0);
  // A band at x 10..25 in the world, drawn after the inner table.
  auto after = VxLayerColor::layerWithColor(_vxColor4B{0, 0, 255, 255}, 15, 200);
  after->setPosition(CGPoint{0, -50});
  outer->canvas()->addChild(after, 1);
  scene_->addChild(outer);

  clearScreen(0, 0, 0, 1);
  scene_->visit();
  readScreen();
  EXPECT_EQ(at(40, 40), (vxtest::Rgba{255, 0, 0, 255}));  // both clips
  EXPECT_EQ(at(20, 20), (vxtest::Rgba{0, 0, 255, 255}));  // the outer one only
  for (auto [x, y] :
       {std::pair{60, 60}, std::pair{55, 35}, std::pair{35, 55}, std::pair{20, 60}, std::pair{20, 5}}) {
    EXPECT_EQ(at(x, y), (vxtest::Rgba{0, 0, 0, 255})) << x << "," << y;
  }
  EXPECT_FALSE(VxScissorStack::isClipping());
}

}  // namespace

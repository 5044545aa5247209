#include "ui/VxPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nodes/VxSprite.h"
#include "engine/render/VxScissorStack.h"
#include "engine/support/VxArray.h"
#include "tests/ui/PanelFixture.h"
#include "ui/VxSimpleButton.h"

namespace {

using gameui::ClipLayer;
using vxtest::ItemProbe;

// A panel at (40, 60) whose window is 200 x 100 at its own origin: it covers
// (40, 60) to (240, 160) in GL points.
class VxPanelTest : public vxtest::PanelFixture {
 protected:
  static constexpr CGPoint kAt{40, 60};

  VxPanel* addPanel(CGSize content, CGSize view = {200, 100}) {
    content_ = block(content.width, content.height);
    panel_ = VxPanel::panelWithContent(content_, view);
    EXPECT_TRUE(panel_);
    panel_->setPosition(kAt);
    scene_->addChild(panel_);
    return panel_.get();
  }
  float contentY() const { return content_->position().y; }

  Ref<VxLayerColor> content_;
  Ref<VxPanel> panel_;
};

TEST_F(VxPanelTest, TheRestingPlaceKeepsLongContentInRangeAndPlacesShortContent) {
  struct Case {
    const char* name;
    CGSize content;
    CGPoint at;
    int aligning;
    CGPoint base;
  };
  // The view is 200 x 100.
  const Case cases[] = {
      {"long content in range stays", {300, 400}, {-50, -100}, 0, {-50, -100}},
      {"past the left and the bottom edge", {300, 400}, {20, 30}, 0, {0, 0}},
      {"past the right and the top edge", {300, 400}, {-150, -350}, 0, {-100, -300}},
      {"as wide as the view", {200, 400}, {-10, -20}, 0, {0, -20}},
      {"short and narrow, centred", {100, 60}, {7, 9}, 0, {50, 20}},
      {"short and narrow, at the top", {100, 60}, {7, 9}, 1, {50, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto clip = ClipLayer::node();
    clip->setContentSize(CGSize{200, 100});
    clip->setAligning(c.aligning);
    EXPECT_EQ(clip->getBasePoint().x, 0);  // nothing to place yet
    clip->addContent(block(c.content.width, c.content.height));
    clip->getContent()->setPosition(c.at);
    const CGPoint base = clip->getBasePoint();
    EXPECT_FLOAT_EQ(base.x, c.base.x);
    EXPECT_FLOAT_EQ(base.y, c.base.y);
    // A drag moves long content anywhere, short content only to its place.
    clip->updateContentPosition(CGPoint{-500, 500});
    const CGPoint dragged = clip->getContentPosition();
    EXPECT_FLOAT_EQ(dragged.x, c.content.width <= 200 ? c.base.x : -500);
    EXPECT_FLOAT_EQ(dragged.y, c.content.height <= 100 ? c.base.y : 500);
  }
}

TEST_F(VxPanelTest, ContentDraggedPastItsEndFollowsTheFingerThenSpringsBack) {
  VxPanel* panel = addPanel({200, 400});
  panel->updateContentToTop();
  EXPECT_EQ(contentY(), -300);
  down({140, 100});
  moveAlong({140, 100}, {140, 40});  // past the top of the content: it follows
  EXPECT_EQ(contentY(), -350);
  advance(1.5);  // held over a second: no coast
  up({140, 40});
  advance(0.5);
  EXPECT_NE(contentY(), -300) << "the return takes a second";
  advance(0.6);
  EXPECT_NEAR(contentY(), -300, 0.01);
}

TEST_F(VxPanelTest, TheSwipeDirectionKeepsTheDragToOneAxis) {
  struct Case {
    std::int32_t dir;
    CGPoint at;
  };
  // From (0, -300), the finger goes 30 left and 40 up.
  for (const Case& c : {Case{0, {-30, -260}}, Case{1, {0, -260}}, Case{2, {-30, -300}}}) {
    SCOPED_TRACE(c.dir);
    VxPanel* panel = addPanel({400, 400});
    EXPECT_EQ(panel->swipeDir(), 0) << "set on entry";
    panel->setSwipeDir(c.dir);
    panel->updateContentToTop();
    down({140, 100});
    move({140, 100});
    move({110, 140});
    EXPECT_NEAR(content_->position().x, c.at.x, 0.01);
    EXPECT_EQ(contentY(), c.at.y);
    up({110, 140});
    panel_->removeFromParentAndCleanup(true);
  }
}

TEST_F(VxPanelTest, AFlickUnderASecondCoastsOnAndASlowerOneReturnsAtOnce) {
  struct Case {
    const char* name;
    double held;
    CGPoint from, anchor, to;
    float released;  // where the finger left the content
    float rest;      // where it comes to rest
  };
  // From the top (y -300), a drag 50 points up whose first move anchors it
  // 10 points in: the content is left at -260 and a coast takes it 50 more.
  const Case cases[] = {
      {"a quarter of a second", 0.25, {140, 100}, {140, 110}, {140, 150}, -260, -210},
      {"just under a second", 63.0 / 64, {140, 100}, {140, 110}, {140, 150}, -260, -210},
      {"a whole second", 1.0, {140, 100}, {140, 110}, {140, 150}, -260, -260},
      {"a second and a half", 1.5, {140, 100}, {140, 110}, {140, 150}, -260, -260},
      // 250 points more would take the content past its end: it returns.
      {"quick, but beyond the range", 0.25, {140, 65}, {140, 75}, {140, 315}, -60, -60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VxPanel* panel = addPanel({200, 400});
    panel->updateContentToTop();
    down(c.from);
    move(c.anchor);
    move(c.to);
    advance(c.held);
    up(c.to);
    EXPECT_EQ(contentY(), c.released);
    if (c.rest != c.released) {
      advance(1.0);
      EXPECT_GT(contentY(), (c.released + c.rest) / 2) << "eased in: most of the way after half the time";
    }
    advance(3.5);
    EXPECT_NEAR(contentY(), c.rest, 0.01);
    panel_->removeFromParentAndCleanup(true);
  }
}

TEST_F(VxPanelTest, ATapIsValidADragIsNotAndATouchDownOutsideIsRefused) {
  VxPanel* panel = addPanel({200, 400});
  down({100, 100});
  EXPECT_EQ(panel->state(), 0);
  up({100, 100});
  EXPECT_TRUE(panel->isTouchValid());

  down({100, 100});
  move({100, 101});
  EXPECT_EQ(panel->state(), 1);
  up({100, 101});
  EXPECT_FALSE(panel->isTouchValid());

  down({100, 100});
  up({100, 100});
  ASSERT_TRUE(panel->isTouchValid());
  // The rectangle's edges belong to it; one point beyond does not.
  down({240, 160});
  EXPECT_NE(panel->scrollTouch(), nullptr);
  up({240, 160});
  down({241, 100});
  EXPECT_EQ(panel->scrollTouch(), nullptr);
  EXPECT_FALSE(panel->isTouchValid());
  up({241, 100});
}

TEST_F(VxPanelTest, TheFirstMoveTakesTheTouchFromTheItemsUnlessStealingIsOff) {
  struct Case {
    bool steal;
    bool drag;
    std::vector<std::string> itemLog;
    int clicks;
  };
  const Case cases[] = {
      {true, false, {"began", "ended"}, 1},
      {true, true, {"began", "cancelled without event"}, 0},
      {false, true, {"began", "moved", "ended"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.steal ? "stealing" : "not stealing") + (c.drag ? ", drag" : ", tap"));
    VxPanel* panel = addPanel({200, 400});
    panel->updateContentToTop();
    // A button in the content under (100, 120), and an item of the
    // priority of a list that lets the touch on to it.
    int clicks = 0;
    auto button = VxSimpleButton::spriteWithSize(CGSize{40, 40}, [&clicks] { ++clicks; });
    button->setPosition(CGPoint{60, 360});  // (100, 120) in the window, with the content at -300
    content_->addChild(button);
    auto item = ItemProbe::make(CGRect{{80, 100}, {40, 40}}, -126, false);
    scene_->addChild(item);
    panel->setStealTouches(c.steal);

    down({100, 120});
    if (c.drag) move({100, 122});
    up({100, 122});
    EXPECT_EQ(item->log, c.itemLog);
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(button->normalSprite()->scale(), 1.0f) << "the released look";
    item->removeFromParentAndCleanup(true);
    panel_->removeFromParentAndCleanup(true);
  }
}

TEST_F(VxPanelTest, ASecondFingerIsRefusedAndTheFirstKeepsScrolling) {
  VxPanel* panel = addPanel({200, 400});
  panel->updateContentToTop();
  auto behind = ItemProbe::make(CGRect{{0, 0}, {480, 320}}, 0, false);
  scene_->addChild(behind);
  down({100, 100}, 1);
  VxTouch* first = panel->scrollTouch();
  ASSERT_NE(first, nullptr);
  down({200, 120}, 2);
  EXPECT_EQ(panel->scrollTouch(), first);
  move({200, 150}, 2);
  EXPECT_EQ(contentY(), -300) << "the second finger moves nothing";
  move({100, 110}, 1);
  move({100, 130}, 1);
  EXPECT_EQ(contentY(), -280);
  // The first finger's drag took it from the handler behind; the second
  // finger's touch stays there.
  EXPECT_EQ(behind->log, (std::vector<std::string>{"began", "began", "moved", "cancelled without event"}));
  up({200, 150}, 2);
  EXPECT_EQ(panel->scrollTouch(), first);
  up({100, 130}, 1);
  EXPECT_EQ(panel->scrollTouch(), nullptr);
}

TEST_F(VxPanelTest, ALockedPanelRefusesTouchesAndOneThatLeftTheSceneStartsAfresh) {
  VxPanel* panel = addPanel({200, 400});
  panel->setIsLock(true);
  down({100, 100});
  EXPECT_EQ(panel->scrollTouch(), nullptr);
  up({100, 100});
  panel->setIsLock(false);

  // Taken off the scene while a finger is down, the panel never hears the
  // end of that touch; back on the scene it takes the next one.
  down({100, 100});
  ASSERT_NE(panel->scrollTouch(), nullptr);
  Ref<VxPanel> keep(panel);
  panel->removeFromParentAndCleanup(false);
  up({100, 100});
  scene_->addChild(keep);
  down({100, 100});
  EXPECT_NE(panel->scrollTouch(), nullptr);
  up({100, 100});
}

TEST_F(VxPanelTest, ScrollBarsAreSizedToTheShareInViewAndFollowTheContent) {
  VxPanel* panel = addPanel({300, 800}, {200, 200});
  panel->showScrollBar(VxPanel::kScrollBarImage);
  panel->showHorzScrollBar(VxPanel::kScrollBarImage);
  auto* bar = dynamic_cast<VxSprite*>(panel->scrollbar());
  auto* horz = dynamic_cast<VxSprite*>(panel->scrollHorzbar());
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(horz, nullptr);
  // 200 / 800 of the 200-point side; the horizontal one 200 / 300 of it.
  EXPECT_EQ(bar->contentSize().height, 50);
  EXPECT_EQ(bar->position().x, 200);
  EXPECT_EQ(bar->position().y, 0);
  EXPECT_EQ(bar->anchorPoint().x, 0.5f);
  EXPECT_EQ(horz->contentSize().height, 133);
  EXPECT_EQ(horz->rotation(), 90);
  advance(2.1);
  EXPECT_EQ(bar->opacity(), 0) << "shown, then faded away";
  EXPECT_EQ(horz->opacity(), 0);

  panel->updateContentToTop();
  EXPECT_EQ(bar->position().y, 150);
  EXPECT_EQ(contentY(), -600);
  down({140, 100});
  advance(0.25);
  EXPECT_EQ(bar->opacity(), 255) << "the vertical bar fades in under the finger";
  EXPECT_EQ(horz->opacity(), 0) << "one bar only";
  move({140, 110});
  move({140, 250});
  EXPECT_EQ(contentY(), -460);
  EXPECT_NEAR(bar->position().y, 200.0f / 750 * 460, 0.001);
  EXPECT_EQ(bar->position().x, 200);
  move({140, 120});
  EXPECT_EQ(bar->position().y, 150) << "kept inside the panel";
  up({140, 120});
  advance(1.25);
  EXPECT_EQ(horz->opacity(), 0);
  EXPECT_EQ(bar->opacity(), 255) << "the fade-out went to the horizontal bar";

  // A new bar replaces the old one.
  panel->showScrollBar(VxPanel::kScrollBarImage);
  EXPECT_NE(panel->scrollbar(), bar);
  int bars = 0;
  for (std::uint32_t i = 0; i < panel->children()->count(); ++i) {
    bars += dynamic_cast<VxSprite*>(panel->children()->objectAtIndex(i)) != nullptr;
  }
  EXPECT_EQ(bars, 2);
}

TEST_F(VxPanelTest, NestedClipsDrawInsideBothAndLeaveTheOuterClipInForce) {
  // The outer window is (40, 60) to (240, 160). Its content holds an inner
  // panel whose window, (190, 110) to (290, 210), reaches past it, and after
  // it a red column whose layer reaches from y -40 to 260.
  auto inside = VxNode::node();
  inside->setContentSize(CGSize{200, 100});
  auto inner = VxPanel::panelWithContent(block(100, 100, {0, 255, 0, 255}), CGSize{100, 100});
  inner->setPosition(CGPoint{150, 50});
  inside->addChild(inner, 0);
  auto red = block(100, 300, {255, 0, 0, 255});
  red->setPosition(CGPoint{0, -100});
  inside->addChild(red, 1);
  auto outer = VxPanel::panelWithContent(inside, CGSize{200, 100});
  outer->setPosition(kAt);
  scene_->addChild(outer);

  clearScreen(0, 0, 0, 1);
  scene_->visit();
  EXPECT_EQ(VxScissorStack::depth(), 0u);
  readScreen();
  auto isRed = [](vxtest::Rgba p) { return p.r > 200 && p.g < 50; };
  auto isGreen = [](vxtest::Rgba p) { return p.g > 200 && p.r < 50; };
  auto isBlack = [](vxtest::Rgba p) { return p.r < 10 && p.g < 10 && p.b < 10; };
  EXPECT_TRUE(isGreen(at(215, 135))) << at(215, 135);
  EXPECT_TRUE(isBlack(at(265, 135))) << "the inner window beyond the outer one " << at(265, 135);
  EXPECT_TRUE(isBlack(at(215, 185))) << at(215, 185);
  EXPECT_TRUE(isRed(at(90, 100))) << at(90, 100);
  EXPECT_TRUE(isBlack(at(90, 200))) << "drawn after the inner clip: still clipped " << at(90, 200);
  EXPECT_TRUE(isBlack(at(90, 40))) << at(90, 40);
}

TEST_F(VxPanelTest, ANodeQueueStacksChildrenOnWholePointsWithAGapAfterEach) {
  struct Case {
    const char* name;
    bool vertical;
    bool ascending;
    std::vector<CGSize> sizes;
    std::vector<float> at;  // y (vertical) or x of each child, in the original order
    CGSize size;
  };
  const Case cases[] = {
      {"column", true, false, {{50, 10}, {60, 20}, {70, 30}}, {0, 15, 40}, {70, 75}},
      {"column, ascending", true, true, {{50, 10}, {60, 20}, {70, 30}}, {60, 35, 0}, {50, 75}},
      {"row", false, false, {{10, 50}, {20, 60}, {30, 70}}, {0, 15, 40}, {75, 70}},
      {"fractions cut", true, false, {{50, 10.6f}, {50, 20.6f}}, {0, 15}, {50, 40}},
      {"no children", true, false, {}, {}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto node = VxNode::node();
    node->setContentSize(CGSize{9, 9});
    std::vector<Ref<VxNode>> children;
    for (CGSize size : c.sizes) {
      children.push_back(VxNode::node());
      children.back()->setContentSize(size);
      node->addChild(children.back());
    }
    VxPanel::makeNodeQueue(node.get(), c.vertical, c.ascending, 5);
    for (std::size_t i = 0; i < children.size(); ++i) {
      const CGPoint p = children[i]->position();
      EXPECT_EQ(c.vertical ? p.y : p.x, c.at[i]) << i;
      EXPECT_EQ(c.vertical ? p.x : p.y, 0) << i;
    }
    EXPECT_EQ(node->contentSize().width, c.size.width);
    EXPECT_EQ(node->contentSize().height, c.size.height);
  }
}

}  // namespace

#include "ui/Panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/VxDirector.h"
#include "engine/input/VxLayer.h"
#include "engine/input/VxLayerColor.h"
#include "engine/render/VxScissorStack.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/ContentLayer.h"
#include "ui/WidgetTable.h"

namespace {

using gameui::ContentLayer;
using gameui::Panel;
using platform::TouchPhase;

// The owner's layer that taps are passed on to.
class TapLayer : public VxLayer {
 public:
  bool vxTouchBegan(VxTouch*, VxEvent*) override {
    log.push_back("began");
    return true;
  }
  void vxTouchEnded(VxTouch*, VxEvent*) override { log.push_back("ended"); }
  std::vector<std::string> log;
};

class PanelTest : public vxtest::OverlayFixture {
 protected:
  // A 100 x 100 panel at (200, 200) on a pad, scrolling a red layer of the
  // given height.
  Panel* panel(float layerHeight, VxNode* parent = nullptr) {
    if (!scene_) start(Idiom::Pad);
    auto made = Panel::node();
    made->setContentSize(CGSize{100, 100});
    made->setPosition(CGPoint{200, 200});
    made->setLayer(VxLayerColor::layerWithColor(_vxColor4B{255, 0, 0, 255}, 100, layerHeight));
    (parent ? parent : scene_.get())->addChild(made);
    return made.get();
  }
  float layerY(Panel* made) const { return made->layer()->position().y; }
  void touch(TouchPhase phase, CGPoint gl, CGPoint from) {
    platform::Touch record;
    record.id = 1;
    record.phase = phase;
    record.location = {gl.x, height_ - gl.y};
    record.previousLocation = {from.x, height_ - from.y};
    view_->touches(phase, {record});
  }
  // Up by `travel` GL points in steps of 10, then lifted `lastStep` further.
  void drag(float travel, float lastStep) {
    CGPoint at{250, 220};
    touch(TouchPhase::Began, at, at);
    const float step = travel > 0 ? 10 : -10;
    for (float moved = 0; std::fabs(moved) < std::fabs(travel); moved += step) {
      const CGPoint next{at.x, at.y + step};
      touch(TouchPhase::Moved, next, at);
      at = next;
    }
    touch(TouchPhase::Ended, CGPoint{at.x, at.y + lastStep}, at);
  }
};

TEST_F(PanelTest, EnteringClipsTheLayerPutsItsTopAtTheTopAndShowsTheBar) {
  Panel* made = panel(400);
  ASSERT_NE(made->contentLayer(), nullptr);
  EXPECT_EQ(made->contentLayer()->viewRect(), (CGRect{{201, 201}, {99, 99}}));
  EXPECT_EQ(made->layer()->parent(), made->contentLayer());
  EXPECT_EQ(made->viewRect(), (CGRect{{0, 0}, {100, 100}}));
  EXPECT_EQ(layerY(made), -300);
  EXPECT_EQ(made->pageCount(), 4);
  EXPECT_EQ(made->pageDistance(), 100);
  EXPECT_TRUE(made->isScrollPage());
  EXPECT_EQ(made->touchType(), 3);
  ASSERT_NE(made->scrollSprite(), nullptr);
  EXPECT_TRUE(made->scrollSprite()->visible());
  EXPECT_EQ(made->scrollSprite()->zOrder(), Panel::kBarZ);
  EXPECT_EQ(made->scrollOrginPoint(), (CGPoint{100, 100}));
  EXPECT_FLOAT_EQ(made->scrollContentHeight(), 19);  // (100 - 12 - 12) * 100 / 400
  EXPECT_FLOAT_EQ(made->scrollRange(), 57);
  EXPECT_EQ(made->scrollSprite()->position(), (CGPoint{100, 100}));
  EXPECT_EQ(made->scrollSprite()->contentSize(), (CGSize{16, 43}));

  // A layer no higher than the panel: no bar, and it stays between its top
  // at the panel's top and its bottom at the panel's bottom.
  Panel* low = panel(80);
  EXPECT_FALSE(low->scrollSprite()->visible());
  EXPECT_EQ(layerY(low), 20);
  drag(30, 0);
  EXPECT_EQ(layerY(low), 20);
  drag(-30, 0);
  advance(0.6);
  EXPECT_EQ(layerY(low), 0);
  // Entering again keeps the one clip and the layer in it.
  Ref<Panel> held(low);
  const auto children = low->children()->count();
  scene_->removeChild(held, false);
  scene_->addChild(held);
  EXPECT_EQ(low->children()->count(), children);
  EXPECT_EQ(low->layer()->parent(), low->contentLayer());
}

TEST_F(PanelTest, ReleasesSnapToPagesFastOnesTurningThePage) {
  struct Case {
    const char* what;
    float travel, lastStep;  // GL points up
    float pageY;
    double seconds;  // of the move to the page
  };
  const Case cases[] = {
      {"slow: back to the nearest page, within half a page", 30, 1, -300, 0.25},
      {"fast up: the page below the top one", 30, 50, -200, 0.5},
      {"slow past half a page: the next page", 70, 1, -200, 0.25},
      {"fast down: the page above", 70, -50, -300, 0.5},
  };
  for (const Case& c : cases) {
    Panel* made = panel(400);
    drag(c.travel, c.lastStep);
    EXPECT_EQ(layerY(made), -300 + c.travel) << c.what;
    // The move's first step comes one frame after the release.
    advance(c.seconds - kStep);
    EXPECT_GT(std::fabs(layerY(made) - c.pageY), 1) << c.what;
    advance(2 * kStep);
    EXPECT_NEAR(layerY(made), c.pageY, 1e-3) << c.what;
    EXPECT_NEAR(made->scrollSprite()->position().y, made->convertFromLayerPoint(CGPoint{0, c.pageY}).y, 1e-3);
    scene_->removeAllChildrenWithCleanup(true);
  }
  // The layer never passes its ends, and the last page is not passed either.
  Panel* made = panel(250);  // pages 0 and 1
  drag(-40, 0);
  EXPECT_EQ(layerY(made), -150);
  drag(400, 1);
  EXPECT_EQ(layerY(made), 0);
  advance(0.6);
  EXPECT_EQ(layerY(made), 0);
  drag(-140, -1);  // y -140: nearest page 1
  advance(0.6);
  EXPECT_NEAR(layerY(made), -100, 1e-3);
  drag(-50, -1);  // y -150: nearest would be page 2, past the layer's end
  advance(0.6);
  EXPECT_NEAR(layerY(made), -100, 1e-3);
  EXPECT_EQ(made->currentPage(), 1);
}

TEST_F(PanelTest, WithoutPagesTheLayerGlidesAFifthOfTheLastStep) {
  Panel* made = panel(400);
  made->setIsScrollPage(false);
  drag(30, 10);
  advance(0.25);
  EXPECT_NEAR(layerY(made), -268, 1e-3);
  drag(400, 40);
  advance(0.25);
  EXPECT_NEAR(layerY(made), 0, 1e-3);
}

TEST_F(PanelTest, TapsArePassedOnByTouchTypeAndTouchesOutsideAreNotTaken) {
  start(Idiom::Pad);
  auto probe = vxtest::addTouchCounter(scene_.get());
  ASSERT_NE(probe, nullptr);
  struct Case {
    std::int32_t type;
    std::vector<std::string> tap, drag;
  };
  const Case cases[] = {
      {0, {"ended"}, {}},  // 0 means 3
      {1, {"began"}, {"began"}},
      {2, {"began", "ended"}, {"began"}},
      {3, {"ended"}, {}},
  };
  for (const Case& c : cases) {
    auto owner = make<TapLayer>();
    auto made = Panel::node();
    made->setContentSize(CGSize{100, 100});
    made->setPosition(CGPoint{200, 200});
    made->setLayer(VxLayerColor::layerWithColor(_vxColor4B{255, 0, 0, 255}, 100, 400));
    made->setTouchType(c.type);
    made->setTouchLayer(owner.get());
    scene_->addChild(made);
    tap(CGPoint{250, 250});
    EXPECT_EQ(owner->log, c.tap) << c.type;
    owner->log.clear();
    drag(30, 0);
    EXPECT_EQ(owner->log, c.drag) << c.type;
    scene_->removeChild(made, true);
  }
  EXPECT_EQ(probe->touches, 0);
  Panel* made = panel(400);
  for (CGPoint outside : {CGPoint{300, 250}, CGPoint{250, 300}, CGPoint{199, 250}}) {
    const int before = probe->touches;
    tap(outside);
    EXPECT_EQ(probe->touches, before + 1) << outside.x << "," << outside.y;
  }
  // The touch layer is not held.
  {
    auto gone = make<TapLayer>();
    made->setTouchLayer(gone.get());
  }
  EXPECT_EQ(made->touchLayer(), nullptr);
  tap(CGPoint{250, 250});
}

// The panel's clip lies inside any clip around it, and the outer clip is in
// force again after it.
TEST_F(PanelTest, TheClipKeepsTheOuterClip) {
  start(Idiom::Pad);
  auto outer = gameui::WidgetTable::node();
  outer->setContentSize(CGSize{100, 100});
  outer->setPosition(CGPoint{150, 150});  // 150..250
  outer->setDefaultContainer();
  scene_->addChild(outer);
  Panel* made = panel(400, outer->canvas());
  made->setPosition(CGPoint{50, 50});
  scene_->removeChild(outer, false);
  scene_->addChild(outer);  // the clip is taken on entering: 201..300 in the world
  auto after = VxLayerColor::layerWithColor(_vxColor4B{0, 0, 255, 255}, 30, 300);
  after->setPosition(CGPoint{0, -100});  // x 150..180, drawn after the panel
  outer->canvas()->addChild(after, 1);
  EXPECT_EQ(made->contentLayer()->viewRect(), (CGRect{{201, 201}, {99, 99}}));

  clearScreen(0, 0, 0, 1);
  scene_->visit();
  readScreen();
  const vxtest::Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255}, black{0, 0, 0, 255};
  EXPECT_EQ(at(220, 220), red);
  EXPECT_EQ(at(249, 249), red);
  EXPECT_EQ(at(170, 200), blue);
  EXPECT_EQ(at(260, 220), black);  // the panel's, outside the outer clip
  EXPECT_EQ(at(220, 260), black);
  EXPECT_EQ(at(200, 220), black);  // the outer's, outside the panel
  EXPECT_EQ(at(170, 270), black);  // the band, outside the outer clip
  EXPECT_FALSE(VxScissorStack::isClipping());
}

}  // namespace

namespace {

// On a retina display the clip still covers the panel's points: the clip
// rectangle is in points, turned into pixels with the content scale.
TEST_F(PanelTest, TheClipCoversThePanelOnARetinaDisplay) {
  start(Idiom::Phone);
  HeadlessDirector::attachView(480, 320, 2, Idiom::Phone);
  Panel* made = panel(400);
  made->setPosition(CGPoint{100, 100});
  Ref<Panel> held(made);
  scene_->removeChild(held, false);
  scene_->addChild(held);  // 101..200 in points
  clearScreen(0, 0, 0, 1);
  scene_->visit();
  readScreen();
  const vxtest::Rgba red{255, 0, 0, 255}, black{0, 0, 0, 255};
  EXPECT_EQ(at(2 * 110, 2 * 110), red);
  EXPECT_EQ(at(2 * 190, 2 * 190), red);
  EXPECT_EQ(at(2 * 195, 2 * 120), red);
  EXPECT_EQ(at(2 * 205, 2 * 150), black);
  EXPECT_EQ(at(2 * 150, 2 * 205), black);
  EXPECT_EQ(at(2 * 99, 2 * 150), black);
}

}  // namespace

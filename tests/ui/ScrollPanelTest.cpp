#include "ui/ScrollPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/VxDirector.h"
#include "engine/input/VxLayer.h"
#include "engine/input/VxLayerColor.h"
#include "engine/render/VxScissorStack.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/WidgetTable.h"

namespace {

using gameui::ScrollPanel;
using platform::TouchPhase;

class Delegate : public platform::Object, public gameui::ScrollPanelDelegate {
 public:
  bool vxSPTouchBegan(VxTouch*, VxEvent*) override {
    log.push_back("began");
    return claims;
  }
  void vxSPTouchEnded(VxTouch*, VxEvent*) override { log.push_back("tap"); }
  void scrollDoneCallback(ScrollPanel*) override { log.push_back("done"); }
  bool claims = true;
  std::vector<std::string> log;
};

Ref<VxLayerColor> content(float w, float h) {
  return VxLayerColor::layerWithColor(_vxColor4B{255, 0, 0, 255}, w, h);
}

class ScrollPanelTest : public vxtest::OverlayFixture {
 protected:
  // A 100 x 100 panel with its lower-left corner at (200, 200) on a pad.
  ScrollPanel* panel(std::int32_t direction, CGSize contentSize, bool paging = true,
                     std::int32_t type = ScrollPanel::kDragType) {
    if (!scene_) start(Idiom::Pad);
    delegate_ = make<Delegate>();
    auto made = ScrollPanel::create(delegate_.get(), direction, CGSize{100, 100},
                                    ScrollPanel::kDefaultPriority, paging, type);
    made->setPosition(CGPoint{200, 200});
    scene_->addChild(made);
    made->setContentLayer(content(contentSize.width, contentSize.height));
    return made.get();
  }
  // One touch event at a GL point, coming from another one.
  void touch(TouchPhase phase, CGPoint gl, CGPoint from) {
    platform::Touch record;
    record.id = 1;
    record.phase = phase;
    record.location = {gl.x, height_ - gl.y};
    record.previousLocation = {from.x, height_ - from.y};
    view_->touches(phase, {record});
  }
  // A finger through the points, lifted `lastStep` points further along the
  // last step's direction.
  void drag(const std::vector<CGPoint>& points, CGPoint lastStep) {
    touch(TouchPhase::Began, points[0], points[0]);
    for (std::size_t i = 1; i < points.size(); ++i) touch(TouchPhase::Moved, points[i], points[i - 1]);
    const CGPoint last = points.back();
    touch(TouchPhase::Ended, CGPoint{last.x + lastStep.x, last.y + lastStep.y}, last);
  }

  Ref<Delegate> delegate_;
};

TEST_F(ScrollPanelTest, AVerticalPanelCountsPagesShowsTheTopAndSetsItsBarUp) {
  ScrollPanel* made = panel(ScrollPanel::kVertical, CGSize{100, 400});
  EXPECT_EQ(made->pageCount(), 4);
  EXPECT_EQ(made->contentLayer()->position(), (CGPoint{0, -300}));  // page 0: the top
  // The bar's end pieces are 16 x 12 on a pad: the touch rectangle takes half
  // a piece more than the panel.
  EXPECT_EQ(made->scrollRect(), (CGRect{{0, 0}, {108, 100}}));
  EXPECT_EQ(made->cutRect(), (CGRect{{200, 200}, {108, 100}}));
  EXPECT_EQ(made->scrollOrginPoint(), (CGPoint{100, 100}));
  EXPECT_FLOAT_EQ(made->scrollContentHeight(), 19);  // 76 * 100 / 400
  EXPECT_FLOAT_EQ(made->scrollRange(), 57);
  ASSERT_NE(made->vScrollSprite(), nullptr);
  EXPECT_TRUE(made->vScrollSprite()->visible());
  EXPECT_EQ(made->vScrollSprite()->zOrder(), ScrollPanel::kBarZ);
  EXPECT_EQ(made->vScrollSprite()->contentSize(), (CGSize{16, 43}));
  EXPECT_EQ(made->vScrollSprite()->position(), (CGPoint{100, 100}));
  // At the bottom page the bar is at the bottom of its travel.
  made->showWithPageIndex(3);
  EXPECT_EQ(made->contentLayer()->position(), (CGPoint{0, 0}));
  EXPECT_EQ(made->currentPageIndex(), 3);
  EXPECT_EQ(made->vScrollSprite()->position(), (CGPoint{100, 43}));
  made->showWithPageIndex(4);  // no such page
  EXPECT_EQ(made->currentPageIndex(), 3);

  // Content no taller than the panel shows no bar.
  ScrollPanel* small = panel(ScrollPanel::kVertical, CGSize{100, 100});
  EXPECT_EQ(small->pageCount(), 1);
  EXPECT_FALSE(small->vScrollSprite()->visible());
  EXPECT_EQ(small->vScrollSprite()->position(), (CGPoint{100, 100}));
}

TEST_F(ScrollPanelTest, ReleasesTurnAPageOnAFlickAndGoToTheNearestOtherwise) {
  struct Case {
    const char* what;
    float travel;    // GL points up (negative: down), in steps of 10
    float lastStep;  // GL points up
    float pageY;
  };
  const Case cases[] = {
      {"a short flick up turns one page", 30, 10, -200},
      {"a slow release goes back", 30, 1, -300},
      {"a slow release past half a page goes on", 70, 1, -200},
      {"a flick from past half a page turns one more", 70, 10, -100},
      {"a flick down on the first page stays", -30, -10, -300},
      {"a flick down from the second page", -130, -1.5f, -300},
  };
  for (const Case& c : cases) {
    ScrollPanel* made = panel(ScrollPanel::kVertical, CGSize{100, 400});
    if (c.travel < -100) made->showWithPageIndex(1);
    const float start = made->contentLayer()->position().y;
    std::vector<CGPoint> points{{250, 250}};
    const float step = c.travel > 0 ? 10 : -10;
    for (float moved = 0; std::fabs(moved) < std::fabs(c.travel); moved += step) {
      points.push_back(CGPoint{250, points.back().y + step});
    }
    drag(points, CGPoint{0, c.lastStep});
    advance(0.5);
    EXPECT_NEAR(made->contentLayer()->position().y, c.pageY, 1e-3) << c.what << " from " << start;
    EXPECT_NEAR(made->vScrollSprite()->position().y, made->convertFromLayerPoint(CGPoint{0, c.pageY}).y, 1e-3)
        << c.what;
    EXPECT_EQ(delegate_->log, (std::vector<std::string>{"began"})) << c.what;
    scene_->removeAllChildrenWithCleanup(true);
  }
}

TEST_F(ScrollPanelTest, TheDelegateDecidesOnTouchesAndHearsOfTaps) {
  ScrollPanel* made = panel(ScrollPanel::kVertical, CGSize{100, 400});
  auto probe = vxtest::addTouchCounter(scene_.get());
  ASSERT_NE(probe, nullptr);

  tap(CGPoint{250, 250});
  EXPECT_EQ(delegate_->log, (std::vector<std::string>{"began", "tap"}));
  EXPECT_EQ(probe->touches, 0);
  // A drag is no tap.
  delegate_->log.clear();
  drag({{250, 250}, {250, 260}}, CGPoint{0, 0});
  EXPECT_EQ(delegate_->log, (std::vector<std::string>{"began"}));
  // Refused by the delegate: the touch goes on to the handlers after.
  delegate_->claims = false;
  tap(CGPoint{250, 250});
  EXPECT_EQ(probe->touches, 1);
  delegate_->claims = true;
  // The touch rectangle: left and bottom edges in, right and top edges out.
  struct Case {
    CGPoint at;
    bool taken;
  };
  const Case cases[] = {
      {{200, 200}, true}, {{307, 250}, true}, {{308, 250}, false}, {{250, 300}, false}, {{199, 250}, false}};
  for (const Case& c : cases) {
    const int before = probe->touches;
    tap(c.at);
    EXPECT_EQ(probe->touches, before + (c.taken ? 0 : 1)) << c.at.x << "," << c.at.y;
  }
  // The delegate is not held.
  platform::WeakRef<Delegate> weak = delegate_;
  delegate_ = nullptr;
  EXPECT_TRUE(weak.expired());
  tap(CGPoint{250, 250});
  EXPECT_EQ(made->delegate(), nullptr);
}

TEST_F(ScrollPanelTest, PanelsOfAnotherTypeAndPanelsWithoutPagingMoveAsTheySay) {
  ScrollPanel* still = panel(ScrollPanel::kVertical, CGSize{100, 400}, true, 1);
  drag({{250, 250}, {250, 280}}, CGPoint{0, 10});
  advance(0.5);
  EXPECT_EQ(still->contentLayer()->position(), (CGPoint{0, -300}));
  EXPECT_TRUE(delegate_->log.empty());  // only type 2 asks the delegate
  scene_->removeAllChildrenWithCleanup(true);

  ScrollPanel* free = panel(ScrollPanel::kVertical, CGSize{100, 250}, false);
  EXPECT_EQ(free->contentLayer()->position(), (CGPoint{0, -150}));  // the top shows
  drag({{250, 250}, {250, 260}, {250, 270}}, CGPoint{0, 10});
  advance(0.5);
  // Glides one more finger step, within [-150, 0].
  EXPECT_NEAR(free->contentLayer()->position().y, -120, 1e-3);
  drag({{250, 250}, {250, 400}}, CGPoint{0, 50});
  advance(0.5);
  EXPECT_NEAR(free->contentLayer()->position().y, 0, 1e-3);
}

TEST_F(ScrollPanelTest, AHorizontalPanelPagesSidewaysAndClipsToItsRectangle) {
  ScrollPanel* made = panel(ScrollPanel::kHorizontal, CGSize{300, 100});
  EXPECT_EQ(made->pageCount(), 3);
  EXPECT_EQ(made->vScrollSprite(), nullptr);
  ASSERT_NE(made->hScrollSprite(), nullptr);
  EXPECT_EQ(made->scrollRect(), (CGRect{{0, 0}, {100, 100}}));
  EXPECT_EQ(made->cutRect(), (CGRect{{200, 200}, {100, 100}}));
  EXPECT_EQ(made->contentLayer()->position(), (CGPoint{0, 0}));
  drag({{280, 250}, {270, 250}, {260, 250}}, CGPoint{-10, 0});
  advance(0.5);
  EXPECT_NEAR(made->contentLayer()->position().x, -100, 1e-3);
  drag({{220, 250}, {221, 250}}, CGPoint{1, 0});  // slow: the nearest page
  advance(0.5);
  EXPECT_NEAR(made->contentLayer()->position().x, -100, 1e-3);
  drag({{220, 250}, {260, 250}, {290, 250}}, CGPoint{10, 0});
  advance(0.5);
  EXPECT_NEAR(made->contentLayer()->position().x, 0, 1e-3);
}

TEST_F(ScrollPanelTest, LeavingTheSceneTakesTheContentAndTheBarOff) {
  ScrollPanel* made = panel(ScrollPanel::kVertical, CGSize{100, 400});
  platform::WeakRef<VxNode> layer = made->contentLayer();
  Ref<ScrollPanel> held(made);
  scene_->removeChild(held, true);
  EXPECT_EQ(made->contentLayer(), nullptr);
  EXPECT_EQ(made->vScrollSprite(), nullptr);
  EXPECT_TRUE(layer.expired());
  // Back on the scene with new content: the bar is built again.
  scene_->addChild(held);
  made->setContentLayer(content(100, 200));
  ASSERT_NE(made->vScrollSprite(), nullptr);
  EXPECT_EQ(made->vScrollSprite()->parent(), made);
  EXPECT_EQ(made->pageCount(), 2);
}

// The panel clips to its rectangle (bar strip included) inside any clip
// around it, and the clip around it is in force again after it.
TEST_F(ScrollPanelTest, TheClipKeepsTheOuterClip) {
  start(Idiom::Pad);
  auto outer = gameui::WidgetTable::node();
  outer->setContentSize(CGSize{100, 100});
  outer->setPosition(CGPoint{150, 150});  // 150..250
  outer->setDefaultContainer();
  scene_->addChild(outer);
  delegate_ = make<Delegate>();
  auto made = ScrollPanel::create(delegate_.get(), ScrollPanel::kVertical, CGSize{100, 100});
  made->setPosition(CGPoint{50, 50});  // 200..308 x 200..300 in the world
  outer->canvas()->addChild(made, 0);
  made->setContentLayer(content(100, 400));
  auto after = VxLayerColor::layerWithColor(_vxColor4B{0, 0, 255, 255}, 30, 300);
  after->setPosition(CGPoint{0, -100});  // x 150..180, drawn after the panel
  outer->canvas()->addChild(after, 1);

  clearScreen(0, 0, 0, 1);
  scene_->visit();
  readScreen();
  const vxtest::Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255}, black{0, 0, 0, 255};
  EXPECT_EQ(at(220, 220), red);
  EXPECT_EQ(at(245, 245), red);
  EXPECT_EQ(at(170, 200), blue);
  EXPECT_EQ(at(260, 220), black);  // the panel's, outside the outer clip
  EXPECT_EQ(at(220, 260), black);
  EXPECT_EQ(at(190, 220), black);  // the outer's, outside the panel
  EXPECT_EQ(at(170, 270), black);  // the band, outside the outer clip
  EXPECT_FALSE(VxScissorStack::isClipping());
}

}  // namespace

namespace {

// On a retina display the clip still covers the panel's points.
TEST_F(ScrollPanelTest, TheClipCoversThePanelOnARetinaDisplay) {
  start(Idiom::Phone);
  HeadlessDirector::attachView(480, 320, 2, Idiom::Phone);
  delegate_ = make<Delegate>();
  auto made = ScrollPanel::create(delegate_.get(), ScrollPanel::kHorizontal, CGSize{100, 100});
  made->setPosition(CGPoint{100, 100});
  scene_->addChild(made);
  made->setContentLayer(content(300, 100));
  EXPECT_EQ(made->cutRect(), (CGRect{{100, 100}, {100, 100}}));
  clearScreen(0, 0, 0, 1);
  scene_->visit();
  readScreen();
  const vxtest::Rgba red{255, 0, 0, 255}, black{0, 0, 0, 255};
  EXPECT_EQ(at(2 * 105, 2 * 105), red);
  EXPECT_EQ(at(2 * 195, 2 * 195), red);
  EXPECT_EQ(at(2 * 205, 2 * 150), black);
  EXPECT_EQ(at(2 * 150, 2 * 205), black);
}

}  // namespace

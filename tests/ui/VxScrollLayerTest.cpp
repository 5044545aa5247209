/*
 * Slides a pager of window-sized pages with a simulated finger and compares its x with -480 times
 * the page number. The delegate's log tells which slides and page changes were reported, and the
 * log of an item under the finger shows it losing its touch once a slide starts. settleOn gives a
 * test its starting page with both logs empty. The later tests call the page-editing methods
 * directly and read the dots back from drawn pixels.
 */
#include "ui/VxScrollLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/PanelFixture.h"

namespace {

using vxtest::ItemProbe;

class Watcher : public platform::Object, public VxScrollLayerDelegate {
 public:
  void scrollLayerScrollingStarted(VxScrollLayer*) override { log.push_back("started"); }
  void scrollLayer(VxScrollLayer*, std::int32_t page) override {
    log.push_back("page " + std::to_string(page));
  }
  std::vector<std::string> log;
};

// Three window-sized pages on the phone (480 wide), a delegate, and a button
// under the finger at (300, 160).
class VxScrollLayerTest : public vxtest::PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    if (HasFatalFailure()) return;
    watcher_ = make<Watcher>();
    item_ = ItemProbe::make(CGRect{{280, 140}, {40, 40}}, -2);
    scene_->addChild(item_);
  }

  VxScrollLayer* addPager(std::int32_t widthOffset = 0) {
    VxScrollLayer::Pages pages;
    for (int i = 0; i < 3; ++i) pages.push_back(VxLayer::node());
    pager_ = VxScrollLayer::nodeWithLayers(pages, widthOffset);
    EXPECT_TRUE(pager_);
    scene_->addChild(pager_);
    return pager_.get();
  }
  // Settled on the page, with nothing told yet.
  void settleOn(std::int32_t page) {
    // The move made here would be reported too, so the delegate is detached until the 0.4 s for it
    // have passed.
    pager_->setDelegate(nullptr);
    pager_->moveToPage(page);
    advance(0.4);
    pager_->setDelegate(watcher_.get());
    watcher_->log.clear();
    item_->log.clear();
  }
  float x() const { return pager_->position().x; }

  Ref<Watcher> watcher_;
  Ref<ItemProbe> item_;
  Ref<VxScrollLayer> pager_;
};

TEST_F(VxScrollLayerTest, ASlideSettlesOnTheNextPageOnlyPastTheChangeLength) {
  struct Case {
    const char* name;
    std::int32_t from;
    float drag;
    float whileDragged;
    std::int32_t page;
    std::vector<std::string> told;
    std::vector<std::string> item;
  };
  const std::vector<std::string> tapped = {"began", "moved", "moved", "ended"};
  const std::vector<std::string> taken = {"began", "moved", "moved", "cancelled without event"};
  // In the sliding cases the pager trails the finger by 30 points: a drag of -60 from page 1 gives
  // -480 - 30 = -510. The drags of 120 and 150 stand on either side of the length that turns a
  // page.
  const Case cases[] = {
      {"20 points: no slide", 0, -20, 0, 0, {}, tapped},
      {"60 points from page 1: springs back", 1, -60, -510, 1, {"started"}, taken},
      {"120 points from page 0: springs back", 0, -120, -90, 0, {"started"}, taken},
      {"150 points left from page 0: page 1", 0, -150, -120, 1, {"started", "page 1"}, taken},
      {"150 points right from page 1: page 0", 1, 150, -360, 0, {"started", "page 0"}, taken},
      {"150 points right from page 0: stays", 0, 150, 120, 0, {"started"}, taken},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    addPager();
    settleOn(c.from);
    down({300, 160});
    moveAlong({300, 160}, {300 + c.drag, 160});
    EXPECT_NEAR(x(), c.whileDragged, 0.01);
    EXPECT_EQ(pager_->state(), c.told.empty() ? 0 : 1);
    up({300 + c.drag, 160});
    EXPECT_EQ(pager_->currentScreen(), c.page) << "current at once";
    advance(0.4);
    EXPECT_NEAR(x(), -480.0f * static_cast<float>(c.page), 0.01);
    EXPECT_EQ(watcher_->log, c.told);
    EXPECT_EQ(item_->log, c.item);
    pager_->removeFromParentAndCleanup(true);
  }
}

TEST_F(VxScrollLayerTest, TheOverscrollPastTheEndsIsScaledByTheMargin) {
  struct Case {
    std::int32_t page;
    float slide;  // after the first move, 35 points out, starts the slide
    float margin;
    float x;
  };
  // Past an end the slide is multiplied by margin / 480: 100 * 240 / 480 = 50 on page 0, and -960
  // - 50 = -1010 on page 2. Page 1 has neighbours on both sides, so with the same margin of 240 it
  // moves the full 100, to -380.
  const Case cases[] = {
      {0, 100, 480, 100},    {0, 100, 240, 50},   {2, -100, 480, -1060},
      {2, -100, 240, -1010}, {1, 100, 240, -380},  // between pages the finger is followed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "page " << c.page << ", slide " << c.slide << ", margin " << c.margin);
    addPager();
    EXPECT_EQ(pager_->marginOffset(), 480) << "the window's width";
    settleOn(c.page);
    pager_->setMarginOffset(c.margin);
    const float out = c.slide > 0 ? 35 : -35;
    down({240, 160});
    // The slide is measured from this move, so its 35 points do not count in the expected x.
    move({240 + out, 160});
    move({240 + out + c.slide, 160});
    EXPECT_NEAR(x(), c.x, 0.01);
    up({240 + out + c.slide, 160});
    pager_->removeFromParentAndCleanup(true);
  }
}

TEST_F(VxScrollLayerTest, ACancelledTouchSnapsBackAtOnce) {
  addPager();
  settleOn(1);
  down({300, 160});
  moveAlong({300, 160}, {210, 160});
  EXPECT_NEAR(x(), -540, 0.01);
  // The cancel puts x back without an animation, and no page is told, not even after the wait
  // below.
  cancel({210, 160});
  EXPECT_EQ(x(), -480);
  EXPECT_EQ(pager_->scrollTouch(), nullptr);
  advance(0.5);
  EXPECT_EQ(watcher_->log, (std::vector<std::string>{"started"}));
}

TEST_F(VxScrollLayerTest, PagesAreAStepApartAndAPositionRoundsToTheNearest) {
  // A width offset of 40 makes the step 480 - 40 = 440 while each page stays 480 wide, so
  // neighbours overlap by 40.
  VxScrollLayer* pager = addPager(40);
  ASSERT_EQ(pager->totalScreens(), 3);
  EXPECT_EQ(pager->pages()[2]->position().x, 880) << "440 apart";
  EXPECT_EQ(pager->pages()[1]->contentSize().width, 480);
  EXPECT_EQ(pager->positionForPageWithNumber(2).x, -880);
  struct Case {
    float x;
    std::int32_t page;
  };
  // Half a step is 220: exactly half stays on the lower page and one point more goes to the next.
  // Results are kept within 0 to 2, and -1e30 checks this for a value far too large for a 32-bit
  // page number.
  for (const Case& c : {Case{100, 0}, Case{0, 0}, Case{-219, 0}, Case{-220, 0}, Case{-221, 1}, Case{-660, 1},
                        Case{-661, 2}, Case{-1000, 2}, Case{-1e30f, 2}}) {
    EXPECT_EQ(pager->pageNumberForPosition(CGPoint{c.x, 0}), c.page) << c.x;
  }
  EXPECT_EQ(pager->pagesIndicatorPosition().x, 240);
  EXPECT_EQ(pager->pagesIndicatorPosition().y, 40);
}

TEST_F(VxScrollLayerTest, PagesComeAndGoAndOutOfRangeNumbersAreIgnored) {
  VxScrollLayer* pager = addPager();
  settleOn(1);
  pager->moveToPage(3);
  pager->selectPage(-1);
  pager->removePageWithNumber(3);
  EXPECT_EQ(pager->currentScreen(), 1);
  EXPECT_EQ(pager->totalScreens(), 3);

  auto first = VxLayer::node();
  pager->addPage(first, -5);  // kept at the front
  EXPECT_EQ(pager->pages()[0], first);
  EXPECT_EQ(first->parent(), pager);
  // Inserting in front moves the former first page to 480, and as the pager stays at -480, that
  // page is now the one in view.
  EXPECT_EQ(pager->pages()[1]->position().x, 480);
  advance(0.4);
  EXPECT_EQ(x(), -480) << "still the second page";

  pager->selectPage(3);
  EXPECT_EQ(x(), -1440);
  EXPECT_TRUE(watcher_->log.empty()) << "a selected page is not told";
  // The page in view was the last, so the pager falls back to number 2. Unlike selectPage, this
  // change is slid to and told.
  pager->removePage(pager->pages()[3]);
  EXPECT_EQ(pager->currentScreen(), 2);
  advance(0.4);
  EXPECT_EQ(x(), -960);
  EXPECT_EQ(watcher_->log, (std::vector<std::string>{"page 2"}));
  while (pager->totalScreens() > 0) pager->removePageWithNumber(0);
  EXPECT_EQ(pager->currentScreen(), 0);
  EXPECT_EQ(pager->children() ? pager->children()->count() : 0u, 0u);
}

TEST_F(VxScrollLayerTest, TheDotsStayInPlaceAndMarkTheCurrentPage) {
  VxScrollLayer* pager = addPager();
  auto shoot = [&] {
    clearScreen(0, 0, 0, 1);
    scene_->visit();
    readScreen();
  };
  // Three dots 18 points apart round (240, 40).
  shoot();
  EXPECT_EQ(at(222, 40).r, 255);
  EXPECT_EQ(at(240, 40).r, 150);
  EXPECT_EQ(at(258, 40).r, 150);
  EXPECT_EQ(at(249, 40).r, 0) << "between dots";
  pager->selectPage(2);
  shoot();
  EXPECT_EQ(at(222, 40).r, 150) << "the dots did not move with the pages";
  EXPECT_EQ(at(258, 40).r, 255);
  pager->setVisible(false);
  shoot();
  EXPECT_EQ(at(258, 40).r, 0) << "a hidden pager shows no dots";
}

TEST_F(VxScrollLayerTest, APagerThatLeftTheSceneWithAFingerDownTakesTheNextTouch) {
  VxScrollLayer* pager = addPager();
  down({300, 160});
  ASSERT_NE(pager->scrollTouch(), nullptr);
  // Off the scene the pager misses the release below, and the touch it was holding must not stop
  // it from taking the next one.
  pager->removeFromParentAndCleanup(false);
  up({300, 160});
  scene_->addChild(pager_);
  down({300, 160});
  EXPECT_NE(pager->scrollTouch(), nullptr);
  up({300, 160});
}

}  // namespace

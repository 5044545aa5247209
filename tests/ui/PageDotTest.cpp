/*
 * Checks the pager row and the console built on the same idea by laying them out in a live scene
 * and reading back child positions, sizes and pixels. Rows hang at (240, 160), so child x values
 * are offsets from the row's centre while pixel probes use window coordinates. Children are found
 * by tag, which is how a leftover dot or a doubled marker shows up. Several tests reuse one node
 * across steps, so each step also depends on the state the previous one left.
 */
#include "ui/PageDot.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/nodes/VxSprite.h"
#include "engine/support/VxArray.h"
#include "tests/ui/PanelFixture.h"
#include "ui/PageConsole.h"

namespace {

using gameui::PageConsole;
using gameui::PageDot;

class PageDotTest : public vxtest::PanelFixture {
 protected:
  static int countTagged(VxNode* node, int tag) {
    int count = 0;
    // A node may have no child array at all, so it is tested before the count is read.
    for (std::uint32_t i = 0; node->children() && i < node->children()->count(); ++i) {
      count += dynamic_cast<VxNode*>(node->children()->objectAtIndex(i))->tag() == tag;
    }
    return count;
  }
  // The tag must exist: the lookup's result is used directly.
  static float xOf(VxNode* node, int tag) { return node->getChildByTag(tag)->position().x; }

  Ref<PageDot> dotsOnScene() {
    auto dots = PageDot::node();
    dots->setPosition(CGPoint{240, 160});
    scene_->addChild(dots);
    return dots;
  }
};

TEST_F(PageDotTest, DotsAreTwiceTheirWidthApartAndCentredOnTheOrigin) {
  // Dots 10 points wide, as in the game's larger sheets.
  writeSolid(PageDot::kDotImage, 10, 10, {150, 150, 150, 255});
  struct Case {
    std::uint32_t count;
    std::vector<float> at;
    float marker;
  };
  // Dot i of n sits at (2i - (n - 1)) * 10, so four dots start at -30; with none the marker's
  // place comes out at 10. The order makes one row grow, shrink to nothing and grow again.
  const Case cases[] = {
      {3, {-20, 0, 20}, -20},          {4, {-30, -10, 10, 30}, -30}, {1, {0}, 0}, {0, {}, 10},
      {5, {-40, -20, 0, 20, 40}, -40},
  };
  auto dots = dotsOnScene();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    dots->setDotCount(c.count);
    EXPECT_EQ(dots->dotCount(), c.count);
    for (std::uint32_t i = 0; i < c.at.size(); ++i) {
      EXPECT_EQ(xOf(dots.get(), PageDot::kFirstDotTag + static_cast<int>(i)), c.at[i]) << i;
    }
    EXPECT_EQ(countTagged(dots.get(), PageDot::kFirstDotTag + static_cast<int>(c.count)), 0)
        << "none left over";
    EXPECT_EQ(xOf(dots.get(), PageDot::kMarkerTag), c.marker);
  }
  dots->setDotCount(3);
  dots->setIndex(2);
  EXPECT_EQ(xOf(dots.get(), PageDot::kMarkerTag), 20);
  dots->setIndex(3);
  EXPECT_EQ(xOf(dots.get(), PageDot::kMarkerTag), 20) << "no such dot: the marker stays";
}

TEST_F(PageDotTest, ARowThatEntersAgainKeepsOneBackgroundAndOneMarker) {
  auto dots = dotsOnScene();
  dots->setDotCount(3);
  dots->setSize(200, 13);
  dots->setIndex(1);
  // The local Ref keeps the row alive while it is detached, and removal without cleanup is
  // followed by a fresh entry, three entries in all.
  for (int entry = 0; entry < 2; ++entry) {
    dots->removeFromParentAndCleanup(false);
    scene_->addChild(dots);
  }
  EXPECT_EQ(countTagged(dots.get(), PageDot::kBackTag), 1);
  EXPECT_EQ(countTagged(dots.get(), PageDot::kMarkerTag), 1);
  EXPECT_EQ(dots->contentSize().width, 200) << "the stretched background stays";
  EXPECT_EQ(xOf(dots.get(), PageDot::kMarkerTag), 0) << "on the second of three dots";
}

TEST_F(PageDotTest, TheBackgroundIsStretchedAndCentredOnTheOrigin) {
  struct Case {
    const char* name;
    bool scaled;
    float a, b;
    float left, right;  // the bar's ends in the window
  };
  // The bar image is 80 x 13; the row sits at x 240.
  const Case cases[] = {
      {"to 200 x 13", false, 200, 13, 140, 340},
      {"to 40 x 13", false, 40, 13, 220, 260},
      {"by 2 x 1", true, 2, 1, 160, 320},
  };
  auto isBar = [](vxtest::Rgba p) { return p.r == 30 && p.g == 30 && p.b == 90; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto dots = dotsOnScene();
    if (c.scaled) {
      dots->setSizeWithScale(c.a, c.b);
    } else {
      dots->setSize(c.a, c.b);
    }
    EXPECT_EQ(dots->contentSize().width, c.right - c.left);
    // Wipes the previous case's pixels, which the probes could otherwise read.
    clearScreen(0, 0, 0, 1);
    scene_->visit();
    readScreen();
    // Probed above the marker, on the bar's upper half.
    const int y = 163;
    EXPECT_TRUE(isBar(at(static_cast<int>(c.left) + 1, y))) << at(static_cast<int>(c.left) + 1, y);
    EXPECT_FALSE(isBar(at(static_cast<int>(c.left) - 2, y))) << at(static_cast<int>(c.left) - 2, y);
    EXPECT_TRUE(isBar(at(static_cast<int>(c.right) - 2, y))) << at(static_cast<int>(c.right) - 2, y);
    EXPECT_FALSE(isBar(at(static_cast<int>(c.right) + 1, y))) << at(static_cast<int>(c.right) + 1, y);
    EXPECT_FALSE(isBar(at(240, 168))) << "13 high, centred: nothing at 8 above";
    // The 200-point bar covers 140 to 340, so left in place it would colour x 218, where the
    // 40-point case expects nothing.
    dots->removeFromParentAndCleanup(true);
  }
}

TEST_F(PageDotTest, ThePageConsoleShowsTheCurrentPageWithTheLargerDot) {
  auto holder = VxNode::node();
  holder->setContentSize(CGSize{300, 40});
  scene_->addChild(holder);
  auto console = PageConsole::pageConsoleWithCount(3);
  holder->addChild(console);
  EXPECT_EQ(console->contentSize().width, 60);
  EXPECT_EQ(console->position().x, 150);
  // The console tags its dots with the page number itself, from 0.
  auto widthOf = [&](int page) {
    return dynamic_cast<VxSprite*>(console->getChildByTag(page))->contentSize().width;
  };
  EXPECT_EQ(widthOf(0), 14);
  EXPECT_EQ(widthOf(1), 10);
  EXPECT_EQ(console->getChildByTag(2)->position().x, 60);
  console->changPage(2);
  EXPECT_EQ(widthOf(0), 10);
  EXPECT_EQ(widthOf(2), 14);
  // Unlike changPage, this leaves the dots as they are; the new page shows once the console enters
  // again and rebuilds them.
  console->setCurrenPage(1);
  EXPECT_EQ(widthOf(1), 10) << "stored only";
  console->removeFromParentAndCleanup(false);
  holder->addChild(console);
  EXPECT_EQ(console->children()->count(), 3u) << "built afresh";
  EXPECT_EQ(widthOf(1), 14);
}

}  // namespace

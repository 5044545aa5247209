/*
 * Drives a paged panel with simulated touches and elapsed time, and reads the outcome from the
 * strip's position and the row of dots. A drag moves the strip at once; after the release a timed
 * snap brings it to a page, and only then does the marker move. The page arithmetic is tested
 * apart from touches, on a bare clip layer whose content is placed by hand. strip_ and panel_
 * refer to the latest panel, so a test that adds several takes the old one off the scene first.
 */
#include "ui/VxPanelPage.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/support/VxArray.h"
#include "tests/ui/PanelFixture.h"
#include "ui/PageDot.h"

namespace {

using gameui::ClipPageLayer;
using gameui::PageDot;

// Pages 100 wide: a strip of three (300 x 60) in a window of 100 x 60, the
// panel at (100, 100).
class VxPanelPageTest : public vxtest::PanelFixture {
 protected:
  VxPanelPage* addPanel(CGSize content = {300, 60}) {
    strip_ = block(content.width, content.height);
    panel_ = VxPanelPage::panelWithContent(strip_, CGSize{100, 60});
    EXPECT_TRUE(panel_);
    panel_->setPosition(CGPoint{100, 100});
    scene_->addChild(panel_);
    return panel_.get();
  }
  PageDot* dots() const { return dynamic_cast<PageDot*>(panel_->getChildByTag(VxPanelPage::kDotsTag)); }
  // The dot the marker sits on, or -1.
  int markedPage() const {
    // Marker and dot are matched by exact x, so the marker must be placed at a dot's own
    // coordinate. A missing row, a missing marker and a marker between dots all give -1.
    PageDot* row = dots();
    VxNode* marker = row ? row->getChildByTag(PageDot::kMarkerTag) : nullptr;
    if (!marker) return -1;
    for (std::uint32_t i = 0; i < row->dotCount(); ++i) {
      VxNode* dot = row->getChildByTag(PageDot::kFirstDotTag + static_cast<int>(i));
      if (dot && dot->position().x == marker->position().x) return static_cast<int>(i);
    }
    return -1;
  }
  static int countTagged(VxNode* node, int tag) {
    int count = 0;
    for (std::uint32_t i = 0; node->children() && i < node->children()->count(); ++i) {
      count += dynamic_cast<VxNode*>(node->children()->objectAtIndex(i))->tag() == tag;
    }
    return count;
  }

  Ref<VxLayerColor> strip_;
  Ref<VxPanelPage> panel_;
};

TEST_F(VxPanelPageTest, ADragOfMoreThanAThirdOfAPageTurnsItAndTheDotsFollow) {
  struct Case {
    const char* name;
    float from;  // the strip's x before the drag
    float drag;  // the finger's sideways travel after its first move
    float to;
    int page;
  };
  const Case cases[] = {
      {"30 right from page 1: back", -100, 30, -100, 1},
      {"50 right from page 1: page 0", -100, 50, 0, 0},
      {"50 left from page 1: page 2", -100, -50, -200, 2},
      {"left from the last page: back", -200, -50, -200, 2},
      {"a third of a page left: back", -100, -33, -100, 1},
      {"34 left: page 2", -100, -34, -200, 2},
      {"a third of a page right: back", -100, 33, -100, 1},
      {"34 right: page 0", -100, 34, 0, 0},
      {"past the first page: page 0", 0, 60, 0, 0},
      {"a tap keeps the page", -100, 0, -100, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    addPanel();
    // Placing the strip by hand does not move the marker, so it still sits on page 0 when the drag
    // starts, whatever page the strip shows.
    strip_->setPosition(CGPoint{c.from, 0});
    down({150, 130});
    if (c.drag != 0) {
      move({150, 130});  // the first move anchors the drag
      move({150 + c.drag, 131});
      EXPECT_NEAR(strip_->position().x, c.from + c.drag, 0.01) << "sideways only, without limits";
      EXPECT_EQ(strip_->position().y, 0);
    }
    up({150 + c.drag, 131});
    // 0.25 s falls inside the snap, and 0.25 + 0.35 = 0.6 s is past its end.
    advance(0.25);
    EXPECT_EQ(markedPage(), 0) << "the dots change when the snap ends";
    advance(0.35);
    EXPECT_NEAR(strip_->position().x, c.to, 0.01);
    EXPECT_EQ(markedPage(), c.page);
    panel_->removeFromParentAndCleanup(true);
  }
}

TEST_F(VxPanelPageTest, PagesAreCountedInWholePagesOfTheViewsWidth) {
  auto layer = ClipPageLayer::node();
  layer->setContentSize(CGSize{100, 60});
  EXPECT_EQ(layer->getPageCount(true), -1) << "no content";
  EXPECT_EQ(layer->getCurrentPageCount(true), 0);
  layer->addContent(block(250, 60));
  // 250 / 100 gives 2 whole pages and the half page left over is dropped; by height, 60 / 60 gives
  // 1.
  EXPECT_EQ(layer->getPageCount(true), 2);
  EXPECT_EQ(layer->getPageCount(false), 1);
  struct Case {
    float x;
    int page;
  };
  // The part of a page is cut off, not rounded: -99 is still page 0 and -150 still page 1. Content
  // pulled right, at 30, counts as page 0.
  for (const Case& c : {Case{0, 0}, Case{30, 0}, Case{-99, 0}, Case{-100, 1}, Case{-150, 1}, Case{-200, 2}}) {
    layer->getContent()->setPosition(CGPoint{c.x, 0});
    EXPECT_EQ(layer->getCurrentPageCount(true), c.page) << c.x;
    EXPECT_EQ(layer->getCurrentPageCount(false), 0) << c.x;
  }
  // The width is the divisor, so zero needs an answer of its own: 0, unlike the -1 for a layer
  // without content.
  layer->setContentSize(CGSize{0, 60});
  EXPECT_EQ(layer->getPageCount(true), 0) << "a view of no width";
  EXPECT_EQ(layer->getCurrentPageCount(true), 0);
}

TEST_F(VxPanelPageTest, OneDotRowWhateverTheEntriesAndNoneForNoPages) {
  for (Idiom idiom : {Idiom::Phone, Idiom::Pad}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    start(idiom);
    VxPanelPage* panel = addPanel();
    for (int entry = 0; entry < 2; ++entry) {
      // panel_ keeps the panel alive while it is off the scene. Without cleanup its children stay,
      // so entering again must not add a second row.
      panel->removeFromParentAndCleanup(false);
      scene_->addChild(panel_);
    }
    EXPECT_EQ(countTagged(panel, VxPanelPage::kDotsTag), 1);
    PageDot* row = dots();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(countTagged(row, PageDot::kBackTag), 1);
    EXPECT_EQ(countTagged(row, PageDot::kMarkerTag), 1);
    EXPECT_EQ(row->dotCount(), 3u);
    EXPECT_EQ(row->contentSize().width, 100);
    EXPECT_EQ(row->contentSize().height, idiom == Idiom::Pad ? 26 : 13);
    EXPECT_EQ(row->position().x, 50);
    EXPECT_EQ(row->position().y, idiom == Idiom::Pad ? 20 : 10);
    EXPECT_EQ(markedPage(), 0);
    panel->removeFromParentAndCleanup(true);
  }
  // A panel without content has no pages, and no dots.
  auto empty = VxPanelPage::panelWithContent(nullptr, CGSize{100, 60});
  scene_->addChild(empty);
  auto* row = dynamic_cast<PageDot*>(empty->getChildByTag(VxPanelPage::kDotsTag));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->dotCount(), 0u);
}

TEST_F(VxPanelPageTest, NarrowContentStaysCentredAndACancelLeavesTheStripWhereItWas) {
  addPanel({60, 40});
  down({150, 130});
  move({150, 130});
  // The finger goes 30 left and 20 up, yet the strip stays at (100 - 60) / 2 = 20 and (60 - 40) /
  // 2 = 10.
  move({120, 150});
  EXPECT_EQ(strip_->position().x, 20);
  EXPECT_EQ(strip_->position().y, 10);
  up({120, 150});

  panel_->removeFromParentAndCleanup(true);
  addPanel();
  strip_->setPosition(CGPoint{-100, 0});
  down({150, 130});
  move({150, 130});
  move({110, 130});
  // A cancel starts no snap: -100 - 40 = -140 still holds a second later, though a release after
  // 40 points would have turned the page.
  cancel({110, 130});
  advance(1.0);
  EXPECT_NEAR(strip_->position().x, -140, 0.01);
  EXPECT_EQ(panel_->scrollTouch(), nullptr);
}

}  // namespace

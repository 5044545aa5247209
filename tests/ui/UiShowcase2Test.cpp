// The toolkit's scrolling and list widgets drawn with the application's own
// images on a phone and a pad: a scrolling panel of rich-text rows with its
// scroll bar, held in the middle of a drag; a grid of icons in a list layer
// with one cell selected by a tap; and a paged panel turned to its second
// page, with its dots. Each picture is kept under
// <build>/test-output/ui-showcase-2/<device>/ for a person to look at, and
// probed here pixel by pixel.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/nodes/VxSprite.h"
#include "platform/image/PngCodec.h"
#include "tests/support/BuildPaths.h"
#include "tests/ui/PanelFixture.h"
#include "ui/PageDot.h"
#include "ui/StringSprite.h"
#include "ui/VxLayerList.h"
#include "ui/VxPanel.h"
#include "ui/VxPanelPage.h"

namespace {

using gameui::PageDot;
using gameui::StringSprite;

using Idiom = platform::DeviceProfile::Idiom;

bool isGold(vxtest::Rgba p) { return p.r > 190 && p.g > 150 && p.g < 235 && p.b < 140; }
bool isGreen(vxtest::Rgba p) { return p.g > 150 && p.r < 110 && p.b < 110; }
bool isBackdrop(vxtest::Rgba p) { return p.r == 26 && p.g == 31 && p.b == 26; }

// A cell of the grid: a dark square, an icon, and a gold frame shown while
// the cell is selected.
class IconCell : public VxListItem {
 public:
  static Ref<IconCell> make(int kind, float side) {
    auto cell = makeNode<IconCell>();
    cell->setContentSize(CGSize{side, side});
    cell->square_ = VxLayerColor::layerWithColor(_vxColor4B{48, 32, 20, 255}, side, side);
    cell->addChild(cell->square_);
    cell->frame_ = VxLayerColor::layerWithColor(_vxColor4B{226, 188, 104, 255}, side, side);
    cell->frame_->setVisible(false);
    cell->addChild(cell->frame_, -1);
    auto inner = VxLayerColor::layerWithColor(_vxColor4B{48, 32, 20, 255}, side - 6, side - 6);
    inner->setPosition(CGPoint{3, 3});
    cell->frame_->addChild(inner);
    if (auto icon = VxSprite::spriteWithFile("images/ui/object-icon/" + std::to_string(kind) + ".png")) {
      icon->setScale(1.5f);
      icon->setPosition(CGPoint{side / 2, side / 2});
      cell->addChild(icon, 1);
    }
    return cell;
  }
  void setIsSelect(bool selected) override {
    VxListItem::setIsSelect(selected);
    frame_->setVisible(selected);
    // The frame shows round the cell: the cell's own square steps aside.
    square_->setVisible(!selected);
  }

 private:
  Ref<VxLayerColor> square_;
  Ref<VxLayerColor> frame_;
};

class UiShowcase2Test : public vxtest::PanelFixture, public ::testing::WithParamInterface<Idiom> {
 protected:
  UiShowcase2Test() { bundleResources_ = true; }

  void SetUp() override {
    PanelFixture::SetUp();
    if (HasFatalFailure()) return;
    start(GetParam());
  }

  bool pad() const { return GetParam() == Idiom::Pad; }
  float k() const { return pad() ? 2.0f : 1.0f; }
  std::string device() const { return pad() ? "pad" : "phone"; }

  void shoot(const std::string& name) {
    clearScreen(0.1f, 0.12f, 0.1f, 1);
    scene_->visit();
    readScreen();
    const int w = static_cast<int>(width_) * scale_;
    const int h = static_cast<int>(height_) * scale_;
    const auto folder = vxtest::testOutputDir() / "ui-showcase-2" / device();
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(
        platform::writePng(folder / (name + ".png"), pixels_.data(), w, h, static_cast<std::size_t>(w) * 4))
        << name;
  }

  // How many pixels of the window rectangle pass the test.
  template <class Test>
  int countIn(CGRect rect, Test test) const {
    int count = 0;
    const int x0 = std::max(0, static_cast<int>(rect.origin.x));
    const int y0 = std::max(0, static_cast<int>(rect.origin.y));
    const int x1 = std::min(static_cast<int>(width_), static_cast<int>(rect.origin.x + rect.size.width));
    const int y1 = std::min(static_cast<int>(height_), static_cast<int>(rect.origin.y + rect.size.height));
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) count += test(atPoint(x, y)) ? 1 : 0;
    }
    return count;
  }
  // A backdrop behind a widget: a dark wooden plate `margin` wider on each
  // side.
  void plate(CGPoint origin, CGSize size, float margin) {
    auto back = VxLayerColor::layerWithColor(_vxColor4B{70, 44, 24, 255}, size.width + 2 * margin,
                                             size.height + 2 * margin);
    back->setPosition(CGPoint{origin.x - margin, origin.y - margin});
    scene_->addChild(back, -1);
  }
};

TEST_P(UiShowcase2Test, AScrollingPanelOfRichTextRowsHeldInADrag) {
  const CGSize view{300 * k(), 180 * k()};
  const CGPoint origin{std::round((width_ - view.width) / 2), std::round((height_ - view.height) / 2)};
  auto rows = VxNode::node();
  for (int i = 1; i <= 24; ++i) {
    auto row = StringSprite::create("第" + std::to_string(i) + "名#ffd700|  玩家" + std::to_string(100 + i) +
                                        "#ffffff|  战力 " + std::to_string(90000 - 1234 * i) + "#00ff00",
                                    std::nullopt, "ffffff", CGSize{560, 0}, 28, 40, true);
    ASSERT_NE(row, nullptr);
    row->setAnchorPoint(CGPoint{0, 0});
    rows->addChild(row);
  }
  VxPanel::makeNodeQueue(rows.get(), true, true, static_cast<std::int32_t>(6 * k()));
  auto panel = VxPanel::panelWithContent(rows, view);
  panel->setPosition(origin);
  plate(origin, view, 8 * k());
  scene_->addChild(panel);
  panel->updateContentToTopAndSetAligning(1);
  panel->showScrollBar(VxPanel::kScrollBarImage);
  ASSERT_NE(panel->scrollbar(), nullptr);

  // The finger drags the list up by half the view and stays down.
  const CGPoint from{origin.x + view.width / 2, origin.y + view.height / 4};
  const CGPoint to{from.x, from.y + view.height / 2};
  down(from);
  moveAlong(from, to, 10 * k());
  advance(0.25);
  // The first move anchors the drag: the content follows the rest of it.
  EXPECT_EQ(panel->getContent()->position().y,
            view.height - rows->contentSize().height + view.height / 2 - 10 * k());
  shoot("panel-drag");

  const CGRect inside{origin, view};
  EXPECT_GT(countIn(inside, isGold), 100) << "the ranks";
  EXPECT_GT(countIn(inside, isGreen), 100) << "the powers";
  // Rows lie above and below the window too: none of them is drawn there.
  const CGRect above{{origin.x, origin.y + view.height + 1}, {view.width - 8 * k(), 60 * k()}};
  const CGRect below{{origin.x, origin.y - 60 * k() - 1}, {view.width - 8 * k(), 60 * k()}};
  EXPECT_EQ(countIn(above, isGold) + countIn(above, isGreen), 0) << "clipped above";
  EXPECT_EQ(countIn(below, isGold) + countIn(below, isGreen), 0) << "clipped below";
  // The bar, faded in under the finger, on the right edge where the content
  // is.
  VxNode* bar = panel->scrollbar();
  const float barBottom = origin.y + bar->position().y;
  const CGRect barColumn{{origin.x + view.width - 3 * k(), barBottom + 4 * k()},
                         {6 * k(), bar->contentSize().height - 8 * k()}};
  EXPECT_GT(countIn(barColumn, isGold), 10) << "the scroll bar";
  EXPECT_GT(bar->position().y, 0);
  EXPECT_LT(bar->position().y + bar->contentSize().height, view.height);
  up(to);
}

TEST_P(UiShowcase2Test, AGridOfIconsWithATappedCellSelected) {
  const float side = 44 * k();
  auto grid = VxLayerList::meshlist(2, 4, CGPoint{6 * k(), 6 * k()}, 8 * k(), 8 * k());
  grid->setIsDownward(true);
  for (int i = 0; i < 7; ++i) grid->addChild(IconCell::make(i % 5 + 2, side));  // the icons without a hole
  const CGSize size = grid->contentSize();
  const CGPoint origin{std::round((width_ - size.width) / 2), std::round((height_ - size.height) / 2)};
  grid->setPosition(origin);
  plate(origin, size, 8 * k());
  scene_->addChild(grid);
  auto* fifth = dynamic_cast<VxListItem*>(grid->children()->objectAtIndex(5));
  const CGPoint tapAt = grid->convertToWorldSpace(fifth->position());
  down(tapAt);
  up(tapAt);
  ASSERT_TRUE(fifth->isSelect());
  shoot("list-grid");

  for (std::uint32_t i = 0; i < 7; ++i) {
    auto* cell = dynamic_cast<VxListItem*>(grid->children()->objectAtIndex(i));
    const CGPoint centre = grid->convertToWorldSpace(cell->position());
    // The icon covers the middle of its cell.
    const auto middle = atPoint(centre.x, centre.y);
    EXPECT_FALSE(middle.r == 48 && middle.g == 32 && middle.b == 20) << "icon " << i << " " << middle;
    const auto edge = atPoint(centre.x - side / 2 + 1, centre.y);
    EXPECT_EQ(isGold(edge), i == 5) << "frame of " << i << " " << edge;
  }
  // Rows go down from the top: the fifth cell starts the second row.
  EXPECT_LT(fifth->position().y, dynamic_cast<VxNode*>(grid->children()->objectAtIndex(0))->position().y);
}

TEST_P(UiShowcase2Test, APagedPanelTurnedToItsSecondPageWithItsDots) {
  const CGSize view{300 * k(), 160 * k()};
  const CGPoint origin{std::round((width_ - view.width) / 2), std::round((height_ - view.height) / 2)};
  const _vxColor4B colours[] = {{150, 40, 30, 255}, {30, 120, 50, 255}, {30, 60, 150, 255}};
  auto strip = VxNode::node();
  strip->setContentSize(CGSize{3 * view.width, view.height});
  for (int i = 0; i < 3; ++i) {
    auto page = VxLayerColor::layerWithColor(colours[i], view.width, view.height);
    page->setPosition(CGPoint{static_cast<float>(i) * view.width, 0});
    auto title = StringSprite::create("第" + std::to_string(i + 1) + "页#ffffff", std::nullopt, "ffffff",
                                      CGSize{400, 0}, 40, 56, true);
    title->setPosition(CGPoint{view.width / 2, view.height * 0.6f});
    page->addChild(title);
    strip->addChild(page);
  }
  auto panel = VxPanelPage::panelWithContent(strip, view);
  panel->setPosition(origin);
  plate(origin, view, 8 * k());
  scene_->addChild(panel);

  const CGPoint from{origin.x + view.width * 0.75f, origin.y + view.height / 2};
  down(from);
  moveAlong(from, CGPoint{from.x - view.width / 2, from.y}, 10 * k());
  up(CGPoint{from.x - view.width / 2, from.y});
  advance(0.6);
  EXPECT_NEAR(strip->position().x, -view.width, 0.01);
  shoot("paged-panel");

  const auto middle =
      atPoint(origin.x + view.width / 4, origin.y + view.height / 4);
  EXPECT_EQ(middle.g, 120) << "the second page " << middle;
  EXPECT_TRUE(
      isBackdrop(atPoint(origin.x - 20 * k(), origin.y + view.height / 4)))
      << "the first page is clipped away";
  // The marker sits on the second of three dots.
  auto* dots = dynamic_cast<PageDot*>(panel->getChildByTag(VxPanelPage::kDotsTag));
  ASSERT_NE(dots, nullptr);
  ASSERT_EQ(dots->dotCount(), 3u);
  auto dotAt = [&](int i) {
    return dots->convertToWorldSpace(dots->getChildByTag(PageDot::kFirstDotTag + i)->position());
  };
  auto isMarker = [](vxtest::Rgba p) { return p.r > 200 && p.g > 150 && p.b < 140; };
  auto around = [&](int i) {
    const CGPoint dot = dotAt(i);
    return CGRect{{dot.x - 3 * k(), dot.y - 3 * k()}, {6 * k(), 6 * k()}};
  };
  EXPECT_GT(countIn(around(1), isMarker), 5) << "the gold marker";
  for (int i : {0, 2}) {
    EXPECT_EQ(countIn(around(i), isMarker), 0) << i;
    const CGPoint dot = dotAt(i);
    EXPECT_GT(atPoint(dot.x, dot.y).r, 150) << "a pale dot " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, UiShowcase2Test, ::testing::Values(Idiom::Phone, Idiom::Pad),
                         [](const auto& device) { return device.param == Idiom::Pad ? "Pad" : "Phone"; });

}  // namespace

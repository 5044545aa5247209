// Where toasts rest when something else is on screen: an alert's box (its
// question and buttons) and a window's texts stay readable, the toasts'
// bands do not cover each other, and a toast with nothing in its way rests
// at its slot's height. A window that opens or fills in under toasts already
// shown moves them aside, and a toast's way up crosses no text of a window.
// On the pad and both retina phones, with the application's own images.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/WorldBox.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/AlertManager.h"
#include "ui/ClipLayer.h"
#include "ui/FateIconViewerContent.h"
#include "ui/GameAlert.h"
#include "ui/ItemIconViewerContent.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/WindowComponent.h"

namespace {

using gameui::AlertManager;
using gameui::ShowItem;
using gameui::StringSprite;

// What a node draws, on the screen: its own pictures, colours and texts.
CGRect drawnBox(VxNode* node) {
  return vxtest::unitedWorldBox(node, [](VxNode* n) {
    auto* colour = dynamic_cast<VxLayerColor*>(n);
    auto* picture = dynamic_cast<VxSprite*>(n);
    return (colour && colour->displayedOpacity() > 0) || (picture && picture->texture());
  });
}

// Overlap by more than a sliver (a point either way).
bool covers(const CGRect& a, const CGRect& b) {
  const float w =
      std::min(a.origin.x + a.size.width, b.origin.x + b.size.width) - std::max(a.origin.x, b.origin.x);
  const float h =
      std::min(a.origin.y + a.size.height, b.origin.y + b.size.height) - std::max(a.origin.y, b.origin.y);
  return w > 1 && h > 1;
}

class ToastPlacementTest : public vxtest::OverlayFixture,
                           public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  ToastPlacementTest() { bundleResources_ = true; }

  void SetUp() override {
    OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    start(GetParam().idiom, GetParam().tall);
    ShowItem::removeAllTips();
    ShowItem::stopAll();
  }
  void TearDown() override {
    ShowItem::keepClearOf(std::nullopt);
    AlertManager::stopAll();
    gameui::Window::stopAll();
    ShowItem::removeAllTips();
    ShowItem::stopAll();
    if (scene_) scene_->removeAllChildrenWithCleanup(true);
    OverlayFixture::TearDown();
  }

  std::vector<StringSprite*> toasts() {
    std::vector<StringSprite*> out;
    for (StringSprite* toast : onScene<StringSprite>()) {
      if (toast->zOrder() == ShowItem::kZ) out.push_back(toast);
    }
    return out;
  }

  // The toasts' bands stand on the screen, apart from each other and from
  // every box of `kept`.
  void expectClear(const std::vector<CGRect>& kept) {
    const std::vector<StringSprite*> shown = toasts();
    ASSERT_FALSE(shown.empty());
    for (std::size_t i = 0; i < shown.size(); ++i) {
      SCOPED_TRACE(shown[i]->contentStr().value_or(""));
      const CGRect band = drawnBox(shown[i]);
      EXPECT_GE(band.origin.y, -0.5f);
      EXPECT_LE(band.origin.y + band.size.height, height_ + 0.5f);
      for (const CGRect& box : kept) {
        EXPECT_FALSE(covers(band, box))
            << "band at " << band.origin.y << ".." << band.origin.y + band.size.height << " over "
            << box.origin.y << ".." << box.origin.y + box.size.height;
      }
      for (std::size_t j = i + 1; j < shown.size(); ++j) EXPECT_FALSE(covers(band, drawnBox(shown[j])));
    }
  }

  void showGains() {
    for (const char* text : {"获得 银两x500", "获得 经验x100"}) ShowItem::showItemAct(text);
  }
};

// An alert shown over toasts at rest, or toasts started over an alert: the
// alert's whole box stays clear, whichever came first.
TEST_P(ToastPlacementTest, ToastsLeaveAnAlertsBoxClear) {
  struct Case {
    const char* name;
    bool toastsFirst;
    std::function<void()> showAlert;
  };
  const Case cases[] = {
      {"confirmation over resting toasts", true,
       [] {
         AlertManager::shared()->showMessageWithConfirm("确定要离开公会吗？离开后贡献将清零。", nullptr, {});
       }},
      {"cancel over resting toasts", true,
       [] { AlertManager::shared()->showMessageWithCanel("对方正在战斗中，暂时无法邀请。", nullptr, {}); }},
      {"timed bubble over resting toasts", true,
       [] { AlertManager::shared()->showMessageDelay("正在整理行囊，请稍候片刻。", nullptr, {}, 5.0f); }},
      {"toasts started over a confirmation", false,
       [] {
         AlertManager::shared()->showMessageWithConfirm("确定要离开公会吗？离开后贡献将清零。", nullptr, {});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.toastsFirst) {
      showGains();
      advance(1.5);  // risen and resting
      c.showAlert();
    } else {
      c.showAlert();
      advance(0.5);
      showGains();
    }
    advance(1.5);
    gameui::GameAlert* alert = AlertManager::shared()->runningAlert();
    ASSERT_NE(alert, nullptr);
    ASSERT_NE(alert->parent(), nullptr);
    expectClear({drawnBox(alert)});
    // Still read in the order they came: the first highest.
    const std::vector<StringSprite*> shown = toasts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_GT(shown[0]->position().y, shown[1]->position().y);
    // They still go after their five seconds.
    advance(4.0);
    EXPECT_TRUE(toasts().empty());
    AlertManager::stopAll();
    ShowItem::stopAll();
    scene_->removeAllChildrenWithCleanup(true);
  }
}

// A window's texts: a toast whose slot's line would cover one rests at the
// nearest clear height; one with nothing in its way keeps its slot's.
TEST_P(ToastPlacementTest, ToastsLeaveAWindowsTextsClearAndStayPutOtherwise) {
  struct Case {
    const char* name;
    int inTheWay;  // the slot whose line the window's text stands on, or 0
  };
  for (const Case& c : {Case{"text on the first line", 1}, Case{"text on the second line", 2},
                        Case{"text far below the toasts", 0}}) {
    SCOPED_TRACE(c.name);
    gameui::Window* host = gameui::Window::shared();
    ASSERT_NE(host, nullptr);
    Ref<VxLabelTTF> heading = VxLabelTTF::labelWithString("名字        等级        战力", "Arial", 20);
    heading->setPosition(
        CGPoint{static_cast<float>(width_) / 2,
                c.inTheWay ? ShowItem::restingHeight(c.inTheWay, static_cast<float>(height_)) : 20});
    host->addChild(heading);
    showGains();
    advance(1.5);
    const std::vector<StringSprite*> shown = toasts();
    ASSERT_EQ(shown.size(), 2u);
    expectClear({vxtest::worldBox(heading.get())});
    if (c.inTheWay == 0) {
      // Started in slot order.
      for (int slot = 1; slot <= 2; ++slot) {
        EXPECT_FLOAT_EQ(shown[static_cast<std::size_t>(slot - 1)]->position().y,
                        ShowItem::restingHeight(slot, static_cast<float>(height_)));
      }
    }
    heading->removeFromParentAndCleanup(true);
    advance(4.0);
    ShowItem::stopAll();
  }
}

// A friends list like the game's: the player's name in its head on the
// first toast's line, tab buttons, and a clipped list whose cells' names and
// levels stand on the lines of the toasts after it. Toasts shown before the
// list opens, while they rise or once they rest, or before its cells come,
// move off its texts; a list open before them is left clear from the start.
TEST_P(ToastPlacementTest, ToastsMoveOffAFriendsListThatOpensOrFillsInUnderThem) {
  struct Case {
    const char* name;
    double openAfter;  // seconds after the toasts started; negative: before
    bool cellsLater;   // the list's cells come a second after it opens
  };
  const Case cases[] = {
      {"list open before the toasts", -0.5, false},
      {"list opened while the toasts rise", 0.4, false},
      {"list opened under resting toasts", 1.5, false},
      {"cells come under resting toasts", 0.2, true},
  };
  const float h = static_cast<float>(height_);
  const float middle = static_cast<float>(width_) / 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<VxNode*> texts;
    Ref<VxLayer> panel = VxLayer::node();
    Ref<gameui::ClipLayer> list = gameui::ClipLayer::node();
    Ref<VxLayer> cells = VxLayer::node();
    ASSERT_TRUE(panel && list && cells);
    const auto text = [&](VxNode* parent, const char* words, CGPoint at) {
      Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(words, "Verdana-Bold", 18);
      label->setPosition(at);
      parent->addChild(label);
      texts.push_back(label.get());
    };
    text(panel.get(), "交友少侠", CGPoint{middle - 20, ShowItem::restingHeight(1, h)});
    text(panel.get(), "好友", CGPoint{middle + 60, ShowItem::restingHeight(1, h) - 22});
    // The list's view: from the fifth toast's line to under the head.
    const float viewTop = ShowItem::restingHeight(1, h) - 12;
    const float viewBottom = ShowItem::restingHeight(5, h) - 20;
    list->setContentSize(CGSize{static_cast<float>(width_) * 0.6f, viewTop - viewBottom});
    list->setPosition(CGPoint{static_cast<float>(width_) * 0.2f, viewBottom});
    cells->setContentSize(list->contentSize());
    const auto fillCells = [&] {
      const char* names[] = {"阿丙", "阿丁", "阿戊"};
      for (int row = 0; row < 3; ++row) {
        const float y = ShowItem::restingHeight(row + 2, h) - viewBottom;
        text(cells.get(), names[row], CGPoint{middle - list->position().x - 30, y});
        text(cells.get(), "lv15", CGPoint{middle - list->position().x + 50, y});
      }
    };
    if (!c.cellsLater) fillCells();
    list->addContent(cells);
    list->setContentToTop();
    panel->addChild(list);
    gameui::Window* host = gameui::Window::shared();
    ASSERT_NE(host, nullptr);
    if (c.openAfter < 0) {
      host->addChild(panel);
      advance(-c.openAfter);
      showGains();
    } else {
      showGains();
      advance(c.openAfter);
      host->addChild(panel);
    }
    if (c.cellsLater) {
      advance(1.0);
      fillCells();
    }
    advance(1.0);
    ASSERT_EQ(toasts().size(), 2u);
    std::vector<CGRect> kept;
    for (VxNode* t : texts) kept.push_back(vxtest::worldBox(t));
    expectClear(kept);
    // Still read in the order they came: the first highest.
    EXPECT_GT(toasts()[0]->position().y, toasts()[1]->position().y);
    panel->removeFromParentAndCleanup(true);
    advance(4.5);
    EXPECT_TRUE(toasts().empty());
    ShowItem::stopAll();
  }
}

// A shop's goods: their pictures stand on the toasts' lines, their names
// and prices well under them. The toasts keep off the pictures as they do
// off texts, whether the goods were there first or came under resting
// toasts.
TEST_P(ToastPlacementTest, ToastsLeaveAWindowsItemPicturesClear) {
  struct Case {
    const char* name;
    bool goodsFirst;
  };
  const float h = static_cast<float>(height_);
  for (const Case& c :
       {Case{"goods open before the toasts", true}, Case{"goods open under resting toasts", false}}) {
    SCOPED_TRACE(c.name);
    Ref<VxLayer> shop = VxLayer::node();
    ASSERT_NE(shop, nullptr);
    const float middle = static_cast<float>(width_) / 2;
    std::vector<VxNode*> pictures;
    const auto place = [&](Ref<VxNode> picture, float x, int slot) {
      ASSERT_NE(picture, nullptr);
      picture->setPosition(CGPoint{x, ShowItem::restingHeight(slot, h)});
      shop->addChild(picture);
      pictures.push_back(picture.get());
    };
    place(gameui::ItemIconViewerContent::create(1), middle, 1);
    place(gameui::FateIconViewerContent::create(1), middle - 30, 3);
    place(gameui::ItemIconViewerContent::create(2), middle + 30, 3);
    gameui::Window* host = gameui::Window::shared();
    ASSERT_NE(host, nullptr);
    if (c.goodsFirst) {
      host->addChild(shop);
      showGains();
      ShowItem::showItemAct("消耗 银两 100");
    } else {
      showGains();
      ShowItem::showItemAct("消耗 银两 100");
      advance(1.5);
      host->addChild(shop);
    }
    advance(1.5);
    ASSERT_EQ(toasts().size(), 3u);
    std::vector<CGRect> kept;
    for (VxNode* picture : pictures) {
      const CGRect box = vxtest::worldBox(picture);
      ASSERT_GT(box.size.width, 0);
      kept.push_back(box);
    }
    expectClear(kept);
    shop->removeFromParentAndCleanup(true);
    advance(4.5);
    ShowItem::stopAll();
  }
}

// A window whose texts fill the screen up to the first toast's line: the
// toasts go up, and leave the window's caption (the picture of its title's
// words) readable.
TEST_P(ToastPlacementTest, ToastsPushedUpLeaveAWindowsCaptionClear) {
  const float h = static_cast<float>(height_);
  Ref<gameui::WindowComponent> framed = gameui::WindowComponent::node();
  ASSERT_NE(framed, nullptr);
  framed->setWindowType(27);
  gameui::Window* host = gameui::Window::shared();
  ASSERT_NE(host, nullptr);
  host->addChild(framed);
  ASSERT_NE(framed->caption(), nullptr);
  Ref<VxLabelTTF> rows = VxLabelTTF::labelWithString("每日抽奖", "Verdana-Bold", 18);
  rows->setDimensions(CGSize{300, ShowItem::restingHeight(1, h) + 12});
  rows->setAnchorPoint(CGPoint{0.5f, 0});
  rows->setPosition(CGPoint{static_cast<float>(width_) / 2, 0});
  framed->addChild(rows);
  showGains();
  advance(1.5);
  ASSERT_EQ(toasts().size(), 2u);
  expectClear({vxtest::worldBox(framed->caption()), vxtest::worldBox(rows.get())});
}

// A window whose texts fill the toasts' column from its foot to its
// caption leaves no height clear of them: the toasts then rest clear of its
// caption and of its buttons (a control on the first toast's line, one on
// the second's), over its plain texts.
TEST_P(ToastPlacementTest, ToastsWithNoHeightClearOfAWindowsTextsLeaveItsCaptionAndButtonsClear) {
  const float h = static_cast<float>(height_);
  Ref<gameui::WindowComponent> framed = gameui::WindowComponent::node();
  ASSERT_NE(framed, nullptr);
  framed->setWindowType(27);
  gameui::Window* host = gameui::Window::shared();
  ASSERT_NE(host, nullptr);
  host->addChild(framed);
  ASSERT_NE(framed->caption(), nullptr);
  const CGRect caption = vxtest::worldBox(framed->caption());
  Ref<VxLabelTTF> rows = VxLabelTTF::labelWithString("每日抽奖", "Verdana-Bold", 18);
  rows->setDimensions(CGSize{300, caption.origin.y});
  rows->setAnchorPoint(CGPoint{0.5f, 0});
  rows->setPosition(CGPoint{static_cast<float>(width_) / 2, 0});
  framed->addChild(rows);
  std::vector<CGRect> kept{caption};
  for (const int slot : {1, 2}) {
    Ref<VxSimpleButton> button = VxSimpleButton::spriteWithNode(VxSprite::spriteWithTexture(solidTexture(60, 24)));
    button->setAnchorPoint(CGPoint{0.5f, 0.5f});
    button->setPosition(CGPoint{static_cast<float>(width_) / 2, ShowItem::restingHeight(slot, h)});
    framed->addChild(button, 5);
    kept.push_back(vxtest::worldBox(button.get()));
  }
  showGains();
  advance(1.5);
  ASSERT_EQ(toasts().size(), 2u);
  expectClear(kept);
}

// A window whose rows stand between where toasts start and where they rest:
// at every step of their way up the toasts' bands cross none of its texts.
// With nothing in the way they still rise from their start.
TEST_P(ToastPlacementTest, ToastsRiseClearOfAWindowsRows) {
  struct Case {
    const char* name;
    std::vector<float> rows;  // shares of the way from the start to the first rest
  };
  const Case cases[] = {
      {"rows across the way up", {0.3f, 0.65f}},
      {"a row just over the start", {0.12f}},
      {"no row in the way", {}},
  };
  const float h = static_cast<float>(height_);
  const float start = ShowItem::startHeight(h);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gameui::Window* host = gameui::Window::shared();
    ASSERT_NE(host, nullptr);
    std::vector<Ref<VxLabelTTF>> rows;
    std::vector<CGRect> kept;
    for (const float share : c.rows) {
      Ref<VxLabelTTF> row = VxLabelTTF::labelWithString("勤勉  完成三次悬赏任务。  领取", "Verdana-Bold", 14);
      row->setPosition(
          CGPoint{static_cast<float>(width_) / 2, start + (ShowItem::restingHeight(1, h) - start) * share});
      host->addChild(row);
      kept.push_back(vxtest::worldBox(row.get()));
      rows.push_back(row);
    }
    showGains();
    ASSERT_FALSE(toasts().empty());
    for (StringSprite* toast : toasts()) {
      if (c.rows.empty()) {
        EXPECT_FLOAT_EQ(toast->position().y, start) << "rises from its start";
      }
    }
    for (double t = 0; t < 1.6; t += 1.0 / 30) {
      advance(1.0 / 30);
      const std::vector<StringSprite*> shown = toasts();
      ASSERT_FALSE(shown.empty());
      for (StringSprite* toast : shown) {
        const CGRect band = drawnBox(toast);
        for (const CGRect& box : kept) {
          ASSERT_FALSE(covers(band, box))
              << "at " << t << " s, band at " << band.origin.y << ".." << band.origin.y + band.size.height
              << " over " << box.origin.y << ".." << box.origin.y + box.size.height;
        }
      }
    }
    for (Ref<VxLabelTTF>& row : rows) row->removeFromParentAndCleanup(true);
    advance(4.0);
    ShowItem::stopAll();
  }
}

// A toast's band hides whatever lies under it (a name on the map under it
// does not show through), and its letters keep off the band's ends.
// A heading whose letters' top comes a point under where a toast's band
// rests with nothing in its way: the toast does not rest touching it, but
// keeps the two points kept between a band and what it stands clear of.
TEST_P(ToastPlacementTest, AToastRestingAboveAWindowsTextKeepsItsClearance) {
  const char* text = "获得 银两x500";
  ShowItem::showItemAct(text);
  advance(1.5);
  ASSERT_EQ(toasts().size(), 1u);
  const CGRect free = drawnBox(toasts()[0]);
  advance(4.0);
  ShowItem::stopAll();
  ASSERT_TRUE(toasts().empty());

  Ref<VxLabelTTF> heading = VxLabelTTF::labelWithString("名字        等级        战力", "Arial", 20);
  heading->setAnchorPoint(CGPoint{0.5f, 1});
  heading->setPosition(CGPoint{static_cast<float>(width_) / 2, free.origin.y - 1});
  gameui::Window::shared()->addChild(heading);
  ShowItem::showItemAct(text);
  advance(1.5);
  ASSERT_EQ(toasts().size(), 1u);
  const CGRect band = drawnBox(toasts()[0]);
  const CGRect words = vxtest::worldBox(heading.get());
  const float gap = band.origin.y >= words.origin.y + words.size.height / 2
                        ? band.origin.y - (words.origin.y + words.size.height)
                        : words.origin.y - (band.origin.y + band.size.height);
  EXPECT_GE(gap, 1.99f) << "band " << band.origin.y << ".." << band.origin.y + band.size.height << ", text "
                        << words.origin.y << ".." << words.origin.y + words.size.height;
  heading->removeFromParentAndCleanup(true);
  advance(4.0);
}

// A band the toasts keep clear of (the horn banner's bar) on the first
// toast's line: resting toasts step off it when it comes, and a toast
// started while it stands rests off it too.
TEST_P(ToastPlacementTest, ToastsKeepOffABandKeptClear) {
  const float line = ShowItem::restingHeight(1, static_cast<float>(height_));
  const CGRect bar{{static_cast<float>(width_) * 0.2f, line - 10}, {static_cast<float>(width_) * 0.6f, 20}};
  showGains();
  advance(1.5);
  ShowItem::keepClearOf(bar);
  expectClear({bar});
  ShowItem::showItemAct("获得 强化石x3");
  advance(1.5);
  ASSERT_EQ(toasts().size(), 3u);
  expectClear({bar});
  ShowItem::keepClearOf(std::nullopt);
  advance(4.5);
  EXPECT_TRUE(toasts().empty());
}

TEST_P(ToastPlacementTest, AToastsBandIsOpaqueAndLongerThanItsText) {
  ShowItem::showItemAct("获得 银两x500");
  advance(1.5);
  const std::vector<StringSprite*> shown = toasts();
  ASSERT_EQ(shown.size(), 1u);
  // The band: the colour the toast draws its text on.
  VxLayerColor* band = nullptr;
  const auto find = [&](const auto& self, VxNode* node) -> void {
    auto* colour = dynamic_cast<VxLayerColor*>(node);
    if (colour && colour->displayedOpacity() > 0) band = colour;
    for (std::uint32_t i = 0; !band && node->children() && i < node->children()->count(); ++i) {
      self(self, static_cast<VxNode*>(node->children()->objectAtIndex(i)));
    }
  };
  find(find, shown[0]);
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(seeThroughPixels(band, 0), 0);

  // The letters: yellow on the band, read from the screen over black.
  clearScreen();
  scene_->visit();
  readScreen();
  const CGRect box = vxtest::worldBox(band);
  float inkLeft = box.origin.x + box.size.width, inkRight = box.origin.x;
  for (float y = box.origin.y + 1; y < box.origin.y + box.size.height - 1; y += 0.5f) {
    for (float x = box.origin.x; x < box.origin.x + box.size.width; x += 0.5f) {
      const vxtest::Rgba pixel = atPoint(x, y);
      if (pixel.r > 120 && pixel.g > 120) {
        inkLeft = std::min(inkLeft, x);
        inkRight = std::max(inkRight, x + 0.5f);
      }
    }
  }
  ASSERT_LT(inkLeft, inkRight) << "no letters on the band";
  const float least = 4;  // points between the band's ends and the letters
  EXPECT_GE(inkLeft - box.origin.x, least);
  EXPECT_GE(box.origin.x + box.size.width - inkRight, least);
}

INSTANTIATE_TEST_SUITE_P(Devices, ToastPlacementTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace

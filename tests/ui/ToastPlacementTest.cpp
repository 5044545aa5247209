// Where toasts rest when something else is on screen: an alert's box (its
// question and buttons) and a window's texts stay readable, the toasts'
// bands do not cover each other, and a toast with nothing in its way rests
// at its slot's height. On the pad and both retina phones, with the
// application's own images.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxLabelTTF.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/WorldBox.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/AlertManager.h"
#include "ui/GameAlert.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/Window.h"

namespace {

using gameui::AlertManager;
using gameui::ShowItem;
using gameui::StringSprite;

CGRect unite(const CGRect& a, const CGRect& b) {
  if (a.size.width <= 0 || a.size.height <= 0) return b;
  const float x0 = std::min(a.origin.x, b.origin.x);
  const float y0 = std::min(a.origin.y, b.origin.y);
  const float x1 = std::max(a.origin.x + a.size.width, b.origin.x + b.size.width);
  const float y1 = std::max(a.origin.y + a.size.height, b.origin.y + b.size.height);
  return CGRect{CGPoint{x0, y0}, CGSize{x1 - x0, y1 - y0}};
}

// What a node draws, on the screen: its own pictures, colours and texts.
CGRect drawnBox(VxNode* node) {
  CGRect box{};
  const std::function<void(VxNode*)> walk = [&](VxNode* n) {
    if (!n->visible()) return;
    const bool colour =
        dynamic_cast<VxLayerColor*>(n) && dynamic_cast<VxLayerColor*>(n)->displayedOpacity() > 0;
    const bool picture = dynamic_cast<VxSprite*>(n) && dynamic_cast<VxSprite*>(n)->texture();
    if (colour || picture) box = unite(box, vxtest::worldBox(n));
    if (!n->children()) return;
    for (std::uint32_t i = 0; i < n->children()->count(); ++i) {
      walk(dynamic_cast<VxNode*>(n->children()->objectAtIndex(i)));
    }
  };
  walk(node);
  return box;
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

INSTANTIATE_TEST_SUITE_P(Devices, ToastPlacementTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace

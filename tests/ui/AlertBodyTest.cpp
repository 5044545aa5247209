// The bodies of the message alerts and of the info pop-up, drawn with the
// application's own images, hide what lies behind them: their pixels are
// the same over a red and over a blue screen, on the pad and on both retina
// phones; and each lies wholly on the screen.

#include <gtest/gtest.h>

#include <string>

#include "engine/nodes/VxLabelTTF.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/WorldBox.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/AlertManager.h"
#include "ui/InfoAlert.h"
#include "ui/MessageAlert.h"
#include "ui/ShowItem.h"

namespace {

using gameui::AlertManager;
using Idiom = platform::DeviceProfile::Idiom;

class AlertBodyTest : public vxtest::OverlayFixture,
                      public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  AlertBodyTest() { bundleResources_ = true; }

  void SetUp() override {
    OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    start(GetParam().idiom, GetParam().tall);
  }
  void TearDown() override {
    AlertManager::stopAll();
    gameui::ShowItem::removeAllTips();
    gameui::ShowItem::stopAll();
    if (scene_) scene_->removeAllChildrenWithCleanup(true);
    OverlayFixture::TearDown();
  }

  bool pad() const { return GetParam().idiom == Idiom::Pad; }
  // Past the frame's rounded rim.
  float rim() const { return pad() ? 8.0f : 4.0f; }

  void expectOnScreen(VxNode* node) const {
    const CGRect box = vxtest::worldBox(node);
    EXPECT_GE(box.origin.x, -0.5f);
    EXPECT_GE(box.origin.y, -0.5f);
    EXPECT_LE(box.origin.x + box.size.width, width_ + 0.5f);
    EXPECT_LE(box.origin.y + box.size.height, height_ + 0.5f);
  }
};

TEST_P(AlertBodyTest, TheBodyOfEachMessageAlertHidesTheScreenBehindIt) {
  struct Case {
    const char* name;
    int type;
  };
  for (const Case& c : {Case{"confirmation and cancel", 13}, Case{"error", 15}, Case{"timed bubble", 10}}) {
    SCOPED_TRACE(c.name);
    gameui::MessageAlert* alert = nullptr;
    if (c.type == 13) {
      alert = AlertManager::shared()->showUrgentMessage("确定离开队伍吗？", nullptr, {}, {}, scene_.get());
    } else if (c.type == 15) {
      alert = AlertManager::shared()->showError("网络连接失败", nullptr, {}, nullptr);
    } else {
      AlertManager::shared()->showMessageDelay("获得银两 x100", nullptr, {}, 5);
    }
    advance(0.25);  // queued ones show; a bubble has popped up to its size
    if (!alert) alert = dynamic_cast<gameui::MessageAlert*>(AlertManager::shared()->runningAlert());
    ASSERT_NE(alert, nullptr);
    const Ref<gameui::MessageAlert> hold(alert);
    ASSERT_NE(alert->parent(), nullptr);
    EXPECT_EQ(alert->type(), c.type);
    expectOnScreen(alert);
    EXPECT_EQ(seeThroughPixels(alert, rim()), 0);
    AlertManager::stopAll();
    if (alert->parent()) alert->removeFromParentAndCleanup(true);
  }
}

TEST_P(AlertBodyTest, TheInfoPopUpsBodyHidesTheScreenBehindIt) {
  auto text = VxLabelTTF::labelWithString("点击任意处关闭", "Verdana-Bold", pad() ? 24.0f : 12.0f);
  ASSERT_NE(text, nullptr);
  gameui::InfoAlert* popup = gameui::InfoAlert::show(nullptr, text);
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(popup->parent(), nullptr);
  expectOnScreen(popup);
  EXPECT_EQ(seeThroughPixels(popup, rim()), 0);
}

INSTANTIATE_TEST_SUITE_P(Devices, AlertBodyTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace

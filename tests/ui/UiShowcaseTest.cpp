// The toolkit drawn with the application's own images on both phones (480
// and 568 points wide) and a pad:
// a settings window, a window with a help button, a burst of toasts, a
// remembered confirmation, a message box and rich text with colours, an
// emoticon and a link. Each picture is kept under
// <build>/test-output/ui-showcase/<device>/ for a person to look at, and
// probed here pixel by pixel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/support/VxFileUtils.h"
#include "platform/image/PngCodec.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/AlertManager.h"
#include "ui/BrowLayer.h"
#include "ui/MessageAlert.h"
#include "ui/MessageBox.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/WindowComponent.h"

namespace {

using gameui::AlertManager;
using gameui::ShowItem;
using gameui::Window;
using gameui::WindowComponent;
using Idiom = platform::DeviceProfile::Idiom;

bool isRed(vxtest::Rgba p) { return p.r > 150 && p.g < 90 && p.b < 90; }
bool isShowcaseGreen(vxtest::Rgba p) { return p.g > 120 && p.r < 100 && p.b < 100; }
bool isBlue(vxtest::Rgba p) { return p.b > 150 && p.r < 120; }
bool isYellow(vxtest::Rgba p) { return p.r > 200 && p.g > 200 && p.b < 120; }
bool isDark(vxtest::Rgba p) { return p.r < 20 && p.g < 20 && p.b < 20; }

class UiShowcaseTest : public vxtest::OverlayFixture,
                       public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  UiShowcaseTest() { bundleResources_ = true; }

  void SetUp() override {
    OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    start(GetParam().idiom, GetParam().tall);
    Window::setPanelMaker(14, [] { return Ref<VxNode>(WindowComponent::node()); });
    Window::setPanelMaker(5, [] { return Ref<VxNode>(WindowComponent::node()); });
  }
  void TearDown() override {
    clearStage();
    Window::clearPanelMakers();
    OverlayFixture::TearDown();
  }

  bool pad() const { return GetParam().idiom == Idiom::Pad; }
  std::string device() const { return GetParam().picture; }

  // Takes down whatever the last picture showed.
  void clearStage() {
    Window::stopAll();
    AlertManager::stopAll();
    ShowItem::removeAllTips();
    ShowItem::stopAll();
    if (scene_) scene_->removeAllChildrenWithCleanup(true);
  }

  // Draws the scene, keeps the picture and leaves its pixels for probes.
  void shoot(const std::string& name) {
    clearScreen(0.1f, 0.12f, 0.1f, 1);
    scene_->visit();
    readScreen();
    const int w = static_cast<int>(width_) * scale_;
    const int h = static_cast<int>(height_) * scale_;
    const std::size_t stride = static_cast<std::size_t>(w) * 4;
    const auto folder = vxtest::testOutputDir() / "ui-showcase" / device();
    std::filesystem::create_directories(folder);
    // The read pixels come top row first, as a picture file wants them.
    EXPECT_TRUE(platform::writePng(folder / (name + ".png"), pixels_.data(), w, h, stride)) << name;
  }

  vxtest::Rgba pixelOf(VxNode* node, CGPoint inNode) const {
    const CGPoint world = node->convertToWorldSpace(inNode);
    return atPoint(world.x, world.y);
  }
  vxtest::Rgba middleOf(VxNode* node) const {
    const CGSize size = node->contentSize();
    return pixelOf(node, {size.width / 2, size.height / 2});
  }
  // A round button's face, left of the sign in its middle.
  vxtest::Rgba faceOf(VxNode* node) const {
    const CGSize size = node->contentSize();
    return pixelOf(node, {size.width * 0.2f, size.height / 2});
  }

  // Whether a node of class T lies anywhere below the node.
  template <class T>
  static bool holds(VxNode* node) {
    for (std::uint32_t i = 0; node->children() && i < node->children()->count(); ++i) {
      auto* child = dynamic_cast<VxNode*>(node->children()->objectAtIndex(i));
      if (!child) continue;
      if (dynamic_cast<T*>(child) || holds<T>(child)) return true;
    }
    return false;
  }

  // How many pixels of the node's box pass the test.
  template <class Test>
  int countIn(VxNode* node, Test test) const {
    const CGSize size = node->contentSize();
    const CGPoint a = node->convertToWorldSpace({0, 0});
    const CGPoint b = node->convertToWorldSpace({size.width, size.height});
    int count = 0;
    for (int y = static_cast<int>(std::min(a.y, b.y)); y < static_cast<int>(std::max(a.y, b.y)); ++y) {
      for (int x = static_cast<int>(std::min(a.x, b.x)); x < static_cast<int>(std::max(a.x, b.x)); ++x) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_ && test(atPoint(x, y))) ++count;
      }
    }
    return count;
  }
};

TEST_P(UiShowcaseTest, SettingsWindowWithFrameCaptionAndCloseButton) {
  ASSERT_EQ(Window::shared()->showWindow(14), 1);
  advance(0.5);  // the pad's fade in
  auto* panel = dynamic_cast<WindowComponent*>(Window::shared()->getChildByTag(14));
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->background(), nullptr);
  ASSERT_NE(panel->closeButton(), nullptr);
  shoot("window-14");
  EXPECT_TRUE(isRed(faceOf(panel->closeButton()))) << faceOf(panel->closeButton());
  EXPECT_FALSE(isDark(middleOf(panel))) << "the frame's field " << middleOf(panel);
  // The caption's plate is dark red with gold text.
  const CGPoint caption = panel->getCaptionPosition();
  const auto plate = pixelOf(panel, {caption.x - (pad() ? 60.0f : 40.0f), caption.y});
  EXPECT_GT(plate.r, plate.b + 40) << plate;
}

TEST_P(UiShowcaseTest, QuestWindowWithItsHelpButton) {
  ASSERT_EQ(Window::shared()->showWindow(5), 1);
  advance(0.5);
  auto* panel = dynamic_cast<WindowComponent*>(Window::shared()->getChildByTag(5));
  ASSERT_NE(panel, nullptr);
  VxNode* help = nullptr;
  for (std::uint32_t i = 0; i < panel->children()->count(); ++i) {
    auto* child = dynamic_cast<VxSimpleButton*>(panel->children()->objectAtIndex(i));
    if (child && child != panel->closeButton()) help = child;
  }
  ASSERT_NE(help, nullptr);
  shoot("window-5");
  EXPECT_TRUE(isBlue(faceOf(help))) << faceOf(help);
  EXPECT_TRUE(isRed(faceOf(panel->closeButton()))) << faceOf(panel->closeButton());
  EXPECT_LT(help->position().x, panel->closeButton()->position().x);
}

TEST_P(UiShowcaseTest, ABurstOfToastsRisesToFiveHeights) {
  for (int i = 1; i <= 5; ++i)
    ShowItem::showItemAct("第" + std::to_string(i) + "条提示#ffff00|获得|银两#ffffff| x100");
  advance(1.25);  // risen, resting
  auto toasts = onScene<gameui::StringSprite>();
  ASSERT_EQ(toasts.size(), 5u);
  shoot("toasts");
  std::vector<float> heights;
  for (auto* toast : toasts) {
    heights.push_back(toast->position().y);
    EXPECT_GT(countIn(toast, isYellow), 20) << "toast at " << toast->position().y;
  }
  std::sort(heights.begin(), heights.end());
  // A band and a gap apart, the highest under the horn banner's bar.
  const float step = pad() ? 34 : 22;
  const float top = height_ * (pad() ? 0.8f : 0.75f) - (pad() ? 34 : 21);
  for (std::size_t i = 0; i < heights.size(); ++i) {
    EXPECT_NEAR(heights[i], top - step * static_cast<float>(heights.size() - 1 - i), 0.5f) << i;
  }
}

TEST_P(UiShowcaseTest, RememberedConfirmationWithItsToggle) {
  gameui::MessageAlert* alert = AlertManager::shared()->showMessageWithSetting(
      "确定花费#ffffff|100元宝#ffd700|刷新任务吗？#ffffff", nullptr, gameui::GameAlert::Call{},
      "no.remind.refresh.gold");
  ASSERT_NE(alert, nullptr);
  advance(0.1);
  ASSERT_NE(alert->parent(), nullptr);
  ASSERT_NE(alert->toggle(), nullptr);
  shoot("alert-14");
  EXPECT_TRUE(isShowcaseGreen(middleOf(alert->okButton()))) << middleOf(alert->okButton());
  EXPECT_TRUE(isRed(middleOf(alert->cancelButton()))) << middleOf(alert->cancelButton());
  EXPECT_GT(countIn(alert, isYellow), 10) << "the gold amount in the message";
}

TEST_P(UiShowcaseTest, MessageBoxWithStyledRows) {
  // The border width is shared by all boxes: as at start, whatever ran before.
  gameui::MessageBox::setSharedBorderWidth(gameui::MessageBox::kStartBorderWidth);
  auto box = gameui::MessageBox::create({10, 10}, {255, 215, 0, 255});
  box->message(
      "力量#ffd700#20|  120#ffffff#20*敏捷#ffd700#20|  85#ffffff#20*^10*生命#00ff00#20|  3200#ffffff#20");
  box->setPosition({std::round(width_ / 2 - box->contentSize().width / 2),
                    std::round(height_ / 2 - box->contentSize().height / 2)});
  scene_->addChild(box);
  shoot("message-box");
  // The left border, a line a pixel or more wide along x = 0.
  const CGPoint left = box->convertToWorldSpace({0, box->contentSize().height / 2});
  int gold = 0;
  for (int x = static_cast<int>(left.x * scale_) - 2; x <= static_cast<int>(left.x * scale_) + 2; ++x) {
    const auto p = at(x, static_cast<int>(left.y * scale_));
    gold += p.r > 200 && p.g > 170 && p.b < 80;
  }
  EXPECT_GE(gold, 1) << "the gold border";
  EXPECT_GT(countIn(box.get(), isShowcaseGreen), 10) << "the green row";
}

TEST_P(UiShowcaseTest, RichTextWithColoursAnEmoticonAndALink) {
  auto text = gameui::StringSprite::create(
      "红色文字#ff0000|绿色文字#00ff00|{!07}|查看详情#00c8ff#20#0#PRA::7*第二行白色文字#ffffff", std::nullopt,
      "ffffff", CGSize{pad() ? 600.0f : 300.0f, 0}, 24, 30, true);
  ASSERT_NE(text, nullptr);
  text->setPosition({width_ / 2, height_ / 2});
  scene_->addChild(text);
  advance(0.2);
  shoot("rich-text");
  EXPECT_GT(countIn(text.get(), isRed), 20);
  EXPECT_GT(countIn(text.get(), isShowcaseGreen), 20);
  EXPECT_GT(countIn(text.get(), [](vxtest::Rgba p) { return p.b > 140 && p.g > 100 && p.r < 100; }), 20)
      << "the link and its underline";
  EXPECT_TRUE(holds<gameui::BrowLayer>(text.get())) << "the emoticon";
}

INSTANTIATE_TEST_SUITE_P(Devices, UiShowcaseTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace

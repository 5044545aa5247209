// Every window type's frame, caption, close and help buttons, drawn with the
// application's own images, lie wholly on the screen of the pad and of both
// retina phones (480 and 568 points wide): a frame larger than the screen
// shrinks with everything on it, and the close button stays in the frame's
// upper-right corner.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/nodes/VxSprite.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/WorldBox.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/RuleButton.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

namespace {

using gameui::WindowComponent;
using Idiom = platform::DeviceProfile::Idiom;

class WindowFitTest : public vxtest::OverlayFixture,
                      public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  WindowFitTest() { bundleResources_ = true; }

  void SetUp() override {
    OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    start(GetParam().idiom, GetParam().tall);
  }

  void expectOnScreen(VxNode* node, const std::string& what) const {
    const CGRect box = vxtest::worldBox(node);
    EXPECT_GE(box.origin.x, -0.5f) << what;
    EXPECT_GE(box.origin.y, -0.5f) << what;
    EXPECT_LE(box.origin.x + box.size.width, width_ + 0.5f) << what;
    EXPECT_LE(box.origin.y + box.size.height, height_ + 0.5f) << what;
  }
};

TEST_P(WindowFitTest, EveryFrameAndItsButtonsLieWhollyOnTheScreen) {
  int framed = 0;
  for (int type = 2; type <= 41; ++type) {
    SCOPED_TRACE("window type " + std::to_string(type));
    auto component = WindowComponent::node();
    component->setWindowType(type);
    scene_->addChild(component);
    if (!component->background()) {
      component->removeFromParent();
      continue;
    }
    ++framed;
    expectOnScreen(component.get(), "the frame");
    const CGRect frame = vxtest::worldBox(component.get());
    // Centred on the screen.
    EXPECT_NEAR(frame.origin.x + frame.size.width / 2, width_ / 2, 0.5f);
    EXPECT_NEAR(frame.origin.y + frame.size.height / 2, height_ / 2, 0.5f);
    // Never enlarged; shrunk only as far as the screen asks.
    EXPECT_LE(component->scale(), 1.0f);
    if (component->scale() < 1) {
      EXPECT_TRUE(std::abs(frame.size.width - width_) < 0.5f || std::abs(frame.size.height - height_) < 0.5f)
          << "a shrunk frame fills the screen's width or height";
    }
    ASSERT_NE(component->closeButton(), nullptr);
    expectOnScreen(component->closeButton(), "the close button");
    const CGRect close = vxtest::worldBox(component->closeButton());
    EXPECT_LE(close.origin.x + close.size.width, frame.origin.x + frame.size.width + 0.5f)
        << "inside the frame";
    EXPECT_GT(close.origin.x + close.size.width, frame.origin.x + frame.size.width - 60)
        << "at its right edge";
    EXPECT_GT(close.origin.y + close.size.height, frame.origin.y + frame.size.height - 60) << "at its top";
    if (component->caption()) expectOnScreen(component->caption(), "the caption");
    if (component->ruleButton()) expectOnScreen(component->ruleButton(), "the help button");
    component->removeFromParent();
  }
  EXPECT_GE(framed, 26);
}

INSTANTIATE_TEST_SUITE_P(Devices, WindowFitTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

// A failed case over the devices names its device, not the bytes of its record.
TEST(EveryDeviceTest, GTestPrintsADeviceCaseAsItsProfileName) {
  std::vector<std::string> printed;
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice)
    printed.push_back(::testing::PrintToString(device));
  EXPECT_EQ(printed, (std::vector<std::string>{"pad", "phone-retina", "phone-tall-retina"}));
}

}  // namespace

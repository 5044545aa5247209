// The activity window's tab column and content area stand in the middle of
// its frame on the pad and both retina phones, whichever tab is shown.

#include <gtest/gtest.h>

#include <vector>

#include "events/ActivityPanel.h"
#include "events/GameActivity.h"
#include "events/SuccessHelper.h"
#include "events/installEventsUiHooks.h"
#include "tests/dungeons/ArenaFixture.h"
#include "tests/support/EveryDevice.h"
#include "tests/ui/WindowContentBox.h"
#include "ui/Frame.h"
#include "ui/Window.h"

namespace {

class ActivityPanelFrameTest : public dungeonstest::ArenaFixture,
                               public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  void SetUp() override {
    ArenaFixture::SetUp();
    if (HasFatalFailure()) return;
    installEventsUiHooks();
  }
  void TearDown() override {
    SuccessHelper::stopAll();
    GameActivity::stopAll();
    ArenaFixture::TearDown();
  }
};

TEST_P(ActivityPanelFrameTest, TheTabsAndTheContentStandInTheMiddleOfTheFrame) {
  start(GetParam().idiom, GetParam().tall);
  gameui::Window::shared()->showWindow(ActivityPanel::kWindowType, true);
  advance(0.5);
  ActivityPanel* panel = ActivityPanel::shared();
  ASSERT_NE(panel, nullptr);
  // They stood against the frame's left side on the pad, with a wide field
  // at their right.
  const std::vector<VxNode*> areas = vxtest::childrenOfType<gameui::Frame>(*panel);
  EXPECT_EQ(areas.size(), 2u) << "the tab area and the content area";
  vxtest::expectContentCentredInFrame(*panel, areas);
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, ActivityPanelFrameTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace

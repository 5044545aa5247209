// The offer window on the pad and both retina phones, judged by the layout
// check's probe: the stand-in's reward-code banner (its entry and get button
// over it) and its first top-up banner. Each screen leaves its picture under
// <build>/test-output/layout/<device>/offer-*.png.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "events/AlertActivity.h"
#include "tests/events/MerchantFixture.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"

namespace {

// Puts a one-activity offer in the shared server info, opens the offer window on the device given
// by the test parameter and has its layout judged. SetUp makes the banner pictures resolvable
// before any window opens; openOffer then runs once per screen, and the window is removed between
// screens. The server info outlives a test, so TearDown clears it.
class AlertActivityLayoutTest : public eventstest::MerchantFixture,
                                public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  void SetUp() override {
    MerchantFixture::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // setup would carry on.
    if (HasFatalFailure()) return;
    // The stand-in's banners, as if downloaded.
    hooks_->resourcePath = [](int type, const std::string& name) -> std::string {
      // For example, "code.png" becomes "activity/code.png", a relative path that relies on the
      // search path added below; other types get an empty path.
      return type == ActivityViewerContent::kResourceType ? "activity/" + name : std::string();
    };
    VxFileUtils::sharedFileUtils()->addSearchPath(
        (vxtest::sourceDir() / "tools" / "standin" / "resources").string());
    watchEventsPictures();
  }
  void TearDown() override {
    GameConnection::share().setServerInfo(platform::Value());
    MerchantFixture::TearDown();
  }

  AlertActivity* openOffer(const char* bg, const char* command) {
    GameConnection::share().setServerInfo(platform::Dict{
        {"activity", platform::List{platform::Dict{
                         {"id", 101}, {"type", 3}, {"name", "活动"}, {"bg", bg}, {"cmd", command}}}}});
    start(GetParam().idiom, GetParam().tall);
    gameui::Window::shared()->showWindow(AlertActivity::kWindowType, true);
    advance(0.5);
    gameui::Window* host = gameui::Window::existing();
    // Null when no window host exists or the child under this tag is not an AlertActivity; the
    // caller asserts on it.
    return host ? dynamic_cast<AlertActivity*>(host->getChildByTag(AlertActivity::kWindowType)) : nullptr;
  }
};

TEST_P(AlertActivityLayoutTest, TheOfferWindowFitsTheDevice) {
  struct Screen {
    const char* file;
    const char* bg;
    const char* command;
  };
  for (const Screen& screen :
       {Screen{"offer-code", "code.png", "input"}, Screen{"offer-firstpay", "firstpay.png", ""}}) {
    AlertActivity* window = openOffer(screen.bg, screen.command);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->banner(), nullptr);
    ASSERT_NE(window->banner()->picture(), nullptr) << "the banner's picture is there";
    judgeEventsScreen(screen.file, window, GetParam().profile);
    // Both screens share one test, so the first window goes before the next offer opens.
    gameui::Window::shared()->removeAllWindows();
    advance(0.5);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, AlertActivityLayoutTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace

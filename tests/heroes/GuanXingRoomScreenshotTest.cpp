// Pictures of the star-gazing room for a person to look at, on the pad and
// both retina phones, with the application's images, the stand-in's fate
// icons and the star-gazer's figure pack: twelve waiting results (the arrows
// out; the world's fates, their four-letter names counted), a batch draw's effect,
// and a result flying into the strip.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/support/VxFileUtils.h"
#include "platform/foundation/FileLocations.h"
#include "platform/image/PngCodec.h"
#include "platform/zip/Unzip.h"
#include "tests/heroes/StarGazingFixture.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/FinishedPicture.h"
#include "tests/support/Placeholders.h"
#include "tests/support/SampleStore.h"

namespace stargazetest {
namespace {

class GuanXingRoomScreenshotTest : public StarGazingFixture {
 protected:
  GuanXingRoomScreenshotTest() { bundleResources_ = true; }

  void SetUp() override {
    StarGazingFixture::SetUp();
    if (HasFatalFailure()) return;
    const std::filesystem::path samples = vxtest::resourcesDir().parent_path() / "tools/standin/resources";
    const std::filesystem::path documents = platform::FileLocations::shared().documentsDir();
    // The fate icons in the store as their download leaves them, the figure
    // unpacked where downloads go.
    sampleMaps_ = true;
    ASSERT_TRUE(vxtest::useSampleStore(*hooks_, {{"images/ui/fate", {}}}));
    downloads_ = documents / "sample-downloads";
    ASSERT_TRUE(platform::zip::unzipFile(samples / "images/animations/role/r1.qy",
                                         downloads_ / "images/animations/role")
                    .ok());
    searchPath_ = VxFileUtils::sharedFileUtils()->searchPath();
    VxFileUtils::sharedFileUtils()->addSearchPath(downloads_.string());
  }
  void TearDown() override {
    VxFileUtils::sharedFileUtils()->setSearchPath(searchPath_);
    StarGazingFixture::TearDown();
  }

  void shoot(const std::string& name) {
    const auto folder = vxtest::testOutputDir() / "heroes";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(vxtest::settleDownloads(scene_.get(), [this] { step(); })) << name;
    clearScreen(0, 0, 0, 1);
    scene_->visit();
    readScreen();
    const int w = static_cast<int>(viewWidth_ * scale_);
    const int h = static_cast<int>(viewHeight_ * scale_);
    vxtest::expectFinishedScreen(scene_.get(), folder / name);
    EXPECT_TRUE(platform::writePng(folder / name, pixels_.data(), w, h, w * 4));
  }

  std::filesystem::path downloads_;
  std::vector<std::string> searchPath_;
};

TEST_F(GuanXingRoomScreenshotTest, WaitingResultsEffectAndAFlyingResultOnEveryDevice) {
  // The world's fates (four-letter names: counted, too wide for their slot),
  // prices and heroes.
  ASSERT_NO_FATAL_FAILURE(writeWorldTables({"fate", "fate_cost", "role"}));
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    List waiting;
    const int fates[] = {1, 2, 37};
    for (int id = 1; id <= 12; ++id) {
      waiting.push_back(starEntry(id, {{"f", fates[id % 3], id % 4 == 0 ? 2 : 1, id % 5 == 0 ? 1 : 0}}));
    }
    GuanXingRoom* r = open(device.idiom, starRecord(waiting), device.tall);
    ASSERT_NE(r, nullptr);
    answerTo("enterHitFate", R"({"s":1,"d":{"num1":18,"num2":7,"num3":0}})");
    advance(0.6);
    shoot(std::string("guanxingroom-") + device.picture + ".png");
    r->menuCallbackBack(r->menuItem(GuanXingRoom::kSilverTag));
    answerTo("hitFate",
             platform::toJson(Value(Dict{
                 {"s", 1}, {"d", Dict{{"wait", List{starEntry(40, {{"f", 2, 1, 0}, {"f", 37, 1, 1}})}}}}})));
    advance(0.1);
    shoot(std::string("guanxingroom-effect-") + device.picture + ".png");
    for (int i = 0; i < 200 && r->state() != GuanXingRoom::kStateFlying; ++i) step();
    advance(0.3);
    shoot(std::string("guanxingroom-flying-") + device.picture + ".png");
    ASSERT_TRUE(settle());
    gameui::Window::shared()->removeWindow(GuanXingRoom::kWindowType);
    advance(0.1);
  }
}

}  // namespace
}  // namespace stargazetest

// The fishing ground's pictures on the pad and both retina phones, judged by
// the layout check's probe: the rods at their spots on the map (one casting
// into its waiting loop), then the bite game's overlay over them with the
// ring pulsing and at its target size with the highlight. Each screen leaves
// its picture under <build>/test-output/layout/<device>/fishgame-*.png.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/render/vxMissingImages.h"
#include "minigames/FishAction.h"
#include "minigames/FishGear.h"
#include "platform/foundation/Random.h"
#include "platform/image/PngCodec.h"
#include "tests/layout/LayoutProbe.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/world/RolesFixture.h"
#include "world/GameEffects.h"
#include "world/GameLayer.h"

namespace {

class FishGameLayoutTest : public worldtest::RolesFixture,
                           public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  FishGameLayoutTest() { bundleResources_ = true; }

  void SetUp() override {
    RolesFixture::SetUp();
    vxSetMissingImageObserver([this](const std::string& path) { missing_.insert(path); });
  }
  void TearDown() override {
    vxSetMissingImageObserver(nullptr);
    FishAction::stopAll();
    if (gear_) gear_->removeAll();
    gear_ = nullptr;
    GameEffectsBlockTouck::unlockScreen();
    RolesFixture::TearDown();
  }

  void check(const std::string& screen, const std::vector<VxNode*>& roots) {
    SCOPED_TRACE(screen);
    vxlayout::LayoutProbe probe(CGSize{static_cast<float>(viewWidth_), static_cast<float>(viewHeight_)},
                                scale_);
    clearScreen(0.25f, 0.45f, 0.3f, 1);
    probe.capture(scene_.get());
    readScreen();
    const auto folder = vxtest::testOutputDir() / "layout" / GetParam().profile;
    std::filesystem::create_directories(folder);
    platform::writePng(folder / ("fishgame-" + screen + ".png"), pixels_.data(), viewWidth_ * scale_,
                       viewHeight_ * scale_, static_cast<std::size_t>(viewWidth_ * scale_) * 4);
    for (const vxlayout::Finding& finding : probe.judge(roots)) ADD_FAILURE() << finding.line();
    for (const std::string& picture : missing_) {
      // The frame loader looks one frame past the last: that one is not a
      // missing picture.
      const bool pastLastFrame =
          gear_ && (picture == frameAfterLast(FishGear::kStartFolder, gear_->gearFrames()) ||
                    picture == frameAfterLast(FishGear::kLoopFolder, gear_->loopFrames()));
      if ((picture.find("fish/") != std::string::npos || picture.find("uiflsh/") != std::string::npos) &&
          !pastLastFrame) {
        ADD_FAILURE() << "missing picture " << picture;
      }
    }
    missing_.clear();
  }

  static std::string frameAfterLast(const char* folder, const FishGear::Frames& frames) {
    return std::string(folder) + std::to_string(frames.size()) + ".png";
  }

  std::set<std::string> missing_;
  Ref<FishGear> gear_;
};

TEST_P(FishGameLayoutTest, TheRodsAndTheBiteGameFitTheDevice) {
  showMap(GetParam().idiom);
  start(GetParam().idiom, GetParam().tall);
  // Three spots in the lower half of the first screen of the map, in pad
  // points (halved on the phones).
  gear_ = FishGear::node();
  gear_->setPoints(
      {CGRect{{120, 160}, {60, 60}}, CGRect{{420, 220}, {60, 60}}, CGRect{{700, 140}, {60, 60}}});
  gear_->showStart(1);
  advance(1.2);
  std::vector<VxNode*> rods;
  for (const Ref<FishGearViewer>& rod : gear_->fishGears()) rods.push_back(rod.get());
  check("rods", rods);

  platform::Random::shared().seed(4);
  FishAction* game = FishAction::show(nullptr, {});
  ASSERT_NE(game, nullptr);
  advance(2.0);
  check("ring", {game});

  while (game->buoy()->scale() > 1.0f) step();
  EXPECT_TRUE(game->perfect()->visible());
  check("target", {game});
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, FishGameLayoutTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace

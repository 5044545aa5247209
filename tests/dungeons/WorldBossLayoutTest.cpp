// The world boss's screen on the boss map as the player sees it, on the pad
// and both retina phones, judged by the layout check's probe: waiting for the
// start (countdown, fire wall), and open with a full ranking, the own damage
// line and a cool-down, then with the cool-down's price alert. Each screen
// leaves its picture under <build>/test-output/layout/<device>/worldboss-*.png.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/render/vxMissingImages.h"
#include "platform/image/PngCodec.h"
#include "tests/dungeons/WorldBossFixture.h"
#include "tests/layout/LayoutProbe.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"

namespace worldbosstest {
namespace {

class WorldBossLayoutTest : public WorldBossFixture,
                            public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  WorldBossLayoutTest() { bundleResources_ = true; }

  void SetUp() override {
    tallPhone_ = GetParam().tall;
    WorldBossFixture::SetUp();
    vxSetMissingImageObserver([this](const std::string& path) { missing_.insert(path); });
  }
  void TearDown() override {
    vxSetMissingImageObserver(nullptr);
    WorldBossFixture::TearDown();
  }

  // The boss screen's own pictures.
  static bool isOurs(const std::string& picture) {
    for (const char* name : {"worldboss/", "animations/fire/0", "panel/p18"}) {
      if (picture.find(name) != std::string::npos) return true;
    }
    return false;
  }

  void check(const std::string& screen, const std::vector<VxNode*>& roots) {
    SCOPED_TRACE(screen);
    advance(0.5);
    vxlayout::LayoutProbe probe(CGSize{static_cast<float>(viewWidth_), static_cast<float>(viewHeight_)},
                                scale_);
    clearScreen(0, 0, 0, 1);
    probe.capture(scene_.get());
    readScreen();
    const auto folder = vxtest::testOutputDir() / "layout" / GetParam().profile;
    std::filesystem::create_directories(folder);
    platform::writePng(folder / ("worldboss-" + screen + ".png"), pixels_.data(), viewWidth_ * scale_,
                       viewHeight_ * scale_, static_cast<std::size_t>(viewWidth_ * scale_) * 4);
    for (const vxlayout::Finding& finding : probe.judge(roots)) ADD_FAILURE() << finding.line();
    for (const std::string& picture : missing_) {
      if (isOurs(picture)) ADD_FAILURE() << "missing picture " << picture;
    }
    missing_.clear();
  }

  std::set<std::string> missing_;
};

TEST_P(WorldBossLayoutTest, TheBossScreenFitsTheDeviceWaitingAndOpen) {
  WorldBossManager* layer = openOnBossMap(3'450'000, 5'000'000, 125, 1800, GetParam().idiom);
  ASSERT_NE(layer, nullptr);
  answerAction("bossCdTimes", success("bossCdTimes", Dict{{"times", 0}, {"mtimes", 0}}));
  advance(1);
  check("waiting", {layer});

  // Open, a full ranking of long names, the own line and a cool-down.
  startPush(0);
  const char* names[] = {"青云会长",       "风中的剑客", "月下独酌", "铁血丹心",       "小明",
                         "一二三四五六七", "Aurelianus", "夜雨",     "长风破浪会有时", "丁"};
  List rankNames, rankHurts;
  for (int i = 0; i < 12; ++i) {
    rankNames.emplace_back(names[i % 10]);
    rankHurts.emplace_back(1'500'000 - 120'000 * i);
  }
  rankPush(rankNames, rankHurts);
  hpPush(2'100'000);
  layer->bossRank()->updatePlayerHurt(0.0456f, 228'000);
  layer->startCombatCool(3725, 3725);
  advance(2);
  check("open", {layer});

  layer->startOverCombatCool();
  ASSERT_NE(layer->getChildByTag(WorldBossManager::kCoolAlertTag), nullptr);
  check("price", {layer->getChildByTag(WorldBossManager::kCoolAlertTag)});
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, WorldBossLayoutTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace
}  // namespace worldbosstest

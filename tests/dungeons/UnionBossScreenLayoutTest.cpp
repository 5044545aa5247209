// The guild boss's screen on its boss map as a member sees it, on the pad
// and both retina phones, judged by the layout check's probe: waiting for
// the start, then open with a full ranking of long names, the own damage
// line and a cool-down, then with the cool-down's price alert. Each screen
// leaves its picture under <build>/test-output/layout/<device>/unionboss-*.png.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/render/vxMissingImages.h"
#include "platform/image/PngCodec.h"
#include "tests/dungeons/UnionBossFixture.h"
#include "tests/layout/LayoutProbe.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"

namespace dungeonstest {
namespace {

class UnionBossScreenLayoutTest : public UnionBossFixture,
                                  public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  UnionBossScreenLayoutTest() { bundleResources_ = true; }

  void SetUp() override {
    tallPhone_ = GetParam().tall;
    UnionBossFixture::SetUp();
    vxSetMissingImageObserver([this](const std::string& path) { missing_.insert(path); });
  }
  void TearDown() override {
    vxSetMissingImageObserver(nullptr);
    UnionBossFixture::TearDown();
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
    platform::writePng(folder / ("unionboss-" + screen + ".png"), pixels_.data(), viewWidth_ * scale_,
                       viewHeight_ * scale_, static_cast<std::size_t>(viewWidth_ * scale_) * 4);
    for (const vxlayout::Finding& finding : probe.judge(roots)) ADD_FAILURE() << finding.line();
    for (const std::string& picture : missing_) {
      if (picture.find("worldboss/") != std::string::npos || picture.find("panel/p18") != std::string::npos) {
        ADD_FAILURE() << "missing picture " << picture;
      }
    }
    missing_.clear();
  }

  std::set<std::string> missing_;
};

TEST_P(UnionBossScreenLayoutTest, TheBossScreenFitsTheDeviceWaitingAndOpen) {
  showBossMap(GetParam().idiom);
  UnionBossManager::startAll();
  startPush(125);
  UnionBossManager::enterUnionBoss();
  answerAction("allyBossEnter", R"({"s":1,"d":{"eTime":1800,"blid":3,"hp":3450000,"mhp":5000000}})");
  answerAction("allybossCdTimes", R"({"s":1,"d":{"times":0,"mtimes":0}})");
  UnionBossManager* layer = UnionBossManager::existing();
  ASSERT_NE(layer, nullptr);
  advance(1);
  check("waiting", {layer});

  startPush(0);
  platform::List names;
  platform::List hurts;
  const char* players[] = {"青云会长",       "风中的剑客", "月下独酌", "铁血丹心",       "小明",
                           "一二三四五六七", "Aurelianus", "夜雨",     "长风破浪会有时", "丁"};
  for (int i = 0; i < 12; ++i) {
    names.emplace_back(players[i % 10]);
    hurts.emplace_back(1'500'000 - 120'000 * i);
  }
  GameConnection::post(kConnPost_allyBossRank_Rank,
                       platform::Value(platform::Dict{{"names", names}, {"hurts", hurts}}));
  hpPush(2'100'000);
  layer->bossRank()->updatePlayerHurt(0.0456f, 228'000);
  layer->startCombatCool(3725, 3725);
  advance(2);
  check("open", {layer});

  layer->startOverCombatCool();
  ASSERT_NE(layer->getChildByTag(UnionBossManager::kCoolAlertTag), nullptr);
  check("price", {layer->getChildByTag(UnionBossManager::kCoolAlertTag)});
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, UnionBossScreenLayoutTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace
}  // namespace dungeonstest

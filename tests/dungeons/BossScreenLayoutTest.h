#pragma once
// The body the world boss's and the guild boss's screen layout tests share:
// the boss screen on the boss map as the player sees it, on the pad and both
// retina phones, judged by the layout check's probe: waiting for the start,
// then open with a full ranking of long names, the own damage line and a
// cool-down, then with the cool-down's price alert. Each screen leaves its
// picture under <build>/test-output/layout/<device>/<prefix>-*.png.
//
// The boss is the sample world's (its monster row, boss level row 3 and
// portrait), the player has a name as players have them and stands as the
// sample world's figure.
//
// `Fixture` is the event's fixture: it has tallPhone_, bundleResources_,
// ownName_, startPush(seconds) and hpPush(hp); the test opens the event on the boss
// map, then calls checkWaitingOpenAndPrice with its screen and its way of
// pushing the ranking.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/GameDB.h"
#include "engine/render/vxMissingImages.h"
#include "platform/foundation/Value.h"
#include "platform/image/PngCodec.h"
#include "tests/layout/LayoutProbe.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/FinishedPicture.h"
#include "tests/support/SampleStore.h"

namespace bosslayouttest {

template <class Fixture>
class BossScreenLayoutTest : public Fixture, public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  // `prefix` names the pictures; a missing picture whose path holds one of
  // `ours` is the screen's own and fails the test.
  // `boss` and `bossName`: the sample world's monster row of the event's boss.
  BossScreenLayoutTest(std::string prefix, std::vector<std::string> ours, int boss, std::string bossName)
      : prefix_(std::move(prefix)), ours_(std::move(ours)), boss_(boss), bossName_(std::move(bossName)) {
    this->bundleResources_ = true;
    this->sampleMaps_ = true;
    this->ownName_ = "萧长风";
  }

  void SetUp() override {
    this->tallPhone_ = this->GetParam().tall;
    Fixture::SetUp();
    if (this->HasFatalFailure()) return;
    const std::string id = std::to_string(boss_);
    // The boss's head and figure and the player's figure, as the sample
    // world serves them.
    ASSERT_TRUE(vxtest::useSampleStore(*this->hooks_, {{"images/ui/characterIcon/monster_icon", {"monster_icon_" + id}},
                                                       {"images/monsters", {"m" + id}},
                                                       {"images/animations/role", {"r1"}}}));
    ASSERT_TRUE(GameDB::shared()->writeDB(
        platform::Dict{{"3", platform::Dict{{"id", 3}, {"mid", boss_}, {"level", 40}}}}, "boss_level"));
    ASSERT_TRUE(GameDB::shared()->writeDB(platform::Dict{{id, platform::Dict{{"id", boss_}, {"name", bossName_}}}},
                                          "monster"));
    vxSetMissingImageObserver([this](const std::string& path) { missing_.insert(path); });
  }
  void TearDown() override {
    vxSetMissingImageObserver(nullptr);
    Fixture::TearDown();
  }

  void check(const std::string& screen, const std::vector<VxNode*>& roots) {
    SCOPED_TRACE(screen);
    this->advance(0.5);
    const auto probe = this->template captureScreen<vxlayout::LayoutProbe>(this->scene_.get());
    const std::filesystem::path shot =
        vxtest::testOutputDir() / "layout" / this->GetParam().profile / (prefix_ + "-" + screen + ".png");
    vxtest::expectFinishedScreen(this->scene_.get(), shot);
    this->writeScreen(shot);
    for (const vxlayout::Finding& finding : probe.judge(roots)) ADD_FAILURE() << finding.line();
    // Its words read: large enough on a phone, standing off what lies under them.
    for (const vxlayout::Finding& finding :
         probe.judgeReadable(roots, &this->pixels_, std::string_view(this->GetParam().profile) != "pad"))
      ADD_FAILURE() << finding.line();
    for (const std::string& picture : missing_) {
      for (const std::string& own : ours_) {
        if (picture.find(own) != std::string::npos) {
          ADD_FAILURE() << "missing picture " << picture;
          break;
        }
      }
    }
    missing_.clear();
  }

  // The screen, opened waiting on the boss map, through waiting, open and
  // the price alert; `rankPush` posts the event's ranking push.
  template <class Manager>
  void checkWaitingOpenAndPrice(
      Manager* layer, const std::function<void(const platform::List&, const platform::List&)>& rankPush) {
    ASSERT_NE(layer, nullptr);
    this->advance(1);
    check("waiting", {layer});

    // Open, a full ranking of long and short names, the own line and a
    // cool-down. The boss's life is 5,000,000 (both tests enter with it); the
    // twelve ranked shares and the player's own, below the tenth, add up to
    // less than the 3,800,000 taken from it.
    this->startPush(0);
    const char* names[] = {"青云会长",       "风中的剑客", "月下独酌", "铁血丹心",       "小明",
                           "剑指天涯断流水", "逍遥子",     "夜雨",     "长风破浪会有时", "丁香"};
    platform::List rankNames, rankHurts;
    for (int i = 0; i < 12; ++i) {
      rankNames.emplace_back(names[i % 10]);
      rankHurts.emplace_back(420'000 - 22'000 * i);
    }
    rankPush(rankNames, rankHurts);
    this->hpPush(1'200'000);
    layer->bossRank()->updatePlayerHurt(0.0256f, 128'000);
    layer->startCombatCool(3725, 3725);
    this->advance(2);
    check("open", {layer});

    layer->startOverCombatCool();
    ASSERT_NE(layer->getChildByTag(Manager::kCoolAlertTag), nullptr);
    check("price", {layer->getChildByTag(Manager::kCoolAlertTag)});
  }

 private:
  std::string prefix_;
  std::vector<std::string> ours_;
  int boss_;
  std::string bossName_;
  std::set<std::string> missing_;
};

}  // namespace bosslayouttest

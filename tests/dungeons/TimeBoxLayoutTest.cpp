// The chapter challenge's screen over its map on the pad and both retina
// phones, judged by the layout check's probe: the top menu with the arrows
// and the reset badge, the enemy and ranking panels, and the reward panel
// of an opened chest, each inside the screen, texts inside their boxes, no
// labels over each other, none of its pictures missing. Each screen leaves
// its picture under <build>/test-output/layout/<device>/timebox-*.png.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/GameResourceLoader.h"
#include "engine/input/VxLayerColor.h"
#include "engine/render/vxMissingImages.h"
#include "engine/support/VxFileUtils.h"
#include "platform/image/PngCodec.h"
#include "tests/dungeons/TimeBoxFixture.h"
#include "tests/layout/LayoutProbe.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/SampleMaps.h"
#include "tests/support/SampleStore.h"

namespace timeboxtest {
namespace {

using platform::Value;

class TimeBoxLayoutTest : public TimeBoxFixture, public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  TimeBoxLayoutTest() { bundleResources_ = true; }
  void SetUp() override {
    TimeBoxFixture::SetUp();
    if (HasFatalFailure()) return;
    // The player's figure as the sample world serves it.
    ASSERT_TRUE(vxtest::useSampleStore(*hooks_, {{"images/animations/role", {"r1"}}}));
    vxSetMissingImageObserver([this](const std::string& path) { missing_.insert(path); });
  }
  void TearDown() override {
    vxSetMissingImageObserver(nullptr);
    GameResourceLoader::purgeShared();
    TimeBoxFixture::TearDown();
  }

  // The sample world's challenge map, its files in the store as a download
  // leaves them, loaded in place of the test map.
  static void loadSampleChallengeMap() {
    namespace fs = std::filesystem;
    // A loader made under an earlier test's home searches that one.
    GameResourceLoader::purgeShared();
    ASSERT_TRUE(vxtest::placeSampleMap(fs::path(GameResourceLoader::storePath()) / "gmaps", "tbox01"));
    GameResourceLoader::shared();  // the store on the search path
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    MapManager* map = MapManager::shared();
    NPCManager::stopAll();
    map->loadMapByMapFile(std::string("tbox01"));
    map->setMapId(TimeBox::kMapId);
    map->setMapType(TimeBox::kMapType);
    map->setIsLoadMapOver(true);
    // The player at the map's start and the camera on him, as on arrival.
    map->loadStartPoint();
    if (RolePlayer* own = RoleManager::shared()->player()) {
      own->setPosition(map->getTileToPosition(map->startPoint()));
    }
    viewPlayer();
  }

  void check(const std::string& screen, const std::vector<VxNode*>& roots) {
    SCOPED_TRACE(screen);
    advance(1.5);
    const auto probe = captureScreen<vxlayout::LayoutProbe>(scene_.get());
    writeScreen(vxtest::testOutputDir() / "layout" / GetParam().profile / ("timebox-" + screen + ".png"));
    for (const vxlayout::Finding& finding : probe.judge(roots)) ADD_FAILURE() << finding.line();
    for (const std::string& picture : missing_) {
      if (picture.find("ui/timebox/") != std::string::npos ||
          picture.find("panel/t31") != std::string::npos) {
        ADD_FAILURE() << "missing picture " << picture;
      }
    }
    missing_.clear();
  }

  std::set<std::string> missing_;
};

TEST_P(TimeBoxLayoutTest, TheChallengeScreenAndItsPanelsFitTheDevice) {
  showChallengeMap(GetParam().idiom, 5, true, GetParam().tall);
  loadSampleChallengeMap();
  // The bundle's start reads the tables afresh: the rows go in after it.
  writeChallengeTables();
  GameDB::shared()->writeDB(platform::Dict{{"5002", platform::Dict{{"id", 5002}, {"name", "黑风刀客"}}}},
                            "npc");
  GameDB::shared()->writeDB(platform::Dict{{"301", platform::Dict{{"id", 301}, {"info", "银币、强化石"}}}},
                            "reward");
  GameDB::shared()->writeDB(platform::Dict{{"3", platform::Dict{{"id", 3}, {"name", "黑风寨"}}}}, "chapter");
  TimeBox* box = enterWith(chapterData(3, {0, 1, 1, 1}, {3, 0, 0, 0}, 0, 3, 6));
  ASSERT_EQ(box->bossNpc().size(), 4u);
  ASSERT_NE(figure(101), nullptr) << platform::toJson(Value(box->bossNpc()));
  check("chapter", {box});
  ASSERT_NE(figure(101), nullptr);
  ASSERT_FALSE(box->isSend());
  ASSERT_FALSE(box->isOpenedGetItem());
  box->eventClickNPC(figure(101));
  answerAction("tBoxRank", ok("tBoxRank",
                              "{\"ranks\":[{\"name\":\"青云会长\",\"rank\":1,\"fid\":11},"
                              "{\"name\":\"庚庚庚庚庚\",\"rank\":2,\"fid\":22},"
                              "{\"name\":\"丁\",\"rank\":3,\"fid\":33}]}"));
  check("panels", {box});
  // Both panels opaque over the map: its cobbles and sand muddied their
  // texts through them.
  for (const int tag : {TimeBox::kEnemyPanelTag, TimeBox::kRankPanelTag}) {
    auto* panel = dynamic_cast<VxLayerColor*>(box->getChildByTag(tag));
    ASSERT_NE(panel, nullptr) << tag;
    EXPECT_EQ(panel->opacity(), 255) << tag;
  }

  const std::string chest =
      ",\"wait\":[{\"id\":91,\"pid\":7,\"type\":2,\"items\":\"[{\\\"t\\\":\\\"c\\\",\\\"i\\\":3,\\\"c\\\":1},"
      "{\\\"t\\\":\\\"r\\\",\\\"i\\\":99999,\\\"c\\\":1},{\\\"t\\\":\\\"i\\\",\\\"i\\\":0,\\\"c\\\":1}]\"}]";
  tapMenu(box, TimeBox::kLeftArrowTag);
  answerAction("tBoxEnter", ok("tBoxEnter", chapterData(2, {0, 1, 1}, {2, 0, 0}, 1, 3, 6, chest)));
  box->openbox(box->currenBox());
  check("reward", {box});
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, TimeBoxLayoutTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace
}  // namespace timeboxtest

// The fishing lake's screen on the pad and both retina phones, judged by the
// layout check's probe: the sample world's lake with the buttons over the
// angler and the fishmonger, the back button with the lake's name, the rules
// button and the catch box with a row of rewards, each inside the screen,
// the box off the angler and the NPC buttons, texts inside their boxes, none
// of its pictures missing. The screen leaves its picture under
// <build>/test-output/layout/<device>/fishing-ground.png.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/GameResourceLoader.h"
#include "data/GameDB.h"
#include "engine/render/vxMissingImages.h"
#include "engine/support/VxFileUtils.h"
#include "platform/foundation/RunLoop.h"
#include "platform/image/PngCodec.h"
#include "tests/layout/LayoutProbe.h"
#include "tests/minigames/FishingFixture.h"
#include "tests/minigames/LakeNpcs.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/FinishedPicture.h"
#include "tests/support/SampleMaps.h"
#include "tests/support/SampleStore.h"
#include "tests/support/WorldBox.h"
#include "ui/uiDevice.h"
#include "world/AnimationHelper.h"
#include "world/MapManager.h"
#include "world/NPCManager.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"

namespace minigamestest {
namespace {

class FishingLayoutTest : public FishingFixture, public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  FishingLayoutTest() {
    bundleResources_ = true;
    // A player the sample world can hold (its levels go to 10), his bar
    // toward the next level as the HUD draws it.
    ownLevel_ = 9;
    ownExp_ = 1200;
  }
  void SetUp() override {
    FishingFixture::SetUp();
    if (HasFatalFailure()) return;
    vxSetMissingImageObserver([this](const std::string& path) { missingFishing_.insert(path); });
    ASSERT_TRUE(GameDB::shared()->writeDB(
        platform::Dict{{"10", platform::Dict{{"level", 10}, {"exp", 4500}}}}, "role_exp"));
  }
  void TearDown() override {
    vxSetMissingImageObserver(nullptr);
    GameResourceLoader::purgeShared();
    FishingFixture::TearDown();
  }

  void checkFishing(const std::string& screen, const std::vector<VxNode*>& roots) {
    SCOPED_TRACE(screen);
    advance(1.5);
    ASSERT_NO_FATAL_FAILURE(figuresLoaded());
    advance(0.1);
    const auto probe = captureScreen<vxlayout::LayoutProbe>(scene_.get());
    const std::filesystem::path shot =
        vxtest::testOutputDir() / "layout" / GetParam().profile / ("fishing-" + screen + ".png");
    vxtest::expectFinishedScreen(scene_.get(), shot);
    writeScreen(shot);
    for (const vxlayout::Finding& finding : probe.judge(roots)) ADD_FAILURE() << finding.line();
    // Its words read: large enough on a phone, standing off what lies under them.
    for (const vxlayout::Finding& finding :
         probe.judgeReadable(roots, &pixels_, std::string_view(GetParam().profile) != "pad"))
      ADD_FAILURE() << finding.line();
    for (const std::string& picture : missingFishing_) {
      if (picture.find("ui/fish/") != std::string::npos || picture.find("ui/timebox/") != std::string::npos ||
          picture.find("bt_backmap") != std::string::npos) {
        ADD_FAILURE() << "missing picture " << picture;
      }
    }
    missingFishing_.clear();
  }

  // The player where the lake starts him, the map's view on him.
  static void playerAtTheStart() {
    MapManager* map = MapManager::shared();
    RolePlayer* player = RoleManager::shared()->player();
    if (!player) return;
    player->setPosition(map->getTileToPosition(map->startPoint()));
    GameLayer::shared()->updatePlayerView();
  }

  void saveLake(const std::string& screen) {
    ASSERT_NO_FATAL_FAILURE(figuresLoaded());
    advance(0.1);
    clearScreen(0, 0, 0, 1);
    scene_->visit();
    readScreen();
    const std::filesystem::path shot =
        vxtest::testOutputDir() / "layout" / GetParam().profile / ("fishing-" + screen + ".png");
    vxtest::expectFinishedScreen(scene_.get(), shot);
    writeScreen(shot);
  }

  std::set<std::string> missingFishing_;
};

TEST_P(FishingLayoutTest, TheLakeScreenWithItsCatchBoxFitsTheDevice) {
  const platform::List waiting{
      platform::Dict{{"id", 1},
                     {"pid", kOwnId},
                     {"type", 3},
                     {"items", R"([{"i":101,"t":"i"},{"i":102,"t":"i"},{"i":31,"t":"r"}])"}}};
  showGround({}, GetParam().idiom, kGroundId, FishingManager::kMapType, kFishingOpen, waiting,
             GetParam().tall);
  loadSampleLake();
  FishingManager* manager = enterGround();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->fishGearPoints().size(), 5u);
  ASSERT_NE(manager->getChildByTag(FishingManager::kBoxTag), nullptr);
  ASSERT_NE(mapContent()->getChildByTag(FishingManager::kBeginButtonTag), nullptr);
  checkFishing("ground", {manager});
  // The box, fixed on the screen, covers neither the angler where the lake
  // starts him nor the buttons over the NPCs.
  const CGRect box = vxtest::worldBox(manager->getChildByTag(FishingManager::kBoxTag));
  RolePlayer* own = RoleManager::shared()->player();
  ASSERT_NE(own, nullptr);
  const std::pair<const char*, VxNode*> kept[] = {
      {"the angler", own->viewer()},
      {"the angler's name", own->nameLabel()},
      {"钓鱼", mapContent()->getChildByTag(FishingManager::kBeginButtonTag)},
      {"换鱼", mapContent()->getChildByTag(FishingManager::kConvertButtonTag)}};
  for (const auto& [what, node] : kept) {
    ASSERT_NE(node, nullptr) << what;
    const CGRect under = vxtest::worldBox(node);
    EXPECT_FALSE(vxtest::overlap(box, under))
        << "the catch box (" << box.origin.x << ", " << box.origin.y << ") " << box.size.width << " x "
        << box.size.height << " over " << what << " (" << under.origin.x << ", " << under.origin.y << ") "
        << under.size.width << " x " << under.size.height;
  }
}

// The buttons over the angler and the fishmonger on the sample lake, with
// the HUD on the scene, wherever the camera stands: the player where the
// lake starts him, at each fishing spot (the view follows him down to the
// water) and at the map's corners. Each button the screen shows lies whole
// on it and takes a touch at its centre and near its corners through the
// real touch dispatch (nothing of the HUD or the layer lies over it); one
// whose NPC stands out of view is hidden.
TEST_P(FishingLayoutTest, TheNpcButtonsTakeATouchAtTheirCentres) {
  showGround({}, GetParam().idiom, kGroundId, FishingManager::kMapType, kFishingOpen, {}, GetParam().tall);
  loadSampleLake();
  playerAtTheStart();
  FishingManager* manager = enterGround();
  ASSERT_NE(manager, nullptr);
  GameUI::shared()->displayUI();
  advance(1.5);
  saveLake("buttons");
  RolePlayer* player = RoleManager::shared()->player();
  ASSERT_NE(player, nullptr);
  const CGSize map = MapManager::shared()->size();
  std::vector<std::pair<std::string, CGPoint>> stands{{"the start", player->position()}};
  for (const CGRect& spot : manager->fishGearPoints()) {
    stands.emplace_back("a spot", CGPoint{spot.origin.x + spot.size.width / 2, spot.origin.y + spot.size.height / 2});
  }
  for (const CGPoint corner : {CGPoint{0, 0}, CGPoint{map.width, 0}, CGPoint{0, map.height}, CGPoint{map.width, map.height}})
    stands.emplace_back("a corner", corner);
  const CGSize win = gameui::windowSize();
  for (const auto& [where, at] : stands) {
    SCOPED_TRACE(where + " (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ")");
    player->setPosition(at);
    GameLayer::shared()->updatePlayerView();
    advance(0.1);
    for (const int tag : {FishingManager::kBeginButtonTag, FishingManager::kConvertButtonTag}) {
      SCOPED_TRACE(tag == FishingManager::kBeginButtonTag ? "钓鱼" : "换鱼");
      VxNode* button = mapContent()->getChildByTag(tag);
      ASSERT_NE(button, nullptr);
      const CGRect box = vxtest::worldBox(button);
      const CGPoint low = box.origin;
      const CGPoint high{box.origin.x + box.size.width, box.origin.y + box.size.height};
      GameNPC* npc = NPCManager::shared()->getNPCById(tag == FishingManager::kBeginButtonTag
                                                          ? FishingManager::kBeginNpc
                                                          : FishingManager::kConvertNpc);
      ASSERT_NE(npc, nullptr);
      const CGPoint foot = mapContent()->convertToWorldSpace(npc->position());
      if (foot.x < 0 || foot.y < 0 || foot.x > win.width || foot.y > win.height) {
        EXPECT_FALSE(button->visible()) << "over an NPC out of view, yet shown at (" << low.x << ", " << low.y << ")";
        continue;
      }
      EXPECT_TRUE(button->visible());
      EXPECT_TRUE(low.x >= 0 && low.y >= 0 && high.x <= win.width && high.y <= win.height)
          << "(" << low.x << ", " << low.y << ") - (" << high.x << ", " << high.y << ")";
      // The centre, and the corners a tenth in, land on the button.
      for (const auto& [across, up] :
           {std::pair{0.5f, 0.5f}, {0.1f, 0.1f}, {0.9f, 0.1f}, {0.1f, 0.9f}, {0.9f, 0.9f}}) {
        const CGPoint touch{low.x + (high.x - low.x) * across, low.y + (high.y - low.y) * up};
        const std::vector<platform::Object*> claimants = claimantsAt(touch);
        ASSERT_FALSE(claimants.empty()) << touch.x << ", " << touch.y;
        EXPECT_EQ(claimants.back(), button) << touch.x << ", " << touch.y;
      }
    }
  }
  player->setPosition(manager->getFishPoint());
  GameLayer::shared()->updatePlayerView();
  advance(0.1);
  saveLake("buttons-at-the-water");
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, FishingLayoutTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace
}  // namespace minigamestest

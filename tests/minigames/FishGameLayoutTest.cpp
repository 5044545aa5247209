// The fishing ground's pictures on the pad and both retina phones, judged by
// the layout check's probe: the rods at their spots on the lake (one casting
// into its waiting loop), then the bite game's overlay over them with the
// ring pulsing and at its target size with the highlight. Each screen leaves
// its picture under <build>/test-output/layout/<device>/fishgame-*.png.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/GameDB.h"
#include "engine/core/VxDirector.h"
#include "engine/render/vxMissingImages.h"
#include "minigames/FishAction.h"
#include "minigames/FishGear.h"
#include "minigames/FishingManager.h"
#include "platform/foundation/Random.h"
#include "platform/image/PngCodec.h"
#include "tests/layout/LayoutProbe.h"
#include "tests/minigames/LakeNpcs.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/SampleStore.h"
#include "tests/world/RolesFixture.h"
#include "world/AnimationHelper.h"
#include "world/AnimationViewer.h"
#include "world/GameEffects.h"
#include "world/GameLayer.h"

namespace {

class FishGameLayoutTest : public worldtest::RolesFixture,
                           public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  FishGameLayoutTest() {
    bundleResources_ = true;
    ownName_ = "垂钓客";
  }

  void SetUp() override {
    RolesFixture::SetUp();
    if (HasFatalFailure()) return;
    vxSetMissingImageObserver([this](const std::string& path) { missing_.insert(path); });
  }

  // The figures of the lake as the sample world serves them, downloaded: the
  // player's (role 1) and its two NPCs' (the old angler, figure 105, and
  // the fish market's keeper, 204). Called once the map is shown.
  void useSampleFigures() {
    ASSERT_TRUE(vxtest::useSampleStore(
        *hooks_, {{"images/animations/role", {"r1"}}, {"images/npcs", {"npc_105", "npc_204"}}}));
    ASSERT_TRUE(minigamestest::writeLakeNpcRows());
  }

  // Waits for the figures' pictures, which load in the background; every
  // figure on the map then shows its own picture, none the statue that
  // stands in while a figure downloads.
  void expectFiguresDrawn() {
    for (int round = 0; round < 20 && !AnimationHelper::liveLoads().empty(); ++round) {
      ASSERT_TRUE(
          platform::RunLoop::main().runUntil([] { return AnimationHelper::liveLoads().empty(); }, 10.0));
      advance(0.1);
    }
    int statues = 0;
    const std::function<void(VxNode*)> walk = [&](VxNode* at) {
      if (!at || !at->visible()) return;
      if (at->tag() == AnimationViewer::kPlaceholderTag && dynamic_cast<AnimationViewer*>(at->parent())) {
        ++statues;
        return;
      }
      for (std::uint32_t i = 0; at->children() && i < at->children()->count(); ++i) {
        walk(static_cast<VxNode*>(at->children()->objectAtIndex(i)));
      }
    };
    walk(GameLayer::shared()->content());
    EXPECT_EQ(statues, 0) << "figures still show the downloading statue";
  }
  void TearDown() override {
    vxSetMissingImageObserver(nullptr);
    FishAction::stopAll();
    if (gear_) gear_->removeAll();
    gear_ = nullptr;
    GameEffectsBlockTouck::unlockScreen();
    GameResourceLoader::purgeShared();
    RolesFixture::TearDown();
  }

  void check(const std::string& screen, const std::vector<VxNode*>& roots) {
    SCOPED_TRACE(screen);
    const auto probe = captureScreen<vxlayout::LayoutProbe>(scene_.get(), 0.25f, 0.45f, 0.3f);
    writeScreen(vxtest::testOutputDir() / "layout" / GetParam().profile / ("fishgame-" + screen + ".png"));
    for (const vxlayout::Finding& finding : probe.judge(roots)) ADD_FAILURE() << finding.line();
    // Its words read: large enough on a phone, standing off what lies under them.
    for (const vxlayout::Finding& finding :
         probe.judgeReadable(roots, &pixels_, std::string_view(GetParam().profile) != "pad"))
      ADD_FAILURE() << finding.line();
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
  // The sample world's lake with the player at the spot nearest to its
  // start, the rods at the three spots nearest to him, as the fishing
  // ground places them (spots in pad points, halved on the phones).
  start(GetParam().idiom, GetParam().tall);
  ASSERT_NO_FATAL_FAILURE(useSampleFigures());
  RolePlayer* own = showSampleMap("fish01", FishingManager::kMapId, FishingManager::kMapType);
  ASSERT_NE(own, nullptr);
  std::vector<CGRect> spots =
      MapManager::shared()->getFunctionRect(FishingManager::kSpotGroup, FishingManager::kSpotName);
  ASSERT_GE(spots.size(), 3u);
  const float scale = MapManager::isPad() ? 1.0f : 0.5f;
  const auto centre = [scale](const CGRect& spot) {
    return CGPoint{(spot.origin.x + spot.size.width / 2) * scale,
                   (spot.origin.y + spot.size.height / 2) * scale};
  };
  const auto nearer = [&centre](CGPoint to) {
    return [&centre, to](const CGRect& a, const CGRect& b) {
      const CGPoint p = centre(a), q = centre(b);
      return std::hypot(p.x - to.x, p.y - to.y) < std::hypot(q.x - to.x, q.y - to.y);
    };
  };
  std::stable_sort(spots.begin(), spots.end(), nearer(own->position()));
  own->setPosition(centre(spots.front()));
  viewPlayer();
  // The rods of the nearest spots whose rods show whole in the window.
  const CGPoint content = GameLayer::shared()->getContentPoint();
  const CGSize win = VxDirector::sharedDirector()->winSize();
  const float margin = 110 * scale;
  const auto shown = [&](const CGRect& spot) {
    const CGPoint at = centre(spot);
    const float x = at.x + content.x, y = at.y + content.y;
    return x > margin && y > margin && x < win.width - margin && y < win.height - margin;
  };
  std::erase_if(spots, [&shown](const CGRect& spot) { return !shown(spot); });
  std::stable_sort(spots.begin(), spots.end(), nearer(own->position()));
  ASSERT_FALSE(spots.empty());
  if (spots.size() > 3) spots.resize(3);
  gear_ = FishGear::node();
  gear_->setPoints(spots);
  gear_->showStart(1);
  advance(1.2);
  ASSERT_NO_FATAL_FAILURE(expectFiguresDrawn());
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

// The fishing ground's pictures on the pad and both retina phones, judged by
// the layout check's probe: the lake entered as the game enters it (the HUD,
// the back button with the lake's name, the rules button), the rods at their
// spots (one casting into its waiting loop), then the bite game's overlay
// over them with the ring pulsing and at its target size with the highlight,
// beside the angler rather than over him. Each screen leaves its picture
// under <build>/test-output/layout/<device>/fishgame-*.png.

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
#include "tests/minigames/FishingFixture.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/FinishedPicture.h"
#include "tests/support/WorldBox.h"
#include "ui/RuleButton.h"
#include "ui/uiDevice.h"
#include "world/AnimationHelper.h"
#include "world/AnimationViewer.h"
#include "world/GameEffects.h"
#include "world/GameLayer.h"

namespace minigamestest {
namespace {

class FishGameLayoutTest : public FishingFixture, public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  FishGameLayoutTest() {
    bundleResources_ = true;
    // A player the sample world can hold (its levels go to 10).
    ownLevel_ = 9;
  }

  void SetUp() override {
    FishingFixture::SetUp();
    if (HasFatalFailure()) return;
    vxSetMissingImageObserver([this](const std::string& path) { missing_.insert(path); });
    ASSERT_TRUE(GameDB::shared()->writeDB(
        platform::Dict{{"10", platform::Dict{{"level", 10}, {"exp", 4500}}}}, "role_exp"));
  }

  // The way off the ground and its rules stay on the screen: the back
  // button and the rules button lie whole in the window.
  void expectWayOutShown(FishingManager* manager) {
    const CGSize win = gameui::windowSize();
    VxNode* back = manager->menu() ? manager->menu()->getChildByTag(FishingManager::kBackItemTag) : nullptr;
    VxNode* rules = nullptr;
    for (std::uint32_t i = 0; manager->children() && i < manager->children()->count(); ++i) {
      auto* child =
          dynamic_cast<gameui::RuleButton*>(static_cast<VxNode*>(manager->children()->objectAtIndex(i)));
      if (child) rules = child;
    }
    for (const auto& [what, node] : {std::pair{"back", back}, std::pair{"rules", rules}}) {
      SCOPED_TRACE(what);
      ASSERT_NE(node, nullptr) << "not on the ground";
      EXPECT_TRUE(node->visible() && manager->visible() && manager->parent());
      const CGRect box = vxtest::worldBox(node);
      EXPECT_TRUE(box.origin.x >= 0 && box.origin.y >= 0 && box.origin.x + box.size.width <= win.width &&
                  box.origin.y + box.size.height <= win.height)
          << "(" << box.origin.x << ", " << box.origin.y << ") " << box.size.width << " x "
          << box.size.height;
    }
  }

  // The bite game's picture at the ring's largest lies whole in the window
  // and off the angler's figure and name.
  static void expectAnglerClear(FishAction* game, RolePlayer* own) {
    const CGSize win = gameui::windowSize();
    VxNode* plate = game->getChildByTag(FishAction::kBackTag);
    ASSERT_NE(plate, nullptr);
    const CGPoint at = plate->position();
    const CGSize ring = game->buoy()->contentSize();
    const float reach =
        std::max({plate->contentSize().width, plate->contentSize().height,
                  ring.width * FishRingCycle::kMostScale, ring.height * FishRingCycle::kMostScale});
    const CGRect picture{CGPoint{at.x - reach / 2, at.y - reach / 2}, CGSize{reach, reach}};
    EXPECT_TRUE(picture.origin.x >= 0 && picture.origin.y >= 0 && picture.origin.x + reach <= win.width &&
                picture.origin.y + reach <= win.height)
        << "the ring leaves the screen: middle (" << at.x << ", " << at.y << "), " << reach << " across";
    for (VxNode* part : {static_cast<VxNode*>(own->viewer()), static_cast<VxNode*>(own->nameLabel())}) {
      ASSERT_NE(part, nullptr);
      const CGRect box = vxtest::worldBox(part);
      EXPECT_FALSE(vxtest::overlap(picture, box))
          << "the ring over the angler: ring middle (" << at.x << ", " << at.y << ") " << reach
          << " across; angler part (" << box.origin.x << ", " << box.origin.y << ") " << box.size.width
          << " x " << box.size.height;
    }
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
    FishingFixture::TearDown();
  }

  void check(const std::string& screen, const std::vector<VxNode*>& roots) {
    SCOPED_TRACE(screen);
    const auto probe = captureScreen<vxlayout::LayoutProbe>(scene_.get(), 0.25f, 0.45f, 0.3f);
    const std::filesystem::path shot =
        vxtest::testOutputDir() / "layout" / GetParam().profile / ("fishgame-" + screen + ".png");
    vxtest::expectFinishedScreen(scene_.get(), shot);
    writeScreen(shot);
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
  // The sample world's lake entered, with the player at the spot nearest to
  // its start, the rods at the three spots nearest to him, as the fishing
  // ground places them (spots in pad points, halved on the phones).
  showGround({}, GetParam().idiom, kGroundId, FishingManager::kMapType, kFishingOpen, {}, GetParam().tall);
  ASSERT_NO_FATAL_FAILURE(loadSampleLake());
  FishingManager* manager = enterGround();
  ASSERT_NE(manager, nullptr);
  // The HUD as the lake shows it, its main menu folded.
  GameUI::shared()->displayUI();
  GameUI::shared()->closeMainMenu();
  RolePlayer* own = RoleManager::shared()->player();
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
  expectWayOutShown(manager);

  platform::Random::shared().seed(4);
  FishAction* game = FishAction::show(nullptr, {});
  ASSERT_NE(game, nullptr);
  advance(2.0);
  check("ring", {game});
  expectAnglerClear(game, own);
  expectWayOutShown(manager);

  while (game->buoy()->scale() > 1.0f) step();
  EXPECT_TRUE(game->perfect()->visible());
  check("target", {game});
  expectAnglerClear(game, own);
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, FishGameLayoutTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace
}  // namespace minigamestest

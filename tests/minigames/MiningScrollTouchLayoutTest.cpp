// The mine's tap bar over the player at the sample world's mine's way in,
// on the pad and both retina phones, judged by the layout check's probe
// halfway through a batch dig with a hit and a miss marked: the bar, its
// label, the counter and the info panel inside the screen, no labels over each other, none of their
// pictures missing. The picture goes to
// <build>/test-output/layout/<device>/miningbar.png.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "app/GameResourceLoader.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/render/vxMissingImages.h"
#include "minigames/MiningManager.h"
#include "minigames/MiningScrollTouch.h"
#include "platform/image/PngCodec.h"
#include "tests/layout/LayoutProbe.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/SampleStore.h"
#include "tests/support/WorldBox.h"
#include "tests/world/RolesFixture.h"
#include "ui/localizedFormat.h"
#include "world/GameLayer.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"

namespace {

class MiningScrollTouchLayoutTest : public worldtest::RolesFixture,
                                    public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  MiningScrollTouchLayoutTest() {
    bundleResources_ = true;
    sampleMaps_ = true;
  }
  void SetUp() override {
    RolesFixture::SetUp();
    if (HasFatalFailure()) return;
    // The player's figure as the sample world serves it.
    ASSERT_TRUE(vxtest::useSampleStore(*hooks_, {{"images/animations/role", {"r1"}}}));
    vxSetMissingImageObserver([this](const std::string& path) { missing_.insert(path); });
  }
  void TearDown() override {
    vxSetMissingImageObserver(nullptr);
    GameResourceLoader::purgeShared();
    RolesFixture::TearDown();
  }
  std::set<std::string> missing_;
};

TEST_P(MiningScrollTouchLayoutTest, TheBarItsCounterAndThePanelFitTheDevice) {
  start(GetParam().idiom, GetParam().tall);
  // Over the sample world's mine, as the bar shows in play.
  showSampleMap("mine01", MiningManager::kMiningMapId, MiningManager::kMapType);
  // A player's name, as a player chose it.
  if (RolePlayer* own = RoleManager::shared()->player()) {
    own->setName("萧长风");
    own->showName();
  }
  Ref<VxLayer> host = VxLayer::node();
  scene_->addChild(host, 1);
  MiningTapSettings settings = MiningTapSettings::fromSettings(platform::Dict{{"miningRatio", "5|3|2"},
                                                                              {"miningRange", "40|55"},
                                                                              {"miningLength", "20|15|10|5"},
                                                                              {"miningCooling", "5"}});
  Ref<MiningScrollTouch> bar = MiningScrollTouch::node();
  // Over the player where the mine's way in puts him: near the map's right
  // edge, where the camera stops following him.
  ASSERT_TRUE(bar->start(host.get(), 11, settings, GameLayer::shared()->getPlayerViewPosition(), {}));
  advance(1.0);
  tap(CGPoint{10, 10});  // 25%: a miss
  advance(0.75);
  tap(CGPoint{10, 10});  // 43.75%: a hit
  advance(0.5);
  ASSERT_EQ(bar->rules().hits(), 1);

  const auto probe = captureScreen<vxlayout::LayoutProbe>(scene_.get(), 0.2f, 0.3f, 0.2f);
  writeScreen(vxtest::testOutputDir() / "layout" / GetParam().profile / "miningbar.png");
  for (const vxlayout::Finding& finding : probe.judge({host.get()})) ADD_FAILURE() << finding.line();
  // Its words read: large enough on a phone, standing off what lies under them.
  for (const vxlayout::Finding& finding :
       probe.judgeReadable({host.get()}, &pixels_, std::string_view(GetParam().profile) != "pad"))
    ADD_FAILURE() << finding.line();
  for (const std::string& picture : missing_) ADD_FAILURE() << "missing picture " << picture;
  // The bar's own label, the hit's grade over it and the counter stand out of the mine's
  // pale ground as drawn: white letters, even ringed, faded into the sand,
  // and red ones hardly stood off it.
  {
    VxNode* shown = host->getChildByTag(MiningScrollTouch::kBarTag);
    ASSERT_NE(shown, nullptr);
    const std::string texts[] = {
        gameui::localizedText("mining_picking"),
        gameui::localizedFormat("mining_multiple", {gameui::localizedText("mining_much")})};
    for (const std::string& text : texts) {
      VxLabelTTF* found = nullptr;
      for (std::uint32_t i = 0; i < shown->children()->count(); ++i) {
        auto* label = dynamic_cast<VxLabelTTF*>(shown->children()->objectAtIndex(i));
        if (label && label->string() == text) found = label;
      }
      ASSERT_NE(found, nullptr) << text;
      EXPECT_GE(strokeContrast(vxtest::worldBox(found)), 3.0) << text;
    }
    // The hits counter beside the bar, on the sand or the rocks by the map's edge.
    VxNode* counter = host->getChildByTag(MiningScrollTouch::kCounterTag);
    ASSERT_NE(counter, nullptr);
    EXPECT_GE(strokeContrast(vxtest::worldBox(counter)), 3.0) << "the hits counter";
  }
  // The info panel leaves the player's figure under the bar in sight: on a
  // phone it covered his head.
  {
    VxNode* info = host->getChildByTag(MiningScrollTouch::kInfoTag);
    ASSERT_NE(info, nullptr);
    const CGPoint feet = GameLayer::shared()->getPlayerViewPosition();
    const CGRect box = info->boundingBox();
    const float head = feet.y + 60 * (GetParam().idiom == platform::DeviceProfile::Idiom::Pad ? 2 : 1);
    EXPECT_TRUE(box.origin.y >= head || box.origin.y + box.size.height <= feet.y ||
                box.origin.x >= feet.x + 15 || box.origin.x + box.size.width <= feet.x - 15)
        << "the panel from y " << box.origin.y << " to " << box.origin.y + box.size.height << ", the feet at "
        << feet.y;
  }
  bar->cancel();
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, MiningScrollTouchLayoutTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace

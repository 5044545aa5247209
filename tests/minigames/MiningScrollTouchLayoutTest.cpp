// The mine's tap bar over the player at the sample world's mine's way in,
// on the pad and both retina phones, judged by the layout check's probe
// halfway through a batch dig with a hit and a miss marked: the bar, its
// label, the counter and the info panel inside the screen, no labels over each other, none of their
// pictures missing. The picture goes to
// <build>/test-output/layout/<device>/miningbar.png.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "app/GameResourceLoader.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/render/vxMissingImages.h"
#include "minigames/MiningManager.h"
#include "minigames/MiningScrollTouch.h"
#include "platform/image/PngCodec.h"
#include "tests/layout/LayoutProbe.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/FinishedPicture.h"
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

  // The counter's text: its node's own label or the one it holds.
  static VxLabelFX* countText(VxNode* counter) {
    if (auto* label = dynamic_cast<VxLabelFX*>(counter)) return label;
    VxArray* children = counter->children();
    for (std::uint32_t i = 0; children && i < children->count(); ++i)
      if (auto* label = dynamic_cast<VxLabelFX*>(children->objectAtIndex(i))) return label;
    return nullptr;
  }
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
  const std::filesystem::path shot =
      vxtest::testOutputDir() / "layout" / GetParam().profile / "miningbar.png";
  vxtest::expectFinishedScreen(scene_.get(), shot);
  writeScreen(shot);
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
    VxLabelFX* count = countText(counter);
    ASSERT_NE(count, nullptr);
    EXPECT_GE(strokeContrast(vxtest::worldBox(count)), 3.0) << "the hits counter";
    // Its white letters stand on a ground of their own, dark all over: the
    // frame drawn again without them shows no pixel in their box that
    // stands less than 3:1 off white (the grass and the rocks by the map's
    // edge, the pale sand did).
    const CGRect box = vxtest::worldBox(count);
    count->setOpacity(0);
    (void)captureScreen<vxlayout::LayoutProbe>(scene_.get(), 0.2f, 0.3f, 0.2f);
    count->setOpacity(255);
    int pale = 0;
    int all = 0;
    const auto linear = [](int c) {
      const double v = c / 255.0;
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    for (int y = static_cast<int>(std::ceil(box.origin.y * scale_));
         y < static_cast<int>(std::floor((box.origin.y + box.size.height) * scale_)); ++y) {
      for (int x = static_cast<int>(std::ceil(box.origin.x * scale_));
           x < static_cast<int>(std::floor((box.origin.x + box.size.width) * scale_)); ++x) {
        const vxtest::Rgba under = at(x, y);
        const double luminance =
            0.2126 * linear(under.r) + 0.7152 * linear(under.g) + 0.0722 * linear(under.b);
        ++all;
        if (1.05 / (luminance + 0.05) < 3.0) ++pale;
      }
    }
    EXPECT_GT(all, 0);
    EXPECT_EQ(pale, 0) << "of " << all << " pixels under the hits counter, " << pale
                       << " stand less than 3:1 off its white letters";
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

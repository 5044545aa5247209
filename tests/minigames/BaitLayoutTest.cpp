// The bait panel (with the free bait counted and the batch box offered) and
// the buy-count panel over it, on the pad and both retina phones, judged by
// the layout check's probe: inside the screen, texts inside their boxes and
// readable, no labels over each other, no missing picture of their own; the
// bait panel's title on the windows' caption plate. Each
// screen leaves its picture under <build>/test-output/layout/<device>/bait-*.png.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/nodes/VxLabelTTF.h"
#include "engine/render/VxTextureCache.h"
#include "engine/render/vxMissingImages.h"
#include "platform/image/PngCodec.h"
#include "tests/layout/LayoutProbe.h"
#include "tests/minigames/BaitFixture.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/FinishedPicture.h"
#include "tests/support/SampleStore.h"
#include "tests/support/WorldBox.h"

namespace {

using baittest::Dict;
using baittest::RecordingBaitTarget;
using baittest::Value;

class BaitLayoutTest : public baittest::BaitFixture,
                       public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  void SetUp() override {
    BaitFixture::SetUp();
    if (HasFatalFailure()) return;
    // The baits' icons as the sample world serves them.
    ASSERT_TRUE(vxtest::useSampleStore(*hooks_, {{"images/ui/item", {"item0", "item35", "item36", "item37"}}}));
    vxSetMissingImageObserver([this](const std::string& path) { missing_.insert(path); });
  }
  void TearDown() override {
    vxSetMissingImageObserver(nullptr);
    GameResourceLoader::purgeShared();
    BaitFixture::TearDown();
  }

  // The pictures these panels name (item icons come with the world's files).
  static bool isBaitPicture(const std::string& picture) {
    for (const char* name : {"ui/bound", "panel/p20", "bt_buy2_", "bt_cancel_", "bt_ok_", "alert/line",
                             "common/quality", "bt_toggle0", "fish/bait-title"}) {
      if (picture.find(name) != std::string::npos) return true;
    }
    return false;
  }

  void check(const std::string& screen, const std::vector<VxNode*>& roots) {
    SCOPED_TRACE(screen);
    const auto probe = captureScreen<vxlayout::LayoutProbe>(scene_.get());
    const std::filesystem::path shot =
        vxtest::testOutputDir() / "layout" / GetParam().profile / ("bait-" + screen + ".png");
    vxtest::expectFinishedScreen(scene_.get(), shot);
    writeScreen(shot);
    for (const vxlayout::Finding& finding : probe.judge(roots)) ADD_FAILURE() << finding.line();
    // Its words read: large enough on a phone, standing off what lies under them.
    for (const vxlayout::Finding& finding :
         probe.judgeReadable(roots, &pixels_, std::string_view(GetParam().profile) != "pad"))
      ADD_FAILURE() << finding.line();
    for (const std::string& picture : missing_) {
      if (isBaitPicture(picture)) ADD_FAILURE() << "missing picture " << picture;
    }
    missing_.clear();
  }

  std::set<std::string> missing_;
};

TEST_P(BaitLayoutTest, TheBaitPanelAndTheBuyPanelFitTheDevice) {
  start(GetParam().idiom, GetParam().tall);
  enterPlayer(4, {7, 0, 2});
  Ref<VxLayer> layer = VxLayer::node();
  scene_->addChild(layer, 5);
  Ref<RecordingBaitTarget> target = make<RecordingBaitTarget>();
  FishBait* panel = FishBait::show(layer.get(), target.get(), VX_SEL(RecordingBaitTarget::beginFishing));
  ASSERT_NE(panel, nullptr);
  advance(0.1);
  ASSERT_TRUE(answer("fishEnter", Value(Dict{{"s", 1}, {"d", Dict{{"n", 5}}}})));
  tapOn(panel->selectBatchFish());
  advance(0.5);
  check("panel", {panel});
  // Its title is the windows' caption plate, centred on the panel's top edge
  // and wholly on the screen.
  auto* title = dynamic_cast<VxSprite*>(panel->getChildByTag(FishBait::kTitleTag));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->texture(), VxTextureCache::sharedTextureCache()->addImage(FishBait::kTitleImage).get());
  const CGRect plate = vxtest::worldBox(title);
  const CGRect frame = vxtest::worldBox(panel);
  EXPECT_NEAR(plate.origin.x + plate.size.width / 2, frame.origin.x + frame.size.width / 2, 0.5f);
  EXPECT_NEAR(plate.origin.y + plate.size.height / 2, frame.origin.y + frame.size.height, 0.5f);
  EXPECT_LE(plate.origin.y + plate.size.height, static_cast<float>(viewHeight_));

  // Each bait's tick box stands between its frame and its name, on none of
  // them.
  for (const Ref<FishBaitItem>& item : panel->items()) {
    ASSERT_TRUE(item && item->radioButton() && item->frameButton() && item->children());
    const CGRect box = vxtest::worldBox(item->radioButton());
    EXPECT_FALSE(vxtest::overlap(box, vxtest::worldBox(item->frameButton()))) << "bait " << item->quality();
    int names = 0;
    for (platform::Object* child : *item->children()) {
      auto* label = dynamic_cast<VxLabelTTF*>(child);
      if (!label || label->anchorPoint().x != 0.5f) continue;  // the count hangs from its corner
      ++names;
      EXPECT_FALSE(vxtest::overlap(box, vxtest::worldBox(label))) << "the name of bait " << item->quality();
    }
    EXPECT_EQ(names, 1) << "bait " << item->quality();
  }

  // Bait 2 has none left: the buy-count panel, with a count typed.
  tapOn(panel->itemOfQuality(2)->frameButton());
  ASSERT_EQ(buyPanels().size(), 1u);
  BuyPanel* buying = buyPanels()[0];
  buying->doShowInput();
  ASSERT_NE(buying->countInput(), nullptr);
  buying->countInput()->textInput(platform::TextInputEvent{platform::TextInputEvent::Kind::Backspace, {}});
  buying->countInput()->textInput(platform::TextInputEvent{platform::TextInputEvent::Kind::Insert, "120"});
  buying->countInput()->textInput(platform::TextInputEvent{platform::TextInputEvent::Kind::Return, {}});
  advance(0.5);
  check("buy", {buying});
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, BaitLayoutTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace

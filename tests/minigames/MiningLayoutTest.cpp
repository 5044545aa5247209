// The mine's screen over the sample world's mine on the pad and both retina
// phones, judged by the layout check's probe: the buttons, prices, money and
// batch toggle; the tap bar over the player; the obtained panel with its ore
// cells and the gain texts, their bands apart and below the batch toggle.
// Each inside the screen, texts inside their boxes, no labels over
// each other, none of the mine's pictures missing. Each screen leaves its
// picture under <build>/test-output/layout/<device>/mining-*.png.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameResourceLoader.h"
#include "data/GameConfigure.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "engine/render/vxMissingImages.h"
#include "engine/support/VxFileUtils.h"
#include "platform/image/PngCodec.h"
#include "tests/layout/LayoutProbe.h"
#include "tests/minigames/MiningFixture.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/FinishedPicture.h"
#include "tests/support/SampleMaps.h"
#include "tests/support/SampleStore.h"
#include "tests/support/WorldBox.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/localizedFormat.h"

namespace {

using minigamestest::MiningFixture;

class MiningLayoutTest : public MiningFixture, public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  MiningLayoutTest() { bundleResources_ = true; }
  void SetUp() override {
    MiningFixture::SetUp();
    if (HasFatalFailure()) return;
    // The ores' icons and the player's figure as the sample world serves them.
    ASSERT_TRUE(vxtest::useSampleStore(
        *hooks_, {{"images/ui/item", {"item204", "item205"}}, {"images/animations/role", {"r1"}}}));
    vxSetMissingImageObserver([this](const std::string& path) { missing_.insert(path); });
  }
  void TearDown() override {
    vxSetMissingImageObserver(nullptr);
    GameResourceLoader::purgeShared();
    MiningFixture::TearDown();
  }

  // The sample world's mine, its files in the store as a download leaves
  // them, loaded in place of the test map; the layer made anew over it and
  // the player at the way in.
  void loadSampleMine() {
    namespace fs = std::filesystem;
    GameResourceLoader::purgeShared();
    ASSERT_TRUE(vxtest::placeSampleMap(fs::path(GameResourceLoader::storePath()) / "gmaps", "mine01"));
    GameResourceLoader::shared();
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    MiningManager::stopAll();
    MapManager* map = MapManager::shared();
    NPCManager::stopAll();
    map->loadMapByMapFile(std::string("mine01"));
    map->setMapId(MiningManager::kMiningMapId);
    map->setMapType(MiningManager::kMapType);
    map->setIsLoadMapOver(true);
    player()->setPosition(map->getTileToPosition(CGPoint{20, 13}));
    viewPlayer();
    MiningManager::checkStatus();
  }

  void check(const std::string& screen, const std::vector<VxNode*>& roots, double settle = 1.0) {
    SCOPED_TRACE(screen);
    advance(settle);
    const auto probe = captureScreen<vxlayout::LayoutProbe>(scene_.get());
    const std::filesystem::path shot =
        vxtest::testOutputDir() / "layout" / GetParam().profile / ("mining-" + screen + ".png");
    vxtest::expectFinishedScreen(scene_.get(), shot);
    writeScreen(shot);
    for (const vxlayout::Finding& finding : probe.judge(roots)) ADD_FAILURE() << finding.line();
    // Words read on the sand and grass of the mine as on any panel.
    const bool phone = std::string_view(GetParam().profile) != "pad";
    for (const vxlayout::Finding& finding : probe.judgeReadable(roots, &pixels_, phone)) {
      ADD_FAILURE() << finding.line();
    }
    for (const std::string& picture : missing_) {
      if (picture.find("gether") != std::string::npos || picture.find("panel/p36") != std::string::npos ||
          picture.find("panel/obtain") != std::string::npos ||
          picture.find("minig/1/0.png") != std::string::npos) {
        ADD_FAILURE() << "missing picture " << picture;
      }
    }
    missing_.clear();
  }

  std::set<std::string> missing_;
};

TEST_P(MiningLayoutTest, TheMineTheBarAndTheObtainedPanelFitTheDevice) {
  storeChoice(MiningManager::kBatchRecord, true);
  showMine(GetParam().idiom, {}, MiningManager::kMapType, true, GetParam().tall);
  loadSampleMine();
  ASSERT_NE(mine(), nullptr);
  check("screen", {mine()});
  // The price panel below the back button, whose round arrow it covered.
  {
    VxNode* back = mine()->getChildByTag(MiningManager::kBackTag);
    VxNode* price = mine()->getChildByTag(MiningManager::kPricePanelTag);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(price, nullptr);
    EXPECT_FALSE(vxtest::overlap(vxtest::worldBox(back), vxtest::worldBox(price)));
  }

  // The batch toggle's tick, drawn to its picture's edge, stands a couple of
  // points clear of the toggle's words: it touched their first letter.
  {
    VxNode* toggle =
        mine()->getChildByTag(MiningManager::kMenuTag)->getChildByTag(MiningManager::kBatchToggleTag);
    ASSERT_NE(toggle, nullptr);
    VxNode* tick = nullptr;
    VxNode* words = nullptr;
    std::function<void(VxNode*)> visit = [&](VxNode* node) {
      if (!node->visible()) return;
      if (auto* label = dynamic_cast<VxLabelTTF*>(node)) {
        if (label->string() == gameui::localizedText("mining_batch")) words = label;
      } else if (dynamic_cast<VxSprite*>(node) && !node->children() && node->parent() != toggle) {
        tick = node;
      }
      const VxArray* children = node->children();
      for (std::uint32_t i = 0; children && i < children->count(); ++i) {
        visit(dynamic_cast<VxNode*>(children->objectAtIndex(i)));
      }
    };
    visit(toggle);
    ASSERT_NE(tick, nullptr);
    ASSERT_NE(words, nullptr);
    const CGRect tickBox = vxtest::worldBox(tick);
    const CGRect wordsBox = vxtest::worldBox(words);
    EXPECT_GE(wordsBox.origin.x - (tickBox.origin.x + tickBox.size.width), 2.0f)
        << "the tick ends at " << tickBox.origin.x + tickBox.size.width << ", the words start at "
        << wordsBox.origin.x;
  }

  mine()->doBatchCollectWithCoin();
  ASSERT_TRUE(walkToBar());
  mine()->bar()->tapOnce();
  check("bar", {mine()}, 1.2);

  playBarOut();
  // The answer charges ten digs at the price the mine's plate shows, from
  // the silver the player holds.
  const std::int64_t batchPrice = 10 * mine()->cost();
  answerLastMine(
      oreReply(GameConfigure::shared().getPlayerMoney() - batchPrice, {{1, kOre, 3}, {2, kRareOre, 7}}));
  advance(0.2 + 0.14 * 11);
  ASSERT_NE(mine()->getChildByTag(MiningManager::kObtainedTag), nullptr);
  check("obtained", {mine()}, 0.1);
  // The spent silver the toast tells is the batch's price.
  {
    const std::vector<std::string> toasts = toastTexts();
    EXPECT_TRUE(std::any_of(
        toasts.begin(), toasts.end(),
        [&](const std::string& text) { return text.find(std::to_string(batchPrice)) != std::string::npos; }))
        << "no toast tells " << batchPrice << " silver spent";
  }
  // The obtained panel leaves the player's figure in sight: it stood over
  // him at the mine's way in.
  {
    VxNode* panel = mine()->getChildByTag(MiningManager::kObtainedTag);
    const CGRect box = vxtest::worldBox(panel);
    RolePlayer* own = player();
    ASSERT_NE(own, nullptr);
    const CGPoint feet = own->parent()->convertToWorldSpace(own->position());
    const CGSize figure = own->getRolePlayerSize();
    ASSERT_GT(figure.height, 0) << "the player's figure is there";
    const CGRect body{{feet.x - figure.width / 4, feet.y + 2}, {figure.width / 2, figure.height - 4}};
    EXPECT_FALSE(vxtest::overlap(box, body))
        << "panel from y " << box.origin.y << " to " << box.origin.y + box.size.height
        << ", the figure from y " << body.origin.y << " to " << body.origin.y + body.size.height;
  }

  // The obtained ores' names and counts cast their shadows at most a point
  // below and right of their letters: a shadow two points up read as a
  // second, ghostly copy of each name on a retina phone.
  {
    VxNode* panel = mine()->getChildByTag(MiningManager::kObtainedTag);
    ASSERT_NE(panel, nullptr);
    const float scale = GetParam().idiom == Idiom::Pad ? 1.0f : 2.0f;
    int labels = 0;
    std::function<void(VxNode*)> visit = [&](VxNode* node) {
      if (auto* label = dynamic_cast<VxLabelFX*>(node)) {
        ++labels;
        const CGSize offset = label->shadowOffsetInPixels();
        EXPECT_LE(offset.height, 0.0f) << label->string() << ": its shadow rises over its letters";
        EXPECT_LE(std::abs(offset.width), scale + 0.01f) << label->string();
        EXPECT_LE(std::abs(offset.height), scale + 0.01f) << label->string();
      }
      const VxArray* children = node->children();
      for (std::uint32_t i = 0; children && i < children->count(); ++i) {
        visit(dynamic_cast<VxNode*>(children->objectAtIndex(i)));
      }
    };
    visit(panel);
    EXPECT_GE(labels, 4) << "two ores, each with its count and name";
  }

  // The gain texts at rest: each band apart from the next, the highest below
  // the batch toggle (its box and label).
  std::vector<CGRect> bands;
  for (gameui::StringSprite* toast : onScene<gameui::StringSprite>()) {
    if (toast->zOrder() == gameui::ShowItem::kZ) bands.push_back(vxtest::worldBox(toast));
  }
  ASSERT_EQ(bands.size(), 3u) << "spent silver and two ores";
  std::sort(bands.begin(), bands.end(),
            [](const CGRect& a, const CGRect& b) { return a.origin.y > b.origin.y; });
  // Points of sand between two bands, and between the toggle and the first.
  const float apart = GetParam().idiom == Idiom::Pad ? 4.0f : 2.0f;
  for (std::size_t i = 1; i < bands.size(); ++i) {
    EXPECT_GE(bands[i - 1].origin.y - (bands[i].origin.y + bands[i].size.height), apart) << "band " << i;
  }
  VxNode* toggle =
      mine()->getChildByTag(MiningManager::kMenuTag)->getChildByTag(MiningManager::kBatchToggleTag);
  ASSERT_NE(toggle, nullptr);
  EXPECT_GE(vxtest::worldBox(toggle).origin.y - (bands[0].origin.y + bands[0].size.height), apart);
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, MiningLayoutTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace

// A batch dig on the road, against the stand-in servers in-process, on the
// pad and both retina phones: the town's foreman takes the player down to the mine (map 1001), whose
// layer comes up on the HUD; the batch toggle is ticked and the batch silver
// button pressed; the player walks to a spot and the bar runs, tapped on by
// injected touches; its end sends "mine", which the stand-in charges and
// answers with ore; the ore flies and the obtained panel lists it until the
// dig ends; the back button leaves for the town. The bar's hint and the
// obtained panel stand clear of the HUD's open chat strip on each device.
// The screens are kept as pictures under <build>/test-output/client-road/
// (the phones' with the device's name).

#include <string>

#include "data/GameConfigure.h"
#include "engine/input/VxMenuItemToggle.h"
#include "engine/nodes/VxSprite.h"
#include "hud/GameUI.h"
#include "minigames/MiningManager.h"
#include "minigames/MiningScrollTouch.h"
#include "tests/client/ClientRoadFixture.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/WorldBox.h"
#include "world/GameNPC.h"
#include "world/NPCManager.h"

namespace {

class MiningRoadTest : public vxtest::ClientRoadFixture,
                       public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  MiningRoadTest() {
    device_ = GetParam().idiom;
    tallPhone_ = GetParam().tall;
  }
  std::string picture(const std::string& name) const {
    return GetParam().idiom == platform::DeviceProfile::Idiom::Pad ? name : name + "-" + GetParam().picture;
  }
  static MiningManager* mine() { return MiningManager::existing(); }
  void tapNode(VxNode* node) {
    const CGSize size = node->contentSize();
    tap(node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2}));
  }
  // The box in world points of the pictures drawn under `node`.
  static CGRect drawnBox(VxNode* node) {
    return vxtest::unitedWorldBox(node, [](VxNode* at) {
      auto* sprite = dynamic_cast<VxSprite*>(at);
      return sprite && sprite->texture() && sprite->displayedOpacity() > 0;
    });
  }
  static std::int64_t playerInt(const char* key) {
    return platform::int64Value(platform::get(GameConfigure::shared().getPlayerInfo(), key));
  }
  // Units of the ore items (204, 205) in the bag.
  static std::int64_t oreInBag() {
    std::int64_t units = 0;
    for (const platform::Value& stack : GameConfigure::shared().getPlayerItemList()) {
      const std::int64_t iid = platform::int64Value(platform::get(stack, "iid"));
      if (iid == 204 || iid == 205) units += platform::int64Value(platform::get(stack, "count"));
    }
    return units;
  }
};

TEST_P(MiningRoadTest, ABatchDigFromTheTownToTheObtainedPanel) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  const std::int32_t characterId = createAndEnter("矿洞来客");
  advance(1.5);
  // Level, VIP and silver for a batch, on both sides.
  ASSERT_TRUE(servers_.world().editRecord(characterId, [](boost::json::object& record) {
    boost::json::object& player = record["player"].as_object();
    player["level"] = 20;
    player["vip"] = 3;
    player["coin1"] = 50000;
  }));
  platform::Dict player = GameConfigure::shared().getPlayerInfo();
  player["level"] = 20;
  player["vip"] = 3;
  player["coin1"] = 50000;
  GameConfigure::shared().updatePlayerInfo(platform::Value(player));

  // Single digs chosen, whatever an earlier character of the same id chose
  // on this machine.
  GameConfigure::shared().recordPlayerSetting(MiningManager::kBatchRecord, platform::Value(false));

  // The foreman's turn to the mine.
  NPCManager* npcs = NPCManager::shared();
  ASSERT_TRUE(pumpUntil([npcs] { return npcs->getNPCById(141) != nullptr; }, 20.0))
      << "the foreman stands in town";
  MiningManager::enterMining();
  ASSERT_TRUE(pumpUntil(
      [this] { return mapShown(MiningManager::kMiningMapId) && mine() && mine()->parent(); }, 60.0));
  EXPECT_EQ(mine()->parent(), GameUI::existing());
  advance(1.5);
  saveScreen(picture("mining-1-mine"));

  // The batch toggle ticked: the batch pair shows.
  auto* toggle = dynamic_cast<VxMenuItemToggle*>(
      mine()->getChildByTag(MiningManager::kMenuTag)->getChildByTag(MiningManager::kBatchToggleTag));
  ASSERT_TRUE(toggle) << "VIP 3 may dig in batches";
  tapNode(toggle);
  ASSERT_TRUE(
      pumpUntil([] { return mine()->getChildByTag(MiningManager::kBatchSilverButtonTag) != nullptr; }));
  advance(0.6);

  // The batch silver press: the walk, then the bar over the player.
  tapNode(mine()->getChildByTag(MiningManager::kBatchSilverButtonTag));
  ASSERT_TRUE(pumpUntil([] { return MiningManager::isShowLoading(); }, 60.0)) << "the bar starts at the spot";
  EXPECT_TRUE(MiningManager::isMining());
  advance(1.0);
  const CGSize win = director_->winSize();
  for (int i = 0; i < 4; ++i) {
    tap(CGPoint{win.width / 3, win.height / 3});
    advance(0.5);
  }
  saveScreen(picture("mining-2-bar"));
  // The bar's hint stands clear of the HUD's chat strip, which would hide
  // half of it, and of the function bar's button at the lower right.
  {
    GameUI* hud = GameUI::existing();
    ASSERT_NE(hud, nullptr);
    VxNode* info = mine()->getChildByTag(MiningScrollTouch::kInfoTag);
    ASSERT_NE(info, nullptr);
    const CGRect hint = vxtest::worldBox(info);
    for (const int tag : {GameUI::kChatTag, GameUI::kMainMenuTag}) {
      VxNode* part = hud->getChildByTag(tag);
      ASSERT_NE(part, nullptr) << tag;
      const CGRect box = drawnBox(part);
      ASSERT_GT(box.size.width, 0) << "HUD part " << tag << " shows";
      EXPECT_FALSE(vxtest::overlap(hint, box))
          << "the hint " << hint.origin.x << ", " << hint.origin.y << " size " << hint.size.width << " x "
          << hint.size.height << "; HUD part " << tag << " " << box.origin.x << ", " << box.origin.y
          << " size " << box.size.width << " x " << box.size.height;
    }
    // Nor does it hide the mine's own controls: the batch toggle, the
    // collect buttons, the price.
    for (const int tag : {MiningManager::kBatchSilverButtonTag, MiningManager::kBatchIngotButtonTag,
                          MiningManager::kPricePanelTag}) {
      VxNode* part = mine()->getChildByTag(tag);
      ASSERT_NE(part, nullptr) << tag;
      const CGRect box = drawnBox(part);
      EXPECT_FALSE(vxtest::overlap(hint, box)) << "the hint on the mine's part " << tag;
    }
    // The toggle as it stands now (a tap on it made it anew).
    VxNode* shownToggle =
        mine()->getChildByTag(MiningManager::kMenuTag)->getChildByTag(MiningManager::kBatchToggleTag);
    ASSERT_NE(shownToggle, nullptr);
    const CGRect toggleBox = drawnBox(shownToggle);
    EXPECT_FALSE(vxtest::overlap(hint, toggleBox))
        << "the hint " << hint.origin.x << ", " << hint.origin.y << " size " << hint.size.width << " x "
        << hint.size.height << " on the batch toggle " << toggleBox.origin.x << ", " << toggleBox.origin.y;
  }
  ASSERT_TRUE(pumpUntil([] { return !MiningManager::isShowLoading(); }, 20.0));

  // The stand-in's answer: ten taps paid, ore bagged and flown, then listed.
  const std::int64_t before = oreInBag();
  ASSERT_TRUE(pumpUntil([] { return mine()->getChildByTag(MiningManager::kObtainedTag) != nullptr; }, 60.0))
      << "the obtained panel shows";
  EXPECT_EQ(playerInt("coin1"), 50000 - 10 * 3500);
  EXPECT_GE(oreInBag() - before, 10) << "ten taps give ten units or more";
  EXPECT_EQ(static_cast<std::int64_t>(mine()->stones().size()), oreInBag() - before);
  advance(0.3);
  saveScreen(picture("mining-3-obtained"));
  // The panel lies whole beside the open chat strip, not under it.
  {
    GameUI* hud = GameUI::existing();
    ASSERT_NE(hud, nullptr);
    VxNode* panel = mine()->getChildByTag(MiningManager::kObtainedTag);
    ASSERT_NE(panel, nullptr);
    const CGRect obtained = drawnBox(panel);
    const CGRect chat = drawnBox(hud->getChildByTag(GameUI::kChatTag));
    ASSERT_GT(chat.size.width, 0) << "the chat strip shows";
    EXPECT_FALSE(vxtest::overlap(obtained, chat))
        << "the panel " << obtained.origin.x << ", " << obtained.origin.y << " size " << obtained.size.width
        << " x " << obtained.size.height << "; the chat strip " << chat.origin.x << ", " << chat.origin.y
        << " size " << chat.size.width << " x " << chat.size.height;
  }
  ASSERT_TRUE(pumpUntil([] { return !MiningManager::isMining(); }, 20.0)) << "the panel's close ends the dig";
  EXPECT_EQ(mine()->getChildByTag(MiningManager::kObtainedTag), nullptr);

  // The back button leaves for the town.
  tapNode(mine()->back());
  ASSERT_TRUE(pumpUntil([this] { return mapShown(1); }, 60.0));
  EXPECT_EQ(mine(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, MiningRoadTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace

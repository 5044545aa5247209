// The guild map on the road, against the stand-in servers in-process: a
// player without a guild whom an action takes to the guild map is sent back
// to the town at once; a member reaches it (map 1004), where the guild map's
// layer shows its back button with the map's name and binds the cat keeper
// and the engraver, and a tap on the back button takes him back to the town.
// On the pad and on the retina phone; the screens are kept as pictures under
// <build>/test-output/client-road/.

#include <string>

#include "data/GameConfigure.h"
#include "guild/UnionManager.h"
#include "tests/client/ClientRoadFixture.h"
#include "world/NPCManager.h"

namespace {

class GuildMapRoadTest : public vxtest::ClientRoadFixture,
                         public ::testing::WithParamInterface<platform::DeviceProfile::Idiom> {
 protected:
  GuildMapRoadTest() { device_ = GetParam(); }
  std::string suffix() const { return device_ == platform::DeviceProfile::Idiom::Pad ? "" : "-phone"; }
};

TEST_P(GuildMapRoadTest, ANonMemberIsSentBackAMemberArrivesAndTheBackButtonReturnsToTheTown) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  createAndEnter("帮会新人");
  advance(1.5);

  // Without a guild: there and straight back.
  UnionManager::doUnionAction(UnionManager::kActionDonation);
  ASSERT_TRUE(pumpUntil([] { return MapManager::existing() && MapManager::existing()->mapId() != 1; }));
  ASSERT_TRUE(pumpUntil([this] { return mapShown(1); }));
  EXPECT_EQ(UnionManager::existing(), nullptr);

  // A member: the guild map with its layer on the HUD.
  GameConfigure::shared().setPlayerAlly(platform::Dict{{"id", 3}, {"name", "青云帮"}, {"duty", 6}});
  UnionManager::doUnionAction(UnionManager::kActionDonation);
  ASSERT_TRUE(pumpUntil([this] { return mapShown(UnionManager::kMapId); }));
  advance(1.5);
  EXPECT_EQ(MapManager::existing()->mapType(), UnionManager::kMapType);
  UnionManager* layer = UnionManager::existing();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->parent(), GameUI::existing());
  for (const std::int32_t npc : {UnionManager::kCatKeeperNpc, UnionManager::kEngraverNpc}) {
    GameNPC* figure = NPCManager::shared()->getNPCById(npc);
    ASSERT_NE(figure, nullptr) << npc;
    EXPECT_EQ(figure->calltarget(), layer);
  }
  EXPECT_GT(UnionAction::getActionPointByType(UnionManager::kActionCat).x, 0);
  EXPECT_GT(UnionAction::getActionPointByType(UnionManager::kActionEngrave).x, 0);
  saveScreen("guild-map" + suffix());

  VxSimpleButton* back = layer->closeButton();
  ASSERT_NE(back, nullptr);
  const CGSize size = back->contentSize();
  tap(back->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2}));
  ASSERT_TRUE(pumpUntil([this] { return mapShown(1); }));
  EXPECT_EQ(UnionManager::existing(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(OnThePadAndThePhone, GuildMapRoadTest,
                         ::testing::Values(platform::DeviceProfile::Idiom::Pad,
                                           platform::DeviceProfile::Idiom::Phone),
                         [](const ::testing::TestParamInfo<platform::DeviceProfile::Idiom>& device) {
                           return device.param == platform::DeviceProfile::Idiom::Pad ? "Pad" : "Phone";
                         });

}  // namespace

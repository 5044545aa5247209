// An NPC on the road: in the town a tap on the coachman walks the player to
// the talk point beside him, his line shows in the NPC message box, and its
// OK takes the player to the field map. Nothing but injected touches drives
// it, on the pad and on the retina phone. The screens are kept as pictures
// under <build>/test-output/client-road/.

#include <string>
#include <vector>

#include "quest/MessageNPCAlert.h"
#include "tests/client/ClientRoadFixture.h"
#include "ui/AlertManager.h"
#include "world/NPCManager.h"
#include "world/RoleManager.h"

namespace {

class NPCRoadTest : public vxtest::ClientRoadFixture, public ::testing::WithParamInterface<platform::DeviceProfile::Idiom> {
 protected:
  NPCRoadTest() { device_ = GetParam(); }
  std::string suffix() const { return device_ == platform::DeviceProfile::Idiom::Pad ? "" : "-phone"; }
  static MessageNPCAlert* npcMessage() {
    gameui::AlertManager* alerts = gameui::AlertManager::shared();
    return alerts ? dynamic_cast<MessageNPCAlert*>(alerts->runningAlert()) : nullptr;
  }
};

TEST_P(NPCRoadTest, TappingTheCoachmanWalksToHimShowsHisLineAndOkGoesToTheField) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  createAndEnter("马夫的客人");
  advance(1.5);  // the world layer takes touches

  // The coachman's function is the jump to the field map (2).
  GameNPC* coachman = NPCManager::shared()->getNPCById(103);
  ASSERT_TRUE(coachman);
  ASSERT_EQ(coachman->funcString(), "1:2");
  RolePlayer* player = RoleManager::shared()->player();
  ASSERT_TRUE(player);
  VxNode* content = GameLayer::shared()->content();
  const CGPoint talk = coachman->getPlayerPoint();
  const CGPoint at{coachman->position().x + content->position().x,
                   coachman->position().y + content->position().y + 40};
  tap(at);
  EXPECT_TRUE(coachman->isSelected());
  ASSERT_TRUE(pumpUntil([] { return npcMessage() != nullptr && npcMessage()->parent() != nullptr; }));
  MapManager* map = MapManager::existing();
  EXPECT_TRUE(RoleManager::pointIsOnPoint(player->position(), talk))
      << "the player stands by the talk point: " << map->getPositionToTile(player->position()).x << ", "
      << map->getPositionToTile(player->position()).y;
  EXPECT_EQ(npcMessage()->npcId(), 103);
  advance(0.5);
  saveScreen("6-npc-message" + suffix());

  // OK (the coachman has a function, so the box has OK and cancel): to the
  // field.
  VxNode* ok = npcMessage()->okButton();
  ASSERT_NE(ok, nullptr);
  ASSERT_NE(npcMessage()->cancelButton(), nullptr);
  const CGSize size = ok->contentSize();
  tap(ok->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2}));
  ASSERT_TRUE(pumpUntil([this] { return mapShown(2); }));
  advance(1.5);
  saveScreen("7-field-by-the-coachman" + suffix());
}

INSTANTIATE_TEST_SUITE_P(OnThePadAndThePhone, NPCRoadTest, ::testing::Values(platform::DeviceProfile::Idiom::Pad, platform::DeviceProfile::Idiom::Phone),
                         [](const ::testing::TestParamInfo<platform::DeviceProfile::Idiom>& device) {
                           return device.param == platform::DeviceProfile::Idiom::Pad ? "Pad" : "Phone";
                         });

}  // namespace

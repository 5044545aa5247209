// The guild map on the road, against the stand-in servers in-process: a
// player without a guild whom an action takes to the guild map is sent back
// to the town at once; a member reaches it (map 1004), where the guild map's
// layer shows its back button with the map's name and binds the cat keeper
// and the engraver, and a tap on the back button takes him back to the town.
// A founder of a guild collects from the cat and engraves a tablet there: each
// errand walks him to its spot and opens its window. On the pad and on the
// retina phone; the screens are kept as pictures under
// <build>/test-output/client-road/.

#include <string>

#include "data/GameConfigure.h"
#include "guild/UnionCat.h"
#include "guild/UnionEngrave.h"
#include "guild/UnionManager.h"
#include "net/GameConnection.h"
#include "tests/client/ClientRoadFixture.h"
#include "ui/Window.h"
#include "world/NPCManager.h"

namespace {

// Founds a guild on the server and merges the price paid, as the guild
// window's creation does.
class GuildFounding : public platform::Object {
 public:
  void didCreate(const platform::Value& reply, const platform::Value&) {
    founded = platform::intValue(platform::get(reply, "s")) == 1;
    text = platform::toJson(reply);
    if (founded) GameConfigure::shared().updatePackage(platform::get(reply, "d"));
    answered = true;
  }
  bool answered = false;
  bool founded = false;
  std::string text;
};

class GuildMapRoadTest : public vxtest::ClientRoadFixture,
                         public ::testing::WithParamInterface<platform::DeviceProfile::Idiom> {
 protected:
  GuildMapRoadTest() { device_ = GetParam(); }
  std::string suffix() const { return device_ == platform::DeviceProfile::Idiom::Pad ? "" : "-phone"; }
  static std::int64_t playerInt(const char* key) {
    return platform::int64Value(platform::get(GameConfigure::shared().getPlayerInfo(), key));
  }
  template <class Panel>
  static Panel* openPanel() {
    gameui::Window* host = gameui::Window::existing();
    return host ? dynamic_cast<Panel*>(host->getChildByTag(Panel::kWindowType)) : nullptr;
  }
  void tapNode(VxNode* node) {
    const CGSize size = node->contentSize();
    tap(node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2}));
  }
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

TEST_P(GuildMapRoadTest, AFounderCollectsFromTheCatAndEngravesATablet) {
  // Silver enough to found a guild and engrave.
  servers_.world().setShowcaseBag(true);
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  createAndEnter("帮会之主");
  advance(1.5);
  // The guild founded on the server, then known to the client as the guild
  // window would learn it.
  const Ref<GuildFounding> founding = platform::make<GuildFounding>();
  GameConnection::request("allyCreate", platform::Dict{{"name", "铁血盟"}}, founding.get(),
                          VX_SEL(GuildFounding::didCreate));
  ASSERT_TRUE(pumpUntil([&] { return founding->answered; }));
  ASSERT_TRUE(founding->founded) << founding->text;
  GameConfigure::shared().setPlayerAlly(platform::Dict{{"name", "铁血盟"}, {"duty", 1}, {"level", 1}});

  // The cat: the errand brings him to the guild map, walks him to the cat
  // and opens its window; a collection brings silver.
  UnionManager::doUnionAction(UnionManager::kActionCat);
  ASSERT_TRUE(pumpUntil([] { return openPanel<UnionCat>() != nullptr; }, 60.0)) << "the cat window opens";
  UnionCat* cat = openPanel<UnionCat>();
  ASSERT_TRUE(pumpUntil([&] { return !cat->moneyMarkup().empty(); }));
  advance(0.5);
  saveScreen("guild-cat" + suffix());
  const std::int64_t silver = playerInt("coin1");
  tapNode(cat->collectButton());
  ASSERT_TRUE(pumpUntil([&] { return playerInt("coin1") > silver; })) << "the cat gives silver";
  advance(1.0);
  gameui::Window::shared()->removeAllWindows();
  advance(0.5);

  // The engraving: to the tablet, its window with the tablets of a guild of
  // level 1, one engraved for training points, and the windows close.
  UnionManager::doUnionAction(UnionManager::kActionEngrave);
  ASSERT_TRUE(pumpUntil([] { return openPanel<UnionEngrave>() != nullptr; }, 60.0))
      << "the engraving window opens";
  UnionEngrave* engrave = openPanel<UnionEngrave>();
  ASSERT_TRUE(pumpUntil([&] { return engrave->engraveButton(0) != nullptr; })) << "the tablets show";
  advance(0.5);
  saveScreen("guild-engrave" + suffix());
  const std::int64_t train = playerInt("train");
  tapNode(engrave->engraveButton(0));
  ASSERT_TRUE(pumpUntil([&] { return playerInt("train") > train; })) << "the engraving gives training points";
  advance(0.5);
  EXPECT_FALSE(gameui::Window::shared()->isHasWindow());
  UnionManager::quitUnion();
  ASSERT_TRUE(pumpUntil([this] { return mapShown(1); }));
}

INSTANTIATE_TEST_SUITE_P(OnThePadAndThePhone, GuildMapRoadTest,
                         ::testing::Values(platform::DeviceProfile::Idiom::Pad,
                                           platform::DeviceProfile::Idiom::Phone),
                         [](const ::testing::TestParamInfo<platform::DeviceProfile::Idiom>& device) {
                           return device.param == platform::DeviceProfile::Idiom::Pad ? "Pad" : "Phone";
                         });

}  // namespace

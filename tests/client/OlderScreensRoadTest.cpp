// The older screens on the road, against the stand-in, behind the client's
// switch (vexgame --older-screens): a new character with the showcase bag
// and the hero company arrives in the town and finds the older character
// panel and the older bag window side by side on the window layer, as window
// types 2 and 3; each close takes its own window off. Without the switch the
// town shows neither. The screens are kept as pictures under
// <build>/test-output/client-road/older-*.png.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <boost/json/object.hpp>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "heroes/Attribute.h"
#include "heroes/CharactersPanel.h"
#include "items/Card.h"
#include "items/Filter.h"
#include "items/PPCardLayer.h"
#include "items/PackageBox.h"
#include "items/PackagePanel.h"
#include "main/olderScreens.h"
#include "tests/client/ClientRoadFixture.h"
#include "tests/support/WorldBox.h"
#include "ui/AlertManager.h"
#include "ui/MessageAlert.h"
#include "ui/Window.h"
#include "world/GameLayer.h"

namespace {

class OlderScreensRoadTest : public vxtest::ClientRoadFixture {
 protected:
  void TearDown() override {
    if (gameui::Window* windows = gameui::Window::existing()) windows->removeAllWindows();
    ClientRoadFixture::TearDown();
  }

  // A new character with every kind of bag entry and heroes of every
  // quality, in the town.
  std::int32_t enterTheTown(const std::string& name) {
    servers_.world().setShowcaseBag(true);
    servers_.world().setHeroCompany(true);
    return createAndEnter(name);
  }
  static CharactersPanel* characterPanel() {
    gameui::Window* windows = gameui::Window::existing();
    return windows ? dynamic_cast<CharactersPanel*>(windows->getChildByTag(2)) : nullptr;
  }
  static PackagePanel* bagWindow() {
    gameui::Window* windows = gameui::Window::existing();
    return windows ? dynamic_cast<PackagePanel*>(windows->getChildByTag(3)) : nullptr;
  }
  static CGPoint centreOf(VxNode* node) {
    const CGSize size = node->contentSize();
    return node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }
  // Both windows up and the bag's grid built, nothing waiting.
  bool bagSettled() {
    PackagePanel* bag = bagWindow();
    return characterPanel() && bag && bag->grid() && !PackagePanel::isSortingObjects() &&
           !bag->hasQueuedRebuild() && !bag->isRequesting();
  }
  // Waits until the bag has settled: no rebuild running, queued or about to
  // start (a refresh asked for comes 0.15 s later), and none starting during
  // a further 0.3 s.
  bool settleBag() {
    for (int round = 0; round < 20; ++round) {
      if (!pumpUntil([this] { return bagSettled(); })) return false;
      advance(0.3);
      if (bagSettled()) return true;
    }
    return false;
  }
  // The first card of the grid's page holding an object that `wanted` takes.
  static Card* cardOnPage(const std::function<bool(Card*)>& wanted) {
    PPCardLayer* grid = bagWindow() ? bagWindow()->grid() : nullptr;
    if (!grid) return nullptr;
    for (Card* card : grid->getLayerItemArray()) {
      if (card->isOwnItem() && grid->checkIsInNowPage(card) && wanted(card)) return card;
    }
    return nullptr;
  }
  static std::int32_t cardField(Card* card, const char* key) {
    return platform::intValue(platform::get(card->getCardDict(), key));
  }
  static std::int64_t itemCount(std::int32_t iid) {
    std::int64_t count = 0;
    for (const platform::Value& stack : GameConfigure::shared().getPlayerItemListByIid(iid)) {
      count += platform::intValue(platform::get(stack, "count"));
    }
    return count;
  }
  static PackageBox* detailBox() {
    return bagWindow() ? dynamic_cast<PackageBox*>(bagWindow()->getChildByTag(PackagePanel::kBoxTag))
                       : nullptr;
  }
  // The own hero's piece of `part` in the record the stand-in keeps.
  std::int64_t ownHeroWears(std::int64_t characterId, int part) {
    std::int64_t worn = -1;
    EXPECT_TRUE(servers_.world().editRecord(characterId, [&](boost::json::object& r) {
      const std::int64_t own = r.at("player").at("rid").to_number<std::int64_t>();
      for (const auto& hero : r.at("roles").as_array()) {
        if (hero.at("rid").to_number<std::int64_t>() == own) {
          worn = hero.at("eq" + std::to_string(part)).to_number<std::int64_t>();
        }
      }
    }));
    return worn;
  }
};

TEST_F(OlderScreensRoadTest, WithTheSwitchTheTownShowsBothOlderScreensSideBySideAndEachCloseTakesItsOwnOff) {
  installOlderScreens();
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  ASSERT_GT(enterTheTown("旧窗少侠"), 0);
  ASSERT_TRUE(pumpUntil([] { return characterPanel() && bagWindow(); }));
  advance(1.0);
  gameui::Window* windows = gameui::Window::existing();
  ASSERT_NE(windows, nullptr);
  EXPECT_TRUE(windows->isHasWindowByType(2));
  EXPECT_TRUE(windows->isHasWindowByType(3));
  EXPECT_TRUE(windows->isSetupEq());
  EXPECT_EQ(CharactersPanel::share(), characterPanel());
  EXPECT_EQ(PackagePanel::share(), bagWindow());
  EXPECT_FALSE(GameLayer::shared()->isTakingTouches()) << "the map waits while the windows are open";

  // Side by side within the screen: the character panel on the left.
  const CGSize screen = director_->winSize();
  const CGRect left = vxtest::worldBox(characterPanel());
  const CGRect right = vxtest::worldBox(bagWindow());
  EXPECT_NEAR(left.origin.x, 0, 0.5);
  EXPECT_NEAR(right.origin.x + right.size.width, screen.width, 0.5);
  EXPECT_LE(left.origin.x + left.size.width, right.origin.x + 0.5);
  EXPECT_GE(left.origin.y, -0.5);
  EXPECT_LE(left.origin.y + left.size.height, screen.height + 0.5);
  // The hero captions, legible: at least 14 pixels high, the second row
  // clear of the first.
  for (int index = 0; index < 6; ++index) {
    VxNode* caption = characterPanel()->getChildByTag(CharactersPanel::kFirstLabelTag + index);
    ASSERT_NE(caption, nullptr);
    EXPECT_GE(vxtest::worldBox(caption).size.height, 14) << index;
    if (index >= 3) {
      VxNode* upper = characterPanel()->getChildByTag(CharactersPanel::kFirstLabelTag + index - 3);
      EXPECT_LE(vxtest::worldBox(caption).origin.y + vxtest::worldBox(caption).size.height,
                vxtest::worldBox(upper).origin.y + 0.5);
    }
  }
  saveScreen("older-1-town");

  // The bag's close takes the bag off; the panel stays, and the map still
  // waits. Then the panel's.
  windows->closePackage();
  advance(0.5);
  EXPECT_EQ(bagWindow(), nullptr);
  EXPECT_EQ(PackagePanel::share(), nullptr);
  ASSERT_NE(characterPanel(), nullptr);
  EXPECT_FALSE(GameLayer::shared()->isTakingTouches());
  windows->closeCharacter();
  advance(1.5);  // the map takes touches again a moment after the last window
  EXPECT_EQ(characterPanel(), nullptr);
  EXPECT_EQ(CharactersPanel::share(), nullptr);
  EXPECT_FALSE(windows->isSetupEq());
  EXPECT_TRUE(GameLayer::shared()->isTakingTouches());

  // Put up again (as the next arrival in the town does), both come back.
  EXPECT_TRUE(showOlderScreens());
  EXPECT_NE(characterPanel(), nullptr);
  EXPECT_NE(bagWindow(), nullptr);
}

// The bag window by taps: a card's detail box and its closing tap, the
// quality filter, fragments made whole from the box, the fates' tab and a
// batch sale answered by the stand-in.
TEST_F(OlderScreensRoadTest, TheBagWindowsBoxFilterFragmentsTabsAndBatchSaleWorkByTaps) {
  installOlderScreens();
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  ASSERT_GT(enterTheTown("背包少侠"), 0);
  ASSERT_TRUE(settleBag());
  advance(1.0);
  PackagePanel* bag = bagWindow();
  ASSERT_NE(bag, nullptr);

  // A tap on an equipment card opens its detail box; the next tap closes it.
  Card* piece = cardOnPage([](Card* card) { return card->getItemType() == 88; });
  ASSERT_NE(piece, nullptr);
  tap(centreOf(piece));
  advance(0.2);
  ASSERT_NE(detailBox(), nullptr);
  EXPECT_TRUE(detailBox()->visible());
  saveScreen("older-2-detail-box");
  tap(centreOf(bag->getChildByTag(PackagePanel::kCapacityTag)));
  advance(0.2);
  EXPECT_EQ(detailBox(), nullptr);

  // The filter's drop-down, then "紫 色": purple cards only.
  auto* filter = dynamic_cast<Filter*>(bag->getChildByTag(PackagePanel::kFilterTag));
  ASSERT_NE(filter, nullptr);
  tap(centreOf(filter->filterMenu()->getChildByTag(2)));
  advance(0.2);
  VxNode* purple = filter->filterMenu()->getChildByTag(5);
  ASSERT_NE(purple, nullptr);
  ASSERT_TRUE(purple->visible());
  tap(centreOf(purple));
  ASSERT_TRUE(settleBag());
  advance(0.5);
  EXPECT_EQ(bag->nowQuality(), 3);
  ASSERT_NE(cardOnPage([](Card*) { return true; }), nullptr);
  EXPECT_EQ(cardOnPage([](Card* card) { return cardField(card, "quality") != 3; }), nullptr);
  saveScreen("older-3-purple");

  // A stack of ten fragments: its box's synthesis button makes the piece.
  Card* chips = cardOnPage([](Card* card) {
    const platform::Value row = GameDB::shared()->getItemInfo(card->getBaseID());
    return card->getItemType() == 89 && platform::intValue(platform::get(row, "type")) == 3 &&
           cardField(card, "count") == 10;
  });
  ASSERT_NE(chips, nullptr);
  const std::int32_t chipKind = chips->getBaseID();
  const std::int64_t chipsBefore = itemCount(chipKind);
  tap(centreOf(chips));
  advance(0.2);
  ASSERT_NE(detailBox(), nullptr);
  VxNode* make = detailBox()->menu()->getChildByTag(PackageBox::kSynthesizeTag);
  ASSERT_NE(make, nullptr);
  ASSERT_TRUE(make->visible());
  tap(centreOf(make));
  ASSERT_TRUE(pumpUntil([&] { return itemCount(chipKind) == chipsBefore - 10; }));
  ASSERT_TRUE(settleBag());

  // The fates' tab shows fates and the filter all again; the batch sale sells
  // the checked one, the server pays for it.
  VxNode* fates = bag->getToggle(PackagePanel::kTypeFate);
  ASSERT_NE(fates, nullptr);
  tap(centreOf(fates));
  ASSERT_TRUE(settleBag());
  advance(0.5);
  EXPECT_EQ(bag->getNowItemLayerType(), PackagePanel::kTypeFate);
  EXPECT_EQ(bag->nowQuality(), -1);
  EXPECT_EQ(cardOnPage([](Card* card) { return card->getItemType() != 90; }), nullptr);
  tap(centreOf(bag->packageMenu()->getChildByTag(PackagePanel::kBatSaleTag)));
  advance(0.2);
  ASSERT_TRUE(bag->isSaleSelect());
  Card* fate = cardOnPage([](Card* card) { return card->getItemType() == 90; });
  ASSERT_NE(fate, nullptr) << "cards " << bag->grid()->getLayerItemArray().size() << ", page "
                           << bag->grid()->pageIndex() << " of " << bag->grid()->getPagesCount();
  const std::int32_t fateId = fate->getItemID();
  tap(centreOf(fate));
  advance(0.2);
  EXPECT_EQ(detailBox(), nullptr) << "a tap in batch-sale mode only checks the card";
  const std::int32_t silver = GameConfigure::shared().getPlayerMoney();
  tap(centreOf(bag->packageMenu()->getChildByTag(PackagePanel::kSellSelectTag)));
  ASSERT_TRUE(pumpUntil([this] { return !onScene<gameui::MessageAlert>().empty(); }));
  saveScreen("older-4-batch-sale");
  onScene<gameui::MessageAlert>().front()->selectOK(nullptr);
  ASSERT_TRUE(pumpUntil([&] { return GameConfigure::shared().getPlayerMoney() > silver; }));
  ASSERT_TRUE(settleBag());
  EXPECT_TRUE(GameConfigure::shared().getPlayerFateInfoById(fateId).is_null());
  EXPECT_TRUE(bag->isSaleSelect()) << "the mode stays on";
}

// The character panel by touches: the picture's tap slides the attribute
// sheet out and back; a bag piece held and dragged onto the panel is worn;
// a double tap on its slot takes it off; the bag's detail box wears it again
// and a drag out of the panel takes it off. The hero company alone fills the
// bag, which so has room for the piece taken off.
TEST_F(OlderScreensRoadTest, ABagPieceDraggedOntoThePanelIsWornAndADoubleTapOrADragOutTakesItOff) {
  installOlderScreens();
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  servers_.world().setHeroCompany(true);
  const std::int32_t characterId = createAndEnter("换装少侠");
  ASSERT_GT(characterId, 0);
  ASSERT_TRUE(pumpUntil([this] { return bagSettled() && characterPanel()->bCanClose(); }));
  ASSERT_TRUE(settleBag());
  advance(1.0);
  CharactersPanel* panel = characterPanel();
  PackagePanel* bag = bagWindow();
  ASSERT_EQ(ownHeroWears(characterId, 1), 0);

  // The drawer slides out to the panel's right edge, over the panel and
  // short of the bag beside it, and back.
  VxNode* picture = panel->getChildByTag(CharactersPanel::kPictureAreaTag);
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(panel->board(), nullptr);
  const float closedX = panel->board()->position().x;
  tap(centreOf(picture));
  advance(0.5);
  EXPECT_TRUE(panel->board()->isOpen());
  EXPECT_NEAR(panel->board()->position().x, panel->contentSize().width - panel->board()->contentSize().width,
              0.5);
  EXPECT_LE(vxtest::worldBox(panel->board()).origin.x + vxtest::worldBox(panel->board()).size.width,
            vxtest::worldBox(bag).origin.x + 0.5);
  saveScreen("older-5-drawer-open");
  tap(centreOf(picture));
  advance(0.5);
  EXPECT_FALSE(panel->board()->isOpen());
  EXPECT_NEAR(panel->board()->position().x, closedX, 0.5);

  // The quality-0 helmet (worn from level 1), on whichever page it is.
  PPCardLayer* grid = bag->grid();
  Card* helmet = nullptr;
  for (std::int32_t page = 0; page < grid->getPagesCount() && !helmet; ++page) {
    grid->setPageIndex(page);
    advance(0.5);
    helmet = cardOnPage([](Card* card) { return card->getItemType() == 88 && card->getBaseID() == 1001; });
  }
  ASSERT_NE(helmet, nullptr);
  const std::int32_t helmetId = helmet->getItemID();

  // Held, it is lifted; dragged onto the panel and let go there, it is worn.
  const CGPoint from = centreOf(helmet);
  const CGPoint to = centreOf(picture);
  ASSERT_LT(to.x, 550);
  send(platform::TouchPhase::Began, from);
  advance(0.2);
  ASSERT_TRUE(grid->isMoveItem());
  ASSERT_NE(grid->dropObj(), nullptr);
  for (int stepIndex = 1; stepIndex <= 5; ++stepIndex) {
    const float f = static_cast<float>(stepIndex) / 5;
    send(platform::TouchPhase::Moved, CGPoint{from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
    advance(0.05);
  }
  saveScreen("older-6-dragging");
  send(platform::TouchPhase::Ended, to);
  ASSERT_TRUE(pumpUntil([&] { return ownHeroWears(characterId, 1) == helmetId; }));
  ASSERT_TRUE(pumpUntil([] { return !CharactersPanel::charactersIsEquiping(); }));
  ASSERT_TRUE(settleBag());
  EXPECT_EQ(grid->dropObj(), nullptr);
  saveScreen("older-7-worn");

  // A double tap on the helmet's slot takes it off.
  VxNode* slot = panel->menu()->getChildByTag(CharactersPanel::kFirstSlotTag);
  ASSERT_NE(slot, nullptr);
  tap(centreOf(slot));
  advance(0.05);
  tap(centreOf(slot));
  ASSERT_TRUE(pumpUntil([&] { return ownHeroWears(characterId, 1) == 0; }));
  ASSERT_TRUE(pumpUntil([] { return !CharactersPanel::charactersIsEquiping(); }));
  ASSERT_TRUE(settleBag());
  advance(1.0);

  // Back in the bag, its detail box's wear button puts it on again.
  helmet = nullptr;
  for (std::int32_t page = 0; page < grid->getPagesCount() && !helmet; ++page) {
    grid->setPageIndex(page);
    advance(0.5);
    helmet = cardOnPage([&](Card* card) { return card->getItemID() == helmetId; });
  }
  ASSERT_NE(helmet, nullptr);
  tap(centreOf(helmet));
  advance(0.2);
  ASSERT_NE(detailBox(), nullptr);
  VxNode* wear = detailBox()->menu()->getChildByTag(PackageBox::kWearTag);
  ASSERT_NE(wear, nullptr);
  ASSERT_TRUE(wear->visible());
  tap(centreOf(wear));
  ASSERT_TRUE(pumpUntil([&] { return ownHeroWears(characterId, 1) == helmetId; }));
  ASSERT_TRUE(pumpUntil([] { return !CharactersPanel::charactersIsEquiping(); }));
  ASSERT_TRUE(settleBag());
  advance(1.0);

  // Held on its slot and dragged out of the panel, it comes off.
  const CGPoint held = centreOf(slot);
  const CGPoint out = centreOf(bag);
  send(platform::TouchPhase::Began, held);
  advance(0.2);
  for (int stepIndex = 1; stepIndex <= 5; ++stepIndex) {
    const float f = static_cast<float>(stepIndex) / 5;
    send(platform::TouchPhase::Moved, CGPoint{held.x + (out.x - held.x) * f, held.y + (out.y - held.y) * f});
    advance(0.05);
  }
  send(platform::TouchPhase::Ended, out);
  ASSERT_TRUE(pumpUntil([&] { return ownHeroWears(characterId, 1) == 0; }));
  ASSERT_TRUE(pumpUntil([] { return !CharactersPanel::charactersIsEquiping(); }));
}

// The upgrade button of an empty slot puts on the best free piece of its
// part: the stand-in answers "wearEq" and the slot shows the piece.
TEST_F(OlderScreensRoadTest, AnUpgradeButtonOfAnEmptySlotWearsTheBestFreePiece) {
  installOlderScreens();
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  servers_.world().setHeroCompany(true);
  const std::int32_t characterId = createAndEnter("升级少侠");
  ASSERT_GT(characterId, 0);
  ASSERT_TRUE(pumpUntil([this] { return bagSettled() && characterPanel()->bCanClose(); }));
  ASSERT_TRUE(settleBag());
  advance(1.0);
  CharactersPanel* panel = characterPanel();
  ASSERT_EQ(ownHeroWears(characterId, 1), 0);
  const std::optional<characterequipment::EquipRecord> best = panel->getTopEquipWithPart(1);
  ASSERT_TRUE(best.has_value());
  VxNode* upgrade = panel->menu()->getChildByTag(CharactersPanel::kFirstUpgradeTag);
  ASSERT_NE(upgrade, nullptr);
  ASSERT_TRUE(upgrade->visible());
  tap(centreOf(upgrade));
  ASSERT_TRUE(pumpUntil([&] { return ownHeroWears(characterId, 1) == best->uid; }));
  ASSERT_TRUE(pumpUntil([] { return !CharactersPanel::charactersIsEquiping(); }));
  ASSERT_TRUE(settleBag());
  VxNode* slot = panel->menu()->getChildByTag(CharactersPanel::kFirstSlotTag);
  ASSERT_NE(slot, nullptr);
  EXPECT_TRUE(slot->visible());
  EXPECT_EQ(
      platform::intValue(platform::get(GameConfigure::shared().getPlayerEquipInfoById(best->uid), "used")),
      1);
}

// On both retina phones the pair stands side by side too, scaled to the
// screen between the HUD's role head and its right column: the panel's inner
// parts (frame, hero column, labels, buttons) within the panel and clear of
// the bag, the drawer opened within the panel, and a card's box opens over
// the bag.
class OlderScreensPhoneRoadTest : public OlderScreensRoadTest, public ::testing::WithParamInterface<bool> {
 protected:
  OlderScreensPhoneRoadTest() {
    device_ = platform::DeviceProfile::Idiom::Phone;
    tallPhone_ = GetParam();
  }
  std::string picture(const std::string& name) const {
    return "older-phone" + std::string(GetParam() ? "568" : "") + "-" + name;
  }
  // The box of a node lies within `outer`.
  static void expectWithin(VxNode* node, const CGRect& outer, const char* what) {
    ASSERT_NE(node, nullptr) << what;
    const CGRect box = vxtest::worldBox(node);
    EXPECT_GE(box.origin.x, outer.origin.x - 0.5) << what;
    EXPECT_GE(box.origin.y, outer.origin.y - 0.5) << what;
    EXPECT_LE(box.origin.x + box.size.width, outer.origin.x + outer.size.width + 0.5) << what;
    EXPECT_LE(box.origin.y + box.size.height, outer.origin.y + outer.size.height + 0.5) << what;
  }
};

TEST_P(OlderScreensPhoneRoadTest, BothStandSideBySideWithinTheScreenAndThePanelsPartsWithinThePanel) {
  installOlderScreens();
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  ASSERT_GT(enterTheTown("小窗少侠"), 0);
  ASSERT_TRUE(pumpUntil([this] { return bagSettled() && characterPanel()->bCanClose(); }));
  ASSERT_TRUE(settleBag());
  advance(1.0);
  const CGSize screen = director_->winSize();
  EXPECT_FLOAT_EQ(screen.width, GetParam() ? 568 : 480);
  CharactersPanel* panel = characterPanel();
  const CGRect left = vxtest::worldBox(panel);
  const CGRect right = vxtest::worldBox(bagWindow());
  EXPECT_NEAR(left.origin.x, 0, 0.5);
  // The longer phone has room for both left of the HUD's right column of
  // buttons (from x 500): the bag ends there, clear of them.
  EXPECT_NEAR(right.origin.x + right.size.width, GetParam() ? 500 : screen.width, 0.5);
  EXPECT_LE(left.origin.x + left.size.width, right.origin.x + 0.5);
  // Both under the HUD's role head, whose level plate and silver count end
  // 66 points under the top, and as far above the bottom.
  for (const CGRect& box : {left, right}) {
    EXPECT_LE(box.origin.y + box.size.height, screen.height - 66 + 0.5);
    EXPECT_GE(box.origin.y, 66 - 0.5);
  }
  // The panel at the pad's measure shrunk to the phone's: the frame, the
  // column, the labels and the buttons within its width (short of the bag)
  // and on the screen; the caption at the top may stand out above it.
  const CGRect beside{CGPoint{left.origin.x, 0}, CGSize{left.size.width, screen.height}};
  for (std::uint32_t i = 0; i < panel->children()->count(); ++i) {
    auto* child = static_cast<VxNode*>(panel->children()->objectAtIndex(i));
    if (child == panel->board() || !child->visible()) continue;
    if (child->contentSize().width <= 0 || child->contentSize().height <= 0) continue;
    expectWithin(child, beside, "a part of the panel");
  }
  for (int tag : {CharactersPanel::kCloseTag, CharactersPanel::kWeaponTag, CharactersPanel::kFateTag}) {
    expectWithin(panel->menu()->getChildByTag(tag), left, "a button");
  }
  // The hero captions, legible: at least 12 pixels high (6 points).
  for (int index = 0; index < 6; ++index) {
    VxNode* caption = panel->getChildByTag(CharactersPanel::kFirstLabelTag + index);
    ASSERT_NE(caption, nullptr);
    EXPECT_GE(vxtest::worldBox(caption).size.height, 6) << index;
  }
  saveScreen(picture("1-town"));

  // The drawer opens within the panel.
  tap(centreOf(panel->getChildByTag(CharactersPanel::kPictureAreaTag)));
  advance(0.5);
  ASSERT_TRUE(panel->board()->isOpen());
  expectWithin(panel->board(), left, "the open drawer");
  saveScreen(picture("2-drawer-open"));
  tap(centreOf(panel->getChildByTag(CharactersPanel::kPictureAreaTag)));
  advance(0.5);

  Card* piece = cardOnPage([](Card* card) { return card->getItemType() == 88; });
  ASSERT_NE(piece, nullptr);
  tap(centreOf(piece));
  advance(0.2);
  EXPECT_NE(detailBox(), nullptr);
  saveScreen(picture("3-detail-box"));
}

INSTANTIATE_TEST_SUITE_P(BothPhones, OlderScreensPhoneRoadTest, ::testing::Values(false, true),
                         [](const auto& tall) { return tall.param ? "Tall" : "Short"; });

TEST_F(OlderScreensRoadTest, WithoutTheSwitchTheTownShowsNeither) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  ASSERT_GT(enterTheTown("新窗少侠"), 0);
  advance(1.5);
  EXPECT_EQ(characterPanel(), nullptr);
  EXPECT_EQ(bagWindow(), nullptr);
  EXPECT_EQ(CharactersPanel::share(), nullptr);
}

}  // namespace

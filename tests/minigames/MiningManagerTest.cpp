// The mine: the dig types' prices and taps, the prices "miningCost" sets, the
// spot a dig goes to, the layer's life on the HUD, the level gate, the
// collect presses and their refusals, a dig from the press to the obtained
// panel, replies that refuse or bring nothing, a map without a vein, a late
// reply, the batch toggle, leaving, and the images a visit leaves behind.

#include <algorithm>
#include <map>
#include <sstream>

#include "engine/input/VxMenuItemToggle.h"
#include "engine/render/VxTextureCache.h"
#include "hud/GameMoneyMini.h"
#include "platform/foundation/Random.h"
#include "tests/minigames/MiningFixture.h"
#include "ui/MessageAlert.h"
#include "ui/localizedFormat.h"
#include "world/WorldHooks.h"

namespace {

using minigamestest::MiningFixture;

// Drives the mine's rules and its HUD layer from press to outcome. The first tests call the free
// functions for digs, prices and spot draws directly; those on the fixture put up a scene with
// showMine, press a collect or exit handler, walk the player to the bar, play it out and hand back
// a server reply. The layer is reached through static calls and sits beside shared singletons
// (HUD, windows, game record, map type), so loops over cases remove it and undo their changes
// before the next case. The order press, walk, bar, request, reply matters: the request goes out
// only once the bar has played out.
class MiningManagerTest : public MiningFixture {
 protected:
  VxNode* hudChild(int tag) { return GameUI::shared()->getChildByTag(tag); }
};

TEST(MiningRules, EachDigTypeHasItsPriceTapsWireDigitsAndConfirmation) {
  struct Case {
    int type;
    bool ingots;
    std::int64_t price;
    int taps;
    // The pair sent to the server: wireType tells silver (1) from ingots (2), and wireBatch tells
    // ten taps (1) from one (0), so four dig types fold into two fields.
    int wireType;
    int wireBatch;
    // Key under which the player's "don't ask again" choice is stored. It is null for silver digs,
    // which go ahead without a question.
    const char* record;
  };
  const Case cases[] = {
      {kDigSilver, false, 3500, 1, 1, 0, nullptr},
      {kDigSilverBatch, false, 35000, 10, 1, 1, nullptr},
      {kDigIngot, true, 20, 1, 2, 0, MiningManager::kIngotRecord},
      {kDigIngotBatch, true, 200, 10, 2, 1, MiningManager::kBatchIngotRecord},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // With unit prices 3500 and 20 a batch costs ten times the unit: 35000 silver or 200 ingots,
    // for ten taps.
    const std::optional<MiningDig> dig = miningDig(c.type, 3500, 20);
    ASSERT_TRUE(dig);
    EXPECT_EQ(dig->ingots, c.ingots);
    EXPECT_EQ(dig->price, c.price);
    EXPECT_EQ(dig->taps, c.taps);
    EXPECT_EQ(dig->wireType, c.wireType);
    EXPECT_EQ(dig->wireBatch, c.wireBatch);
    // Both pointers become strings, so the keys are compared by content, and null turns into an
    // empty string first because building a std::string from a null pointer is undefined.
    EXPECT_EQ(dig->confirmRecord == nullptr ? std::string() : std::string(dig->confirmRecord),
              c.record == nullptr ? std::string() : std::string(c.record));
  }
  // A type outside the four gives an empty optional, so callers have to test the result before
  // reading a price from it.
  for (int unknown : {0, 1, 12, 22, -10}) EXPECT_FALSE(miningDig(unknown, 3500, 20)) << unknown;
  // Ten times the largest 64-bit value would overflow into undefined behaviour, and a wrapped
  // negative price would look affordable; the price stays at the maximum instead.
  EXPECT_EQ(miningDig(kDigIngotBatch, 3500, std::numeric_limits<std::int64_t>::max())->price,
            std::numeric_limits<std::int64_t>::max())
      << "a batch price saturates";
}

TEST(MiningRules, MiningCostSetsThePricesAndMissingPartsKeepTheDefaults) {
  struct Case {
    platform::Value setting;
    std::int64_t cost;
    std::int64_t ingot;
  };
  // The setting reads as "silver|ingots", and the two halves fall back separately: "|30" keeps
  // 3500 but takes 30. Text that isn't a number, zero and negative values count as missing, blanks
  // around a number are ignored, and a plain number such as 4200 sets the silver price alone.
  const Case cases[] = {
      {platform::Value("5000|30"), 5000, 30}, {platform::Value(), 3500, 20},
      {platform::Value("5000"), 5000, 20},    {platform::Value("|30"), 3500, 30},
      {platform::Value("abc|x"), 3500, 20},   {platform::Value("0|-4"), 3500, 20},
      {platform::Value(" 800 | 9 "), 800, 9}, {platform::Value(4200), 4200, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::toJson(c.setting));
    const MiningPrices prices = miningPricesFrom(c.setting);
    EXPECT_EQ(prices.cost, c.cost);
    EXPECT_EQ(prices.ingot, c.ingot);
  }
}

TEST(MiningRules, WhenEverySpotIsTakenTheEndsAreDrawnHalfAsOften) {
  // With no spots the answer is still index 0, which is not a valid index into an empty list, so a
  // caller must rule that case out itself.
  EXPECT_EQ(miningTakenSpotIndex(0, 77), 0u);
  EXPECT_EQ(miningTakenSpotIndex(1, 77), 0u);
  // Four spots: the draws below 300 cover every case once.
  std::map<std::size_t, int> hits;
  for (std::uint32_t draw = 0; draw < 300; ++draw) ++hits[miningTakenSpotIndex(4, draw)];
  // Four spots have three gaps between them, worth 100 draws apiece. An inner spot collects half
  // of the gap on either side, 50 + 50 = 100, while an end spot has one neighbour and gets 50. The
  // chances are therefore 1/6, 1/3, 1/3 and 1/6.
  EXPECT_EQ(hits, (std::map<std::size_t, int>{{0, 50}, {1, 100}, {2, 100}, {3, 50}}));
  // The largest 32-bit draw must still land inside the list, since the draw is not limited to a
  // range before the call.
  EXPECT_LT(miningTakenSpotIndex(4, 0xFFFFFFFFu), 4u);
}

TEST_F(MiningManagerTest, TheLayerLivesOnTheHudOnlyWhileTheMineIsShown) {
  EXPECT_FALSE(MiningManager::isMining());
  EXPECT_FALSE(MiningManager::isShowLoading());
  MiningManager::stopAll();  // nothing to stop

  showMine();
  ASSERT_NE(mine(), nullptr);
  EXPECT_EQ(hudChild(MiningManager::kHudTag), mine());
  EXPECT_EQ(mine()->zOrder(), MiningManager::kHudZ);
  EXPECT_EQ(mine()->digType(), 0);
  EXPECT_TRUE(mine()->isCanExit());
  EXPECT_FALSE(MiningManager::isMining());

  // Another kind of map removes it; the mine again makes a new one.
  MapManager::shared()->setMapType(1);
  // Changing the map type does nothing to the layer by itself; checkStatus compares the two and
  // adds or removes it.
  MiningManager::checkStatus();
  EXPECT_EQ(mine(), nullptr);
  EXPECT_EQ(hudChild(MiningManager::kHudTag), nullptr);
  MapManager::shared()->setMapType(MiningManager::kMapType);
  MiningManager::checkStatus();
  ASSERT_NE(mine(), nullptr);
  EXPECT_EQ(hudChild(MiningManager::kHudTag), mine());
  EXPECT_FALSE(mine()->checkMining());

  // The game's map check reaches it through the world hooks.
  gameworld::ScopedWorldHooks hooks;
  hooks->checkMiningStatus = [] { MiningManager::checkStatus(); };
  MapManager::shared()->setMapType(1);
  gameworld::callHook(gameworld::worldHooks().checkMiningStatus);
  EXPECT_EQ(mine(), nullptr);
}

TEST_F(MiningManagerTest, EnteringBelowTheLevelAsksAndItsOkOnlyRemovesTheLayer) {
  // Level 9 is one below the gate, and map type 1 means showMine leaves no layer behind, so the
  // layer found after enterMining was put up by that call to carry the question.
  showMine(Idiom::Pad, Purse{}.withLevel(9), 1);
  MiningManager::enterMining();
  ASSERT_TRUE(gameui::AlertManager::shared()->hasAlert());
  ASSERT_NE(mine(), nullptr);
  EXPECT_EQ(Game::targetMapId(), 0);
  // OK on the level question must not start the journey: the target map stays 0, and the layer
  // goes because the player isn't in the mine.
  mine()->confirmMiningInput();
  EXPECT_EQ(mine(), nullptr);
  EXPECT_EQ(Game::targetMapId(), 0);
  gameui::AlertManager::stopAll();

  // Without a setting table the mine is refused whatever the level.
  ASSERT_TRUE(GameDB::shared()->writeDB(platform::Dict{}, "setting"));
  enterMiningRecord(Purse{}.withLevel(90));
  EXPECT_FALSE(MiningManager::checkCanEnter());

  // Brings a setting table back, so that level 10, the lowest that passes, is judged by its level
  // and not refused for want of the table.
  writeSettings({});
  enterMiningRecord(Purse{}.withLevel(10));
  EXPECT_TRUE(MiningManager::checkCanEnter());
  MiningManager::enterMining();
  EXPECT_EQ(Game::targetMapId(), MiningManager::kMiningMapId);
}

TEST_F(MiningManagerTest, APressIsCheckedAgainstThePriceOfItsDig) {
  struct Case {
    const char* what;
    // A pointer to the button's handler, which takes the pressed object as its argument. The tests
    // pass null, so the handlers must not rely on a sender.
    void (MiningManager::*press)(platform::Object*);
    Purse purse;
    platform::Dict settings;
    const char* toast;  // null: the dig goes on to the spot
  };
  // The limits are inclusive: 35000 silver pays for a batch of 10 x 3500 and 34999 does not. The
  // last two rows hold enough for the default prices, 4999 over 3500 and 29 over 20, and are
  // refused only if "miningCost" is really read.
  const Case cases[] = {
      {"silver, exactly the batch price",
       &MiningManager::doBatchCollectWithCoin,
       Purse{}.withSilver(35000),
       {},
       nullptr},
      {"silver, one short of the batch",
       &MiningManager::doBatchCollectWithCoin,
       Purse{}.withSilver(34999),
       {},
       "mining_no_money"},
      {"silver, one short of a single dig",
       &MiningManager::doCollectWithCoin,
       Purse{}.withSilver(3499),
       {},
       "mining_no_money"},
      {"ingots, one short of the batch",
       &MiningManager::doBatchCollectWithIngot,
       Purse{}.withIngots(199),
       {},
       "mining_no_yuanbao"},
      {"the set price of 5000",
       &MiningManager::doCollectWithCoin,
       Purse{}.withSilver(4999),
       {{"miningCost", "5000|30"}},
       "mining_no_money"},
      {"the set ingot price of 30",
       &MiningManager::doCollectWithIngot,
       Purse{}.withIngots(29),
       {{"miningCost", "5000|30"}},
       "mining_no_yuanbao"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeSettings(c.settings);
    showMine(Idiom::Pad, c.purse);
    ASSERT_NE(mine(), nullptr);
    (mine()->*c.press)(nullptr);
    if (c.toast) {
      const std::vector<std::string> toasts = miningToasts();
      // Looks for the expected text among all toasts on show, so another toast beside it does no
      // harm.
      EXPECT_NE(std::find(toasts.begin(), toasts.end(), gameui::localizedText(c.toast)), toasts.end());
      EXPECT_FALSE(walkToBar());
    } else {
      EXPECT_TRUE(walkToBar());
    }
    // Holds for the accepted dig too: reaching the bar sends nothing, as the request waits for the
    // bar's result.
    EXPECT_TRUE(sentParameters("mine").empty());
    // The layer and the toasts outlive a pass of the loop, and a refusal left from one case could
    // otherwise satisfy the next.
    MiningManager::stopAll();
    gameui::ShowItem::stopAll();
    writeSettings({});
  }
}

TEST_F(MiningManagerTest, GiftIngotsPayWithBoughtOnes) {
  // Both ingot kinds remembered, so that a dig that may go walks at once.
  struct Case {
    const char* what;
    void (MiningManager::*press)(platform::Object*);
    std::int64_t bought, gifts;
    bool goes;
  };
  // The purse is judged by the sum of both kinds: 150 + 50 = 200 meets the batch price, 150 + 49 =
  // 199 misses it by one. Neither kind alone has to reach the price.
  const Case cases[] = {
      {"gifts alone, exactly the batch price", &MiningManager::doBatchCollectWithIngot, 0, 200, true},
      {"gifts alone, a single dig", &MiningManager::doCollectWithIngot, 0, 20, true},
      {"bought and gifts make the batch price", &MiningManager::doBatchCollectWithIngot, 150, 50, true},
      {"bought and gifts one short of the batch", &MiningManager::doBatchCollectWithIngot, 150, 49, false},
      {"gifts one short of a single dig", &MiningManager::doCollectWithIngot, 0, 19, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    storeChoice(MiningManager::kIngotRecord, true);
    storeChoice(MiningManager::kBatchIngotRecord, true);
    showMine(Idiom::Pad, Purse{}.withIngots(c.bought).withGifts(c.gifts));
    ASSERT_NE(mine(), nullptr);
    (mine()->*c.press)(nullptr);
    const std::vector<std::string> toasts = miningToasts();
    const bool refused =
        std::find(toasts.begin(), toasts.end(), gameui::localizedText("mining_no_yuanbao")) != toasts.end();
    // Checked in both directions, so a dig that goes ahead must not show the refusal either.
    EXPECT_EQ(refused, !c.goes);
    EXPECT_TRUE(onScene<gameui::MessageAlert>().empty());
    EXPECT_EQ(walkToBar(), c.goes);
    MiningManager::stopAll();
    gameui::ShowItem::stopAll();
  }
}

TEST_F(MiningManagerTest, IngotDigsAskUnlessTheirOwnKindWasRemembered) {
  // Only the batch choice is stored. The single dig must still ask, which shows that the two keys
  // are read separately.
  storeChoice(MiningManager::kBatchIngotRecord, true);
  showMine();
  mine()->doCollectWithIngot();
  const std::vector<gameui::MessageAlert*> asked = onScene<gameui::MessageAlert>();
  ASSERT_EQ(asked.size(), 1u) << "the single kind still asks";
  EXPECT_FALSE(walkToBar());
  // Takes the question away without an answer, so that the next count of alerts starts from none.
  asked.front()->removeFromParentAndCleanup(true);

  mine()->doBatchCollectWithIngot();
  EXPECT_TRUE(onScene<gameui::MessageAlert>().empty());
  EXPECT_TRUE(walkToBar());
  EXPECT_EQ(mine()->digType(), kDigIngotBatch);

  // The question's OK goes on to the spot.
  MiningManager::stopAll();
  MiningManager::checkStatus();
  advance(1.1);
  mine()->doCollectWithIngot();
  const std::vector<gameui::MessageAlert*> again = onScene<gameui::MessageAlert>();
  ASSERT_EQ(again.size(), 1u);
  advance(0.5);
  VxSimpleButton* ok = again.front()->okButton();
  ASSERT_NE(ok, nullptr);
  // tap takes a point in world space, so the button's centre, half its content size in its own
  // coordinates, is converted first.
  tap(ok->convertToWorldSpace(CGPoint{ok->contentSize().width / 2, ok->contentSize().height / 2}));
  EXPECT_TRUE(walkToBar());
  EXPECT_EQ(mine()->digType(), kDigIngot);
}

TEST_F(MiningManagerTest, PressesWhileAWindowIsOpenOrADigRunsDoNothing) {
  showMine();
  // A child of the shared window node is what counts as an open window, so a bare layer is enough
  // here.
  gameui::Window::shared()->addChild(VxLayer::node(), 0, 30);
  mine()->doCollectWithCoin();
  EXPECT_TRUE(mine()->isCanExit()) << "the exit guard is not armed";
  EXPECT_EQ(mine()->digType(), 0);
  gameui::Window::shared()->removeAllChildrenWithCleanup(true);

  mine()->doCollectWithCoin();
  ASSERT_TRUE(walkToBar());
  // Lets the one-second exit guard from the first press run out. Only then does isCanExit below
  // tell whether the second press armed it again.
  advance(1.1);
  ASSERT_TRUE(mine()->isCanExit());
  mine()->doBatchCollectWithCoin();
  EXPECT_TRUE(mine()->isCanExit());
  // Still the first dig's type: a press during a dig must not swap it, as the request is built
  // from the type when the bar ends.
  EXPECT_EQ(mine()->digType(), kDigSilver);
}

TEST_F(MiningManagerTest, ABatchDigFliesItsOreAndListsItUntilThePanelCloses) {
  // 50000 less the batch price of 35000 leaves 15000, the total the reply carries below.
  showMine(Idiom::Pad, Purse{}.withSilver(50000));
  mine()->doBatchCollectWithCoin();
  EXPECT_FALSE(mine()->isCanExit());
  ASSERT_TRUE(walkToBar());
  EXPECT_TRUE(MiningManager::isMining());
  EXPECT_NE(GameEffectsBlockTouck::current(), nullptr) << "the screen is locked";
  ASSERT_NE(mine()->bar(), nullptr);
  EXPECT_NE(GameLayer::shared()->content()->getChildByTag(MiningManager::kVeinTag), nullptr);
  // Two taps at the start (the window opens at 20 % at the earliest).
  mine()->bar()->tapOnce();
  playBarOut();
  // The bar's end undoes what its start set up: the screen lock and the vein on the map both go
  // before any reply has come, so a slow server can't leave the player locked.
  EXPECT_FALSE(MiningManager::isShowLoading());
  EXPECT_EQ(GameEffectsBlockTouck::current(), nullptr);
  EXPECT_EQ(GameLayer::shared()->content()->getChildByTag(MiningManager::kVeinTag), nullptr);
  const std::vector<platform::Value> sentDigs = sentParameters("mine");
  ASSERT_EQ(sentDigs.size(), 1u);
  // Type 1 with isbatch 1 is the wire form of kDigSilverBatch, and the ten taps travel in a single
  // request.
  EXPECT_EQ(
      sentDigs[0],
      (platform::Value(platform::Dict{{"type", 1}, {"isbatch", 1}, {"hit", 0}, {"hit3", 0}, {"hit5", 0}})));

  // Taken after the vein has gone and before the reply, this is the number of map children to
  // which the icons must return once they have landed.
  const std::size_t flyingBefore = GameLayer::shared()->content()->children()->count();
  answerLastMine(oreReply(15000, {{1, kOre, 3}, {2, kRareOre, 7}}));
  EXPECT_EQ(GameConfigure::shared().getPlayerMoney(), 15000) << "the record takes the reply";
  auto* money = dynamic_cast<GameMoneyMini*>(mine()->getChildByTag(MiningManager::kMoneyPanelTag));
  ASSERT_NE(money, nullptr);
  EXPECT_EQ(money->getCoin(1), 15000) << "the money shows the new total at once";
  // One stone per piece of ore, not per kind: 3 + 7 = 10 icons to launch.
  EXPECT_EQ(mine()->stones().size(), 10u);
  // The type is cleared as soon as the reply is in, yet isMining stays true while icons fly and
  // the panel shows. The two answers are not interchangeable.
  EXPECT_EQ(mine()->digType(), 0);
  EXPECT_TRUE(MiningManager::isMining());

  // The first icon leaves after 0.2 s, then one every 0.12 s (the frame
  // clock runs at 64 Hz: a timer fires on the first frame at or past its
  // time, so each gap may take one frame more).
  const double frame = kStep;
  std::vector<double> launches;
  double now = 0;
  // The three-second cap ends the loop if launches stall; the size check after it then reports the
  // failure.
  while (launches.size() < 10 && now < 3) {
    const std::size_t before = mine()->flightIndex();
    step();
    now += frame;
    if (mine()->flightIndex() > before) launches.push_back(now);
  }
  ASSERT_EQ(launches.size(), 10u);
  EXPECT_GT(GameLayer::shared()->content()->children()->count(), flyingBefore) << "icons fly on the map";
  EXPECT_NEAR(launches[0], 0.2, 2.5 * frame);
  for (std::size_t i = 1; i < launches.size(); ++i) {
    // With frames of 1/64 s the bounds are about 0.112 and 0.143 s, so gaps of 8 frames (0.125 s)
    // or 9 frames (0.141 s) pass, while 7 (0.109 s) or 10 (0.156 s) fail.
    EXPECT_GE(launches[i] - launches[i - 1], 0.12 - frame / 2) << i;
    EXPECT_LE(launches[i] - launches[i - 1], 0.12 + 1.5 * frame) << i;
  }
  EXPECT_EQ(mine()->getChildByTag(MiningManager::kObtainedTag), nullptr);
  advance(0.15);
  VxNode* panel = mine()->getChildByTag(MiningManager::kObtainedTag);
  ASSERT_NE(panel, nullptr);
  // The ten stones are gathered by item again, so the panel shows two cells with counts, not ten
  // cells.
  ASSERT_EQ(panel->children()->count(), 2u) << "one cell per ore";
  std::vector<std::string> counts;
  for (std::uint32_t i = 0; i < panel->children()->count(); ++i) {
    auto* cell = static_cast<VxNode*>(panel->children()->objectAtIndex(i));
    for (std::uint32_t j = 0; j < cell->children()->count(); ++j) {
      if (auto* label = dynamic_cast<VxLabelTTF*>(cell->children()->objectAtIndex(j))) {
        // A cell may hold other labels, such as the ore's name, so only the two expected counts
        // are collected. They are sorted afterwards so that the cells' order doesn't matter.
        if (label->string() == "3" || label->string() == "7") counts.push_back(label->string());
      }
    }
  }
  std::sort(counts.begin(), counts.end());
  EXPECT_EQ(counts, (std::vector<std::string>{"3", "7"}));
  EXPECT_TRUE(MiningManager::isMining()) << "the dig lasts while the panel shows";
  advance(MiningManager::kObtainedShown + 0.1);
  EXPECT_EQ(mine()->getChildByTag(MiningManager::kObtainedTag), nullptr);
  EXPECT_FALSE(MiningManager::isMining());
  EXPECT_EQ(GameLayer::shared()->content()->children()->count(), flyingBefore) << "every icon landed";
}

TEST_F(MiningManagerTest, ARefusalOrAReplyWithoutOreEndsTheDigAtOnce) {
  struct Case {
    const char* what;
    platform::Value reply;
    std::int64_t silverAfter;
  };
  // The purse starts at 100000 silver. A refusal leaves it whole, so nothing is deducted ahead of
  // the reply; the success carries 100000 - 3500 = 96500, which is recorded even though no ore
  // came.
  const Case cases[] = {
      {"a refusal", platform::Dict{{"s", 0}, {"f", "mine"}, {"m", 231}}, 100000},
      {"a success without ore", oreReply(96500, {}), 96500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    showMine();
    mine()->doCollectWithCoin();
    ASSERT_TRUE(walkToBar());
    playBarOut();
    ASSERT_EQ(sentParameters("mine").size(), 1u);
    answerLastMine(c.reply);
    EXPECT_FALSE(MiningManager::isMining());
    EXPECT_EQ(GameConfigure::shared().getPlayerMoney(), c.silverAfter);
    // Gives a wrongly scheduled panel time to appear before its absence is checked.
    advance(1.0);
    EXPECT_EQ(mine()->getChildByTag(MiningManager::kObtainedTag), nullptr);
    // The player may dig again at once.
    mine()->doCollectWithCoin();
    EXPECT_TRUE(walkToBar());
    MiningManager::stopAll();
    // The next case expects exactly one "mine" request, so the writes of this one have to be
    // dropped.
    socket_.writes.clear();
  }
}

TEST_F(MiningManagerTest, WithoutAVeinTheBarNeverStartsAndThePlayerKeepsControl) {
  // The last argument leaves the vein out of the map, so the walk ends with nothing to dig.
  showMine(Idiom::Pad, {}, MiningManager::kMapType, false);
  mine()->doCollectWithCoin();
  // Waits for both the end of the walk and the release of the screen lock, with a limit on steps
  // so that a lock left behind can't hang the test.
  stepUntil([] { return !player()->isMoving() && GameEffectsBlockTouck::current() == nullptr; }, 4000);
  advance(0.5);
  EXPECT_FALSE(MiningManager::isMining());
  EXPECT_FALSE(MiningManager::isShowLoading());
  EXPECT_EQ(GameEffectsBlockTouck::current(), nullptr);
  EXPECT_EQ(mine()->getChildByTag(MiningManager::kCatcherTag), nullptr);
  EXPECT_EQ(mine()->bar(), nullptr);
  // Longer wait to show that no bar starts late and no request slips out afterwards.
  advance(5);
  EXPECT_TRUE(sentParameters("mine").empty());
}

TEST_F(MiningManagerTest, TheNearestFreeSpotIsChosenAndATakenMineStillGivesASpot) {
  showMine();
  for (const CGRect& spot : kSpots) {
    const CGPoint centre = miningCentreOf(spot);
    // The player stands off the centre by (10, 100), so the result must be the spot's own centre
    // and not his position.
    player()->setPosition(CGPoint{centre.x + 10, centre.y + 100});
    EXPECT_EQ(mine()->getCollectPoint(), centre);
  }
  // Other players on every spot: a drawn spot, never (-1, -1).
  platform::List enters;
  for (std::size_t i = 0; i < std::size(kSpots); ++i) {
    const CGPoint tile = MapManager::shared()->getPositionToTile(miningCentreOf(kSpots[i]));
    std::ostringstream at;
    at << "{" << static_cast<int>(tile.x) << ", " << static_cast<int>(tile.y) << "}";
    // One pushed player for each spot, with ids from 601 and the position written as tile text
    // "{x, y}", which is why the centre is converted to a tile first.
    enters.push_back(platform::List{601 + static_cast<int>(i), "P", 10, 1, 0, 0, at.str(), 0, ""});
  }
  platform::UserDefaults::standard().setInteger(RoleManager::kMaxPlayerCountKey, 20);
  GameConnection::post(kConnPost_MapPush, platform::Value(platform::Dict{{"mid", MiningManager::kMiningMapId},
                                                                         {"enters", enters}}));
  // Makes sure the spots really are taken: getFreePoint answers (-1, -1) when none is free.
  // Without this the loop below could pass through the nearest-free choice and never reach the
  // draw.
  ASSERT_EQ(RoleManager::shared()->getFreePoint(
                {miningCentreOf(kSpots[0]), miningCentreOf(kSpots[1]), miningCentreOf(kSpots[2])}),
            (CGPoint{-1, -1}));
  // A fixed seed makes the ten draws the same on each run. The check accepts whichever spot is
  // drawn, since only membership in the list is promised.
  platform::Random::shared().seed(5);
  for (int i = 0; i < 10; ++i) {
    const CGPoint chosen = mine()->getCollectPoint();
    EXPECT_TRUE(std::any_of(std::begin(kSpots), std::end(kSpots),
                            [&chosen](const CGRect& spot) { return miningCentreOf(spot) == chosen; }));
  }
  // The standard defaults are shared by the whole process, so the raised limit would otherwise
  // reach later tests.
  platform::UserDefaults::standard().removeObjectForKey(RoleManager::kMaxPlayerCountKey);
}

TEST_F(MiningManagerTest, ALateReplyReachesTheRecordThroughTheApplier) {
  // Once the layer is gone it can't take the reply itself; the connection helper has to be running
  // to put the new total into the record.
  GameConnectionHelper::shared().start();
  showMine();
  mine()->doCollectWithCoin();
  ASSERT_TRUE(walkToBar());
  playBarOut();
  ASSERT_EQ(sentParameters("mine").size(), 1u);
  // Removes the layer between request and reply. The answer must then neither touch the freed
  // layer nor create a new one.
  MiningManager::stopAll();
  answerLastMine(oreReply(96500, {{1, kOre, 2}}));
  EXPECT_EQ(GameConfigure::shared().getPlayerMoney(), 96500);
  EXPECT_EQ(mine(), nullptr);
}

TEST_F(MiningManagerTest, TheBackButtonWaitsASecondAfterAPressAndThenLeaves) {
  showMine();
  mine()->doCollectWithCoin();
  // The press has just armed the exit guard, so this first try has to be ignored.
  mine()->doExit();
  ASSERT_NE(mine(), nullptr) << "within the second";
  advance(1.05);
  arenaOpen_ = true;
  mine()->doExit();
  ASSERT_NE(mine(), nullptr) << "while the arena is open";
  arenaOpen_ = false;
  mine()->doExit();
  EXPECT_EQ(mine(), nullptr);
  EXPECT_EQ(hudChild(MiningManager::kHudTag), nullptr);
  // Leaving the mine is also a journey: the layer goes at once, and the change to the town map is
  // under way.
  EXPECT_TRUE(Game::shared()->isTurnning());
  EXPECT_EQ(Game::targetMapId(), kTownMapId);
}

TEST_F(MiningManagerTest, AnOpenWindowHoldsTheBackButtonOnThePhoneOnly) {
  struct Case {
    const char* what;
    Idiom idiom;
    bool leaves;
  };
  const Case cases[] = {{"pad", Idiom::Pad, true}, {"phone", Idiom::Phone, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    showMine(c.idiom);
    gameui::Window::shared()->addChild(VxLayer::node(), 0, 30);
    mine()->doExit();
    EXPECT_EQ(mine() == nullptr, c.leaves);
    gameui::Window::shared()->removeAllChildrenWithCleanup(true);
    MiningManager::stopAll();
    // The pad case really leaves and so sets the turning flag; it is cleared to start the phone
    // case from the same state.
    Game::shared()->setIsTurnning(false);
  }
}

TEST_F(MiningManagerTest, TheBatchToggleFollowsTheVipLevelAndTheStoredChoice) {
  struct Case {
    const char* what;
    int vip;
    bool stored;
    bool toggle;
    int silverTag;
  };
  // The stored choice counts only from VIP 3 on. At VIP 2 a stored batch is ignored and the single
  // button shows, so a player can't be stuck in batch mode without the toggle to leave it.
  const Case cases[] = {
      {"below the batch VIP, batch stored", 2, true, false, MiningManager::kSilverButtonTag},
      {"at the batch VIP, batch stored", 3, true, true, MiningManager::kBatchSilverButtonTag},
      {"at the batch VIP, single stored", 3, false, true, MiningManager::kSilverButtonTag},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    storeChoice(MiningManager::kBatchRecord, c.stored);
    showMine(Idiom::Pad, Purse{}.withVip(c.vip));
    VxNode* menu = mine()->getChildByTag(MiningManager::kMenuTag);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getChildByTag(MiningManager::kBatchToggleTag) != nullptr, c.toggle);
    EXPECT_NE(mine()->getChildByTag(c.silverTag), nullptr);
    MiningManager::stopAll();
  }

  // Switching with a window open is undone; without one it is stored.
  storeChoice(MiningManager::kBatchRecord, false);
  showMine();
  // Looks the toggle up afresh on each call, so no pointer is held across a switch that may
  // rebuild the buttons.
  auto toggle = [] {
    return dynamic_cast<VxMenuItemToggle*>(
        mine()->getChildByTag(MiningManager::kMenuTag)->getChildByTag(MiningManager::kBatchToggleTag));
  };
  ASSERT_NE(toggle(), nullptr);
  gameui::Window::shared()->addChild(VxLayer::node(), 0, 30);
  // activate moves the index on before the handler runs, so with a window open the handler has to
  // set it back to 0 as well as leave the record alone.
  toggle()->activate();
  EXPECT_EQ(toggle()->selectedIndex(), 0u);
  EXPECT_NE(mine()->getChildByTag(MiningManager::kSilverButtonTag), nullptr);
  EXPECT_FALSE(platform::boolValue(GameConfigure::shared().getPlayerRecord(MiningManager::kBatchRecord)));
  gameui::Window::shared()->removeAllChildrenWithCleanup(true);
  toggle()->activate();
  EXPECT_EQ(toggle()->selectedIndex(), 1u);
  EXPECT_NE(mine()->getChildByTag(MiningManager::kBatchSilverButtonTag), nullptr);
  // The batch button replaces the single one; both left in place would give two silver buttons at
  // once.
  EXPECT_EQ(mine()->getChildByTag(MiningManager::kSilverButtonTag), nullptr);
  EXPECT_TRUE(platform::boolValue(GameConfigure::shared().getPlayerRecord(MiningManager::kBatchRecord)));
}

TEST_F(MiningManagerTest, TheOreCellsNameTheirOreInTheColourOfItsQuality) {
  showMine();
  struct Case {
    std::int32_t item;
    int quality;  // below 0: the item row's
    _vxColor3B colour;
  };
  // The row's quality, and a quality past the table's, in the default colour.
  const Case cases[] = {
      {kOre, -1, {0x31, 0xB6, 0x52}}, {kRareOre, -1, {0x06, 0x94, 0xD8}}, {kRareOre, 7, {0xFE, 0xEC, 0x82}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    SCOPED_TRACE(c.quality);
    // A quality below 0 in the table means "use the one in the item's database row"; 7 is passed
    // as it is, to reach the fallback colour.
    const int quality =
        c.quality >= 0 ? c.quality
                       : platform::intValue(platform::get(GameDB::shared()->getItemInfo(c.item), "quality"));
    Ref<VxNode> cell = mine()->stoneSprite(c.item, 4, quality);
    ASSERT_NE(cell, nullptr);
    bool named = false;
    for (std::uint32_t i = 0; i < cell->children()->count(); ++i) {
      auto* label = dynamic_cast<VxLabelFX*>(cell->children()->objectAtIndex(i));
      // Skips the count label, which reads "4" because four pieces were asked for; the label left
      // over must be the name.
      if (!label || label->string() == "4") continue;
      named = true;
      EXPECT_EQ(label->string(),
                platform::stringValue(platform::get(GameDB::shared()->getItemInfo(c.item), "name")));
      EXPECT_EQ(label->fillColor().r, c.colour.r);
      EXPECT_EQ(label->fillColor().g, c.colour.g);
      EXPECT_EQ(label->fillColor().b, c.colour.b);
    }
    // Without this flag a cell that has no name label would pass, as the loop would have compared
    // nothing.
    EXPECT_TRUE(named);
  }
  // An id below 1 still makes a cell, with an empty picture and no name.
  Ref<VxNode> empty = mine()->stoneSprite(0, 1, 0);
  ASSERT_NE(empty, nullptr);
}

// Sums the bytes of the textures the cache holds.
std::uint64_t miningTextureBytes() {
  VxTextureCache* cache = VxTextureCache::sharedTextureCache();
  // The cache's keys are taken from its printed description, so this parsing depends on the form
  // "keys: (a, b)". If the marker isn't there the sum is 0.
  const std::string text = cache->description();
  const std::size_t open = text.find("keys: (");
  std::uint64_t bytes = 0;
  if (open == std::string::npos) return bytes;
  // 7 is the length of "keys: (". The text is then cut at the last closing bracket, so brackets
  // inside a file name survive.
  std::string keys = text.substr(open + 7);
  keys = keys.substr(0, keys.rfind(')'));
  std::size_t at = 0;
  while (at < keys.size()) {
    std::size_t end = keys.find(", ", at);
    // The last key has no separator after it and runs to the end of the text; at then moves past
    // the size and the loop stops.
    if (end == std::string::npos) end = keys.size();
    const std::string key = keys.substr(at, end - at);
    if (Ref<VxTexture2D> texture = cache->addImage(key)) {
      // Bits per pixel times the pixel area, divided by 8: a 64 x 64 texture at 32 bits counts
      // 16384 bytes. The product is widened to 64 bits first so that large textures don't
      // overflow.
      bytes += static_cast<std::uint64_t>(texture->bitsPerPixelForFormat()) * texture->pixelsWide() *
               texture->pixelsHigh() / 8;
    }
    at = end + 2;
  }
  return bytes;
}

TEST_F(MiningManagerTest, EnteringAndLeavingTwentyTimesLeavesTheImageCacheAsItWas) {
  showMine(Idiom::Pad, {}, 1);
  // Clears the windows' memory before the first measurement, so that the baseline doesn't include
  // images that could be dropped later and hide growth.
  gameui::Window::cleanMemory();
  const std::uint64_t before = miningTextureBytes();
  for (int i = 0; i < 20; ++i) {
    MapManager::shared()->setMapType(MiningManager::kMapType);
    MiningManager::checkStatus();
    // Lets a few frames run with the layer up, so a visit is more than creation followed by
    // removal.
    advance(0.05);
    ASSERT_NE(mine(), nullptr);
    MapManager::shared()->setMapType(1);
    MiningManager::checkStatus();
    ASSERT_EQ(mine(), nullptr);
  }
  // Compared for exact equality after twenty visits: even one image left behind by the first visit
  // would show.
  EXPECT_EQ(miningTextureBytes(), before);
}

}  // namespace

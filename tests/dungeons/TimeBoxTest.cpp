// The chapter challenge: entering and leaving, the check after a map load,
// the chapter reply, the arrows, the resets and their price, the errors, the
// fight choice, the report of a win, the chest and the ranking.

#include "dungeons/TimeBox.h"

#include <gtest/gtest.h>

#include "data/BaseAttribute.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "tests/dungeons/TimeBoxFixture.h"
#include "ui/EventLayer.h"
#include "ui/MessageAlert.h"
#include "ui/RichTextLayout.h"
#include "world/GameEffects.h"

namespace timeboxtest {
namespace {

using platform::Value;

// The fight list is "level:fight" pairs split by bars. The pair that counts is the last one in
// list order that the player's level reaches, not the one with the highest level, so the order of
// the list matters.
TEST(TimeBoxFightChoiceTest, TheLastPairAtOrBelowThePlayersLevelWins) {
  struct Case {
    const char* fids;
    std::int32_t level;
    std::optional<std::int32_t> fight;
  };
  // At level 30, "20:9002|1:9001" gives 9001, because the later pair also qualifies. Malformed
  // pairs are passed over rather than ending the search: "5:9001|12abc:9002" still gives 9001.
  // Spaces around numbers are accepted, while a fight id of 0 or below counts as no fight, and an
  // empty result means that no pair fits.
  for (const Case& c : {Case{"1:9001|20:9002|40:9003", 30, 9002}, Case{"1:9001|20:9002|40:9003", 40, 9003},
                        Case{"1:9001|20:9002|40:9003", 1, 9001}, Case{"20:9002|1:9001", 30, 9001},
                        Case{"20:9002|40:9003", 10, std::nullopt}, Case{"", 30, std::nullopt},
                        Case{"abc|:|20:|:9|x:9004", 30, std::nullopt}, Case{"5:9001|12abc:9002", 30, 9001},
                        Case{" 5 : 9001 ", 30, 9001}, Case{"5:0|5:-3", 30, std::nullopt}}) {
    EXPECT_EQ(TimeBox::chooseFightId(c.fids, c.level), c.fight) << c.fids << " at " << c.level;
  }
}

// Adds nothing to the fixture and serves to name the suite.
class TimeBoxTest : public TimeBoxFixture {};

// Entering works in two stages: enterTimeBox makes the layer and blocks moves while the player is
// still on another map, and checkStatus attaches it once the challenge map is loaded. On the
// challenge map itself the call must leave moves alone.
TEST_F(TimeBoxTest, EnteringOnTheChallengeMapDoesNothingAndElsewhereKeepsTheLayerAndStopsMoves) {
  showChallengeMap();
  TimeBox::enterTimeBox();
  EXPECT_EQ(TimeBox::existing(), nullptr);
  EXPECT_TRUE(GameConfigure::shared().isCanSendMove());

  // Now the player stands on an ordinary map, the case in which entering has an effect.
  MapManager::shared()->setMapId(kTownId);
  MapManager::shared()->setMapType(1);
  TimeBox::enterTimeBox();
  ASSERT_NE(TimeBox::existing(), nullptr);
  EXPECT_EQ(TimeBox::existing()->parent(), nullptr) << "not on the scene before the map load";
  EXPECT_FALSE(GameConfigure::shared().isCanSendMove());
}

// checkStatus can be called repeatedly: it makes a layer if none exists, attaches it to the game a
// single time, and stops it once the map is of another type.
TEST_F(TimeBoxTest, TheCheckAfterAMapLoadPutsTheLayerOnTheGameOnceAndStopsItElsewhere) {
  showChallengeMap();
  TimeBox::checkStatus();
  TimeBox* box = TimeBox::existing();
  ASSERT_NE(box, nullptr) << "made when the player came some other way";
  EXPECT_EQ(box->parent(), Game::existing());
  EXPECT_EQ(box->zOrder(), 0);
  EXPECT_FALSE(GameConfigure::shared().isCanSendMove());
  TimeBox::checkStatus();
  EXPECT_EQ(TimeBox::existing(), box);
  EXPECT_EQ(Game::existing()->children()->count(), 1u) << "added once";

  // Only the type changes here, not the map id, so the type alone is enough to end the challenge.
  MapManager::shared()->setMapType(1);
  TimeBox::checkStatus();
  EXPECT_EQ(TimeBox::existing(), nullptr);
}

TEST_F(TimeBoxTest, QuittingDropsTheLayerAndLetsMovesGoWithOrWithoutOne) {
  showChallengeMap();
  // No layer exists yet, so this call shows that quitting copes with its absence.
  TimeBox::quitTimeBox();
  EXPECT_TRUE(GameConfigure::shared().isCanSendMove());

  // Moves are blocked by hand first, so the later check can pass only if something turns them on
  // again.
  GameConfigure::shared().setIsCanSendMove(false);
  TimeBox* box = enterLayer();
  ASSERT_NE(box, nullptr);
  TimeBox::quitTimeBox();
  EXPECT_EQ(TimeBox::existing(), nullptr);
  EXPECT_TRUE(GameConfigure::shared().isCanSendMove());
  EXPECT_TRUE(RoleManager::shared()->isOtherPlayerVisible())
      << "other players come back with the layer's end";
}

// Follows one layer through two replies. The first has living enemies in slots 0 to 2 and two
// beaten ones, the second has none alive, so the same figures and buttons are seen in both states.
TEST_F(TimeBoxTest, EnteringAsksForThePlayersChapterAndTheReplyPlacesLivingEnemiesAndTheGate) {
  showChallengeMap();
  TimeBox* box = enterLayer();
  EXPECT_EQ(lastParameters("tBoxEnter"), Value(platform::Dict{{"chapter", 4}}));
  EXPECT_TRUE(box->isOpenedGetItem()) << "taps wait for the first reply";
  EXPECT_FALSE(RoleManager::shared()->isOtherPlayerVisible());

  // The first list holds the lives (1 alive, 0 beaten) and the second the stored levels. Two zeros
  // among the lives give a dieCount of 2, and the 2 in the second list is the level read back for
  // slot 1.
  answerAction("tBoxEnter", ok("tBoxEnter", chapterData(4, {1, 1, 1, 0, 0}, {0, 2, 0, 3, 1}, 1, 2)));
  EXPECT_FALSE(box->isOpenedGetItem());
  EXPECT_FALSE(box->isSend());
  EXPECT_TRUE(box->hasBoss());
  EXPECT_EQ(box->dieCount(), 2);
  ASSERT_EQ(box->bossNpc().size(), 5u);
  EXPECT_EQ(platform::stringValue(platform::get(box->bossNpc()[1], "level")), "2");
  // The fight id is already in the enemy's entry once the chapter is read, so later taps use the
  // choice made for the player's level at that time.
  EXPECT_EQ(platform::intValue(platform::get(box->bossNpc()[0], "fid")), 9002) << "level 30";
  // A figure's tag is 100 plus its slot index and its npc id is 5001 plus that index. The middle
  // one of the three faces the other way.
  for (const auto& [tag, direction] : {std::pair{100, 1}, std::pair{101, -1}, std::pair{102, 1}}) {
    GameNPC* enemy = figure(tag);
    ASSERT_NE(enemy, nullptr) << tag;
    EXPECT_EQ(enemy->npcId(), 5001 + tag - 100);
    EXPECT_EQ(enemy->direction(), direction) << tag;
  }
  // Beaten enemies get no figure, yet they keep their entries in bossNpc, so indexes there still
  // match the slots.
  EXPECT_EQ(figure(103), nullptr);
  EXPECT_EQ(figure(104), nullptr);
  GameNPC* gate = figure(TimeBox::kGateTag);
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->npcId(), TimeBox::kGateNpc);
  EXPECT_TRUE(gate->visible());
  // The two kill buttons have different parents: the working one belongs to the menu, the grey one
  // hangs directly on the layer.
  EXPECT_TRUE(box->menu()->getChildByTag(TimeBox::kKillTag)->visible());
  EXPECT_FALSE(box->getChildByTag(TimeBox::kGreyKillTag)->visible());

  // All beaten: the gate hides, the grey kill button shows.
  tapMenu(box, TimeBox::kLeftArrowTag);
  answerAction("tBoxEnter", ok("tBoxEnter", chapterData(3, {0, 0}, {1, 1}, 0, 0)));
  EXPECT_FALSE(box->hasBoss());
  EXPECT_FALSE(figure(TimeBox::kGateTag)->visible());
  EXPECT_FALSE(box->menu()->getChildByTag(TimeBox::kKillTag)->visible());
  EXPECT_TRUE(box->getChildByTag(TimeBox::kGreyKillTag)->visible());
}

// The story's chapter is clamped before it is sent: 0 and 1 become 2, 9 becomes 6, and 5 passes
// unchanged.
TEST_F(TimeBoxTest, TheFirstRequestAsksForTheStorysChapterWithinTwoToSix) {
  for (const auto& [story, asked] : {std::pair{1, 2}, std::pair{0, 2}, std::pair{5, 5}, std::pair{9, 6}}) {
    SCOPED_TRACE(story);
    chapter_ = story;
    // A layer left from the previous row would have made its first request already, so it has to
    // go before the next one enters.
    TimeBox::stopAll();
    showChallengeMap();
    enterLayer();
    EXPECT_EQ(lastParameters("tBoxEnter"), Value(platform::Dict{{"chapter", asked}}));
  }
}

TEST_F(TimeBoxTest, AMapWithoutAnEnemySlotOrTheChestSkipsWhatItLacks) {
  // The map offers two enemy slots and no chest area.
  showChallengeMap(Idiom::Pad, 2, false);
  TimeBox* box = enterWith(chapterData(4, {1, 1, 1}, {}, 1, 0));
  // Index 0 of point6 is the chest area's place and the enemy slots follow from 1. The enemy with
  // tag 102 therefore needs index 3, which is empty here, and is left out without disturbing 100
  // and 101.
  ASSERT_EQ(box->point6().size(), 6u);
  EXPECT_FALSE(box->point6()[0].has_value());
  EXPECT_TRUE(box->point6()[2].has_value());
  EXPECT_FALSE(box->point6()[3].has_value());
  EXPECT_NE(figure(100), nullptr);
  EXPECT_NE(figure(101), nullptr);
  EXPECT_EQ(figure(102), nullptr) << "slot 3 is missing";
  EXPECT_EQ(figure(TimeBox::kGateTag), nullptr) << "no chest area, no gate";
  EXPECT_TRUE(box->hasBoss());
}

// The left arrow shows above chapter 2 and the right one below the maximum. For example, chapter 2
// of 4 has only the right arrow and chapter 4 of 4 only the left.
TEST_F(TimeBoxTest, ArrowsShowByChapterAndMaximumAndStopAtTheEnds) {
  struct Case {
    int chapter, maxc;
    bool left, right;
  };
  showChallengeMap();
  TimeBox* box = enterLayer();
  bool first = true;
  // The order counts at the end: chapter 3 of 6 comes last because the step after the loop starts
  // from it.
  for (const Case& c :
       {Case{2, 4, false, true}, Case{4, 4, true, false}, Case{6, 6, true, false}, Case{3, 6, true, true}}) {
    SCOPED_TRACE(c.chapter);
    if (!first) {
      // A layer keeps the maximum from its first reply, so a row with another maximum needs a new
      // layer.
      TimeBox::stopAll();
      box = enterLayer();
    }
    first = false;
    answerAction("tBoxEnter", ok("tBoxEnter", chapterData(c.chapter, {1}, {}, 1, 0, c.maxc)));
    EXPECT_EQ(box->currenMaxChapter(), c.maxc);
    EXPECT_EQ(box->menu()->getChildByTag(TimeBox::kLeftArrowTag)->visible(), c.left);
    EXPECT_EQ(box->menu()->getChildByTag(TimeBox::kRightArrowTag)->visible(), c.right);
    // The taps below reach the hidden arrows anyway, which shows that being invisible also means
    // sending no request.
    const int before = sentCount("tBoxEnter");
    if (!c.left) {
      tapMenu(box, TimeBox::kLeftArrowTag);
      EXPECT_EQ(sentCount("tBoxEnter"), before);
    }
    if (!c.right) {
      tapMenu(box, TimeBox::kRightArrowTag);
      EXPECT_EQ(sentCount("tBoxEnter"), before);
    }
  }
  // A step: chapter 3 of 6 goes to 4.
  tapMenu(box, TimeBox::kRightArrowTag);
  EXPECT_EQ(lastParameters("tBoxEnter"), Value(platform::Dict{{"chapter", 4}}));
}

// The left arrow's picture is mirrored; the chapter names on both arrows
// are text and read the right way round (the bundle's pictures).
class TimeBoxArtTest : public TimeBoxFixture {
 protected:
  // Set in the constructor, which GoogleTest runs before SetUp, so the flag is in place before any
  // set-up code could read it.
  TimeBoxArtTest() { bundleResources_ = true; }
};

TEST_F(TimeBoxArtTest, TheChapterNamesOnTheArrowsAreNeverMirrored) {
  showChallengeMap();
  TimeBox* box = enterLayer();
  // Chapter 3 of 6 has a neighbour on both sides, so both arrows are showing.
  answerAction("tBoxEnter", ok("tBoxEnter", chapterData(3, {1}, {}, 1, 0, 6)));
  int names = 0;
  for (const int tag : {TimeBox::kLeftArrowTag, TimeBox::kRightArrowTag}) {
    SCOPED_TRACE(tag);
    VxNode* arrow = box->menu()->getChildByTag(tag);
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(arrow->children(), nullptr);
    for (std::uint32_t i = 0; i < arrow->children()->count(); ++i) {
      auto* name = dynamic_cast<VxSprite*>(arrow->children()->objectAtIndex(i));
      // The fire sprites are decoration and may be mirrored, so they are left out, as are children
      // that are not sprites.
      if (!name || name->tag() == TimeBox::kLeftFireTag || name->tag() == TimeBox::kRightFireTag) continue;
      ++names;
      // A sprite can be mirrored by its flip flag or by a negative horizontal scale, so both are
      // checked.
      EXPECT_FALSE(name->flipX());
      EXPECT_GT(name->scaleX(), 0);
    }
  }
  // Without this count the test would pass even if no name had been found on either arrow.
  EXPECT_EQ(names, 2);
}

// The second reply claims a maximum of 6, but the layer stays at the 4 it learned first.
TEST_F(TimeBoxTest, TheMaximumChapterIsTheFirstRepliesAndNeverChanges) {
  showChallengeMap();
  TimeBox* box = enterWith(chapterData(4, {1}, {}, 1, 0, 4));
  tapMenu(box, TimeBox::kLeftArrowTag);
  answerAction("tBoxEnter", ok("tBoxEnter", chapterData(3, {1}, {}, 1, 0, 6)));
  EXPECT_EQ(box->currenMaxChapter(), 4);
}

// The checks run in order: nothing beaten is refused even with 3 free resets, then a free reset is
// sent at once, then a bought one is quoted. A negative count of either kind skips the question,
// and 0 of both is refused.
TEST_F(TimeBoxTest, ResetsAreFreeFirstThenQuotedPerBeatenEnemyThenRefused) {
  struct Case {
    const char* name;
    int re1, re2;
    std::vector<int> lives;
    bool sentAtOnce;
    bool asked;
    std::string toastKey;
  };
  showChallengeMap();
  for (const Case& c : {
           Case{"free 3", 3, 0, {0, 0, 1}, true, false, ""},
           Case{"bought 2, three beaten", 0, 2, {0, 0, 0, 1}, false, true, ""},
           Case{"negative free: straight to the purchase", -1, 0, {0, 1}, true, false, ""},
           Case{"negative bought: straight to the purchase", 0, -1, {0, 1}, true, false, ""},
           Case{"none left", 0, 0, {0, 1}, false, false, "time_box_no_reset_count"},
           Case{"nothing beaten", 3, 0, {1, 1}, false, false, "time_box_without_reset"},
       }) {
    SCOPED_TRACE(c.name);
    // Layer, alerts and toasts from the previous row are cleared, since a leftover alert or
    // message could satisfy this row's checks.
    TimeBox::stopAll();
    gameui::AlertManager::stopAll();
    gameui::ShowItem::stopAll();
    TimeBox* box = enterWith(chapterData(4, c.lives, {}, c.re1, c.re2));
    const int before = sentCount("tBoxReset");
    tapMenu(box, TimeBox::kResetTag);
    EXPECT_EQ(sentCount("tBoxReset"), before + (c.sentAtOnce ? 1 : 0));
    if (c.asked) {
      // Lives 0, 0, 0, 1 mean three beaten enemies, so the price is 3 times 20.
      EXPECT_EQ(box->needmoney(), 60) << "20 a beaten enemy";
      // The alert is looked up only after a little time has passed, when the manager has had a
      // chance to bring it up.
      advance(0.1);
      gameui::AlertManager* alerts = gameui::AlertManager::shared();
      auto* alert = dynamic_cast<gameui::MessageAlert*>(alerts->runningAlert());
      ASSERT_NE(alert, nullptr);
      EXPECT_EQ(alert->message(), gameui::localizedFormat("time_box_reset_spend", {60LL}));
    }
    if (!c.toastKey.empty()) {
      const std::vector<std::string> shown = toasts();
      EXPECT_NE(std::find(shown.begin(), shown.end(), text(c.toastKey)), shown.end());
    }
  }
}

// The price is 60 in all rows and is compared with the sum of the two coins. 50 and 40 are enough
// together though neither is alone, exactly 60 is enough, and 59 is not.
TEST_F(TimeBoxTest, ABoughtResetComparesThePriceWithBothIngotsTogether) {
  struct Case {
    int coin2, coin3;
    bool bought;
  };
  for (const Case& c :
       {Case{70, 10, true}, Case{50, 40, true}, Case{30, 20, false}, Case{60, 0, true}, Case{0, 59, false}}) {
    SCOPED_TRACE(testing::Message() << c.coin2 << " + " << c.coin3);
    // The coins are set before the map and the layer are made, so the row starts with its own
    // amounts.
    coin2_ = c.coin2;
    coin3_ = c.coin3;
    TimeBox::stopAll();
    gameui::ShowItem::stopAll();
    showChallengeMap();
    TimeBox* box = enterWith(chapterData(4, {0, 0, 0, 1}, {}, 0, 2));
    // The player chose not to be asked again: OK goes at once.
    GameConfigure::shared().recordPlayerSetting(TimeBox::kBuyQuestionKey, true);
    // Counted after entering, so that only the tap on the reset button can change the number.
    const int before = sentCount("tBoxReset");
    tapMenu(box, TimeBox::kResetTag);
    EXPECT_EQ(sentCount("tBoxReset"), before + (c.bought ? 1 : 0));
    if (!c.bought) {
      const std::vector<std::string> shown = toasts();
      EXPECT_NE(std::find(shown.begin(), shown.end(), text("time_box_no_yuanbao")), shown.end());
    }
  }
}

// The reply carries the new balance, and the money box must show that. Taking the quoted 60 off as
// well would charge the player twice on screen.
TEST_F(TimeBoxTest, TheMoneyShownAfterAResetIsTheRecordsNotTheQuote) {
  showChallengeMap();
  TimeBox* box = enterWith(chapterData(4, {0, 0, 0, 1}, {}, 0, 2));
  GameConfigure::shared().recordPlayerSetting(TimeBox::kBuyQuestionKey, true);
  tapMenu(box, TimeBox::kResetTag);
  // The server took 60 of the 70 bound ingots and none of the others.
  answerAction("tBoxReset", ok("tBoxReset", chapterData(4, {1, 1, 1, 1}, {}, 0, 1, 4, ",\"coin2\":10")));
  EXPECT_EQ(box->moneyBox()->getCoin(2), 10);
  EXPECT_EQ(box->moneyBox()->getCoin(3), 10) << "the quote is not taken from the shown amount";
  // The reply leaves no free reset and one that can be bought, hence the 1.
  EXPECT_EQ(box->resetBadgeCount(), 1);
}

// Any refusal must clear isSend, or the layer would go on ignoring its buttons. Code 125 does so
// silently, while 7 also shows its text.
TEST_F(TimeBoxTest, ErrorsToastTheirTextExcept125AndFreeTheLayer) {
  showChallengeMap();
  TimeBox* box = enterLayer();
  answerAction("tBoxEnter", refusal("tBoxEnter", 125));
  EXPECT_FALSE(box->isSend());
  EXPECT_TRUE(toasts().empty());
  tapMenu(box, TimeBox::kBackTag);
  EXPECT_EQ(TimeBox::existing(), nullptr);

  // Gives code 7 a row in the error table, so that there is a text to show.
  GameDB::shared()->writeDB(platform::Dict{{"7", platform::Dict{{"id", 7}, {"info", "章节未开启"}}}},
                            "error");
  // The back button has dropped the first layer, so the second refusal needs a new one.
  box = enterLayer();
  answerAction("tBoxEnter", refusal("tBoxEnter", 7));
  EXPECT_FALSE(box->isSend());
  EXPECT_EQ(toasts().size(), 1u);
}

TEST_F(TimeBoxTest, WhileARequestIsOutOnlyTheBackButtonAnswers) {
  showChallengeMap();
  // The data leaves each control something to do: chapter 3 of 6 has both arrows, a beaten enemy
  // and two free resets allow a reset, and a living enemy allows the kill. Only the open request
  // can hold them back.
  TimeBox* box = enterWith(chapterData(3, {0, 1}, {}, 2, 0, 6));
  tapMenu(box, TimeBox::kRightArrowTag);
  ASSERT_TRUE(box->isSend());
  const std::size_t before = sent().size();
  for (int tag : {TimeBox::kLeftArrowTag, TimeBox::kRightArrowTag, TimeBox::kResetTag, TimeBox::kKillTag}) {
    tapMenu(box, tag);
  }
  // Slot 0 is beaten and has no figure, so the tap goes to the living enemy in slot 1.
  box->eventClickNPC(figure(101));
  EXPECT_EQ(sent().size(), before);
  // Leaving stays possible while a reply is outstanding, so a lost reply cannot trap the player in
  // the challenge.
  tapMenu(box, TimeBox::kBackTag);
  EXPECT_EQ(TimeBox::existing(), nullptr);
}

TEST_F(TimeBoxTest, TheBackButtonIsRefusedByTheArenaAndOnThePhoneByAWindow) {
  showChallengeMap(Idiom::Phone);
  TimeBox* box = enterWith(chapterData(4, {1}, {}, 1, 0));
  arenaOpen_ = true;
  tapMenu(box, TimeBox::kBackTag);
  EXPECT_EQ(TimeBox::existing(), box);
  // The arena is closed again, so the refusal that follows can come only from the window.
  arenaOpen_ = false;
  // A plain layer is enough, because having a child on the window node is what counts as an open
  // window.
  gameui::Window::shared()->addChild(VxLayer::node());
  tapMenu(box, TimeBox::kBackTag);
  EXPECT_EQ(TimeBox::existing(), box);
}

// The only pair asks for level 40 and the player is at 30, so the entry holds no numeric fight id.
// The tap must then stop before it locks the screen, or nothing would come along to unlock it.
TEST_F(TimeBoxTest, AGateTapWithoutAFightForThePlayersLevelToastsAndStartsNothing) {
  GameDB::shared()->writeDB(
      platform::Dict{{"201", platform::Dict{{"id", 201}, {"mid", 5001}, {"rid", 301}, {"fids", "40:9003"}}}},
      "tbox");
  showChallengeMap();
  TimeBox* box = enterWith(chapterData(4, {1}, {}, 1, 0));
  EXPECT_FALSE(platform::get(box->bossNpc()[0], "fid").is_number());
  box->eventClickNPC(figure(TimeBox::kGateTag));
  EXPECT_FALSE(box->isclickMnpc());
  EXPECT_EQ(GameEffectsBlockTouck::current(), nullptr);
  // A good tap starts its fight within 3.1 seconds, so waiting 3.5 would also reveal a delayed
  // start.
  advance(3.5);
  EXPECT_EQ(FightManager::isFighting(), nullptr);
  EXPECT_TRUE(box->visible());
  const std::vector<std::string> shown = toasts();
  EXPECT_NE(std::find(shown.begin(), shown.end(), text("time_box_no_fight")), shown.end());
  EXPECT_TRUE(figure(TimeBox::kGateTag)->visible());
}

// The gate tap locks the screen and asks for the ranking at once, while the fight follows about
// three seconds later. By then the lock is gone and the layer is hidden.
TEST_F(TimeBoxTest, AGateTapLocksTheScreenAsksTheRankingAndStartsTheFirstLivingEnemysFight) {
  showChallengeMap();
  TimeBox* box = enterWith(chapterData(4, {0, 1, 1}, {1, 0, 0}, 1, 0));
  box->eventClickNPC(figure(TimeBox::kGateTag));
  EXPECT_TRUE(box->isclickMnpc());
  EXPECT_NE(GameEffectsBlockTouck::current(), nullptr);
  // This is an index into the chapter's enemies, not an npc id. Slot 0 is beaten, so slot 1 is the
  // first one alive, and its row id is 202.
  EXPECT_EQ(box->currenNPCid(), 1);
  EXPECT_EQ(lastParameters("tBoxRank"), Value(platform::Dict{{"chapter", 4}, {"tbid", 202}}));
  // A second tap does nothing more.
  const std::size_t before = sent().size();
  box->eventClickNPC(figure(TimeBox::kGateTag));
  EXPECT_EQ(sent().size(), before);
  answerAction("tBoxRank", ok("tBoxRank", "{\"ranks\":[]}"));
  // Lets the delay before the fight run out.
  advance(3.1);
  EXPECT_EQ(GameEffectsBlockTouck::current(), nullptr);
  EXPECT_FALSE(box->visible());
  ASSERT_NE(FightManager::isFighting(), nullptr);
  EXPECT_EQ(FightManager::isFighting()->fightId(), 9002);
}

// The level is sent only if more are left standing than the stored number, and the power only if
// the stored number is 0. With 0 stored and 0 standing, the power goes without a level.
TEST_F(TimeBoxTest, AWinReportsABetterLevelAndOnAFirstWinThePower) {
  struct Case {
    const char* name;
    int stored, standing;
    bool level, fight;
  };
  showChallengeMap();
  for (const Case& c :
       {Case{"first win, three standing", 0, 3, true, true},
        Case{"level 3, two standing", 3, 2, false, false}, Case{"level 1, three standing", 1, 3, true, false},
        Case{"first win, none better than 0", 0, 0, false, true}}) {
    SCOPED_TRACE(c.name);
    // Both singletons are stopped so that neither the old layer nor the last battle's result
    // reaches the next row.
    TimeBox::stopAll();
    FightManager::stopAll();
    TimeBox* box = enterWith(chapterData(5, {1}, {c.stored}, 1, 0, 6));
    FightManager* fights = FightManager::shared();
    fights->setIsWin(true);
    fights->setDieLeftkindCount(c.standing);
    box->didFigth();
    // Built key by key and compared whole, so a level or fight sent when it should not be fails
    // the test too.
    platform::Dict expected{{"chapter", 5}};
    if (c.level) expected["level"] = c.standing;
    if (c.fight) expected["fight"] = TimeBox::reportedPower();
    EXPECT_EQ(lastParameters("tBoxHitEnd"), Value(expected));
    // The layer is hidden for the battle and must be showing again once the result is handled.
    EXPECT_TRUE(box->visible());
  }
}

// Compares with the same sum taken from the role attributes, so the test holds no fixed number
// that a change in the fixture's hero would break.
TEST_F(TimeBoxTest, TheReportedPowerIsThePowerSumOfThePlayersOwnHero) {
  showChallengeMap();
  EXPECT_EQ(TimeBox::reportedPower(),
            BaseAttributeRolePower(GameConfigure::shared().getRoleAttribute(1, true)));
}

// With no win to report, the layer asks for the chapter it is already in, which brings its state
// back in line with the server.
TEST_F(TimeBoxTest, ALostBattleReportsNothingAndRereadsTheChapter) {
  showChallengeMap();
  TimeBox* box = enterWith(chapterData(5, {1}, {0}, 1, 0, 6));
  FightManager::shared()->setIsWin(false);
  const int enters = sentCount("tBoxEnter");
  // Called directly in place of a battle's end, with the result set on the manager beforehand.
  box->didFigth();
  EXPECT_EQ(sentCount("tBoxHitEnd"), 0);
  EXPECT_EQ(sentCount("tBoxEnter"), enters + 1);
  EXPECT_EQ(lastParameters("tBoxEnter"), Value(platform::Dict{{"chapter", 5}}));
}

// The kill reply is a chapter reply as well: it carries the new lives and, here, a waiting entry
// that becomes the chest. No separate tBoxSub request may follow, even though the reply contains a
// "sub" field.
TEST_F(TimeBoxTest, AKillWithoutAKeptSubmissionSendsNothingMoreAndDropsTheChestIn) {
  showChallengeMap();
  TimeBox* box = enterWith(chapterData(4, {1, 1}, {}, 1, 0));
  tapMenu(box, TimeBox::kKillTag);
  EXPECT_EQ(lastParameters("tBoxKill"), Value(platform::Dict{{"chapter", 4}}));
  // The items are a JSON text inside the JSON reply, so their quotes are escaped twice.
  const std::string chest =
      ",\"sub\":1,\"wait\":[{\"id\":91,\"pid\":7,\"type\":2,\"items\":\"[{\\\"t\\\":\\\"i\\\",\\\"i\\\":11,"
      "\\\"c\\\":2}]\"}]";
  answerAction("tBoxKill", ok("tBoxKill", chapterData(4, {0, 0}, {}, 1, 0, 4, chest)));
  EXPECT_EQ(sentCount("tBoxSub"), 0);
  EXPECT_TRUE(box->isFightBack());
  EXPECT_TRUE(box->isOpenedGetItem());
  ASSERT_NE(box->currenBox(), nullptr);
  // The chest is a child of the map content, not of the layer, so dropping the layer does not by
  // itself remove it.
  EXPECT_EQ(content()->getChildByTag(TimeBox::kChestTag), box->currenBox());
  EXPECT_GT(box->currenBox()->numberOfRunningActions(), 0u) << "the chest drops in";
}

// Collecting takes two calls on the layer: openbox shows the reward panel and packupbox sends the
// request. Chest and panel go only when the reply arrives.
TEST_F(TimeBoxTest, TheChestHoldsTheItemsOfEveryWaitingEntryAndIsAnnouncedBeforeTheMerge) {
  wait_ = platform::List{
      Value(
          platform::Dict{{"id", 91}, {"pid", 7}, {"type", 2}, {"items", "[{\"t\":\"i\",\"i\":11,\"c\":2}]"}}),
      Value(
          platform::Dict{{"id", 92}, {"pid", 7}, {"type", 3}, {"items", "[{\"t\":\"i\",\"i\":12,\"c\":1}]"}}),
      Value(platform::Dict{{"id", 93},
                           {"pid", 7},
                           {"type", 2},
                           {"items", "[{\"t\":\"f\",\"i\":4,\"c\":1},{\"t\":\"i\",\"i\":13,\"c\":1}]"}}),
      Value(platform::Dict{{"id", 94}, {"pid", 7}, {"type", 2}, {"items", "not json"}})};
  // The announcement names the item, so item 11 needs a row with a name.
  GameDB::shared()->writeDB(
      platform::Dict{{"11", platform::Dict{{"id", 11}, {"name", "灵石"}, {"quality", 2}}}}, "item");
  showChallengeMap();
  TimeBox* box = enterWith(chapterData(4, {1}, {}, 1, 0));
  EXPECT_TRUE(box->isOpenedGetItem());
  // Entry 91 gives one item and 93 gives two. Entry 92 has another type and 94 cannot be parsed,
  // so both add nothing and the total is 3.
  ASSERT_EQ(box->chestItems().size(), 3u);
  // Index 1 is the first item of entry 93, which shows that the entries are joined in their own
  // order.
  EXPECT_EQ(platform::intValue(platform::get(box->chestItems()[1], "i")), 4);
  EXPECT_FALSE(figure(TimeBox::kGateTag)->visible()) << "the gate waits for the chest";
  // Arrows, reset and kill wait too.
  const std::size_t before = sent().size();
  for (int tag : {TimeBox::kLeftArrowTag, TimeBox::kResetTag, TimeBox::kKillTag}) tapMenu(box, tag);
  EXPECT_EQ(sent().size(), before);

  box->openbox(box->currenBox());
  ASSERT_NE(box->getChildByTag(TimeBox::kRewardPanelTag), nullptr);
  box->packupbox(nullptr);
  // The request names the type, not single entries, so one collection covers all that the chest
  // showed.
  EXPECT_EQ(lastParameters("waitFetch"), Value(platform::Dict{{"type", 2}}));
  // The reply removes 91, 93 and 94, the entries of type 2. Entry 92 is not in the list.
  answerAction("waitFetch",
               ok("waitFetch", "{\"item\":[{\"id\":501,\"iid\":11,\"count\":2}],\"delWids\":[91,93,94]}"));
  EXPECT_FALSE(box->isOpenedGetItem());
  EXPECT_EQ(box->getChildByTag(TimeBox::kRewardPanelTag), nullptr);
  EXPECT_EQ(content()->getChildByTag(TimeBox::kChestTag), nullptr);
  EXPECT_TRUE(figure(TimeBox::kGateTag)->visible());
  // The gain was read against the record before it took the items.
  const std::vector<std::string> shown = toasts();
  const auto gained = std::find_if(shown.begin(), shown.end(),
                                   [](const std::string& t) { return t.find("灵石") != std::string::npos; });
  EXPECT_NE(gained, shown.end());
}

// Leaving the challenge, by the back button or by a map of another type,
// takes the chest and both of its animations off the map.
TEST_F(TimeBoxTest, LeavingTakesTheChestAndItsAnimationsOffTheMap) {
  // The two ways out run through different calls, tapping the back button and checkStatus after a
  // map change, and both must clean up the map.
  for (const bool backButton : {true, false}) {
    SCOPED_TRACE(backButton ? "back button" : "another map");
    wait_ = platform::List{Value(
        platform::Dict{{"id", 91}, {"pid", 7}, {"type", 2}, {"items", "[{\"t\":\"i\",\"i\":11,\"c\":2}]"}})};
    showChallengeMap();
    TimeBox* box = enterWith(chapterData(4, {1}, {}, 1, 0));
    const int tags[] = {TimeBox::kChestTag, TimeBox::kChestAnimationTag1, TimeBox::kChestAnimationTag2};
    // Seen on the map first, so that their absence afterwards means they were removed and not that
    // they were never there.
    for (int tag : tags) ASSERT_NE(content()->getChildByTag(tag), nullptr) << tag;
    if (backButton) {
      tapMenu(box, TimeBox::kBackTag);
    } else {
      MapManager::shared()->setMapType(1);
      TimeBox::checkStatus();
    }
    ASSERT_EQ(TimeBox::existing(), nullptr);
    for (int tag : tags) EXPECT_EQ(content()->getChildByTag(tag), nullptr) << tag;
  }
}

// The entry is still waiting on the server after a refusal, so chest and panel stay, and isSend is
// cleared to let the player try again.
TEST_F(TimeBoxTest, ARefusedCollectionKeepsTheChest) {
  wait_ = platform::List{Value(
      platform::Dict{{"id", 91}, {"pid", 7}, {"type", 2}, {"items", "[{\"t\":\"i\",\"i\":11,\"c\":2}]"}})};
  showChallengeMap();
  TimeBox* box = enterWith(chapterData(4, {1}, {}, 1, 0));
  box->openbox(box->currenBox());
  box->packupbox(nullptr);
  answerAction("waitFetch", refusal("waitFetch", 3));
  EXPECT_TRUE(box->isOpenedGetItem());
  EXPECT_FALSE(box->isSend());
  EXPECT_NE(box->getChildByTag(TimeBox::kRewardPanelTag), nullptr);
}

// Tapping an enemy's figure, unlike tapping the gate, opens its panel and ranking. The choice is
// kept in currenOtherNPCid, apart from the index used for the fight.
TEST_F(TimeBoxTest, TheRankingListsPlacesInOrderWithEscapedNamesAndIsDroppedDuringABattle) {
  showChallengeMap();
  TimeBox* box = enterWith(chapterData(4, {1, 1}, {}, 1, 0));
  box->eventClickNPC(figure(101));
  EXPECT_EQ(lastParameters("tBoxRank"), Value(platform::Dict{{"chapter", 4}, {"tbid", 202}}));
  EXPECT_EQ(box->currenOtherNPCid(), 1);
  EXPECT_NE(box->getChildByTag(TimeBox::kEnemyPanelTag), nullptr);
  // The places arrive as 3, 1, 2, so rows left in reply order would fail. The first name holds a
  // bar and a hash, which the rich text would otherwise read as its own separators.
  answerAction("tBoxRank",
               ok("tBoxRank",
                  "{\"ranks\":[{\"name\":\"C|#ff0000\",\"rank\":3,\"fid\":33},"
                  "{\"name\":\"A\",\"rank\":1,\"fid\":11},{\"name\":\"B\",\"rank\":2,\"fid\":22}]}"));
  VxNode* panel = box->getChildByTag(TimeBox::kRankPanelTag);
  ASSERT_NE(panel, nullptr);
  // Rows top down: the links carry 11, 22, 33.
  std::vector<std::pair<float, std::string>> links;
  std::vector<std::string> texts;
  // Walks the whole panel, because links and labels may sit at any depth. Links are kept with
  // their height and labels with their text.
  std::function<void(VxNode*)> walk = [&](VxNode* node) {
    if (auto* link = dynamic_cast<gameui::LinkAction*>(node->userObject())) {
      // Heights are taken in world space, since rows under different parents cannot be compared by
      // their local positions.
      links.emplace_back(node->convertToWorldSpace(CGPoint{}).y, link->text);
    }
    if (auto* label = dynamic_cast<VxLabelTTF*>(node)) texts.push_back(label->string());
    if (node->children()) {
      for (std::uint32_t i = 0; i < node->children()->count(); ++i) {
        if (auto* child = dynamic_cast<VxNode*>(node->children()->objectAtIndex(i))) walk(child);
      }
    }
  };
  walk(panel);
  // The greater height comes first, which puts the links in reading order from the top.
  std::sort(links.begin(), links.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(links[0].second, "11");
  EXPECT_EQ(links[1].second, "22");
  EXPECT_EQ(links[2].second, "33");
  // The name's separators cannot start a segment of their own.
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Cff0000"), texts.end());

  // During a battle the reply is dropped.
  box->removeChildByTag(TimeBox::kRankPanelTag, true);
  // Calling shared() is enough to count as a battle here, so no fight has to be started.
  FightManager::shared();
  // The handler is called directly, as a late reply would reach it after the battle has begun.
  box->handlerRank(Value(platform::Dict{{"ranks", platform::List{}}}));
  EXPECT_EQ(box->getChildByTag(TimeBox::kRankPanelTag), nullptr);
}

// A layer made with node() instead of by entering is not the kept one. Even on the scene it sends
// no request and builds no menu, so code using such a layer must expect menu() to be null.
TEST_F(TimeBoxTest, AWindowFifteenLayerStaysEmpty) {
  showChallengeMap();
  // The reference keeps the layer alive for the checks, whatever the scene does with it.
  Ref<TimeBox> window = TimeBox::node();
  scene_->addChild(window);
  EXPECT_FALSE(window->isKept());
  EXPECT_EQ(sentCount("tBoxEnter"), 0);
  EXPECT_EQ(window->menu(), nullptr);
  window->removeFromParentAndCleanup(true);
}

}  // namespace
}  // namespace timeboxtest

// The world boss event on a small boss map with the player on it: the state
// by pushes and the 1 s tick (start countdown, end countdown, HP push,
// cool-down), the catch-up after the background; the entry's refusals and
// the enter reply; the screen on the HUD and the cool-down query once per
// login; fights and reports (the battle record above 10% of the maximum HP
// only, a damage of 0, a boss without maximum HP, the cool-down bands, the
// ranking and the own line, a report that fells the boss, failed replies);
// the end of the event waiting for a report; the back button's reach; the
// cool-down's purchase.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "dungeons/RankMember.h"
#include "engine/nodes/VxLabelFX.h"
#include "tests/dungeons/WorldBossFixture.h"
#include "ui/MessageAlert.h"
#include "ui/ScreenCover.h"
#include "ui/VxSimpleButton.h"
#include "ui/localizedFormat.h"

namespace worldbosstest {
namespace {

class WorldBossManagerTest : public WorldBossFixture {
 protected:
  void TearDown() override {
    for (const Ref<BossPostLog>& log : logs_) GameConnection::removePostTarget(log.get());
    logs_.clear();
    WorldBossFixture::TearDown();
  }

  // The posts of the event's own notifications, in order, with their values.
  class BossPostLog : public platform::Object {
   public:
    void seen(const platform::Notification& note) {
      lines.push_back(note.name + (note.hasValue() ? " " + platform::toJson(note.value) : std::string()));
    }
    std::vector<std::string> lines;
  };
  Ref<BossPostLog> logPosts() {
    Ref<BossPostLog> log = platform::make<BossPostLog>();
    for (const std::string_view name : {WorldBossManager::kTimePost, WorldBossManager::kStartFightPost,
                                        WorldBossManager::kTimeOutPost, WorldBossManager::kDiePost}) {
      GameConnection::addPost(name, log.get(), VX_SEL(BossPostLog::seen));
    }
    logs_.push_back(log);
    return log;
  }

  // One tick of the event's 1 s timer.
  void tick(int n = 1) { advance(n); }

  // The battle's end as the battle manager reports it: the boss took
  // `damage`, and a record of the battle is kept.
  static void bossBattleDealt(std::int64_t damage) {
    FightManager* fight = FightManager::shared();
    fight->setTargetDamages(Dict{{std::to_string(kBossMonster), damage}});
    fight->seleFightResult(Dict{{"rounds", List{1, 2, 3}}}, true);
  }

  // The report of a battle that dealt `damage`, sent from the screen.
  void report(WorldBossManager* layer, std::int64_t damage) {
    bossBattleDealt(damage);
    layer->endFightWorldBoss();
    FightManager::stopAll();
  }

  static int buttonType(WorldBossManager* layer) {
    return layer && layer->bossAction() ? layer->bossAction()->type() : -1;
  }
  static bool fireBurns() {
    return GameLayer::shared()->content()->getChildByTag(WorldBossManager::kFireWallTag) != nullptr;
  }
  // The map change asked for last.
  static std::int32_t turnedTo() { return Game::targetMapId(); }

  std::vector<Ref<BossPostLog>> logs_;
};

TEST_F(WorldBossManagerTest, StartPushesAndTheTickDriveTheStateCountdownsAndBanner) {
  showBossMap(Idiom::Pad, kTownId, 1);
  Ref<BossPostLog> posts = logPosts();
  WorldBossManager::startAll();
  EXPECT_EQ(boss().bossState, 0);
  EXPECT_EQ(WorldBossManager::getStartTime(), 2147483647);

  startPush(3);
  EXPECT_EQ(boss().bossState, WorldBossManager::kStateWaiting);
  EXPECT_EQ(banners_, (std::vector<std::string>{"reset", "count"}));
  tick(2);
  EXPECT_EQ(WorldBossManager::getStartTime(), 1);
  EXPECT_EQ(posts->lines, (std::vector<std::string>{"ConnPost_BossInfo_time_setting_worldboss -2",
                                                    "ConnPost_BossInfo_time_setting_worldboss -1"}));
  tick();
  EXPECT_EQ(boss().bossState, WorldBossManager::kStateOpen);
  EXPECT_EQ(posts->lines.back(), "ConnPost_worldboss_system_start_fight");
  EXPECT_EQ(banners_.size(), 5u) << "each tick of the start countdown offers the banner";
  tick(3);
  EXPECT_EQ(posts->lines.size(), 4u) << "nothing counts any more";

  // Another start push at 0 opens at once; an HP push below 1 ends it.
  banners_.clear();
  startPush(0);
  EXPECT_EQ(boss().bossState, WorldBossManager::kStateOpen);
  EXPECT_FALSE(boss().isStartCounting);
  EXPECT_EQ(banners_, (std::vector<std::string>{"reset", "open"}));
  hpPush(0);
  EXPECT_EQ(boss().bossState, WorldBossManager::kStateOver);
  EXPECT_EQ(posts->lines.back(), "ConnPost_worldboss_die");

  // The game's end and start leave the state until the next start push.
  WorldBossManager::stopAll();
  WorldBossManager::startAll();
  EXPECT_EQ(boss().bossState, WorldBossManager::kStateOver);
  startPush(5);
  EXPECT_EQ(boss().bossState, WorldBossManager::kStateWaiting);
}

TEST_F(WorldBossManagerTest, TheEndCountdownRunsFromTheEnterReplyAndTimesTheEventOut) {
  Ref<BossPostLog> posts = logPosts();
  WorldBossManager* layer = openOnBossMap(1'000'000, 1'000'000, 0, 2);
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(boss().isEndCounting);
  posts->lines.clear();
  tick();
  EXPECT_EQ(posts->lines, std::vector<std::string>{"ConnPost_BossInfo_time_setting_worldboss 1"});
  EXPECT_EQ(layer->bossInfo()->timeLabel()->string(),
            gameui::localizedFormat("boss_overplus_time", {std::string("00:00:01")}));
  tick();
  EXPECT_EQ(posts->lines.back(), "ConnPost_WorldBoss_timeOut");
  EXPECT_EQ(boss().bossState, WorldBossManager::kStateOver);
  EXPECT_NE(WorldBossManager::existing(), nullptr) << "leaving comes a second later";
  tick();
  EXPECT_EQ(WorldBossManager::existing(), nullptr);
  EXPECT_EQ(turnedTo(), kTownId);
}

TEST_F(WorldBossManagerTest, ComingBackFromTheBackgroundCatchesTheCountdownsUp) {
  struct Case {
    double away;
    std::int32_t left;
  };
  for (const Case& c : {Case{10, 20}, Case{40, 0}}) {
    SCOPED_TRACE(c.away);
    WorldBossManager::stopAll();
    WorldBossManager* layer = openOnBossMap();
    ASSERT_NE(layer, nullptr);
    layer->startCombatCool(30, 30);
    GameConnection::post(kConnPost_gameEnterBackground);
    clock_.advance(c.away);
    GameConnection::post(kConnPost_gameEnterForeground);
    EXPECT_EQ(boss().coolTime, c.left);
    EXPECT_TRUE(boss().isCooling) << "the next tick decides";
    EXPECT_EQ(boss().endCountdown, 600 - static_cast<int>(c.away));
  }
  step();
  EXPECT_FALSE(boss().isCooling) << "after 40 s away the next tick ends the cool-down";
  EXPECT_EQ(buttonType(WorldBossManager::existing()), BossAction::kTypeFight);

  // A return from a stay that began before this login (or a second return)
  // changes nothing.
  WorldBossManager::existing()->startCombatCool(30, 30);
  GameConnection::post(kConnPost_gameEnterForeground);
  EXPECT_EQ(boss().coolTime, 30);
  WorldBossManager::stopAll();
  GameConnection::post(kConnPost_gameEnterBackground);
  WorldBossManager::startAll();
  startPush(100);
  clock_.advance(10);
  GameConnection::post(kConnPost_gameEnterForeground);
  EXPECT_EQ(WorldBossManager::getStartTime(), 100);
}

TEST_F(WorldBossManagerTest, EntryIsRefusedByLevelSettingsOrStateAndTheEnterReplyTakesThePlayerThere) {
  // Too low a level: a toast and nothing sent.
  showBossMap(Idiom::Pad, kTownId, 1, true, kEnterLevel - 1);
  WorldBossManager::startAll();
  startPush(0);
  WorldBossManager::enterWorldBoss();
  advance(0.5);
  EXPECT_EQ(sceneLabelTexts(),
            std::vector<std::string>{gameui::localizedText("world_boss_low_level_no_open")});
  EXPECT_EQ(sentCount("bossEnter"), 0);

  // At the level but before any start push: nothing.
  showBossMap(Idiom::Pad, kTownId, 1, true, kEnterLevel);
  boss().bossState = WorldBossManager::kStateNone;
  WorldBossManager::enterWorldBoss();
  EXPECT_EQ(sentCount("bossEnter"), 0);
  EXPECT_EQ(WorldBossManager::existing(), nullptr);

  // Open: "bossEnter", and its reply turns the player to the boss map.
  startPush(0);
  WorldBossManager::enterWorldBoss();
  ASSERT_EQ(sentCount("bossEnter"), 1);
  answerAction("bossEnter", success("bossEnter", Dict{{"eTime", 300},
                                                      {"blid", kBossLevelId},
                                                      {"hp", 800},
                                                      {"mhp", 1000},
                                                      {"buff", Dict{{"atk", 10}}}}));
  EXPECT_EQ(turnedTo(), WorldBossManager::kMapId);
  EXPECT_EQ(boss().bossMonsterId, kBossMonster);
  EXPECT_EQ(boss().bossLevel, kBossLevel);
  EXPECT_EQ(boss().bossHp, 800);
  EXPECT_EQ(boss().bossMaxHp, 1000);
  EXPECT_EQ(boss().endCountdown, 300);
  EXPECT_EQ(WorldBossManager::getWorldBossBuffs(), Value(Dict{{"atk", 10}}));
  EXPECT_EQ(WorldBossManager::existing()->parent(), nullptr) << "the screen waits for the map";

  // Without a settings table nobody enters.
  ASSERT_TRUE(GameDB::shared()->writeDB(Dict{}, "setting"));
  EXPECT_TRUE(WorldBossManager::checkCanEnter()) << "a table without the key lets every level in";
  GameDB::cleanCache();
  GameDB::stopAll();
  EXPECT_FALSE(WorldBossManager::checkCanEnter());
}

TEST_F(WorldBossManagerTest, AFailedEnterReplyLeavesTheBossMapAndAnEventThatIsOverIsLeftAtOnce) {
  showBossMap();
  WorldBossManager::startAll();
  startPush(0);
  WorldBossManager::checkStatus();
  answerAction("bossEnter", failure("bossEnter", 3));
  EXPECT_EQ(WorldBossManager::existing(), nullptr);
  EXPECT_EQ(turnedTo(), kTownId);

  Game::setMapId(0);
  boss().bossState = WorldBossManager::kStateOver;
  WorldBossManager::checkStatus();
  EXPECT_EQ(sentCount("bossEnter"), 1) << "nothing more is asked";
  EXPECT_EQ(turnedTo(), kTownId);
}

TEST_F(WorldBossManagerTest, TheScreenSitsOnTheHudOnTheBossMapAndAsksForTheCoolDownOncePerLogin) {
  WorldBossManager* layer = openOnBossMap(600'000, 1'000'000, 30);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->parent(), GameUI::shared());
  EXPECT_EQ(layer->tag(), WorldBossManager::kHudTag);
  EXPECT_EQ(layer->zOrder(), WorldBossManager::kHudZ);
  for (const int tag : {WorldBossManager::kBackTag, WorldBossManager::kRuleTag, WorldBossManager::kHideTag}) {
    EXPECT_NE(layer->getChildByTag(tag), nullptr) << tag;
  }
  EXPECT_EQ(buttonType(layer), BossAction::kTypeWait);
  EXPECT_TRUE(fireBurns());
  EXPECT_TRUE(MapManager::shared()->isBlock());
  VxNode* figure = GameLayer::shared()->content()->getChildByTag(WorldBossManager::kBossFigureTag);
  ASSERT_NE(figure, nullptr);
  EXPECT_EQ(layer->bossInfo()->hurt(), 600'000);
  EXPECT_EQ(layer->bossInfo()->nameLabel()->string(), "赤焰魔龙");
  EXPECT_EQ(sentCount("bossCdTimes"), 1);

  // The start: the button opens the way.
  tick(30);
  EXPECT_EQ(buttonType(layer), BossAction::kTypeFight);
  EXPECT_FALSE(fireBurns());
  EXPECT_FALSE(MapManager::shared()->isBlock());

  // Off the boss map the screen goes; back on it, no second query.
  showBossMap(Idiom::Pad, kTownId, 1);
  WorldBossManager::checkStatus();
  EXPECT_EQ(WorldBossManager::existing(), nullptr);
  showBossMap();
  WorldBossManager::checkStatus();
  answerAction("bossEnter", success("bossEnter", Dict{{"blid", kBossLevelId}, {"hp", 5}, {"mhp", 10}}));
  ASSERT_NE(WorldBossManager::existing(), nullptr);
  EXPECT_EQ(WorldBossManager::existing()->parent(), GameUI::shared());
  EXPECT_EQ(sentCount("bossCdTimes"), 1);

  // A new login asks again, and an answered query shows the cool-down.
  WorldBossManager::stopAll();
  WorldBossManager::startAll();
  WorldBossManager::checkStatus();
  answerAction("bossEnter", success("bossEnter", Dict{{"blid", kBossLevelId}, {"hp", 5}, {"mhp", 10}}));
  EXPECT_EQ(sentCount("bossCdTimes"), 2);
  answerAction("bossCdTimes", success("bossCdTimes", Dict{{"times", 12}, {"mtimes", 35}}));
  EXPECT_EQ(buttonType(WorldBossManager::existing()), BossAction::kTypeCool);
  EXPECT_EQ(boss().coolTotal, 35);
}

// The ranking panel stands over the map as a window's frame does: its box
// counts among the frames on the stage, so that what waits for a window
// (the horn banner) waits for it too, and it goes with the screen.
TEST_F(WorldBossManagerTest, TheRankingPanelCountsAsAFrameOverTheMapWhileTheScreenIsUp) {
  ASSERT_TRUE(gameui::hudShadeBoxes().empty());
  WorldBossManager* layer = openOnBossMap(600'000, 1'000'000, 30);
  ASSERT_NE(layer, nullptr);
  ASSERT_NE(layer->bossRank(), nullptr);
  const std::vector<CGRect> frames = gameui::hudShadeBoxes();
  ASSERT_EQ(frames.size(), 1u);
  const CGSize size = layer->bossRank()->contentSize();
  const CGPoint middle = layer->bossRank()->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  EXPECT_TRUE(middle.x > frames[0].origin.x && middle.x < frames[0].origin.x + frames[0].size.width &&
              middle.y > frames[0].origin.y && middle.y < frames[0].origin.y + frames[0].size.height);
  EXPECT_GE(frames[0].size.width, size.width * 0.9f);
  WorldBossManager::stopAll();
  EXPECT_TRUE(gameui::hudShadeBoxes().empty());
}

TEST_F(WorldBossManagerTest, PushesMoveTheHpBarAndRebuildTheRanking) {
  WorldBossManager* layer = openOnBossMap(900'000, 1'000'000);
  ASSERT_NE(layer, nullptr);
  hpPush(850'000);
  EXPECT_EQ(boss().bossHp, 850'000);
  EXPECT_EQ(layer->bossInfo()->hurt(), 850'000);
  rankPush(List{"甲", "乙"}, List{500'000, 100'000});
  EXPECT_EQ(layer->bossRank()->rowCount(), 2);
  auto* row = dynamic_cast<RankMember*>(layer->bossRank()->getChildByTag(BossRank::kFirstRowTag + 1));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->des(), gameui::localizedText("boss_rank_second") + "|乙|10.00%");
  GameConnection::post(kConnPost_WorldBoss_Rank, Value(Dict{{"names", List{Value("甲")}}}));
  EXPECT_EQ(layer->bossRank()->rowCount(), 0) << "a missing list clears the rows";
}

TEST_F(WorldBossManagerTest, AReportCarriesTheBattleRecordOnlyAboveATenthOfTheMaximumHp) {
  struct Case {
    const char* what;
    std::int64_t maxHp;
    std::int64_t damage;
    bool record;
  };
  const Case cases[] = {
      {"exactly a tenth", 1'000'000, 100'000, false},
      {"one more", 1'000'000, 100'001, true},
      {"a damage of 0", 1'000'000, 0, false},
      {"no maximum HP", 0, 5'000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorldBossManager::stopAll();
    WorldBossManager* layer = openOnBossMap(c.maxHp > 0 ? c.maxHp : 100'000, c.maxHp);
    ASSERT_NE(layer, nullptr);
    const int before = sentCount("bossFinish");
    report(layer, c.damage);
    ASSERT_EQ(sentCount("bossFinish"), before + 1);
    const Value parameters = lastParameters("bossFinish");
    EXPECT_EQ(platform::int64Value(platform::get(parameters, "hurt")), c.damage);
    const Value& news = platform::get(parameters, "news");
    EXPECT_EQ(news.is_string() && !news.as_string().empty(), c.record);
    EXPECT_TRUE(boss().isReporting);
    EXPECT_EQ(boss().lastHurt, c.damage);
  }
}

TEST_F(WorldBossManagerTest, TheReportsReplyStartsTheCoolDownByDamageAndShowsTheRankingAndOwnShare) {
  const std::pair<std::int64_t, std::int32_t> bands[] = {
      {1, 20},       {99'999, 20},  {100'000, 35}, {199'999, 35}, {200'000, 50},
      {300'000, 75}, {399'999, 75}, {400'000, 75}, {500'000, 85}, {1'400'000, 175},
  };
  for (const auto& [hurt, seconds] : bands)
    EXPECT_EQ(WorldBossManager::coolDownForHurt(hurt), seconds) << hurt;

  WorldBossManager* layer = openOnBossMap(5'000'000, 5'000'000);
  ASSERT_NE(layer, nullptr);
  report(layer, 99'999);
  answerAction("bossFinish", success("bossFinish", Dict{{"hurt", 250'000},
                                                        {"names", List{"甲", "Own"}},
                                                        {"hurts", List{1'000'000, 250'000}}}));
  EXPECT_FALSE(boss().isReporting);
  EXPECT_TRUE(boss().isCooling);
  EXPECT_EQ(boss().coolTime, 20);
  EXPECT_EQ(boss().coolTotal, 20);
  EXPECT_EQ(buttonType(layer), BossAction::kTypeCool);
  EXPECT_TRUE(fireBurns());
  EXPECT_EQ(layer->bossRank()->rowCount(), 2);
  auto* first = dynamic_cast<RankMember*>(layer->bossRank()->getChildByTag(BossRank::kFirstRowTag));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->des(), gameui::localizedText("boss_rank_first") + "|甲|20.00%")
      << "the same shares as the ranking push";
  auto* own = dynamic_cast<VxLabelFX*>(layer->bossRank()->getChildByTag(BossRank::kOwnLineTag));
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->string(), gameui::localizedFormat("boss_my_hurt", {250000LL, 5.0, std::string("%")}));
  // The screen the player is back on says what the battle did: its damage,
  // the player's damage in all and his place, as the reply has them.
  advance(0.5);
  EXPECT_EQ(toastTexts(), std::vector<std::string>{"本次对首领造成伤害99999，累计250000，伤害排行第2"});
  gameui::ShowItem::removeAllTips();

  // The cool-down ends by itself: the button is back on fight.
  tick(20);
  EXPECT_FALSE(boss().isCooling);
  EXPECT_EQ(buttonType(layer), BossAction::kTypeFight);

  // A damage of 0 is reported but starts no cool-down.
  report(layer, 0);
  answerAction("bossFinish", success("bossFinish", Dict{{"hurt", 250'000}}));
  advance(0.5);
  EXPECT_EQ(toastTexts(), std::vector<std::string>{"本次对首领造成伤害0，累计250000"})
      << "a player the ranking does not name has no place";
  EXPECT_FALSE(boss().isCooling);
  EXPECT_EQ(buttonType(layer), BossAction::kTypeFight);
  EXPECT_EQ(layer->bossRank()->rowCount(), 0);
}

TEST_F(WorldBossManagerTest, AReportThatFellsTheBossOrFailsLeavesAndEveryReplyEndsTheReport) {
  struct Case {
    const char* what;
    std::int64_t damage;
    bool succeeds;
    bool leaves;
  };
  const Case cases[] = {
      {"the boss's last HP", 400, true, true},
      {"more than its last HP", 900, true, true},
      {"less", 300, true, false},
      {"a refused report", 300, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorldBossManager::stopAll();
    Game::setMapId(0);
    WorldBossManager* layer = openOnBossMap(400, 1000);
    ASSERT_NE(layer, nullptr);
    report(layer, c.damage);
    answerAction("bossFinish",
                 c.succeeds ? success("bossFinish", Dict{{"hurt", c.damage}}) : failure("bossFinish", 17));
    EXPECT_FALSE(boss().isReporting);
    EXPECT_EQ(WorldBossManager::existing() == nullptr, c.leaves);
    EXPECT_EQ(turnedTo() == kTownId, c.leaves);
  }
}

TEST_F(WorldBossManagerTest, TheEventsEndWaitsForAPendingReportAndAReportInTheOverStateLeaves) {
  WorldBossManager* layer = openOnBossMap();
  ASSERT_NE(layer, nullptr);
  report(layer, 1000);
  hpPush(0);
  tick(3);
  ASSERT_NE(WorldBossManager::existing(), nullptr) << "the report's reply decides";
  answerAction("bossFinish", success("bossFinish", Dict{{"hurt", 1000}}));
  EXPECT_EQ(WorldBossManager::existing(), nullptr);
  EXPECT_EQ(turnedTo(), kTownId);

  // A battle that ends once the event is over leaves without a report.
  WorldBossManager::stopAll();
  Game::setMapId(0);
  layer = openOnBossMap();
  boss().bossState = WorldBossManager::kStateOver;
  const int reports = sentCount("bossFinish");
  report(layer, 1000);
  EXPECT_EQ(sentCount("bossFinish"), reports);
  EXPECT_EQ(WorldBossManager::existing(), nullptr);
}

TEST_F(WorldBossManagerTest, TheBackButtonIgnoresTapsWithinThirtyPointsOfTheOpenBoss) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    for (const float distance : {30.0f, 31.0f}) {
      SCOPED_TRACE(std::to_string(distance) + (idiom == Idiom::Pad ? " pad" : " phone"));
      WorldBossManager::stopAll();
      Game::setMapId(0);
      WorldBossManager* layer = openOnBossMap(1'000'000, 1'000'000, 0, 600, idiom);
      ASSERT_NE(layer, nullptr);
      const CGPoint bossPoint = place(kBossX, kBossY);
      EXPECT_EQ(WorldBossManager::getObjectPosition("boss"), bossPoint);
      RoleManager::shared()->player()->setPosition(CGPoint{bossPoint.x + distance, bossPoint.y});
      const bool far = distance > WorldBossManager::kBossReach;
      EXPECT_EQ(WorldBossManager::checkWorldBossTouch(), far);
      const int exits = sentCount("bossExit");
      layer->menuEvent(layer->getChildByTag(WorldBossManager::kBackTag));
      EXPECT_EQ(sentCount("bossExit"), exits + (far ? 1 : 0));
      EXPECT_EQ(WorldBossManager::existing() == nullptr, far);
    }
  }
  // Waiting, the back button works anywhere.
  WorldBossManager::stopAll();
  WorldBossManager* layer = openOnBossMap(1'000'000, 1'000'000, 30);
  RoleManager::shared()->player()->setPosition(place(kBossX, kBossY));
  EXPECT_TRUE(WorldBossManager::checkWorldBossTouch());
  // The hide button flips the other players.
  const bool shown = RoleManager::shared()->isOtherPlayerVisible();
  layer->menuEvent(layer->getChildByTag(WorldBossManager::kHideTag));
  EXPECT_NE(RoleManager::shared()->isOtherPlayerVisible(), shown);
}

TEST_F(WorldBossManagerTest, BuyingTheCoolDownsEndAsksThePriceAndOnlySendsWhileCooling) {
  WorldBossManager* layer = openOnBossMap();
  ASSERT_NE(layer, nullptr);
  layer->startCombatCool(30, 30);
  layer->bossAction()->doEvent(nullptr);
  auto* alert = dynamic_cast<gameui::MessageAlert*>(layer->getChildByTag(WorldBossManager::kCoolAlertTag));
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(),
            gameui::localizedFormat("world_boss_spend", {static_cast<long long>(kCdCoin2 * 30)}));
  EXPECT_TRUE(boss().isBusy);
  layer->bossAction()->doEvent(nullptr);
  EXPECT_EQ(layer->getChildByTag(WorldBossManager::kCoolAlertTag), alert) << "one price alert";

  // Cancelled: nothing sent; asked again and confirmed: "bossCdEnd".
  alert->selectN0(nullptr);
  EXPECT_FALSE(boss().isBusy);
  EXPECT_EQ(layer->getChildByTag(WorldBossManager::kCoolAlertTag), nullptr);
  layer->startOverCombatCool();
  dynamic_cast<gameui::MessageAlert*>(layer->getChildByTag(WorldBossManager::kCoolAlertTag))
      ->selectOK(nullptr);
  ASSERT_EQ(sentCount("bossCdEnd"), 1);

  // A refusal: the error toast, the cool-down goes on.
  answerAction("bossCdEnd", failure("bossCdEnd", 8));
  EXPECT_FALSE(boss().isBusy);
  EXPECT_TRUE(boss().isCooling);

  // Success: the gain announced and merged, the next tick opens the fight.
  layer->startOverCombatCool();
  dynamic_cast<gameui::MessageAlert*>(layer->getChildByTag(WorldBossManager::kCoolAlertTag))
      ->selectOK(nullptr);
  answerAction("bossCdEnd",
               success("bossCdEnd", Dict{{"update", Dict{{"coin2", 440}}}, {"buff", Dict{{"hp", 5}}}}));
  EXPECT_EQ(boss().coolTime, 0);
  EXPECT_EQ(GameConfigure::shared().getPlayerCoin2(), 440);
  EXPECT_EQ(WorldBossManager::getWorldBossBuffs(), Value(Dict{{"hp", 5}}));
  tick();
  EXPECT_FALSE(boss().isCooling);
  EXPECT_EQ(buttonType(layer), BossAction::kTypeFight);
  advance(0.5);
  const std::vector<std::string> toasts = sceneLabelTexts();
  EXPECT_NE(std::find(toasts.begin(), toasts.end(), gameui::localizedText("boss_deduct_ok")), toasts.end());

  // Confirming after the cool-down ended by itself sends nothing and frees
  // the busy flag.
  layer->startCombatCool(2, 2);
  layer->startOverCombatCool();
  auto* late = dynamic_cast<gameui::MessageAlert*>(layer->getChildByTag(WorldBossManager::kCoolAlertTag));
  ASSERT_NE(late, nullptr);
  tick(2);
  ASSERT_FALSE(boss().isCooling);
  late->selectOK(nullptr);
  EXPECT_EQ(sentCount("bossCdEnd"), 2);
  EXPECT_FALSE(boss().isBusy);
}

TEST_F(WorldBossManagerTest, TheFightButtonWalksToTheBossAndStartsABossBattleOnlyWhenOpen) {
  WorldBossManager* layer = openOnBossMap(800'000, 1'000'000);
  ASSERT_NE(layer, nullptr);
  ASSERT_EQ(buttonType(layer), BossAction::kTypeFight);
  layer->bossAction()->doEvent(nullptr);
  EXPECT_EQ(sentCount("bossStart"), 0) << "first the walk";
  ASSERT_TRUE(stepUntil([this] { return sentCount("bossStart") == 1; }));
  const CGPoint at = RoleManager::shared()->player()->position();
  EXPECT_LE(RoleManager::shared()->getPointDistanceWithPlayer(place(kBossX, kBossY)), 64)
      << at.x << "," << at.y;
  ASSERT_NE(FightManager::isFighting(), nullptr);
  EXPECT_EQ(FightManager::getFightType(), FightTypeBoss);
  EXPECT_TRUE(WorldBossManager::checkFightSelector());
  FightManager::stopAll();

  // Cooling, felled or not open: no battle.
  struct Case {
    const char* what;
    std::function<void()> setUp;
  };
  const Case cases[] = {
      {"cooling", [layer] { layer->startCombatCool(10, 10); }},
      {"no HP", [] { boss().bossHp = 0; }},
      {"waiting", [] { boss().bossState = WorldBossManager::kStateWaiting; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WorldBossState saved = boss();
    c.setUp();
    layer->didStartFightWorldBoss();
    EXPECT_EQ(sentCount("bossStart"), 1);
    EXPECT_EQ(FightManager::isFighting(), nullptr);
    boss() = saved;
  }

  // A boss the event has already hurt: the battle starts it from the life
  // it has left (the push's), not from its whole life.
  hpPush(350'000);
  layer->didStartFightWorldBoss();
  ASSERT_NE(FightManager::isFighting(), nullptr);
  const Value& battle = FightManager::shared()->tempData();
  EXPECT_EQ(platform::int64Value(platform::get(battle, "curHp")), 350'000);
  EXPECT_EQ(platform::intValue(platform::get(battle, "mid")), kBossMonster);
  EXPECT_EQ(platform::intValue(platform::get(battle, "level")), kBossLevel);
  FightManager::stopAll();
}

}  // namespace
}  // namespace worldbosstest

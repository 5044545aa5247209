// The guild boss event on a small boss map against fake replies: the state
// machine by push and tick (countdowns, the HP push, the end countdown); the
// entry for a player of any level only while the event waits or is open,
// one entry asked at a time, the map change, the screen on the HUD and the
// boss data; the report, which carries the damage alone whatever its share,
// the cool-down bands, the last blow leaving one second after its reply, and
// the pending report cleared by every reply and by the next login; the
// bought end of a cool-down, sent only while one runs; the catch-up after
// the background; the back button's touch rule by the distance to the boss;
// the sample world's courtyard.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/tilemap/VxTMXLayerInfo.h"
#include "engine/tilemap/VxTMXObjectGroup.h"
#include "engine/tilemap/VxTMXTilesetInfo.h"
#include "tests/dungeons/UnionBossFixture.h"
#include "tests/support/BuildPaths.h"
#include "ui/MessageAlert.h"
#include "ui/VxSimpleButton.h"
#include "ui/localizedFormat.h"
#include "world/RolePlayer.h"
#include "world/TiledMapInfo.h"

namespace dungeonstest {
namespace {

// Notes the notifications it observes, by name, with their numbers.
class UnionBossPostLog : public platform::Object {
 public:
  void note(const platform::Notification& n) {
    names.push_back(n.name);
    values.push_back(platform::int64Value(n.value));
  }
  int count(std::string_view name) const {
    int found = 0;
    for (const std::string& seen : names) found += seen == name ? 1 : 0;
    return found;
  }
  std::vector<std::string> names;
  std::vector<std::int64_t> values;
};

class UnionBossManagerTest : public UnionBossFixture {
 protected:
  void SetUp() override {
    UnionBossFixture::SetUp();
    log_ = platform::make<UnionBossPostLog>();
    for (std::string_view name : {UnionBossManager::kTimePost, UnionBossManager::kStartFightPost,
                                  UnionBossManager::kTimeOutPost, UnionBossManager::kDiePost}) {
      GameConnection::addPost(name, log_.get(), VX_SEL(UnionBossPostLog::note));
    }
  }
  void TearDown() override {
    GameConnection::removePostTarget(log_.get());
    UnionBossFixture::TearDown();
  }
  // One tick of the class's 1 s timer.
  void tick() { advance(1.0); }
  static bool turnedTo(std::int32_t mapId) { return Game::targetMapId() == mapId; }

  Ref<UnionBossPostLog> log_;
};

TEST_F(UnionBossManagerTest, PushesAndTicksDriveTheStates) {
  showBossMap(Idiom::Pad, false);
  UnionBossManager::startAll();
  const UnionBossState& s = UnionBossManager::state();

  startPush(3);
  EXPECT_EQ(s.bossState, UnionBossManager::kStateWaiting);
  EXPECT_TRUE(s.isStartCounting);
  tick();
  tick();
  EXPECT_EQ(s.bossState, UnionBossManager::kStateWaiting);
  tick();
  EXPECT_EQ(s.bossState, UnionBossManager::kStateOpen);
  EXPECT_FALSE(s.isStartCounting);
  EXPECT_EQ(log_->values, (std::vector<std::int64_t>{-2, -1, 0, 0}))
      << "three countdown posts (seconds to the start, negated), then the fight's start";
  EXPECT_EQ(log_->count(UnionBossManager::kStartFightPost), 1);

  // A start push of 0 opens the event at once; the HP push at 0 ends it.
  startPush(0);
  EXPECT_EQ(s.bossState, UnionBossManager::kStateOpen);
  EXPECT_EQ(s.startCountdown, 0);
  hpPush(0);
  EXPECT_EQ(s.bossState, UnionBossManager::kStateOver);
  EXPECT_EQ(log_->count(UnionBossManager::kDiePost), 1);

  // The end countdown runs once an enter reply has set it.
  startPush(0);
  UnionBossManager::enterUnionBoss();
  answerAction("allyBossEnter", R"({"s":1,"d":{"eTime":2,"blid":3,"hp":5,"mhp":9}})");
  log_->names.clear();
  log_->values.clear();
  tick();
  EXPECT_EQ(log_->values, (std::vector<std::int64_t>{1})) << "seconds to the end";
  tick();
  EXPECT_EQ(s.bossState, UnionBossManager::kStateOver);
  EXPECT_EQ(log_->count(UnionBossManager::kTimeOutPost), 1);
  EXPECT_FALSE(s.isEndCounting);
}

TEST_F(UnionBossManagerTest, AnyLevelEntersWhileTheEventWaitsOrIsOpen) {
  struct Case {
    const char* what;
    int state;
    bool onBossMap;
    bool asks;
    bool leavesMap;
  };
  const Case cases[] = {
      {"no event yet, in town", 0, false, false, false},
      {"waiting, in town", 1, false, true, false},
      {"open, in town", 2, false, true, false},
      {"over, on the boss map", 3, true, false, true},
      {"no event yet, on the boss map", 0, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UnionBossManager::stopAll();
    showBossMap(Idiom::Pad, c.onBossMap);
    Game::setMapId(0);
    ASSERT_EQ(GameConfigure::shared().getPlayerLevel(), 1) << "a level no world boss would let in";
    UnionBossManager::state().bossState = c.state;
    const std::size_t before = sentParameters("allyBossEnter").size();
    UnionBossManager::enterUnionBoss();
    UnionBossManager::enterUnionBoss();
    EXPECT_EQ(sentParameters("allyBossEnter").size() - before, c.asks ? 1u : 0u)
        << "one entry asked at a time";
    EXPECT_EQ(UnionBossManager::existing() != nullptr, c.asks);
    EXPECT_EQ(turnedTo(kTownId), c.leavesMap);
  }
}

TEST_F(UnionBossManagerTest, TheEnterReplyTurnsToTheBossMapWhereTheScreenShows) {
  showBossMap(Idiom::Pad, false);
  UnionBossManager::startAll();
  startPush(30);
  UnionBossManager::enterUnionBoss();
  answerAction("allyBossEnter", R"({"s":1,"d":{"eTime":900,"blid":3,"hp":700000,"mhp":1000000}})");
  EXPECT_TRUE(turnedTo(UnionBossManager::kMapId));
  const UnionBossState& s = UnionBossManager::state();
  EXPECT_EQ(s.bossMonsterId, kBossMonster);
  EXPECT_EQ(s.bossLevel, 40);
  EXPECT_EQ(s.bossHp, 700000);
  EXPECT_EQ(s.bossMaxHp, 1000000);
  EXPECT_EQ(s.endCountdown, 900);
  UnionBossManager* screen = UnionBossManager::existing();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->parent(), nullptr) << "off the HUD until the map has loaded";

  arriveOn(UnionBossManager::kMapId, UnionBossManager::kMapType);
  ASSERT_EQ(screen->parent(), GameUI::shared());
  EXPECT_EQ(screen->tag(), UnionBossManager::kHudTag);
  EXPECT_EQ(screen->zOrder(), UnionBossManager::kHudZ);
  ASSERT_NE(screen->bossInfo(), nullptr);
  EXPECT_EQ(screen->bossInfo()->bossInfoType(), BossInfo::kUnionBoss);
  EXPECT_EQ(screen->bossInfo()->bossId(), kBossMonster);
  ASSERT_NE(screen->bossAction(), nullptr);
  EXPECT_EQ(screen->bossAction()->type(), BossAction::kTypeWait);
  VxNode* content = GameLayer::shared()->content();
  EXPECT_NE(content->getChildByTag(UnionBossManager::kBossFigureTag), nullptr);
  EXPECT_NE(content->getChildByTag(UnionBossManager::kFireWallTag), nullptr);
  EXPECT_EQ(sentParameters("allybossCdTimes").size(), 1u);

  // Arriving again does not add it twice, nor ask for the cool-down again;
  // another map drops it.
  arriveOn(UnionBossManager::kMapId, UnionBossManager::kMapType);
  EXPECT_EQ(UnionBossManager::existing(), screen);
  EXPECT_EQ(sentParameters("allybossCdTimes").size(), 1u);
  arriveOn(kTownId, 1);
  EXPECT_EQ(UnionBossManager::existing(), nullptr);
  EXPECT_EQ(content->getChildByTag(UnionBossManager::kBossFigureTag), nullptr);
  EXPECT_EQ(content->getChildByTag(UnionBossManager::kFireWallTag), nullptr);
}

TEST_F(UnionBossManagerTest, AReportCarriesTheDamageAloneAndStartsItsCoolDown) {
  struct Case {
    std::int64_t damage;
    int cool;
  };
  // Shares of a 2,000,000 HP boss far above a tenth, and the bands.
  const Case cases[] = {{99999, 20}, {100000, 35}, {400000, 75}, {1400000, 175}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    UnionBossManager::stopAll();
    UnionBossManager* screen = enterOpenEvent(Idiom::Pad, 1900000, 2000000);
    ASSERT_NE(screen, nullptr);
    FightManager::shared()->setTargetDamages(platform::Dict{{std::to_string(kBossMonster), c.damage}});
    screen->endFightAllyBoss();
    const std::vector<platform::Value> reports = sentParameters("allyBossFinish");
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(platform::Value(reports.back()), platform::Value(platform::Dict{{"hurt", c.damage}}))
        << "no battle record, whatever the share";
    EXPECT_TRUE(UnionBossManager::state().isReporting);
    answerAction("allyBossFinish",
                 R"({"s":1,"d":{"hurt":)" + std::to_string(c.damage) + R"(,"names":["甲"],"hurts":[1]}})");
    const UnionBossState& s = UnionBossManager::state();
    EXPECT_FALSE(s.isReporting);
    EXPECT_TRUE(s.isCooling);
    EXPECT_EQ(s.coolTime, c.cool);
    EXPECT_EQ(s.coolTotal, c.cool);
    EXPECT_EQ(screen->bossAction()->type(), BossAction::kTypeCool);
    EXPECT_EQ(screen->bossAction()->stopTime(), c.cool);
  }
}

TEST_F(UnionBossManagerTest, TheLastBlowLeavesOneSecondAfterItsReply) {
  UnionBossManager* screen = enterOpenEvent(Idiom::Pad, 300000, 1000000);
  ASSERT_NE(screen, nullptr);
  FightManager::shared()->setTargetDamages(platform::Dict{{std::to_string(kBossMonster), 300000}});
  screen->endFightAllyBoss();
  answerAction("allyBossFinish", R"({"s":1,"d":{"hurt":300000}})");
  EXPECT_NE(UnionBossManager::existing(), nullptr) << "not at once";
  EXPECT_FALSE(turnedTo(kTownId));
  EXPECT_FALSE(UnionBossManager::state().isCooling);
  advance(0.875);
  EXPECT_NE(UnionBossManager::existing(), nullptr);
  advance(0.25);
  EXPECT_EQ(UnionBossManager::existing(), nullptr);
  EXPECT_TRUE(turnedTo(kTownId));
}

TEST_F(UnionBossManagerTest, EveryReportReplyAndTheNextLoginClearThePendingReport) {
  UnionBossManager* screen = enterOpenEvent();
  ASSERT_NE(screen, nullptr);
  screen->endFightAllyBoss();
  ASSERT_TRUE(UnionBossManager::state().isReporting);
  answerAction("allyBossFinish", R"({"s":0,"m":3})");
  EXPECT_FALSE(UnionBossManager::state().isReporting);
  EXPECT_EQ(UnionBossManager::existing(), nullptr) << "a refused report leaves the event";
  EXPECT_TRUE(turnedTo(kTownId));

  // A report whose reply never came does not outlive the login.
  UnionBossManager::stopAll();
  screen = enterOpenEvent();
  ASSERT_NE(screen, nullptr);
  screen->endFightAllyBoss();
  UnionBossManager::stopAll();
  EXPECT_TRUE(UnionBossManager::state().isReporting);
  UnionBossManager::startAll();
  EXPECT_FALSE(UnionBossManager::state().isReporting);
}

TEST_F(UnionBossManagerTest, TheCoolDownsEndIsBoughtOnlyWhileItRuns) {
  UnionBossManager* screen = enterOpenEvent();
  ASSERT_NE(screen, nullptr);
  screen->startCombatCool(3, 30);
  UnionBossState& s = UnionBossManager::state();
  ASSERT_TRUE(s.isCooling);

  GameConnection::post(BossAction::kOverCoolPost);
  auto* alert = dynamic_cast<gameui::MessageAlert*>(screen->getChildByTag(UnionBossManager::kCoolAlertTag));
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(), gameui::localizedFormat("union_boss_spend", {60LL}))
      << "2 coin2 a second of 30";
  EXPECT_TRUE(s.isBusy);
  GameConnection::post(BossAction::kOverCoolPost);
  int alerts = 0;
  for (std::uint32_t i = 0; i < screen->children()->count(); ++i) {
    auto* child = dynamic_cast<VxNode*>(screen->children()->objectAtIndex(i));
    alerts += child && child->tag() == UnionBossManager::kCoolAlertTag ? 1 : 0;
  }
  EXPECT_EQ(alerts, 1) << "one price alert at a time";

  // The cool-down ends by itself before the price is confirmed.
  tick();
  tick();
  tick();
  EXPECT_FALSE(s.isCooling);
  screen->runOverCombatCool();
  EXPECT_TRUE(sentParameters("allybossCdEnd").empty());
  EXPECT_FALSE(s.isBusy);
  screen->canelOverCombatCool();

  // While cooling: sent; a refusal keeps the cool-down, success ends it at
  // the next tick.
  screen->startCombatCool(20, 20);
  GameConnection::post(BossAction::kOverCoolPost);
  screen->runOverCombatCool();
  ASSERT_EQ(sentParameters("allybossCdEnd").size(), 1u);
  answerAction("allybossCdEnd", R"({"s":0,"m":7})");
  EXPECT_TRUE(s.isCooling);
  EXPECT_FALSE(s.isBusy);
  screen->removeChildByTag(UnionBossManager::kCoolAlertTag, true);
  GameConnection::post(BossAction::kOverCoolPost);
  screen->runOverCombatCool();
  answerAction("allybossCdEnd", R"({"s":1,"d":{"update":{"coin2":10}}})");
  EXPECT_EQ(s.coolTime, 0);
  EXPECT_EQ(GameConfigure::shared().getPlayerCoin2(), 10);
  const int fightsBefore = log_->count(UnionBossManager::kStartFightPost);
  tick();
  EXPECT_FALSE(s.isCooling);
  EXPECT_EQ(log_->count(UnionBossManager::kStartFightPost), fightsBefore + 1);
  EXPECT_EQ(screen->bossAction()->type(), BossAction::kTypeFight);
}

TEST_F(UnionBossManagerTest, TheBackgroundsTimeComesOffTheCountdowns) {
  struct Case {
    double away;
    std::int32_t left;
  };
  for (const Case& c : {Case{10, 20}, Case{40, 0}}) {
    SCOPED_TRACE(c.away);
    UnionBossManager::stopAll();
    UnionBossManager* screen = enterOpenEvent();
    ASSERT_NE(screen, nullptr);
    screen->startCombatCool(30, 30);
    GameConnection::post(kConnPost_gameEnterBackground);
    clock_.advance(c.away);
    GameConnection::post(kConnPost_gameEnterForeground);
    EXPECT_EQ(UnionBossManager::state().coolTime, c.left);
    EXPECT_TRUE(UnionBossManager::state().isCooling) << "the next tick decides";
  }
}

TEST_F(UnionBossManagerTest, TheBackButtonWaitsWhileThePlayerStandsAtTheOpenBoss) {
  UnionBossManager* screen = enterOpenEvent();
  ASSERT_NE(screen, nullptr);
  const CGPoint boss = bossPoint();
  ASSERT_EQ(boss.x, kBossX);
  ASSERT_EQ(boss.y, kBossY);
  standAt(CGPoint{boss.x + 30, boss.y});
  EXPECT_FALSE(UnionBossManager::checkAllyBossTouch());
  auto* back = dynamic_cast<VxSimpleButton*>(screen->getChildByTag(UnionBossManager::kBackTag));
  ASSERT_NE(back, nullptr);
  screen->menuEvent(back);
  EXPECT_TRUE(sentParameters("allyBossExit").empty());
  EXPECT_NE(UnionBossManager::existing(), nullptr);

  standAt(CGPoint{boss.x + 31, boss.y});
  EXPECT_TRUE(UnionBossManager::checkAllyBossTouch());
  screen->menuEvent(back);
  EXPECT_EQ(sentParameters("allyBossExit").size(), 1u);
  EXPECT_EQ(UnionBossManager::existing(), nullptr);
  EXPECT_TRUE(turnedTo(kTownId));
}

// The sample world's courtyard as the client reads it: the boss's place and
// the fire wall in group "object", and the gate under the fire wall open in
// the ordinary walkable layer but shut in the blocking one.
TEST_F(UnionBossManagerTest, TheSampleCourtyardHasTheBossAndAGateTheBlockLayerShuts) {
  const std::filesystem::path testBundle = VxFileUtils::sharedFileUtils()->bundle();
  VxFileUtils::sharedFileUtils()->setBundle(vxtest::resourcesDir() / ".." / "tools" / "standin" /
                                            "resources");
  VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  auto logic = TiledMapInfo::formatWithTMXFile(*worldmap::logicMapFile("uboss01"));
  ASSERT_NE(logic, nullptr);
  ASSERT_EQ(logic->layers().size(), 2u);
  const std::uint32_t* collide = logic->layers()[0]->tiles();
  const std::uint32_t* block = logic->layers()[1]->tiles();
  ASSERT_NE(collide, nullptr);
  ASSERT_NE(block, nullptr);
  const VxTMXObjectGroup* objects = nullptr;
  for (const auto& group : logic->objectGroups())
    if (group->groupName() == "object") objects = group.get();
  ASSERT_NE(objects, nullptr);
  ASSERT_NE(objects->objectNamed("boss"), nullptr);
  const platform::Dict* fire = objects->objectNamed("firewall");
  ASSERT_NE(fire, nullptr);
  const int width = static_cast<int>(logic->mapSize().width);
  const int height = static_cast<int>(logic->mapSize().height);
  // The wall's rectangle, y counting upwards from the map's foot.
  const int x0 = static_cast<int>(platform::int64Value(fire->at("x"))) / 64;
  const int x1 =
      static_cast<int>(platform::int64Value(fire->at("x")) + platform::int64Value(fire->at("width")) - 1) /
      64;
  const int row = height - 1 - static_cast<int>(platform::int64Value(fire->at("y"))) / 64;
  for (int x = x0; x <= x1; ++x) {
    const std::size_t tile = static_cast<std::size_t>(row * width + x);
    EXPECT_NE(collide[tile], 0u) << x;
    EXPECT_EQ(block[tile], 0u) << x;
  }
  VxFileUtils::sharedFileUtils()->setBundle(testBundle);
  VxFileUtils::sharedFileUtils()->purgeCachedEntries();
}

}  // namespace
}  // namespace dungeonstest

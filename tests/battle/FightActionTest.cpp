// The battle driver and the battle start: the sides loaded for each kind
// (fight-row cells, the player's line-up, a boss, an abyss floor), the
// scripted first fight, the round order and its timer, the round cap, and the
// manager's road from the start to the starter's callback, with the again
// button and the starts it ignores.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/FightRecord.h"
#include "battle/FightMember.h"
#include "battle/FightTeam.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/battle/FightStartFixture.h"

namespace battletest {
namespace {

using platform::Dict;
using platform::List;

// Gives each test a small set of game tables in which most fighters have a million HP, so a battle
// lasts until the test stops it or the round cap ends it. The static helpers take apart the team
// texts the driver writes under "1" (target side) and "2" (user's side).
class FightActionTest : public FightStartFixture {
 protected:
  void SetUp() override {
    FightStartFixture::SetUp();
    // A fatal assertion in the base only leaves the base's function, so without this check the
    // tables would be written into a fixture that is half set up.
    if (HasFatalFailure()) return;
    // Monsters 301 (level 3) and 302 (level 8) that neither hurt nor fall.
    table("monster", Dict{{"301", Dict{{"name", "slime"}, {"act", "m1"}}},
                          {"302", Dict{{"name", "wolf"}, {"act", "m2"}}},
                          {"303", Dict{{"name", "bat"}, {"act", "m3"}}},
                          {"5", Dict{{"name", "boss"}, {"type", 2}, {"act", "m5"}}},
                          {"43", Dict{{"name", "guide"}, {"act", "m43"}}}});
    // Level tables are keyed by level, so the cell text 301:3 in a fight row reads row "3" here.
    // Row "20", with 1000 HP, serves the abyss test, where the round figure makes the floor's
    // increase easy to read.
    table("monster_level_301", Dict{{"3", Dict{{"HP", 1000000}, {"SPD", 10}}},
                                    {"20", Dict{{"HP", 1000}, {"ATK", 100}, {"SPD", 10}}}});
    table("monster_level_302", Dict{{"8", Dict{{"HP", 1000000}, {"SPD", 20}}}});
    // Bats all of speed 10: DEX 5 at level 5, DEX 1 at levels 2 and 3, none at 9.
    table("monster_level_303", Dict{{"2", Dict{{"HP", 1000000}, {"SPD", 10}, {"DEX", 1}}},
                                    {"3", Dict{{"HP", 1000000}, {"SPD", 10}, {"DEX", 1}}},
                                    {"5", Dict{{"HP", 1000000}, {"SPD", 10}, {"DEX", 5}}},
                                    {"9", Dict{{"HP", 1000000}, {"SPD", 10}}}});
    // Level 12 is the boss of the boss fights, with 20000 HP in full; level 40 is the abyss boss,
    // whose 1000 HP is the base for the floor's increase.
    table("monster_level_5", Dict{{"12", Dict{{"HP", 20000}, {"SPD", 5}}}, {"40", Dict{{"HP", 1000}}}});
    // Cell sN puts a monster at index N - 1, so s2 and s7 of row 5 become indexes 1 and 6. Row 7
    // has no cells on purpose, to give a battle without monsters.
    table("fight",
          Dict{{"5", Dict{{"id", 5}, {"s2", "301:3"}, {"s7", "302:8"}, {"icon", 301}, {"BG", "fbg05"}}},
               {"6", Dict{{"id", 6}, {"s1", "301:3"}, {"BG", "fbg06"}}},
               {"7", Dict{{"id", 7}, {"BG", "fbg07"}}},
               {"8", Dict{{"id", 8},
                          {"s1", "303:9"},
                          {"s2", "303:2"},
                          {"s3", "303:3"},
                          {"s4", "303:5"},
                          {"BG", "fbg08"}}}});
    table("role", Dict{{"1", Dict{{"name", "own"}}}, {"3", Dict{{"name", "archer"}}}, {"35", Dict{{"name", "guard"}}}});
    // The own hero neither hurts nor falls; another player's archer is weak.
    table("role_level_1", Dict{{"20", Dict{{"VIT", 1}, {"HP", 1000000}, {"SPD", 15}}}});
    // With 100 HP this archer can be beaten quickly, so the duel comes to its end, unlike the
    // battles against the monsters with a million HP.
    table("role_level_3", Dict{{"30", Dict{{"VIT", 1}, {"HP", 100}, {"SPD", 15}}}});
  }

  // The round cap lives in the user defaults, outside the fixture, so it is removed here or it
  // would shorten the battles of later tests. The driver is stopped before the base takes down
  // what it runs on.
  void TearDown() override {
    platform::UserDefaults::standard().setObject("FightMaxRounds", nullptr);
    FightAction::stopAll();
    FightStartFixture::TearDown();
  }

  // The player with heroes of roles 1 (in the line-up) and 3 (on the bench)
  // in cells 1 and 2 of formation 7, or with no formation at all.
  static void player(bool withFormation = true) {
    // The builder's `player` calls fill the player's own fields. Without a formation the record
    // has neither heroes nor a `posId`, which leaves the user's side empty.
    datatest::PlayerRecordBuilder record(kOwnId);
    record.player("id", kOwnId).player("rid", 1).player("level", 20).player("name", "Own");
    if (withFormation) {
      record.player("posId", 1).hero(1, 1).hero(2, 3, false).formation(1, 7, 1, {{1, 1}, {2, 3}});
    }
    GameConfigure::shared().initPlayerData(record.build());
  }

  // The member texts of a team text, and one field of each.
  static std::vector<std::string> members(const platform::Value& teamText) {
    // A team text is a header, an equals sign and the members joined by bars. Splitting at the
    // equals sign comes first because the header may hold bars too, as in a practice team's list
    // of player ids. A side without members gives an empty list.
    const std::vector<std::string> parts = platform::split(platform::stringValue(teamText), '=');
    if (parts.size() < 2 || parts[1].empty()) return {};
    return platform::split(parts[1], '|');
  }
  // Fields are counted from 0: 0 is the member's index, 2 its total HP and 8 its monster or role
  // id. `at` throws on a text that is too short, so a missing field can't pass as an empty one.
  static std::vector<std::string> fieldOf(const platform::Value& teamText, std::size_t field) {
    std::vector<std::string> out;
    for (const std::string& member : members(teamText)) out.push_back(platform::split(member, ':').at(field));
    return out;
  }
  static std::string headerField(const platform::Value& teamText, std::size_t field) {
    return platform::split(platform::split(platform::stringValue(teamText), '=').at(0), ':').at(field);
  }
  // Reads through the running driver, so a test must first make sure that `existing` is not null.
  static const Dict& teams() { return FightAction::existing()->allTeamInfo(); }
};

TEST_F(FightActionTest, AFightRowsCellsGiveMembersAtTheirIndexesAndTheLineUpOnlyItsHeroes) {
  player();
  FightAction::startFight(5);
  ASSERT_NE(FightAction::existing(), nullptr);
  EXPECT_EQ(FightAction::existing()->fightId(), 5);
  // Cells s2 and s7: indexes 1 and 6; the team's level the higher one.
  EXPECT_EQ(fieldOf(platform::get(teams(), "1"), 0), (std::vector<std::string>{"1", "6"}));
  EXPECT_EQ(fieldOf(platform::get(teams(), "1"), 8), (std::vector<std::string>{"301", "302"}));
  // Header field 2 is the team's level: 8 from monster 302, not 3 from monster 301, which stands
  // in the earlier cell.
  EXPECT_EQ(headerField(platform::get(teams(), "1"), 2), "8");
  EXPECT_EQ(headerField(platform::get(teams(), "1"), 4), "301");
  EXPECT_EQ(FightAction::existing()->targetTeam()->level(), 8);
  EXPECT_EQ(platform::get(teams(), "a"), platform::Value("fbg05"));
  EXPECT_EQ(platform::get(teams(), "b"), platform::Value(5));
  // The hero on the bench stays out; the own hero stands in cell 1.
  EXPECT_EQ(fieldOf(platform::get(teams(), "2"), 0), (std::vector<std::string>{"0"}));
  EXPECT_EQ(fieldOf(platform::get(teams(), "2"), 8), (std::vector<std::string>{"1"}));
  EXPECT_EQ(headerField(platform::get(teams(), "2"), 1), std::to_string(kOwnId));

  // A start while this battle is computed changes nothing.
  FightAction::startFight(6);
  EXPECT_EQ(FightAction::existing()->fightId(), 5);
}

TEST_F(FightActionTest, RoundsComeOneToFiveMillisecondsApartAndStopWithTheDriver) {
  const struct {
    std::uint32_t random;
    double seconds;
  } delays[] = {{0, 0.001}, {49, 0.001}, {50, 0.002}, {150, 0.003}, {349, 0.004}, {350, 0.005},
                {399, 0.005}, {400, 0.001}, {0xffffffffu, 0.002}};
  // The values fit a remainder by 400, divided by 100, rounded, plus 1 ms. So 49 gives 1 ms, 50
  // gives 2 and 350 gives 5, while 400 wraps round to 1. The largest input, 4294967295, leaves 95
  // and gives 2 ms.
  for (const auto& d : delays) EXPECT_DOUBLE_EQ(FightAction::roundDelay(d.random), d.seconds) << d.random;

  player();
  FightAction::startFight(5);
  const std::size_t written = FightAction::existing()->allActionInfo().size();
  // Five milliseconds is the longest delay between rounds, so whatever delay was drawn, the next
  // round is due after this step.
  clock_.advance(0.005);
  platform::RunLoop::main().runOnce();
  EXPECT_GT(FightAction::existing()->roundIndex(), 1) << "a second round ran on its timer";
  EXPECT_GT(FightAction::existing()->allActionInfo().size(), written);
  // Stopped, the battle's pending round never runs and hands nothing over.
  FightAction::stopAll();
  EXPECT_EQ(FightAction::existing(), nullptr);
  // Twenty steps of 5 ms make 100 ms, far beyond any round delay, so a timer that had survived the
  // stop would have fired by now.
  for (int i = 0; i < 20; ++i) {
    clock_.advance(0.005);
    platform::RunLoop::main().runOnce();
  }
  EXPECT_EQ(FightManager::isFighting(), nullptr);
}

TEST_F(FightActionTest, EqualSpeedsTurnByDexThenByLevel) {
  player();
  FightAction::startFight(8);  // the first round runs at once
  ASSERT_NE(FightAction::existing(), nullptr);
  std::vector<int> levels;
  // The list holds both sides in turn order. Only side 0 is kept, since the own hero with speed 15
  // would otherwise appear among the bats.
  for (const Ref<FightMember>& member : FightAction::existing()->allMember()) {
    if (member->selfTeam() != nullptr && member->selfTeam()->classIndex() == 0) {
      levels.push_back(member->level());
    }
  }
  // Loaded 9, 2, 3, 5: the most DEX first however low its level, then the
  // higher level among equal DEX, the bat without DEX last.
  EXPECT_EQ(levels, (std::vector<int>{5, 3, 2, 9}));
}

TEST_F(FightActionTest, AtTheRoundCapTheUserLoses) {
  // Set before the start so that the cap holds for the whole battle.
  platform::UserDefaults::standard().setObject("FightMaxRounds", 3);
  player();
  FightAction::startFight(5);
  computeBattle();
  ASSERT_TRUE(FightAction::existing()->isFinished());
  const std::string actions = platform::stringValue(platform::get(FightManager::shared()->fightData(), "f"));
  const std::vector<std::string> entries = platform::split(actions, '|');
  // Each round writes one "98", so three of them mean that exactly three rounds ran.
  EXPECT_EQ(std::count(entries.begin(), entries.end(), "98"), 3);
  // The closing entry names side 0, the target's, as the winner, although both sides still have
  // fighters standing.
  EXPECT_EQ(entries.back(), "99:0:1");
  EXPECT_EQ(FightManager::shared()->dieLeftkindCount(), 2);
}

TEST_F(FightActionTest, BothSidesWipedOutInOneRoundMakeTheUserTheWinner) {
  player(false);
  FightAction::startFight(7);  // no monsters, no line-up
  // No time is advanced: with nobody on either side the battle is decided inside `startFight`, and
  // its only entry is the closing one, which names side 1.
  ASSERT_TRUE(FightAction::existing()->isFinished());
  EXPECT_EQ(platform::get(FightManager::shared()->fightData(), "f"), platform::Value("99:1:1"));
}

TEST_F(FightActionTest, ABossStartsAtItsRemainingHpAndItsDamageCountsFromThere) {
  player();
  // Level 12 gives 20000 HP in full, while `curHp` says what is left of it. Field 2 of the member
  // text must stay 20000 and field 18 show 5000.
  FightAction::startFightWorldBoss(
      Dict{{"mid", 5}, {"level", 12}, {"curHp", 5000}, {"bg", "fbgboss"}, {"buff", Dict{{"ATK", 10}}}});
  ASSERT_NE(FightAction::existing(), nullptr);
  const platform::Value& boss = platform::get(teams(), "1");
  EXPECT_EQ(fieldOf(boss, 0), (std::vector<std::string>{"4"}));
  EXPECT_EQ(fieldOf(boss, 2), (std::vector<std::string>{"20000"}));
  EXPECT_EQ(fieldOf(boss, 18), (std::vector<std::string>{"5000"}));
  EXPECT_EQ(fieldOf(boss, 9), (std::vector<std::string>{"3"}));
  const Ref<FightMember> member = FightAction::existing()->targetTeam()->members().at(0);
  // The starting HP is what the damage is counted from. Were it 20000, the 15000 lost before this
  // battle would count as damage done in it.
  EXPECT_EQ(member->beginHp(), 5000);
  EXPECT_TRUE(member->isImmunityStatus());
  // The boss's buff is the user's side's buff of type 3.
  EXPECT_NE(platform::stringValue(platform::get(teams(), "2")).find(R"([{"type":3,"d":{"ATK":10}}])"),
            std::string::npos);
  EXPECT_EQ(platform::get(teams(), "a"), platform::Value("fbgboss"));
  // A boss has no fight row, so the record carries fight id 0 and its background comes from the
  // start's own data.
  EXPECT_EQ(platform::get(teams(), "b"), platform::Value(0));
}

TEST_F(FightActionTest, AbyssFloorsRaiseTheirMonstersByTheFloor) {
  table("setting", Dict{{"deepGuard1Rate", "1.1"}, {"deep10Rate", "0.1"}, {"deepBossStart", "10"},
                        {"deepBossRate", "0.5"}});
  // The open cells are s1, s4 and s5, that is indexes 0, 3 and 4: s2 is closed by its "0" and s3
  // is absent.
  table("pos_level_9", Dict{{"1", Dict{{"level", 1}, {"s1", "DEF:1"}, {"s2", "0"}, {"s4", "HP:1"}, {"s5", "HP:1"}}}});
  player();
  struct Case {
    const char* name;
    Dict floor;
    std::vector<std::string> indexes;
    std::vector<std::string> hp;
  };
  // Floor 9 has 9 / 10 = 0 tens, so HP stays at 1000, and the fourth of its four ids finds no open
  // cell and is left out. The boss grows by 0.5 for each floor past 10: on floor 12 that is 1000 *
  // (1 + 2 * 0.5) = 2000. An unknown type still makes a driver and a background, only no monsters.
  const std::vector<Case> cases = {
      // Floor 25: 25 / 10 = 2 tens, 0.2 on ATK and HP; ids fill s1, s4, s5.
      {"monsters on floor 25",
       Dict{{"level", 20}, {"BG", "fdeep"}, {"targetId", 301}, {"type", 1}, {"floorIndex", 25}, {"pid", 9},
            {"rids", List{301, 301}}},
       {"0", "3"},
       {"1200", "1200"}},
      {"monsters on floor 9",
       Dict{{"level", 20}, {"BG", "fdeep"}, {"targetId", 301}, {"type", 1}, {"floorIndex", 9}, {"pid", 9},
            {"rids", List{301, 301, 301, 301}}},
       {"0", "3", "4"},
       {"1000", "1000", "1000"}},
      {"boss at the start floor",
       Dict{{"level", 40}, {"BG", "fdeep"}, {"targetId", 5}, {"type", 3}, {"floorIndex", 10}, {"bid", 5}},
       {"4"},
       {"1000"}},
      {"boss two floors on",
       Dict{{"level", 40}, {"BG", "fdeep"}, {"targetId", 5}, {"type", 3}, {"floorIndex", 12}, {"bid", 5}},
       {"4"},
       {"2000"}},
      {"unknown type", Dict{{"level", 40}, {"BG", "fdeep"}, {"type", 9}}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FightAction::startFightAbyss(c.floor);
    ASSERT_NE(FightAction::existing(), nullptr);
    EXPECT_EQ(fieldOf(platform::get(teams(), "1"), 0), c.indexes);
    EXPECT_EQ(fieldOf(platform::get(teams(), "1"), 2), c.hp);
    EXPECT_EQ(platform::get(teams(), "a"), platform::Value("fdeep"));
    // A start is ignored while a driver exists, so without this stop the next case would read the
    // teams of this one.
    FightAction::stopAll();
  }
}

TEST_F(FightActionTest, TheScriptedFirstFightWritesItsFixedEntries) {
  player();
  for (Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    // The scene is started anew for each idiom, because the script depends on it: the attack entry
    // names cell 4 on the pad and cell 1 on the phone, and the rest is the same.
    start(idiom);
    // Drops the manager with the record of the previous pass, so the text compared below can only
    // come from this start.
    FightManager::stopAll();
    FightAction::startFight(FightAction::kScriptedFightId);
    const platform::Dict& record = FightManager::shared()->fightData();
    EXPECT_EQ(platform::get(record, "f"),
              platform::Value(idiom == Idiom::Pad
                                  ? "70:0.1|21:0.4|52:1.7|1:1.7:-99999:0:1|70:1.5|3:1.7|70:1.0|99:0:0"
                                  : "70:0.1|21:0.1|52:1.7|1:1.7:-99999:0:1|70:1.5|3:1.7|70:1.0|99:0:0"));
    EXPECT_EQ(platform::get(record, "a"), platform::Value("fstage03"));
    EXPECT_EQ(headerField(platform::get(record, "1"), 2), "99");
    EXPECT_EQ(headerField(platform::get(record, "1"), 4), "43");
    // The script strikes the guard at index 7, who is the 1.7 of its entries; the own hero stands
    // at index 10 and appears in no entry.
    EXPECT_EQ(fieldOf(platform::get(record, "2"), 0), (std::vector<std::string>{"7", "10"}));
    EXPECT_EQ(fieldOf(platform::get(record, "2"), 8), (std::vector<std::string>{"35", "1"}));
    FightAction::stopAll();
  }
}

TEST_F(FightActionTest, AKindOneBattleRunsFromTheStartToTheStartersCallbackOnce) {
  player();
  // A second starter, there only to show that a repeated start doesn't take over or add a
  // callback: its count must still be 0 at the end.
  Ref<FightStarter> other = make<FightStarter>();
  FightManager* manager = FightManager::shared();
  manager->startFightById(5, starter_.get(), FightStarter::doneCall());
  // The same battle asked for again: nothing changes, no second caller.
  manager->startFightById(5, other.get(), FightStarter::doneCall());
  EXPECT_EQ(manager->getFightType(), FightTypeById);
  // The driver is made once the scene transition has passed, not in the call that asks for the
  // fight.
  advance(kTransition);
  ASSERT_NE(FightAction::existing(), nullptr);
  computeBattle();
  // After the last round the manager still needs a moment to let the driver go and put the
  // playback in its place.
  advance(0.1);
  EXPECT_EQ(FightAction::existing(), nullptr) << "the playback took over";
  ASSERT_NE(FightPlayer::shared(), nullptr);
  EXPECT_FALSE(manager->fightData().empty());
  EXPECT_FALSE(manager->getFigthSub().empty());
  // The result screen's OK: the playback goes, the map comes back.
  manager->setIsWin(true);
  manager->endFight();
  advance(0.25);
  EXPECT_EQ(FightPlayer::shared(), nullptr);
  // The end of the playback alone doesn't end the fight. The manager stays until `checkEndFight`,
  // which makes the callback and then clears the state.
  EXPECT_EQ(FightManager::isFighting(), manager);
  FightManager::checkEndFight();
  EXPECT_EQ(starter_->calls, 1);
  // The callback runs while the fight still counts as running, so the starter can ask the manager
  // for the outcome; right afterwards `isWinFight` is false and the fight id 0.
  EXPECT_TRUE(starter_->fightingInCall);
  EXPECT_TRUE(starter_->winInCall);
  EXPECT_EQ(other->calls, 0);
  EXPECT_EQ(FightManager::isFighting(), nullptr);
  EXPECT_FALSE(FightManager::isWinFight());
  EXPECT_EQ(FightManager::currentFightId(), 0);
}

TEST_F(FightActionTest, ABossWithADecisionCallKnowsTheOutcomeBeforeThePlayback) {
  player();
  FightManager::shared()->startFightBoss(Dict{{"mid", 5}, {"level", 12}, {"curHp", 0}, {"bg", "fbgboss"}},
                                         starter_.get(), FightStarter::doneCall(), FightStarter::decidedCall());
  advance(kTransition);
  computeBattle();
  // Checked with no time advanced after the computing, so the decision call comes before any
  // playback could show the result.
  EXPECT_EQ(starter_->seles, 1);
  EXPECT_TRUE(starter_->winInSele) << "a boss at 0 HP falls at once";
  // The boss began at 0 HP, so nothing could be taken from it even though the battle is won.
  EXPECT_EQ(FightManager::shared()->getTargetDamage(5), 0);
}

TEST_F(FightActionTest, AgainAfterADuelRepeatsItFromTheStoredDataWithoutARequest) {
  player();
  FightManager* manager = FightManager::shared();
  // A duel needs the rival's data first, so after the transition a request goes out, and the
  // driver is made only when the answer below arrives.
  manager->startFightPlayerBySociality(88, starter_.get(), FightStarter::doneCall());
  advance(kTransition);
  ASSERT_EQ(actions(), std::vector<std::string>{"socialFight"});
  answer(R"({"s":1,"f":"socialFight","d":{"player":{"id":88,"level":30,"rid":3,"posId":2},)"
         R"("position":[{"id":1,"s1":1},{"id":2,"s5":3}],"roles":[{"rid":3,"sk":0,"armLevel":1}]}})");
  ASSERT_NE(FightAction::existing(), nullptr);
  // The rival's `posId` 2 selects the second position, where role 3 stands in s5, index 4. Had the
  // first position been used, this would read 0.
  EXPECT_EQ(fieldOf(platform::get(teams(), "1"), 0), (std::vector<std::string>{"4"}));
  EXPECT_EQ(headerField(platform::get(teams(), "1"), 1), "88");
  EXPECT_EQ(platform::get(teams(), "a"), platform::Value("fsyspvp"));
  computeBattle();
  advance(0.1);
  Ref<FightPlayer> first(FightPlayer::shared());  // held, so that a new one cannot take its address
  ASSERT_NE(first, nullptr);
  // The rival's data is still in the manager's `resource`, so the second battle is built from it.
  // `actions` lists what was sent since the start of the test and must still hold a single
  // request.
  manager->fightAgain();
  advance(kTransition);
  computeBattle();
  advance(0.1);
  EXPECT_NE(FightPlayer::shared(), nullptr);
  EXPECT_NE(FightPlayer::shared(), first.get()) << "a new playback of a new battle";
  EXPECT_EQ(actions(), std::vector<std::string>{"socialFight"}) << "no second request";
  EXPECT_EQ(manager->resource().count("player"), 1u);
  // Neither battle was brought to its end by the player, so the starter has not been called yet.
  EXPECT_EQ(starter_->calls, 0);
}

TEST_F(FightActionTest, LoadersThatCannotLoadTakeTheFailurePath) {
  player();
  struct Case {
    const char* name;
    std::function<void()> start;
  };
  const auto call = FightStarter::doneCall();
  // Each case leaves the manager as the next one needs it, without a running fight. The last one
  // sends its request only after the transition, so it advances and answers inside its own start;
  // the rival asks for position 5 while the answer holds only position 1.
  const std::vector<Case> cases = {
      {"fight id 0", [this, call] { FightManager::shared()->startFightById(0, starter_.get(), call); }},
      {"fight id -1", [this, call] { FightManager::shared()->startFightById(-1, starter_.get(), call); }},
      {"no boss", [this, call] { FightManager::shared()->startFightBoss(Dict{}, starter_.get(), call); }},
      {"quest fight without a row",
       [this, call] { FightManager::shared()->startCustomizeFight(Dict{{"fid", 0}}, starter_.get(), call); }},
      {"rival without its formation",
       [this, call] {
         FightManager::shared()->startFightPlayerByOrder(3, starter_.get(), call);
         advance(kTransition);
         answer(R"({"s":1,"f":"arenaStart","d":{"player":{"id":88,"posId":5},"position":[{"id":1}],"roles":[]}})");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.start();
    advance(kTransition + 0.3);
    EXPECT_EQ(FightAction::existing(), nullptr);
    EXPECT_EQ(FightManager::isFighting(), nullptr);
    advance(0.25);
    // The failure path must bring back the map and let it take touches again, or the player would
    // be stuck on a dead screen. The starter is not told, since no fight took place.
    EXPECT_TRUE(GameLayer::isShowing() && GameLayer::shared()->isTouchEnabled());
    EXPECT_EQ(starter_->calls, 0);
  }
}

TEST_F(FightActionTest, PracticeTeamsAndQuestLineUpsAreLoadedFromTheirData) {
  player();
  // The keys of `mb` are member indexes as they stand, unlike the sN cells, which count from 1:
  // "4" and "7" give indexes 4 and 7. `lid` names the leader, player 89.
  const std::string team =
      R"({"players":[{"player":{"id":88,"rid":3,"level":30},"roles":[{"rid":3,"sk":0,"armLevel":1}]},)"
      R"({"player":{"id":89,"rid":1,"level":25},"roles":[{"rid":1,"sk":0,"armLevel":1}]}],)"
      R"("mb":{"4":{"pid":88,"rid":3},"7":{"pid":89,"rid":1}},"lid":89})";
  const auto call = FightStarter::doneCall();
  const auto sele = FightStarter::decidedCall();

  // Kind 8: the fight row against a practice team.
  FightManager::shared()->startFightById(5, 41, starter_.get(), call, sele);
  advance(kTransition);
  ASSERT_EQ(actions(), std::vector<std::string>{"TeamFight"});
  EXPECT_EQ(platform::get(sent()[0], "d"), gamelinktest::json(R"({"tid":41})"));
  answer(R"({"s":1,"f":"TeamFight","d":)" + team + "}");
  ASSERT_NE(FightAction::existing(), nullptr);
  EXPECT_EQ(fieldOf(platform::get(teams(), "1"), 0), (std::vector<std::string>{"1", "6"}));
  EXPECT_EQ(fieldOf(platform::get(teams(), "2"), 0), (std::vector<std::string>{"4", "7"}));
  // The leader's level, 25, goes into the header although player 88 is higher at 30, so this is
  // not the highest level as for monsters.
  EXPECT_EQ(headerField(platform::get(teams(), "2"), 2), "25") << "the leader's level";
  EXPECT_EQ(headerField(platform::get(teams(), "2"), 4), "1") << "the leader's role";
  EXPECT_EQ(headerField(platform::get(teams(), "2"), 5), std::to_string(kOwnId) + "|88|89");
  EXPECT_EQ(platform::get(teams(), "b"), platform::Value(5));
  computeBattle();
  EXPECT_EQ(starter_->seles, 1);
  // Both are stopped: the manager would otherwise take the next start for one made during a fight,
  // and the driver would keep its teams.
  FightManager::stopAll();
  FightAction::stopAll();

  // Kind 9: one practice team against another, both asked for in turn.
  socket_.writes.clear();
  FightManager::shared()->startFightTeam(41, 42, starter_.get(), call, sele);
  advance(kTransition);
  // The answer for team 41 makes the manager ask for team 42; the driver is made only when both
  // have come.
  answer(R"({"s":1,"f":"TeamFight","d":)" + team + "}");
  ASSERT_EQ(actions(), (std::vector<std::string>{"TeamFight", "TeamFight"}));
  EXPECT_EQ(platform::get(sent()[1], "d"), gamelinktest::json(R"({"tid":42})"));
  answer(R"({"s":1,"f":"TeamFight","d":{"players":[{"player":{"id":90,"rid":3,"level":30}}],)"
         R"("mb":{"2":{"pid":90,"rid":3}},"lid":90}})");
  ASSERT_NE(FightAction::existing(), nullptr);
  // The first team asked for, 41, is the user's side, and the second, 42, is the target, although
  // the target's text stands under "1".
  EXPECT_EQ(fieldOf(platform::get(teams(), "1"), 0), (std::vector<std::string>{"2"}));
  EXPECT_EQ(fieldOf(platform::get(teams(), "2"), 0), (std::vector<std::string>{"4", "7"}));
  EXPECT_EQ(platform::get(teams(), "a"), platform::Value("fsyspvp"));
  EXPECT_EQ(platform::get(teams(), "b"), platform::Value(0));
  FightManager::stopAll();
  FightAction::stopAll();

  // Kind 3: a quest's line-up of NPC fighters; the record keeps fight id 0.
  FightManager::shared()->startCustomizeFight(
      Dict{{"fid", 5},
           {"posId", 9},
           {"posLevel", 1},
           {"roles", List{Dict{{"rid", 1}, {"rlevel", 20}, {"isCap", true}, {"s", "s5"}},
                          Dict{{"rid", 3}, {"rlevel", 30}, {"isCap", false}, {"s", "s12"}}}}},
      starter_.get(), call);
  advance(kTransition);
  ASSERT_NE(FightAction::existing(), nullptr);
  EXPECT_EQ(fieldOf(platform::get(teams(), "1"), 0), (std::vector<std::string>{"1", "6"}));
  // Quest cells count from 1 like those of a fight row, so s5 and s12 become indexes 4 and 11.
  EXPECT_EQ(fieldOf(platform::get(teams(), "2"), 0), (std::vector<std::string>{"4", "11"}));
  EXPECT_EQ(fieldOf(platform::get(teams(), "2"), 9), (std::vector<std::string>{"5", "5"}));
  // The level comes from the fighter marked `isCap`, 20, and not from the stronger one at 30.
  EXPECT_EQ(headerField(platform::get(teams(), "2"), 2), "20");
  // The row of `fid` 5 supplies the monsters and the background, but the id itself stays out of
  // the record, and so no particle is looked up either.
  EXPECT_EQ(platform::get(teams(), "b"), platform::Value(0));
  EXPECT_EQ(teams().count("p"), 0u);
  EXPECT_EQ(platform::get(teams(), "a"), platform::Value("fbg05"));
  EXPECT_EQ(starter_->calls, 0);
}

}  // namespace
}  // namespace battletest

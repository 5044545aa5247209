// The battle manager: the requests of the kinds that ask the server, the
// failure path (no manager, no callback, the map and its touches back), the
// replay's road from "fightReport" through its download, and what the
// manager answers about the last battle.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/fightReplay.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/battle/FightStartFixture.h"
#include "tools/standin/WebEndpoint.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "world/GameEffects.h"

namespace battletest {
namespace {

// Adds helpers for the map, toasts and waiting to the battle-start fixture. Each test drives the
// manager by hand: start a battle, advance the virtual clock past the loading screen, answer the
// request, then call checkEndFight to stand for the map having loaded.
class FightManagerTest : public FightStartFixture {
 protected:
  void TearDown() override {
    // The replay test puts a loopback host in this list. Setting it back to null keeps that entry
    // from reaching the tests that run later; this and the toast stop come before the base class
    // takes its scene down.
    platform::UserDefaults::standard().setObject("FightReplayHosts", nullptr);
    gameui::ShowItem::stopAll();
    FightStartFixture::TearDown();
  }

  // The map came back: the world layer takes touches again.
  static bool mapTouchesOn() { return GameLayer::isShowing() && GameLayer::shared()->isTouchEnabled(); }
  // The map is on the world layer again.
  static bool mapShown() { return MapManager::existing() && MapManager::existing()->parent(); }

  // A toast with that text is on the scene.
  bool toastShown(const std::string& text) const {
    for (gameui::StringSprite* toast : toasts()) {
      if (toast->contentStr() == text) return true;
    }
    return false;
  }
  // Toasts are told from other string sprites by their z order alone, so any string sprite placed
  // at ShowItem::kZ would count as one.
  std::vector<gameui::StringSprite*> toasts() const {
    std::vector<gameui::StringSprite*> found;
    for (gameui::StringSprite* sprite : onScene<gameui::StringSprite>()) {
      if (sprite->zOrder() == gameui::ShowItem::kZ) found.push_back(sprite);
    }
    return found;
  }
  // toasts() returns its own vector, gathered before the first removal, so taking sprites off the
  // scene does not disturb this loop.
  void removeToasts() {
    for (gameui::StringSprite* toast : toasts()) toast->removeFromParentAndCleanup(true);
  }

  // Runs the loop until `done`, stepping the virtual clock too (downloads
  // come over a real connection).
  bool stepUntil(const std::function<bool()>& done) {
    // The pass count bounds the wait: 4000 passes of at most 0.002 each come to about 8 in the run
    // loop's time unit, so a download that never ends fails the test instead of hanging it.
    for (int i = 0; i < 4000 && !done(); ++i) {
      step();
      platform::RunLoop::main().runUntil(done, 0.002);
    }
    // The loop may have stopped on its count, so the condition is asked once more. `done` runs
    // many times and must not change what it tests.
    return done();
  }
};

TEST_F(FightManagerTest, AFailedStartLeavesNoManagerCallsNobodyAndBringsTheMapBack) {
  // The three vectors run in step: reply i answers the request with action i and parameters i. The
  // number of replies drives the loop, so the other two need at least as many entries.
  struct Case {
    const char* name;
    std::function<void(FightManager*, FightStarter*)> start;
    std::vector<std::string> actions;
    std::vector<platform::Value> parameters;
    std::vector<std::string> replies;
  };
  const auto call = FightStarter::doneCall();
  const auto sele = FightStarter::decidedCall();
  const std::vector<Case> cases = {
      {"arena, refused",
       [call](FightManager* m, FightStarter* s) { m->startFightPlayerByOrder(3, s, call); },
       {"arenaStart"},
       {gamelinktest::json(R"({"rk":3})")},
       {R"({"s":0,"f":"arenaStart"})"}},
      {"arena, no data",
       [call](FightManager* m, FightStarter* s) { m->startFightPlayerByOrder(3, s, call); },
       {"arenaStart"},
       {gamelinktest::json(R"({"rk":3})")},
       {R"({"s":1,"f":"arenaStart"})"}},
      {"arena, data no dictionary",
       [call](FightManager* m, FightStarter* s) { m->startFightPlayerByOrder(3, s, call); },
       {"arenaStart"},
       {gamelinktest::json(R"({"rk":3})")},
       {R"({"s":1,"f":"arenaStart","d":5})"}},
      {"duel, refused",
       [call](FightManager* m, FightStarter* s) { m->startFightPlayerBySociality(88, s, call); },
       {"socialFight"},
       {gamelinktest::json(R"({"pid":88})")},
       {R"({"s":0,"f":"socialFight"})"}},
      {"duel, no data",
       [call](FightManager* m, FightStarter* s) { m->startFightPlayerBySociality(88, s, call); },
       {"socialFight"},
       {gamelinktest::json(R"({"pid":88})")},
       {R"({"s":1,"f":"socialFight"})"}},
      {"practice, refused",
       [call, sele](FightManager* m, FightStarter* s) { m->startFightById(12, 41, s, call, sele); },
       {"TeamFight"},
       {gamelinktest::json(R"({"tid":41})")},
       {R"({"s":0,"f":"TeamFight"})"}},
      {"team against team, own team refused",
       [call, sele](FightManager* m, FightStarter* s) { m->startFightTeam(41, 42, s, call, sele); },
       {"TeamFight"},
       {gamelinktest::json(R"({"tid":41})")},
       {R"({"s":0,"f":"TeamFight"})"}},
      {"team against team, rival refused",
       [call, sele](FightManager* m, FightStarter* s) { m->startFightTeam(41, 42, s, call, sele); },
       {"TeamFight", "TeamFight"},
       {gamelinktest::json(R"({"tid":41})"), gamelinktest::json(R"({"tid":42})")},
       {R"({"s":1,"f":"TeamFight","d":{"players":[],"mb":{},"lid":1}})", R"({"s":0,"f":"TeamFight"})"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The request counts below start from nothing in each case, so what the case before wrote has
    // to go.
    socket_.writes.clear();
    Ref<FightStarter> starter = make<FightStarter>();
    c.start(FightManager::shared(), starter.get());
    EXPECT_TRUE(GameLoading::isShowing());
    // The request leaves only after the loading screen's transition, so nothing can be answered
    // before this.
    advance(kTransition);
    for (std::size_t i = 0; i < c.replies.size(); ++i) {
      const std::vector<platform::Value> requests = sent();
      // Exactly one more request per answered reply. For the refused rival, the accepted reply for
      // team 41 brings out the second request, for team 42. An ASSERT, because requests[i] is read
      // next.
      ASSERT_EQ(requests.size(), i + 1);
      EXPECT_EQ(platform::stringValue(platform::get(requests[i], "f")), c.actions[i]);
      EXPECT_EQ(platform::get(requests[i], "d"), c.parameters[i]);
      answer(c.replies[i]);
    }
    EXPECT_NE(FightManager::isFighting(), nullptr) << "the failure path waits 0.2 s";
    // 0.25 passes the 0.2 s wait of the failure path, and the manager is gone. The map's touches
    // are checked only after a second such step.
    advance(0.25);
    EXPECT_EQ(FightManager::isFighting(), nullptr);
    EXPECT_FALSE(FightManager::isWinFight());
    advance(0.25);
    EXPECT_TRUE(mapTouchesOn());
    FightManager::checkEndFight();  // the map has loaded
    // checkEndFight makes the starter's call for a manager that is still there; here the manager
    // has already gone, so neither callback may have run.
    EXPECT_EQ(starter->calls, 0);
    EXPECT_EQ(starter->seles, 0);
  }
}

TEST_F(FightManagerTest, NoBattleMayStartWhileAStoryEffectPlaysNorFromItsEndCall) {
  std::vector<bool> fromEndCall;
  // The end call is a selector on a platform object, so a lambda cannot be passed directly; this
  // listener forwards to one.
  struct EndListener : platform::Object {
    std::function<void()> onEnd;
    void ended() { onEnd(); }
  };
  Ref<EndListener> listener = make<EndListener>();
  listener->onEnd = [&fromEndCall] { fromEndCall.push_back(FightManager::checkCanStartFight()); };
  EXPECT_TRUE(FightManager::checkCanStartFight());
  GameEffects::share()->showEffectsWithDict(platform::Dict{{"eid", 8}}, listener.get(), VX_SEL(EndListener::ended));
  EXPECT_FALSE(FightManager::checkCanStartFight());
  advance(0.2);
  // One entry means the end call came exactly once, and false means the effect still counts as
  // playing inside it. A battle is allowed again only after that call returns.
  EXPECT_EQ(fromEndCall, std::vector<bool>{false});
  EXPECT_TRUE(FightManager::checkCanStartFight());
  GameEffects::remove();
}

// The rival's data loads (it starts the battle when nothing is open), so
// that only the dialogue or the window decides.
TEST_F(FightManagerTest, ADuelWhoseReplyComesDuringADialogueOrWithAWindowOpenTakesTheFailurePath) {
  // The level rows must match the players: the own hero, role 1, is level 20 and the rival in the
  // reply, role 3, is level 30. Without them the first case could not compute a battle.
  table("role",
        platform::Dict{{"1", platform::Dict{{"name", "own"}}}, {"3", platform::Dict{{"name", "archer"}}}});
  table("role_level_1", platform::Dict{{"20", platform::Dict{{"VIT", 1}, {"HP", 1000000}, {"SPD", 15}}}});
  table("role_level_3", platform::Dict{{"30", platform::Dict{{"VIT", 1}, {"HP", 1000000}, {"SPD", 15}}}});
  datatest::PlayerRecordBuilder record(kOwnId);
  record.player("id", kOwnId).player("rid", 1).player("level", 20).player("name", "Own").player("posId", 1);
  record.hero(1, 1).formation(1, 7, 1, {{1, 1}});
  GameConfigure::shared().initPlayerData(record.build());
  enum class Open { kNothing, kDialogue, kWindow };
  struct Case {
    const char* what;
    Open open;
  };
  // The first case is the control: the same reply does start a battle, so the other two fail
  // because of what is open and not because of their data.
  for (const Case& c : {Case{"nothing open", Open::kNothing}, Case{"a dialogue", Open::kDialogue},
                        Case{"a window", Open::kWindow}}) {
    SCOPED_TRACE(c.what);
    Ref<FightStarter> starter = make<FightStarter>();
    FightManager::shared()->startFightPlayerBySociality(88, starter.get(), FightStarter::doneCall());
    advance(kTransition);
    // Opened after the transition, when the request is already out, so it is the reply that meets
    // the dialogue or window and not the start.
    if (c.open == Open::kDialogue) hooks_->isQuestTalking = [] { return true; };
    if (c.open == Open::kWindow) gameui::Window::shared()->addChild(VxNode::node(), 0, 7);
    EXPECT_EQ(FightManager::checkCanStartFight(), c.open == Open::kNothing);
    answer(R"({"s":1,"f":"socialFight","d":{"player":{"id":88,"level":30,"rid":3,"posId":2},)"
           R"("position":[{"id":1,"s1":1},{"id":2,"s5":3}],"roles":[{"rid":3,"sk":0,"armLevel":1}]}})");
    if (c.open == Open::kNothing) {
      EXPECT_NE(FightAction::existing(), nullptr) << "the battle is computed";
      // A computed battle has no failure path to wait for, so it is stopped by hand; the next case
      // needs a fresh manager and no FightAction.
      FightAction::stopAll();
      FightManager::stopAll();
      continue;
    }
    EXPECT_EQ(FightAction::existing(), nullptr);
    advance(0.25);
    EXPECT_EQ(FightManager::isFighting(), nullptr);
    // Both are undone in each round. A dialogue left on would block the window case by itself, and
    // the window would prove nothing.
    hooks_->isQuestTalking = [] { return false; };
    gameui::Window::shared()->removeAllWindows();
    FightManager::checkEndFight();
    EXPECT_EQ(starter->calls, 0);
  }
}

TEST_F(FightManagerTest, StopAllLetsTheManagerGoWithoutACallbackAndItsPendingStepsDoNothing) {
  FightManager::shared()->startFightPlayerByOrder(3, starter_.get(), FightStarter::doneCall());
  FightManager::stopAll();
  EXPECT_EQ(FightManager::isFighting(), nullptr);
  advance(kTransition);  // the loading screen's step reaches a manager that has gone
  EXPECT_TRUE(actions().empty());
  // The late step must not bring a manager back either, as a call to shared() would.
  EXPECT_EQ(FightManager::isFighting(), nullptr);
  FightManager::checkEndFight();
  EXPECT_EQ(starter_->calls, 0);
}

TEST_F(FightManagerTest, TheLastBattlesDamagesAndSubmission) {
  FightManager* manager = FightManager::shared();
  EXPECT_EQ(manager->getFigthSub(), "");
  EXPECT_EQ(manager->getTargetDamage(43), 0);
  // Damages arrive as strings and are read as numbers: "5000" gives 5000. An id that is not in the
  // table gives 0.
  manager->setTargetDamages(platform::Dict{{"43", "5000"}, {"12", "7"}});
  manager->setUserDamages(platform::Dict{{"35", "120"}});
  EXPECT_EQ(manager->getTargetDamage(43), 5000);
  // 35 is only in the user's table, so the two tables are kept apart.
  EXPECT_EQ(manager->getTargetDamage(35), 0);
  EXPECT_EQ(manager->getUserDamage(35), 120);
  const platform::Dict record{{"a", "fbg01"},
                              {"b", 12},
                              {"c", 2},
                              {"1", "0:0:12:2:43:=4:m1:3000:101:0:Slime:0:100:12:2:5:1.500000:0:2:0:0:7:0:2500:=[]"},
                              {"2", "1:7:20:1:1:7==[]"},
                              {"f", "21:0.4|99:0:1"}};
  manager->seleFightResult(record, true);
  EXPECT_FALSE(manager->isWin()) << "no starter with a decision call: isWin waits for the playback";
  const std::string submission = manager->getFigthSub();
  const std::optional<platform::Dict> decoded = fightReplayDecode(submission, "Hqzu4kLp7wyBx", 1 << 20);
  // The optional is dereferenced next, so a submission that does not decode has to end the test
  // here.
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, record);
}

TEST_F(FightManagerTest, AReplayIsFetchedFromTheWebHostDecodedAndPlayedOrLeftWithTheCallOnce) {
  standin::WebEndpoint web;
  // Only this host is allowed, which is why the reply naming another loopback address is refused
  // without a download.
  platform::UserDefaults::standard().setObject("FightReplayHosts", platform::List{"127.0.0.1"});
  const platform::Dict record{
      {"a", "fbg01"},
      {"b", 12},
      {"c", 2},
      {"1", "0:0:12:2:43:=4:m1:3000:101:0:Slime:0:100:12:2:5:1.500000:0:2:0:0:7:0:2500:=[]"},
      {"2", "1:7:20:1:1:7=7:r1:1200:201:0:Hero:30:100:1:1:0:1.000000:0:1:0:0:3:4:900:=[]"},
      {"f", "21:0.4|99:0:1"}};
  // Encoded with the same key string that the submission test decodes with, so the manager must
  // read back the very record.
  web.answer("/replay/good", {.body = fightSubmissionText(record, "Hqzu4kLp7wyBx")});
  web.answer("/replay/bad", {.body = "not a replay"});
  web.answer("/replay/gone", {.status = 404, .body = "none"});
  struct Case {
    const char* name;
    std::string reply;
    bool plays;
    const char* toast;  // the key of the toast's text; nullptr: no toast
    std::string path;   // fetched from the web endpoint
  };
  const std::string host = web.url("/replay/");
  const std::vector<Case> cases = {
      {"refused", R"({"s":0,"f":"fightReport"})", false, "fight_read_fail", ""},
      {"other host", R"({"s":1,"f":"fightReport","d":{"url":"http://127.0.0.2:9/replay/good"}})", false,
       "fight_replay_refused", ""},
      {"not http", R"({"s":1,"f":"fightReport","d":{"url":"file:///etc/passwd"}})", false,
       "fight_replay_refused", ""},
      {"unreadable", R"({"s":1,"f":"fightReport","d":{"url":")" + host + R"(bad"}})", false, nullptr,
       "/replay/bad"},
      {"missing", R"({"s":1,"f":"fightReport","d":{"url":")" + host + R"(gone"}})", false, nullptr,
       "/replay/gone"},
      {"good", R"({"s":1,"f":"fightReport","d":{"url":")" + host + R"(good"}})", true, nullptr,
       "/replay/good"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    socket_.writes.clear();
    // A toast left from the case before would satisfy toastShown or the count below, so those on
    // the scene, the tips and the queue are all cleared.
    removeToasts();
    gameui::ShowItem::removeAllTips();
    gameui::ShowItem::stopAll();
    Ref<FightStarter> starter = make<FightStarter>();
    // The endpoint keeps its requests for the whole test, so a new fetch shows as a count above
    // this one.
    const std::size_t fetched = c.path.empty() ? 0 : web.receivedFor(c.path);
    FightManager::shared()->playFightRecord(9, starter.get(), FightStarter::doneCall());
    advance(kTransition);
    ASSERT_EQ(actions(), std::vector<std::string>{"fightReport"});
    EXPECT_EQ(platform::get(sent()[0], "d"), gamelinktest::json(R"({"id":9})"));
    answer(c.reply);
    // The toast may still be queued behind the loading screen, so queued and visible ones are
    // added together. The sum being above zero must agree with whether the case names a toast.
    EXPECT_EQ(
        gameui::ShowItem::queuedCount() + static_cast<std::size_t>(gameui::ShowItem::tipsOnScreen()) > 0,
        c.toast != nullptr);
    if (c.plays) {
      ASSERT_TRUE(stepUntil([] { return FightPlayer::shared() != nullptr; }));
      EXPECT_EQ(FightManager::shared()->fightData(), record);
      // The playback is ended by hand; from here the good replay takes the same way back to the
      // map as the failed ones.
      FightManager::shared()->endFight();
    }
    ASSERT_TRUE(stepUntil([] { return mapShown(); }));
    if (c.toast) {
      // The toast plays once the loading screen has gone.
      const std::string text = gameui::localizedText(c.toast);
      EXPECT_TRUE(stepUntil([&] { return toastShown(text); })) << text;
    }
    if (!c.path.empty()) {
      EXPECT_GT(web.receivedFor(c.path), fetched);
    }
    EXPECT_EQ(FightPlayer::shared(), nullptr);
    EXPECT_NE(FightManager::isFighting(), nullptr) << "the manager waits for the map";
    FightManager::checkEndFight();
    // Unlike a failed battle start, a replay makes its call even when it was refused or could not
    // be read, and makes it once the map is there.
    EXPECT_EQ(starter->calls, 1);
    EXPECT_TRUE(starter->fightingInCall);
    EXPECT_EQ(FightManager::isFighting(), nullptr);
    // The first check let the manager go, so a second one finds nobody to call for.
    FightManager::checkEndFight();
    EXPECT_EQ(starter->calls, 1);
    // This counts every request since the test began, so the cases without a path must stay ahead
    // of those that fetch.
    if (c.path.empty()) {
      EXPECT_EQ(web.received().size(), 0u);
    }
  }
}

}  // namespace
}  // namespace battletest

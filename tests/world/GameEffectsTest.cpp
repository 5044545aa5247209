// The story effects and the screen lock on the virtual clock: when each
// effect ends and calls its caller (once), the window layer hidden or shaken,
// the lasting cover and its lock, the second half of the NPC and player
// animations, cut scenes that are refused or never end, a start while
// another effect plays, remove with timers pending, the quest step an effect
// belongs to, the partner card, the lock's two kinds, and pictures of some
// effects on both devices.

#include "tests/support/FinishedPicture.h"
#include "world/GameEffects.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/AppHooks.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "data/playerRecord.h"
#include "engine/core/VxDirector.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "engine/render/VxTextureCache.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/image/PngCodec.h"
#include "tests/quest/questIcons.h"
#include "tests/support/BuildPaths.h"
#include "tests/world/RolesFixture.h"
#include "ui/Window.h"
#include "world/GameNPC.h"
#include "world/Inbetweening.h"
#include "world/installWorldAppHooks.h"

namespace {

// Whoever started an effect: the times its end call came, and what it does
// then.
class EffectCaller : public platform::Object {
 public:
  explicit EffectCaller(platform::VirtualClock& clock) : clock_(clock) {}
  // The time is recorded before `onEnd` runs, so an `onEnd` that starts another effect or takes a
  // new lock already finds this end counted.
  void ended() {
    times.push_back(clock_.now());
    if (onEnd) onEnd();
  }
  static platform::Selector<> endCall() { return VX_SEL(EffectCaller::ended); }
  std::vector<double> times;
  // Runs inside the end call itself, while the effect player is still in the middle of ending.
  // Tests use it to look at the player's state at that moment or to start something new from
  // there.
  std::function<void()> onEnd;

 private:
  platform::VirtualClock& clock_;
};

// A null `other` leaves the key out altogether instead of storing a null, so `effectEntry(16)` and
// the "no path" case give an entry with `eid` alone. A 0 or an empty string is not null and does
// go in.
platform::Value effectEntry(int eid, platform::Value other = nullptr) {
  platform::Dict entry{{"eid", eid}};
  if (!other.is_null()) entry["other"] = std::move(other);
  return entry;
}

constexpr std::int32_t kNpcId = 501;
constexpr std::int32_t kRoleId = 7;

class GameEffectsTest : public worldtest::RolesFixture {
 protected:
  // Set in the constructor because the base class's SetUp runs later and must find it already
  // chosen.
  GameEffectsTest() { bundleResources_ = true; }
  void SetUp() override {
    worldtest::RolesFixture::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be asked for
    // here before the rest builds on a fixture that did not come up.
    if (HasFatalFailure()) return;
    // The bundle's pictures, and the test's map files in the home folder.
    searchPath_ = VxFileUtils::sharedFileUtils()->searchPath();
    VxFileUtils::sharedFileUtils()->addSearchPath(home_.path().string());
    // The effect player is shared by the whole process. Dropping it here gives each test one with
    // no step, caller or timer of an earlier test, and lets a test check the state before any
    // player exists.
    GameEffects::remove();
    caller_ = make<EffectCaller>(clock_);
    other_ = make<EffectCaller>(clock_);
  }
  void TearDown() override {
    // The player goes first, while the scene, the window layer and the callers still stand, since
    // removing it takes its nodes out of the scene and shows the windows again. The lock, the cut
    // scene and the cover are then removed on their own, because a test may leave any of them
    // without an effect playing.
    GameEffects::remove();
    GameEffectsBlockTouck::unlockScreen();
    if (Inbetweening* cut = Inbetweening::current()) cut->removeFromParentAndCleanup(true);
    gameui::Window::stopAll();
    // Two tests shorten the deadline in the user defaults. Left there, the value would cut off the
    // effects of later tests.
    platform::UserDefaults::standard().removeObjectForKey(GameEffects::kDeadlineKey);
    if (scene_) scene_->removeChildByTag(GameEffects::kCoverTag, true);
    VxFileUtils::sharedFileUtils()->setSearchPath(searchPath_);
    worldtest::RolesFixture::TearDown();
  }

  // `share()` makes a player when there is none, unlike `existing()`. A test about the state
  // without a player has to check it before calling this or `play`.
  GameEffects* effects() { return GameEffects::share(); }
  // Without a caller the end goes to `caller_`. Tests with two effects at once pass `other_` for
  // the second, so that each end can be told apart.
  void play(const platform::Value& entry, EffectCaller* caller = nullptr) {
    effects()->showEffectsWithDict(entry, caller ? caller : caller_.get(), EffectCaller::endCall());
  }
  VxNode* sceneChild(int tag) const { return scene_ ? scene_->getChildByTag(tag) : nullptr; }
  // Steps until `done` holds or `seconds` have passed; the time it took.
  double until(const std::function<bool()>& done, double seconds) {
    const double from = now();
    while (!done() && now() - from < seconds) step();
    return now() - from;
  }

  Ref<EffectCaller> caller_;
  Ref<EffectCaller> other_;
  std::vector<std::string> searchPath_;
};

// The first wait stops two steps short of the expected end and the second goes one step past it.
// For effect 1 that is 1.7 s less two steps with no call yet, then 1.7 s plus one step with
// exactly one call. Effect 16 is left out because its length is that of its cut scene.
TEST_F(GameEffectsTest, EachEffectEndsAfterItsOwnTimeAndCallsItsCallerOnce) {
  showPlayer(Idiom::Pad);
  struct Case {
    int eid;
    double seconds;
  };
  // 13 and 14 without a dictionary, and ids the player does not know, draw
  // nothing and end after a second.
  const Case cases[] = {{1, 1.7},  {2, 0.6},  {3, 0.6},  {4, 0.6},  {5, 5.0},  {6, 3.0},
                        {7, 2.6},  {8, 0.1},  {9, 0.1},  {10, 3.0}, {11, 0.6}, {12, 3.0},
                        {13, 1.0}, {14, 1.0}, {15, 1.2}, {42, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "effect " << c.eid);
    caller_->times.clear();
    const double start = now();
    play(effectEntry(c.eid, "文字"));
    EXPECT_TRUE(GameEffects::checkIsEffects());
    EXPECT_EQ(effects()->targetEffectId(), c.eid);
    EXPECT_NE(GameEffectsBlockTouck::current(), nullptr) << "the screen is locked";
    advance(c.seconds - 2 * kStep);
    EXPECT_TRUE(caller_->times.empty());
    advance(3 * kStep);
    ASSERT_EQ(caller_->times.size(), 1u);
    EXPECT_NEAR(caller_->times[0] - start, c.seconds, kStep);
    EXPECT_FALSE(GameEffects::checkIsEffects());
    EXPECT_EQ(sceneChild(GameEffects::kEffectTag), nullptr);
    EXPECT_EQ(sceneChild(GameEffects::kCaptionTag), nullptr);
    // Only the cover of 11 keeps the lock past the end.
    EXPECT_EQ(GameEffectsBlockTouck::current() != nullptr, c.eid == 11);
    // Takes away the cover that effect 11 leaves, and its lock with it, so the next case starts
    // unlocked. For the other ids there is no cover to take.
    GameEffects::removeOtherEffect();
    // Six seconds is longer than the longest effect here (5.0) and longer than the cover's five
    // seconds, so a timer left behind by this case would fire now and not during the next one.
    advance(6);
    EXPECT_EQ(caller_->times.size(), 1u) << "no second end";
  }
}

TEST_F(GameEffectsTest, TheDelayedStartPlaysATenthOfASecondLaterAndStopsThePlayersWalk) {
  RolePlayer* player = showPlayer(Idiom::Pad);
  countSearches();
  player->moveTo(centre(12, 12), other_.get(), EffectCaller::endCall());
  // The walk must really be under way before the effect is asked for, otherwise the later check
  // that the player stands still would pass without the effect having stopped anything.
  ASSERT_TRUE(searched(1));
  ASSERT_TRUE(player->isMoving());
  const double start = now();
  effects()->showEffects(15, caller_.get(), EffectCaller::endCall());
  EXPECT_FALSE(player->isMoving());
  EXPECT_TRUE(GameEffects::checkIsEffects());
  EXPECT_EQ(GameEffectsBlockTouck::current(), nullptr) << "nothing plays yet";
  advance(0.1 + kStep);
  EXPECT_NE(GameEffectsBlockTouck::current(), nullptr);
  advance(1.2);
  ASSERT_EQ(caller_->times.size(), 1u);
  // The 1.3 s are the 0.1 s delay plus the 1.2 s of effect 15. Two waits follow each other and
  // each can end only on a step, hence a tolerance of two steps instead of one.
  EXPECT_NEAR(caller_->times[0] - start, 1.3, 2 * kStep);
}

TEST_F(GameEffectsTest, TheWindowShakeKeepsTheWindowVisibleAndOtherEffectsHideItUntilTheirEnd) {
  showMap(Idiom::Pad);
  gameui::Window* windows = gameui::Window::shared();
  ASSERT_NE(windows, nullptr);
  // Effect 15 moves the window layer itself, so hiding the layer would hide the shake. The look at
  // 0.05 s falls early in its 1.2 s, and the next one, at 1.25 s, just after its end.
  play(effectEntry(15));
  EXPECT_TRUE(windows->visible());
  advance(0.05);
  EXPECT_NE(windows->position().x, 0) << "it shakes";
  advance(1.2);
  EXPECT_TRUE(windows->visible());
  EXPECT_EQ(windows->position().x, 0) << "the shake ends where it began";

  // Effect 2 lasts 0.6 s, so the checks at 0.5 s and 0.7 s lie on either side of the moment the
  // windows come back.
  play(effectEntry(2));
  EXPECT_FALSE(windows->visible());
  advance(0.5);
  EXPECT_FALSE(windows->visible());
  advance(0.2);
  EXPECT_TRUE(windows->visible());
}

// The five seconds count from the end of effect 11, not from its start. With the end at 0.6 s the
// cover is due at 5.6 s: the first check comes one step before that and the second two steps
// after.
TEST_F(GameEffectsTest, TheCoverStaysFiveSecondsAfterTheEndOrGoesWithTheLoadingScreen) {
  showMap(Idiom::Pad);
  play(effectEntry(11));
  advance(0.6 + kStep);
  ASSERT_EQ(caller_->times.size(), 1u);
  EXPECT_NE(sceneChild(GameEffects::kCoverTag), nullptr);
  EXPECT_NE(GameEffectsBlockTouck::current(), nullptr);
  advance(5.0 - 2 * kStep);
  EXPECT_NE(sceneChild(GameEffects::kCoverTag), nullptr) << "still there just before the fifth second";
  advance(3 * kStep);
  EXPECT_EQ(sceneChild(GameEffects::kCoverTag), nullptr);
  EXPECT_EQ(GameEffectsBlockTouck::current(), nullptr);

  // The loading screen takes it away at once, through the app hooks.
  gameapp::ScopedAppHooks appHooks({});
  installWorldAppHooks();
  play(effectEntry(11));
  advance(0.6 + kStep);
  ASSERT_NE(sceneChild(GameEffects::kCoverTag), nullptr);
  gameapp::appHooks().removeOtherEffect();
  EXPECT_EQ(sceneChild(GameEffects::kCoverTag), nullptr);
  EXPECT_EQ(GameEffectsBlockTouck::current(), nullptr);
  // Someone else's lock made since is not taken by the cover's old time.
  GameEffectsBlockTouck::lockScreen();
  // The removed cover was due five seconds after its effect ended. Waiting 5.5 s passes that
  // moment, so if removing the cover had left its timer running, the new lock would be gone by
  // now.
  advance(5.5);
  EXPECT_NE(GameEffectsBlockTouck::current(), nullptr);
}

TEST_F(GameEffectsTest, AnNpcLoopingItsSecondEffectEndsTheStepAfterASecondAndKeepsLooping) {
  showMap(Idiom::Pad);
  GameNPC* npc = NPCManager::shared()->addNPCById(kNpcId, CGPoint{5, 5}, 1);
  ASSERT_NE(npc, nullptr);
  // With `effect1` at 0 there is no first animation to wait for, so the looping node of `effect2`
  // hangs on the NPC as soon as `play` returns. A loop has no finish to report, and the step is
  // ended by time instead.
  play(effectEntry(13, platform::Dict{{"npcid", kNpcId}, {"effect1", 0}, {"effect2", 5}, {"offsety", 20}}));
  VxNode* loop = npc->getChildByTag(GameNPC::kEffectTag);
  ASSERT_NE(loop, nullptr);
  advance(1.0 + kStep);
  EXPECT_EQ(caller_->times.size(), 1u);
  // Comparing with the same pointer shows that the loop was left running, and not taken off and
  // started anew when the step ended.
  EXPECT_EQ(npc->getChildByTag(GameNPC::kEffectTag), loop) << "the loop stays after the step";

  // No such NPC: nothing plays, a second.
  caller_->times.clear();
  const double start = now();
  play(effectEntry(13, platform::Dict{{"npcid", 999}, {"effect1", 3}}));
  advance(1.0 + kStep);
  ASSERT_EQ(caller_->times.size(), 1u);
  EXPECT_NEAR(caller_->times[0] - start, 1.0, kStep);
}

TEST_F(GameEffectsTest, ThePlayersOncePlayedEffectEndsTheStepATenthOfASecondAfterItFinishes) {
  RolePlayer* player = showPlayer(Idiom::Pad);
  // There is no `effect2`, so the end depends on the first animation finishing and its node
  // leaving the player. The test measures that moment instead of assuming how long the animation
  // is.
  play(effectEntry(14, platform::Dict{{"effect1", 3}}));
  ASSERT_NE(player->getChildByTag(RolePlayer::kEffectTag), nullptr);
  const double played = until([&] { return player->getChildByTag(RolePlayer::kEffectTag) == nullptr; }, 5);
  ASSERT_LT(played, 5) << "the animation finished";
  EXPECT_TRUE(caller_->times.empty());
  // The second wait is added to the first, so `end` counts from the start of the effect like
  // `played`. If the call never came, the difference would be about a second and fail the
  // comparison below.
  const double end = played + until([&] { return !caller_->times.empty(); }, 1);
  EXPECT_NEAR(end - played, GameEffects::kSecondHalfDelay, 2 * kStep);
  EXPECT_EQ(player->getChildByTag(RolePlayer::kEffectTag), nullptr) << "no second effect to loop";
}

TEST_F(GameEffectsTest, AnAnimationThatNeverReportsEndsTheEffectByTheDeadline) {
  showMap(Idiom::Pad);
  // A short deadline keeps the test brief and sets an exact moment to check: nothing has ended at
  // 3.9 s, and one call has come by 4.1 s.
  platform::UserDefaults::standard().setDouble(GameEffects::kDeadlineKey, 4.0);
  EXPECT_DOUBLE_EQ(GameEffects::effectDeadline(), 4.0);
  ASSERT_NE(NPCManager::shared()->addNPCById(kNpcId, CGPoint{5, 5}, 1), nullptr);
  const double start = now();
  play(effectEntry(13, platform::Dict{{"npcid", kNpcId}, {"effect1", 3}, {"effect2", 5}}));
  // The NPC goes with its animation, which so never reports.
  NPCManager::shared()->removeNPCById(kNpcId);
  advance(3.9);
  EXPECT_TRUE(caller_->times.empty());
  EXPECT_TRUE(GameEffects::checkIsEffects());
  advance(0.2);
  ASSERT_EQ(caller_->times.size(), 1u);
  EXPECT_NEAR(caller_->times[0] - start, 4.0, kStep);
  EXPECT_EQ(GameEffectsBlockTouck::current(), nullptr);

  // A negative setting is not used as a time: the default applies, so a bad value cannot end
  // effects the moment they start.
  platform::UserDefaults::standard().setDouble(GameEffects::kDeadlineKey, -3);
  EXPECT_DOUBLE_EQ(GameEffects::effectDeadline(), GameEffects::kDefaultDeadline);
}

TEST_F(GameEffectsTest, ACutSceneEndsTheEffectAndOneThatCannotBeMadeEndsItAtOnce) {
  showMap(Idiom::Pad);
  // Without a path, with a refused one, or while another cut scene shows.
  Ref<Inbetweening> showing;
  // Each row must be refused for its own reason. The last one uses `cg1.png`, the same name that
  // plays further down, so only the cut scene already showing can be what stops it.
  const struct {
    const char* name;
    platform::Value other;
    bool another;
  } refused[] = {{"no path", nullptr, false},
                 {"empty path", "", false},
                 {"path up", "../cg1.png", false},
                 {"path into a folder", "cg/cg1.png", false},
                 {"another cut scene", "cg1.png", true}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.name);
    caller_->times.clear();
    if (r.another) {
      showing = Inbetweening::createInbetweening(platform::Dict{{"path", "cg2.png"}}, nullptr, {});
      ASSERT_NE(showing, nullptr);
    }
    play(effectEntry(16, r.other));
    // One step gives an end that comes with the next tick the chance to arrive, and is still far
    // too short for a cut scene or a deadline to have ended the effect.
    step();
    EXPECT_EQ(caller_->times.size(), 1u);
    EXPECT_FALSE(GameEffects::checkIsEffects());
    EXPECT_EQ(GameEffectsBlockTouck::current(), nullptr);
    // The other cut scene has to be gone before the next part, where `cg1.png` must be accepted
    // and would be refused while one still showed.
    showing = nullptr;
  }

  caller_->times.clear();
  const double start = now();
  play(effectEntry(16, "cg1.png"));
  auto* cut = dynamic_cast<Inbetweening*>(sceneChild(GameEffects::kEffectTag));
  ASSERT_NE(cut, nullptr);
  const double ended = until([&] { return !caller_->times.empty(); }, 9);
  EXPECT_LT(ended, 9) << "the cut scene ends the effect by itself";
  EXPECT_EQ(caller_->times.size(), 1u);
  EXPECT_EQ(sceneChild(GameEffects::kEffectTag), nullptr);
  // The deadline was set for this effect when it started. Waiting its full length shows that it
  // does not call the caller again once the cut scene has ended the effect.
  advance(GameEffects::kDefaultDeadline);
  EXPECT_EQ(caller_->times.size(), 1u) << "the deadline found it ended";

  // A cut scene that outlasts the deadline.
  platform::UserDefaults::standard().setDouble(GameEffects::kDeadlineKey, 2);
  caller_->times.clear();
  const double second = now();
  play(effectEntry(16, "cg1.png"));
  advance(2.0 + kStep);
  ASSERT_EQ(caller_->times.size(), 1u);
  EXPECT_NEAR(caller_->times[0] - second, 2.0, kStep);
  // The deadline also takes the cut scene down. One left showing would have the next cut scene
  // refused.
  EXPECT_EQ(Inbetweening::current(), nullptr);
  (void)start;
}

TEST_F(GameEffectsTest, TheCentredCaptionHoldsAShortLineTwoSecondsAndLongerTextThree) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    showMap(idiom);
    // Both texts last three seconds in all, so the end cannot tell them apart. The look at 2.75 s
    // can: the short line has been fading since the second second and is below 255, while the
    // longer text is still at full opacity.
    const struct {
      std::string text;
      int alignment;
      bool fadingAt;
    } cases[] = {{"短句", 1, true}, {std::string(40, 'x'), 0, false}};
    for (const auto& c : cases) {
      caller_->times.clear();
      play(effectEntry(6, platform::Value(c.text.c_str())));
      auto* caption = dynamic_cast<VxLabelFX*>(sceneChild(GameEffects::kCaptionTag));
      ASSERT_NE(caption, nullptr);
      EXPECT_EQ(caption->horizontalAlignment(), c.alignment);
      advance(2.75);
      EXPECT_EQ(caption->opacity() < 255, c.fadingAt) << "opacity " << int(caption->opacity());
      advance(0.25 + kStep);
      EXPECT_EQ(caller_->times.size(), 1u) << "both end at the third second";
    }
  }
}

TEST_F(GameEffectsTest, TheEndCallStillSeesTheEffectSoABattleAskedForThenIsRefused) {
  showMap(Idiom::Pad);
  std::vector<bool> seen;
  // `checkIsEffects` is asked from inside the end call, where it must still say true, and again
  // after it, where it must say false. Comparing the whole list with a single true also shows that
  // the call came once.
  caller_->onEnd = [&] { seen.push_back(GameEffects::checkIsEffects()); };
  play(effectEntry(8));
  advance(0.2);
  EXPECT_EQ(seen, std::vector<bool>{true});
  EXPECT_FALSE(GameEffects::checkIsEffects());
}

TEST_F(GameEffectsTest, AStartWhileAnEffectPlaysEndsThatOneFirst) {
  showMap(Idiom::Pad);
  play(effectEntry(5, "一段很长的旁白"));
  advance(0.5);
  play(effectEntry(8), other_.get());
  // No time passes between the second `play` and this check, so the first caller is told from
  // within the new start and not by a later timer.
  ASSERT_EQ(caller_->times.size(), 1u) << "the first caller hears of its end at once";
  EXPECT_EQ(effects()->targetEffectId(), 8);
  EXPECT_NE(GameEffectsBlockTouck::current(), nullptr);
  advance(0.1 + kStep);
  EXPECT_EQ(other_->times.size(), 1u);
  // Effect 5 would have ended 5.0 s after its start. Six more seconds pass that point and show
  // that its timer went with it.
  advance(6);
  EXPECT_EQ(caller_->times.size(), 1u);
  EXPECT_EQ(other_->times.size(), 1u);
  EXPECT_EQ(sceneChild(GameEffects::kCaptionTag), nullptr);

  // The delayed start counts as playing too.
  effects()->showEffects(1, caller_.get(), EffectCaller::endCall());
  play(effectEntry(9), other_.get());
  EXPECT_EQ(caller_->times.size(), 2u);
  advance(2);
  EXPECT_EQ(caller_->times.size(), 2u) << "the replaced start never plays";
  EXPECT_EQ(other_->times.size(), 2u);
}

TEST_F(GameEffectsTest, AnEffectStartedFromTheEndCallKeepsItsOwnCaller) {
  showMap(Idiom::Pad);
  // Effect 9 starts while effect 8 is still ending. The rest of that ending must not clear the new
  // effect's id, caller or lock, which is why the id and `target()` are checked after the call has
  // returned. `other_` has no `onEnd`, so the chain stops there.
  caller_->onEnd = [&] { play(effectEntry(9), other_.get()); };
  play(effectEntry(8));
  advance(0.1 + kStep);
  ASSERT_EQ(caller_->times.size(), 1u);
  EXPECT_TRUE(GameEffects::checkIsEffects());
  EXPECT_EQ(effects()->targetEffectId(), 9);
  EXPECT_EQ(effects()->target(), other_.get());
  advance(0.1 + kStep);
  EXPECT_EQ(other_->times.size(), 1u);
  EXPECT_FALSE(GameEffects::checkIsEffects());
}

TEST_F(GameEffectsTest, RemoveLeavesNoTimerAndTakesTheEffectsNodesAndLockAway) {
  showMap(Idiom::Pad);
  gameui::Window* windows = gameui::Window::shared();
  play(effectEntry(5, "旁白"));
  advance(1);
  // Unlike a new start, `remove` does not tell the caller: the effect is dropped and its end call
  // never comes. Code that waits for that call must not rely on it after a removal.
  GameEffects::remove();
  EXPECT_EQ(GameEffects::existing(), nullptr);
  EXPECT_FALSE(GameEffects::checkIsEffects());
  EXPECT_EQ(sceneChild(GameEffects::kEffectTag), nullptr);
  EXPECT_EQ(sceneChild(GameEffects::kCaptionTag), nullptr);
  EXPECT_EQ(GameEffectsBlockTouck::current(), nullptr);
  // Effect 5 had hidden the window layer. Removal has to show it again, because the timer that
  // would have done so is gone.
  EXPECT_TRUE(windows->visible());
  advance(6);
  EXPECT_TRUE(caller_->times.empty()) << "no end after remove";

  // A cover waiting for its time goes with its lock; a delayed start never
  // plays.
  play(effectEntry(11));
  advance(0.6 + kStep);
  GameEffects::remove();
  EXPECT_EQ(sceneChild(GameEffects::kCoverTag), nullptr);
  EXPECT_EQ(GameEffectsBlockTouck::current(), nullptr);
  effects()->showEffects(2, caller_.get(), EffectCaller::endCall());
  // The delayed start would have played after 0.1 s and ended 0.6 s later, all within the second
  // waited below. The one call counted at the end is that of effect 11.
  GameEffects::stopAll();
  advance(1);
  EXPECT_EQ(GameEffectsBlockTouck::current(), nullptr);
  EXPECT_EQ(caller_->times.size(), 1u);
}

TEST_F(GameEffectsTest, AQuestStepsEffectIsNotStartedTwiceAndItsEndForgetsTheStep) {
  showMap(Idiom::Pad);
  // An idle player also holds -1 for task and step, so this pair could be taken for a match. It
  // has to be asked before `effects()` is first used, since that makes a player.
  EXPECT_FALSE(GameEffects::isShowEffect(-1, -1)) << "no player yet";
  effects()->showEffectsWithDict(effectEntry(2), caller_.get(), EffectCaller::endCall(), 31, 4);
  EXPECT_TRUE(GameEffects::isShowEffect(31, 4));
  EXPECT_FALSE(GameEffects::isShowEffect(31, 5));
  advance(0.3);
  // The request for the step already playing is dropped whole: effect 8 does not start, effect 2
  // keeps its time and its caller, and `other_` is not told of any end.
  effects()->showEffectsWithDict(effectEntry(8), other_.get(), EffectCaller::endCall(), 31, 4);
  EXPECT_EQ(effects()->targetEffectId(), 2) << "the same step's effect goes on";
  advance(0.3 + kStep);
  EXPECT_EQ(caller_->times.size(), 1u);
  EXPECT_TRUE(other_->times.empty());
  EXPECT_FALSE(GameEffects::isShowEffect(31, 4));
  EXPECT_EQ(effects()->taskId(), -1);
  EXPECT_EQ(effects()->taskStep(), -1);

  // Another step while one plays: the first ends, the second is remembered.
  effects()->showEffectsWithDict(effectEntry(2), caller_.get(), EffectCaller::endCall(), 31, 4);
  // Only the step differs from the request before it, 5 instead of 4, and that is enough to make
  // it a new start that ends the old one. Task and step are compared as a pair.
  effects()->showEffectsWithDict(effectEntry(8), other_.get(), EffectCaller::endCall(), 31, 5);
  EXPECT_EQ(caller_->times.size(), 2u);
  EXPECT_TRUE(GameEffects::isShowEffect(31, 5));
}

TEST_F(GameEffectsTest, ThePartnerPanelShowsTheHerosCardWhenTheRoleIsKnown) {
  showMap(Idiom::Pad);
  ASSERT_TRUE(GameDB::shared()->writeDB(
      platform::Dict{{std::to_string(kRoleId),
                      platform::Dict{{"id", kRoleId}, {"name", "神射"}, {"quality", 3}, {"office", "射手"}}}},
      "role"));
  EXPECT_EQ(effects()->getPartner(0), nullptr);
  EXPECT_EQ(effects()->getPartner(-4), nullptr);
  EXPECT_EQ(effects()->getPartner(99), nullptr) << "no role row";
  // The card has no parent yet, so this reference is what keeps it alive while its children are
  // looked at.
  Ref<VxSprite> card = effects()->getPartner(kRoleId);
  ASSERT_NE(card, nullptr);
  VxTextureCache* textures = VxTextureCache::sharedTextureCache();
  // The cache gives the same texture object for the same path, so comparing pointers tells which
  // picture a sprite shows.
  EXPECT_EQ(card->texture(), textures->addImage("images/ui/panel/recruit_itembg_3_1.png").get());
  bool badge = false, mark = false;
  for (std::uint32_t i = 0; i < card->children()->count(); ++i) {
    // The card mixes sprites and labels, so each child is tried for its type and the others are
    // passed over. The tests look for what is there and not at a fixed index, so the order of the
    // children may change.
    auto* part = dynamic_cast<VxSprite*>(card->children()->objectAtIndex(i));
    if (!part) continue;
    badge = badge || part->texture() == textures->addImage("images/ui/panel/recruit_job2.png").get();
    mark = mark || part->texture() == textures->addImage("images/ui/alert/join.png").get();
  }
  EXPECT_TRUE(badge) << "the second job's badge";
  EXPECT_TRUE(mark);
  // The hero's name as large as on a phone's card of half the size: at 11
  // points it was a smudge on the pad's.
  VxLabelTTF* name = nullptr;
  for (std::uint32_t i = 0; i < card->children()->count(); ++i) {
    auto* label = dynamic_cast<VxLabelTTF*>(card->children()->objectAtIndex(i));
    if (label && label->string() == "神射") name = label;
  }
  ASSERT_NE(name, nullptr);
  EXPECT_GE(name->contentSize().height, 20.0f);

  play(effectEntry(12, kRoleId));
  VxNode* panel = sceneChild(GameEffects::kEffectTag);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->children()->count(), 2u) << "title and card";
  // Lets the first panel run out its three seconds, so that the panel looked at next belongs to
  // the second `play`.
  advance(3.0 + kStep);
  play(effectEntry(12, 0));
  panel = sceneChild(GameEffects::kEffectTag);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->children()->count(), 1u) << "the panel without a card";
}

TEST_F(GameEffectsTest, TheChapterBannerShowsThePlayersChapter) {
  showMap(Idiom::Pad);
  datatest::PlayerRecordBuilder record;
  // The banner takes its number from the player's record and not from the entry, which holds only
  // the id. Chapter 2 here must give `chapter_2.png`.
  record.player("id", kOwnId).player("rid", 1).player("chapter", 2);
  GameConfigure::shared().initPlayerData(record.build());
  play(effectEntry(10));
  auto* banner = dynamic_cast<VxSprite*>(sceneChild(GameEffects::kCaptionTag));
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->texture(),
            VxTextureCache::sharedTextureCache()->addImage("images/effects/chapters/chapter_2.png").get());
  EXPECT_EQ(banner->position().y, height_ / 2 + 100);
}

TEST_F(GameEffectsTest, ALockWithoutACallSwallowsEveryTouchAndOneWithACallGoesAtTheFirst) {
  showMap(Idiom::Pad);
  // This layer counts the touches that get past the lock. It stays at 0 as long as the lock
  // swallows them, and the tap after unlocking shows that it could have counted all along.
  Ref<vxtest::TouchCounterLayer> below = addTouchCounter(1);
  GameEffectsBlockTouck::lockScreen();
  GameEffectsBlockTouck* lock = GameEffectsBlockTouck::current();
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(lock->zOrder(), GameEffectsBlockTouck::kZ);
  tap(CGPoint{100, 100});
  tap(CGPoint{500, 300});
  EXPECT_EQ(below->touches, 0);
  EXPECT_EQ(GameEffectsBlockTouck::current(), lock) << "the lock stays";

  GameEffectsBlockTouck::lockScreen(caller_.get(), EffectCaller::endCall());
  ASSERT_NE(GameEffectsBlockTouck::current(), nullptr);
  EXPECT_EQ(GameEffectsBlockTouck::current()->target(), caller_.get()) << "a new lock replaces the old";
  EXPECT_EQ(GameEffectsBlockTouck::current()->zOrder(), GameEffectsBlockTouck::kCallZ);
  send(platform::TouchPhase::Began, CGPoint{100, 100});
  EXPECT_TRUE(caller_->times.empty()) << "the call waits for the touch's end";
  send(platform::TouchPhase::Ended, CGPoint{100, 100});
  EXPECT_EQ(caller_->times.size(), 1u);
  EXPECT_EQ(GameEffectsBlockTouck::current(), nullptr);
  // The touch that lets the lock go is itself swallowed, both its beginning and its end, so one
  // tap cannot close the lock and also press what lies below.
  EXPECT_EQ(below->touches, 0);
  tap(CGPoint{100, 100});
  EXPECT_EQ(below->touches, 1) << "unlocked";

  // The call that locks again keeps its new lock.
  caller_->onEnd = [] { GameEffectsBlockTouck::lockScreen(); };
  GameEffectsBlockTouck::lockScreen(caller_.get(), EffectCaller::endCall());
  tap(CGPoint{100, 100});
  EXPECT_NE(GameEffectsBlockTouck::current(), nullptr);
  GameEffectsBlockTouck::unlockScreen();

  // A lock whose caller has gone lets go at the next touch.
  Ref<EffectCaller> gone = make<EffectCaller>(clock_);
  GameEffectsBlockTouck::lockScreen(gone.get(), EffectCaller::endCall());
  gone = nullptr;
  tap(CGPoint{100, 100});
  EXPECT_EQ(GameEffectsBlockTouck::current(), nullptr);
}

// Pictures of the effects for a person to look at: the centred caption, the
// chapter banner and the partner panel, on both devices.
TEST_F(GameEffectsTest, HeadlessScreenshotsOnPadAndPhone) {
  const auto folder = vxtest::testOutputDir() / "effects";
  std::filesystem::create_directories(folder);
  // The partner is one of the sample world's heroes, whose thumbnail the
  // stand-in serves.
  questtest::useSampleQuestIconsAndThumbs(*hooks_);
  constexpr std::int32_t kPartnerId = 12;
  ASSERT_TRUE(GameDB::shared()->writeDB(
      platform::Dict{
          {std::to_string(kPartnerId),
           platform::Dict{{"id", kPartnerId}, {"name", "柳飞絮"}, {"quality", 2}, {"office", "游侠"}}}},
      "role"));
  datatest::PlayerRecordBuilder record;
  record.player("id", kOwnId).player("rid", 1).player("chapter", 1);
  GameConfigure::shared().initPlayerData(record.build());
  const struct {
    const char* name;
    platform::Value entry;
    // Seconds after the start at which the picture is taken, chosen inside each effect's three
    // seconds. At 1.0 s the short caption has not begun to fade.
    double at;
  } shots[] = {
      {"caption", effectEntry(6, "风雪夜，一封密信送到了镇上。"), 1.0},
      {"long-caption",
       effectEntry(6, "三年前的那一战之后，江湖再无人提起落雁坡。直到今夜，一封染血的密信送到了镇长手中。"),
       1.0},
      {"banner", effectEntry(10), 1.5},
      {"partner", effectEntry(12, kPartnerId), 1.0}};
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    const bool pad = idiom == Idiom::Pad;
    showMap(idiom);
    for (const auto& shot : shots) {
      play(shot.entry);
      advance(shot.at);
      clearScreen(0.2f, 0.3f, 0.2f, 1);
      scene_->visit();
      readScreen();
      // The view is measured in points and the picture in pixels, so both sides are multiplied by
      // the scale. The row length passed to `writePng` is `w * 4`, four bytes for each pixel.
      const int w = static_cast<int>(viewWidth_ * scale_);
      const int h = static_cast<int>(viewHeight_ * scale_);
      const std::string file = fmt::format("{}-{}.png", shot.name, pad ? "pad" : "phone");
      vxtest::expectFinishedScreen(scene_.get(), folder / file);
      EXPECT_TRUE(platform::writePng(folder / file, pixels_.data(), w, h, w * 4));
      // Ends the shot without waiting for the effect's own end, so nothing of it is left in the
      // next picture. Four shots on two devices give eight files, such as `caption-pad.png`.
      GameEffects::remove();
    }
  }
}

}  // namespace

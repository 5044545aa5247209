// Stage scripts on the virtual clock: entries play one after another 0.1 s
// apart (NPCs put on and taken off the map on screen, dialogues and story
// effects that end when they have gone, entries of unknown actions passed
// over), the caller is called 0.001 s after the last; an empty script calls
// back too; a dialogue entry that meets a dialogue on screen plays once it
// has gone; one script at a time, and a stopped one never calls back.

#include "quest/StageTask.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/nodes/VxLabelFX.h"
#include "quest/TaskTalk.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/ui/OverlayFixture.h"
#include "world/GameEffects.h"
#include "world/NPCManager.h"

namespace {

using Idiom = platform::DeviceProfile::Idiom;

class StageCaller : public platform::Object {
 public:
  explicit StageCaller(platform::VirtualClock* clock) : clock_(clock) {}
  void done() { calledAt.push_back(clock_->now()); }
  std::vector<double> calledAt;

 private:
  platform::VirtualClock* clock_;
};

platform::Value stageScript(const char* json) { return platform::parseJson(json).value(); }

class StageTaskTest : public vxtest::OverlayFixture {
 protected:
  void SetUp() override {
    vxtest::OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    GameConfigure::shared().initPlayerData(datatest::PlayerRecordBuilder(7).player("name", "Li").build());
    ASSERT_TRUE(GameDB::shared()->writeDB(
        platform::Dict{{"5", platform::Dict{{"name", "Mayor"}}}, {"6", platform::Dict{{"name", "Smith"}}}}, "npc"));
    start(Idiom::Pad);
  }
  void TearDown() override {
    StageTask::stopAll();
    TaskTalk::stopAll();
    GameEffects::remove();
    NPCManager::stopAll();
    GameConfigure::stopAll();
    GameDB::stopAll();
    vxtest::OverlayFixture::TearDown();
  }

  void play(const char* json) { StageTask::show(stageScript(json), caller.get(), VX_SEL(StageCaller::done)); }
  // Only the run loop's timers, in fine steps, up to `seconds` after `from`.
  void runUntil(double from, double seconds) {
    while (clock_.now() + 1e-9 < from + seconds) {
      clock_.advance(0.0005);
      platform::RunLoop::main().runOnce();
    }
  }
  static std::vector<int> npcIds() {
    std::vector<int> ids;
    for (const Ref<GameNPC>& npc : NPCManager::shared()->npcs()) ids.push_back(npc->npcId());
    return ids;
  }
  // Ends the dialogue on screen: one tap per message after its slide.
  void talkThrough(int messages) {
    advance(0.6);
    for (int i = 0; i < messages; ++i) {
      tap(CGPoint{width_ / 2, height_ / 2});
      advance(0.15);
    }
    advance(0.4);
  }

  Ref<StageCaller> caller = make<StageCaller>(&clock_);
};

TEST_F(StageTaskTest, NpcEntriesPlayATenthOfASecondApartAndTheCallFollowsTheLast) {
  const double t0 = clock_.now();
  play(R"([{"action":4,"data":{"npcId":5,"point":"{4, 6}","direction":1}},
           {"action":6,"data":{"npcId":5}}])");
  EXPECT_TRUE(StageTask::isTalking());
  EXPECT_EQ(npcIds(), std::vector<int>{5}) << "the first entry plays at once";
  runUntil(t0, 0.099);
  EXPECT_EQ(npcIds(), std::vector<int>{5});
  runUntil(t0, 0.101);
  EXPECT_TRUE(npcIds().empty());
  runUntil(t0, 0.2);
  EXPECT_TRUE(caller->calledAt.empty());
  EXPECT_FALSE(StageTask::isTalking()) << "the runner is gone when its call is on the way";
  runUntil(t0, 0.21);
  ASSERT_EQ(caller->calledAt.size(), 1u);
  EXPECT_NEAR(caller->calledAt[0] - t0, 0.201, 0.001);
  runUntil(t0, 1);
  EXPECT_EQ(caller->calledAt.size(), 1u);
}

TEST_F(StageTaskTest, UnknownEntriesArePassedAndEmptyScriptsCallBack) {
  struct Case {
    const char* script;
    double callAt;
    std::vector<int> npcsLeft;
  };
  const Case cases[] = {
      {R"([{"action":4,"data":{"npcId":5,"point":"{1, 1}"}}, {"action":99}, {"action":"x","data":[]},
           {"action":4,"data":{"npcId":6,"point":"{2, 2}"}}])",
       0.401, {5, 6}},
      {R"([{"action":2,"data":{"mapId":3}}])", 0.101, {}},  // a quest action is no stage entry
      {"[]", 0.001, {}},
      {R"({"action":4})", 0.001, {}},  // not a list: nothing to play
      {"7", 0.001, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    caller->calledAt.clear();
    NPCManager::stopAll();
    const double t0 = clock_.now();
    play(c.script);
    runUntil(t0, c.callAt + 0.05);
    ASSERT_EQ(caller->calledAt.size(), 1u);
    EXPECT_NEAR(caller->calledAt[0] - t0, c.callAt, 0.001);
    EXPECT_EQ(npcIds(), c.npcsLeft);
    EXPECT_FALSE(StageTask::isTalking());
  }
}

TEST_F(StageTaskTest, ADialogueEntryEndsWhenItsDialogueHasGone) {
  play(R"([{"action":1,"data":[{"nid":5,"msg":"Go."}]}, {"action":6,"data":{"npcId":5}}])");
  ASSERT_TRUE(TaskTalk::isTalking());
  NPCManager::shared()->addNPCById(5, CGPoint{1, 1}, 0);
  advance(2);
  EXPECT_TRUE(caller->calledAt.empty()) << "the script waits for the dialogue";
  EXPECT_EQ(npcIds(), std::vector<int>{5});
  talkThrough(1);
  EXPECT_FALSE(TaskTalk::isTalking());
  advance(0.2);
  EXPECT_TRUE(npcIds().empty());
  EXPECT_EQ(caller->calledAt.size(), 1u);
}

TEST_F(StageTaskTest, AnEffectEntryEndsWhenTheEffectEnds) {
  // The flash (effect 2) ends after 0.6 s.
  const double t0 = clock_.now();
  play(R"([{"action":7,"data":{"eid":2,"other":""}}, {"action":4,"data":{"npcId":5,"point":"{1, 1}"}}])");
  EXPECT_TRUE(GameEffects::checkIsEffects());
  runUntil(t0, 0.69);
  EXPECT_FALSE(GameEffects::checkIsEffects());
  EXPECT_TRUE(npcIds().empty()) << "the next entry waits 0.1 s after the effect's end";
  runUntil(t0, 0.71);
  EXPECT_EQ(npcIds(), std::vector<int>{5});
  runUntil(t0, 0.85);
  ASSERT_EQ(caller->calledAt.size(), 1u);
  EXPECT_NEAR(caller->calledAt[0] - t0, 0.801, 0.002);
}

TEST_F(StageTaskTest, ADialogueEntryMeetingADialogueOnScreenPlaysOnceItHasGone) {
  Ref<StageCaller> other = make<StageCaller>(&clock_);
  TaskTalk::show({platform::Dict{{"nid", 6}, {"msg", "before"}}}, other.get(), VX_SEL(StageCaller::done));
  TaskTalk* before = TaskTalk::existing();
  play(R"([{"action":1,"data":[{"nid":5,"msg":"mine"}]}])");
  EXPECT_EQ(TaskTalk::existing(), before);
  talkThrough(1);
  EXPECT_EQ(other->calledAt.size(), 1u);
  advance(0.2);
  ASSERT_TRUE(TaskTalk::isTalking()) << "the script's own dialogue follows";
  advance(0.6);
  EXPECT_EQ(TaskTalk::existing()->lineLabel()->string(), "mine");
  EXPECT_TRUE(caller->calledAt.empty());
  talkThrough(1);
  EXPECT_EQ(caller->calledAt.size(), 1u);
}

TEST_F(StageTaskTest, OneScriptAtATimeAndAStoppedOneNeverCallsBack) {
  play(R"([{"action":1,"data":[{"nid":5,"msg":"one"}]}])");
  StageTask* first = StageTask::existing();
  Ref<StageCaller> second = make<StageCaller>(&clock_);
  StageTask::show(stageScript("[]"), second.get(), VX_SEL(StageCaller::done));
  EXPECT_EQ(StageTask::existing(), first);
  advance(1);
  EXPECT_TRUE(second->calledAt.empty()) << "the refused one is never called";

  // Stopped mid-dialogue: the dialogue's end reaches no one.
  StageTask::stopAll();
  EXPECT_FALSE(StageTask::isTalking());
  talkThrough(1);
  advance(1);
  EXPECT_TRUE(caller->calledAt.empty());

  // Stopped between entries: the next entry never plays.
  play(R"([{"action":4,"data":{"npcId":5,"point":"{1, 1}"}}, {"action":4,"data":{"npcId":6,"point":"{1, 2}"}}])");
  StageTask::remove();
  advance(1);
  EXPECT_EQ(npcIds(), std::vector<int>{5});
  EXPECT_TRUE(caller->calledAt.empty());
}

}  // namespace

/*
 * Checks how the action manager keeps one entry per target, steps the entries on update and drops
 * finished or removed actions. Scripted actions write their steps and stops into a log shared with
 * the fixture, so a test can compare the exact order of events. Their hooks call back into the
 * manager from inside a step, which is how removal, emptying and adding during a pass are
 * provoked. The last two tests replace the plain targets with real nodes, where being off stage
 * pauses an entry and removing a node cleans up its actions.
 */
#include "engine/core/VxActionManager.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/actions/VxActionInterval.h"
#include "engine/actions/VxCallBlock.h"
#include "engine/actions/VxCallBlockN.h"
#include "engine/actions/VxSequence.h"
#include "engine/core/VxNode.h"
#include "engine/support/VxArray.h"

namespace {

// Not a node, which shows that the manager takes any platform object as a target.
struct ManagedTarget : platform::Object {
  explicit ManagedTarget(std::string n) : name(std::move(n)) {}
  std::string name;
};

// An action that logs its steps and stop, runs an optional hook inside its
// step, and is done after `stepsToDone` steps (never when 0).
class Scripted : public VxAction {
 public:
  // The log is borrowed, not owned, and must stay alive for as long as the action can be stepped
  // or stopped.
  Scripted(std::string name, std::vector<std::string>* log, int stepsToDone = 0)
      : name_(std::move(name)), log_(log), stepsToDone_(stepsToDone) {}

  // The count and the log entry come before the hook, so a hook already sees the current step
  // counted and anything it causes is logged after this step. The time is ignored, as these tests
  // count frames.
  void step(float) override {
    ++steps;
    log_->push_back(name_ + ".step");
    if (onStep) onStep();
  }
  // Compares with >= so that an action stepped beyond its limit still counts as done.
  bool isDone() const override { return stepsToDone_ > 0 && steps >= stepsToDone_; }
  // The base call clears the target, which the tests read to tell a stopped action from one that
  // was merely removed.
  void stop() override {
    log_->push_back(name_ + ".stop");
    VxAction::stop();
  }

  int steps = 0;
  // May call back into the manager. The tests capture their Refs by reference; capturing a Ref to
  // the action itself by value would make the action hold itself and never be freed.
  std::function<void()> onStep;

 private:
  std::string name_;
  std::vector<std::string>* log_;
  int stepsToDone_;
};

class VxActionManagerTest : public ::testing::Test {
 protected:
  // The test's own Ref keeps the action alive after the manager lets go of it, so counts and
  // targets can still be read.
  Ref<Scripted> action(const std::string& name, int stepsToDone = 0) {
    return make<Scripted>(name, &log, stepsToDone);
  }

  // make only constructs the manager, so the lambda calls init before any test uses it. Each test
  // gets a new fixture and therefore an empty manager and log.
  Ref<VxActionManager> manager = [] {
    auto m = make<VxActionManager>();
    m->init();
    return m;
  }();
  Ref<ManagedTarget> t1 = make<ManagedTarget>("t1");
  Ref<ManagedTarget> t2 = make<ManagedTarget>("t2");
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(VxActionManagerTest, AddingStartsTheActionOnTheTargetAndTheEntryHoldsTheTarget) {
  auto a = action("a");
  // Taken after the test's own references exist, so the difference is what the entry holds: one
  // reference while it lives, none once its last action is removed.
  const auto before = t1->retainCount();
  ASSERT_TRUE(manager->addAction(a.get(), t1.get(), false));
  EXPECT_EQ(a->target(), t1.get());
  EXPECT_EQ(a->originalTarget(), t1.get());
  EXPECT_EQ(t1->retainCount(), before + 1);

  manager->removeAllActionsFromTarget(t1.get());
  EXPECT_EQ(t1->retainCount(), before);
  EXPECT_EQ(manager->numberOfRunningActionsInTarget(t1.get()), 0u);
}

TEST_F(VxActionManagerTest, RefusesNullAndRepeatedActions) {
  auto a = action("a", 2);
  EXPECT_FALSE(manager->addAction(nullptr, t1.get(), false));
  EXPECT_FALSE(manager->addAction(a.get(), nullptr, false));
  ASSERT_TRUE(manager->addAction(a.get(), t1.get(), false));
  EXPECT_FALSE(manager->addAction(a.get(), t1.get(), false));
  // Running it on a second target too would restart it there while t1's
  // entry still holds it.
  EXPECT_FALSE(manager->addAction(a.get(), t2.get(), false));
  // The refused call must not have started the action again, so t1 is still recorded as its
  // target.
  EXPECT_EQ(a->originalTarget(), t1.get());
  EXPECT_EQ(manager->numberOfRunningActionsInTarget(t1.get()), 1u);
  EXPECT_EQ(manager->numberOfRunningActionsInTarget(t2.get()), 0u);
  manager->update(0.1f);
  manager->update(0.1f);
  // One step per update, not two, shows that the repeated add left no second copy in the entry.
  EXPECT_EQ(log, (Log{"a.step", "a.step", "a.stop"}));
  EXPECT_EQ(manager->numberOfRunningActionsInTarget(t1.get()), 0u);

  // Once it has left, it may run again, on any target.
  EXPECT_TRUE(manager->addAction(a.get(), t2.get(), false));
}

TEST_F(VxActionManagerTest, PauseAllRunningActionsAnswersTheTargetsItPausedAndResumesThem) {
  auto a = action("a");
  auto b = action("b");
  auto c = action("c");
  auto t3 = make<ManagedTarget>("t3");
  manager->addAction(a.get(), t1.get(), false);
  // Added paused, so t2 must be missing from the answer: the caller would otherwise resume a
  // target that it did not pause.
  manager->addAction(b.get(), t2.get(), true);
  manager->addAction(c.get(), t3.get(), false);

  auto paused = manager->pauseAllRunningActions();
  ASSERT_EQ(paused.size(), 2u);
  // The answer follows the order in which the entries were created.
  EXPECT_EQ(paused[0].get(), t1.get());
  EXPECT_EQ(paused[1].get(), t3.get());
  manager->update(0.1f);
  EXPECT_TRUE(log.empty());

  manager->resumeTargets(paused);
  manager->update(0.1f);
  // t2 was paused before and stays paused.
  EXPECT_EQ(log, (Log{"a.step", "c.step"}));
  // The resumed targets t1 and t3 are running again, so a second call pauses the same two.
  EXPECT_TRUE(manager->pauseAllRunningActions().size() == 2u);
  EXPECT_TRUE(manager->description().starts_with("<VxActionManager = 0x"));
}

TEST_F(VxActionManagerTest, PausedEntryKeepsItsActionsUntilResumed) {
  auto a = action("a");
  manager->addAction(a.get(), t1.get(), true);
  // Paused actions count as running here; pausing holds back their steps, not their place in the
  // entry.
  EXPECT_EQ(manager->numberOfRunningActionsInTarget(t1.get()), 1u);
  manager->update(0.1f);
  EXPECT_EQ(a->steps, 0);

  manager->resumeTarget(t1.get());
  manager->update(0.1f);
  EXPECT_EQ(a->steps, 1);

  // The paused argument is ignored for a target that already has an entry.
  auto b = action("b");
  manager->addAction(b.get(), t1.get(), true);
  manager->update(0.1f);
  // Its target was already resumed, so b is stepped although it was added with paused set to true.
  EXPECT_EQ(b->steps, 1);

  // Pausing a target without entry remembers nothing.
  manager->pauseTarget(t2.get());
  auto c = action("c");
  manager->addAction(c.get(), t2.get(), false);
  manager->update(0.1f);
  EXPECT_EQ(c->steps, 1);
}

TEST_F(VxActionManagerTest, FinishedActionIsStoppedOnceAfterItsLastStepAndLeaves) {
  auto a = action("a", 2);
  manager->addAction(a.get(), t1.get(), false);
  manager->update(0.1f);
  manager->update(0.1f);
  // One update more than the action needs, to show that a finished action is neither stepped nor
  // stopped again.
  manager->update(0.1f);
  EXPECT_EQ(log, (Log{"a.step", "a.step", "a.stop"}));
  EXPECT_EQ(manager->numberOfRunningActionsInTarget(t1.get()), 0u);
  EXPECT_EQ(a->target(), nullptr);
  EXPECT_EQ(a->originalTarget(), t1.get());
}

// A plain action reports done without being stepped, so the first update steps it, stops it and
// removes it.
TEST_F(VxActionManagerTest, PlainActionIsDoneAfterItsFirstStep) {
  auto plain = VxAction::action();
  EXPECT_EQ(plain->tag(), kVxActionNoTag);
  manager->addAction(plain.get(), t1.get(), false);
  manager->update(0.1f);
  EXPECT_EQ(manager->numberOfRunningActionsInTarget(t1.get()), 0u);
  EXPECT_EQ(plain->target(), nullptr);
  EXPECT_EQ(plain->originalTarget(), t1.get());
}

TEST_F(VxActionManagerTest, RemovedActionsAreReleasedWithoutStop) {
  auto a = action("a");
  auto b = action("b");
  manager->addAction(a.get(), t1.get(), false);
  manager->addAction(b.get(), t1.get(), false);
  // Counted while the manager holds the action, so removal has to lower it by exactly one.
  const auto held = a->retainCount();
  manager->removeAction(a.get());
  EXPECT_EQ(a->retainCount(), held - 1);
  manager->removeAllActions();
  // Only finishing calls stop. Removal leaves the log empty, so code that relies on stop for its
  // cleanup does not get it here.
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(manager->numberOfRunningActionsInTarget(t1.get()), 0u);
}

TEST_F(VxActionManagerTest, TagLookupsFindAndRemoveOnlyTheFirstMatch) {
  auto a = action("a");
  auto b = action("b");
  a->setTag(5);
  b->setTag(5);
  manager->addAction(a.get(), t1.get(), false);
  manager->addAction(b.get(), t1.get(), false);
  // Both actions carry tag 5, and the one added first wins. Removing by tag takes a alone, so the
  // next lookup finds b.
  EXPECT_EQ(manager->getActionByTag(5, t1.get()), a.get());
  EXPECT_EQ(manager->getActionByTag(6, t1.get()), nullptr);
  EXPECT_EQ(manager->getActionByTag(5, t2.get()), nullptr);

  manager->removeActionByTag(5, t1.get());
  EXPECT_EQ(manager->numberOfRunningActionsInTarget(t1.get()), 1u);
  EXPECT_EQ(manager->getActionByTag(5, t1.get()), b.get());
}

TEST_F(VxActionManagerTest, RemovingAnEarlierActionDuringAStepSkipsNothing) {
  auto a = action("a");
  auto b = action("b");
  auto c = action("c");
  // Removing a moves b and c one place forward while b is being stepped; a loop that simply went
  // on to the next index would miss c. On the second update the hook asks to remove a once more,
  // which must change nothing.
  b->onStep = [&] { manager->removeAction(a.get()); };
  for (auto& x : {a, b, c}) manager->addAction(x.get(), t1.get(), false);
  manager->update(0.1f);
  EXPECT_EQ(log, (Log{"a.step", "b.step", "c.step"}));
  EXPECT_EQ(c->steps, 1);
  manager->update(0.1f);
  EXPECT_EQ(c->steps, 2);
  EXPECT_EQ(a->steps, 1);
}

TEST_F(VxActionManagerTest, ActionStoppingAllActionsOfItsTargetDuringItsStep) {
  auto a = action("a");
  // Would be done after one step, so a missing stop in the log also shows that b was not reached
  // after the entry was emptied.
  auto b = action("b", 1);
  a->onStep = [&] { manager->removeAllActionsFromTarget(t1.get()); };
  manager->addAction(a.get(), t1.get(), false);
  manager->addAction(b.get(), t1.get(), false);
  const auto aHeld = a->retainCount();
  manager->update(0.1f);
  // b is not stepped, nobody is stopped, and the emptied entry is gone.
  EXPECT_EQ(log, (Log{"a.step"}));
  EXPECT_EQ(manager->numberOfRunningActionsInTarget(t1.get()), 0u);
  // The manager gives up its hold on a exactly once, even though a was being stepped when it was
  // removed.
  EXPECT_EQ(a->retainCount(), aHeld - 1);
}

TEST_F(VxActionManagerTest, NewActionRunDuringAnEmptyingStepWaitsForTheNextFrame) {
  auto a = action("a");
  auto fresh = action("fresh");
  // Empties the entry and fills it again within one step. The entry must not be thrown away as
  // empty afterwards, and fresh must not be stepped in the pass that added it.
  a->onStep = [&] {
    manager->removeAllActionsFromTarget(t1.get());
    manager->addAction(fresh.get(), t1.get(), false);
  };
  manager->addAction(a.get(), t1.get(), false);
  manager->update(0.1f);
  EXPECT_EQ(log, (Log{"a.step"}));
  EXPECT_EQ(manager->numberOfRunningActionsInTarget(t1.get()), 1u);
  manager->update(0.1f);
  EXPECT_EQ(log, (Log{"a.step", "fresh.step"}));
}

TEST_F(VxActionManagerTest, EntriesRunInCreationOrderAndARecreatedEntryGoesLast) {
  auto a = action("a");
  auto b = action("b");
  manager->addAction(a.get(), t1.get(), false);
  manager->addAction(b.get(), t2.get(), false);
  manager->update(0.1f);
  EXPECT_EQ(log, (Log{"a.step", "b.step"}));

  manager->removeAllActionsFromTarget(t1.get());
  // Its old entry is gone, so this creates a new one behind that of t2, and the order of the two
  // targets turns round.
  manager->addAction(a.get(), t1.get(), false);
  log.clear();
  manager->update(0.1f);
  EXPECT_EQ(log, (Log{"b.step", "a.step"}));
}

TEST_F(VxActionManagerTest, ActionAddedForANewTargetDuringUpdateIsSteppedInTheSamePass) {
  auto a = action("a");
  auto b = action("b");
  a->onStep = [&] {
    // The new entry is placed after the one being stepped, so the running pass still reaches it.
    // This differs from an action added to the target that is being stepped.
    if (a->steps == 1) manager->addAction(b.get(), t2.get(), false);
  };
  manager->addAction(a.get(), t1.get(), false);
  manager->update(0.1f);
  EXPECT_EQ(log, (Log{"a.step", "b.step"}));
}

TEST_F(VxActionManagerTest, ReleasingTheLastHolderOfATargetDuringItsOwnStepIsSafe) {
  // The entry is the only holder of its target; the action removes
  // everything from inside its step.
  auto target = make<ManagedTarget>("only");
  auto a = action("a");
  a->onStep = [&] { manager->removeAllActions(); };
  manager->addAction(a.get(), target.get(), false);
  // Kept as a lookup key only; the test does not read through it after giving up its reference.
  platform::Object* raw = target.get();
  // From here on the entry alone keeps the target alive, and the hook removes that entry while its
  // action is being stepped.
  target = nullptr;
  manager->update(0.1f);
  EXPECT_EQ(manager->numberOfRunningActionsInTarget(raw), 0u);
  EXPECT_EQ(log, (Log{"a.step"}));
}

TEST_F(VxActionManagerTest, IntervalActionOnANodeThatIsNotRunningWaitsInAPausedEntry) {
  auto node = VxNode::node();
  node->setActionManager(manager);
  struct Counting : VxActionInterval {
    void update(float t) override { progress.push_back(t); }
    std::vector<float> progress;
  };
  auto move = make<Counting>();
  ASSERT_TRUE(move->initWithDuration(1.0f));
  // The node has not entered a running scene, so runAction puts the action into a paused entry.
  ASSERT_EQ(node->runAction(move), move.get());
  EXPECT_EQ(node->numberOfRunningActions(), 1u);
  manager->update(0.5f);
  EXPECT_TRUE(move->progress.empty());

  manager->resumeTarget(node.get());
  manager->update(0.5f);
  manager->update(0.5f);
  // The first step after resuming discards its 0.5 and applies 0; the second gives 0.5 / 1.0 =
  // 0.5. The update made while paused left no trace.
  EXPECT_EQ(move->progress, (std::vector<float>{0.0f, 0.5f}));
  node->stopAllActions();
}

// A sequence of call actions on a node held only by its parent: the first
// removes the node (its cleanup stops all its actions), the second still runs
// in the same step, on a live node, and nothing is left behind.
TEST_F(VxActionManagerTest, CallActionRemovingItsNodeLetsTheNextCallOfTheSequenceRun) {
  auto parent = VxNode::node();
  parent->setActionManager(manager);
  // The parent must be running before the child is added, so that the child starts running too and
  // its actions are not paused.
  parent->onEnter();
  VxNode* node = nullptr;
  {
    // This reference ends with the block, leaving the parent as the only holder. The raw pointer
    // taken from it is usable only until the first call action removes the node.
    auto child = VxNode::node();
    child->setActionManager(manager);
    child->setTag(42);
    parent->addChild(child);
    node = child.get();
  }
  ASSERT_TRUE(node->isRunning());
  std::vector<int> seen;
  const long liveNodes = platform::Object::liveCount<VxNode>();
  // Stays at -1 if the second call does not run, so that case cannot pass for a real count.
  long liveNodesInSecondCall = -1;
  auto removeNode = VxCallBlock::actionWithBlock([&] { node->removeFromParentAndCleanup(true); });
  auto after = VxCallBlockN::actionWithBlock([&](VxNode* n) {
    // A null node would record -100, which cannot be mistaken for its tag 42.
    seen.push_back(n ? n->tag() : -100);
    seen.push_back(static_cast<int>(manager->numberOfRunningActionsInTarget(n)));
    liveNodesInSecondCall = platform::Object::liveCount<VxNode>();
  });
  auto sequence = VxSequence::actions(removeNode, after);
  ASSERT_TRUE(sequence);
  const auto sequenceHeld = sequence->retainCount();
  node->runAction(sequence);

  manager->update(0.1f);
  // The node had no actions left when the second call ran, and is gone now
  // with its entry; the sequence was released without stop.
  EXPECT_EQ(seen, (std::vector<int>{42, 0}));
  EXPECT_EQ(parent->children() ? parent->children()->count() : 0u, 0u);
  EXPECT_EQ(sequence->retainCount(), sequenceHeld);
  // Stop would have cleared the target. The pointer is only compared with null, since the node it
  // names is gone by now.
  EXPECT_NE(sequence->target(), nullptr);
  // The node must still exist during the second call and be freed once update returns. That can be
  // checked only where objects are counted.
  if (platform::Object::countsLiveObjects()) {
    EXPECT_EQ(liveNodesInSecondCall, liveNodes);
    EXPECT_EQ(platform::Object::liveCount<VxNode>(), liveNodes - 1);
  }
  parent->onExit();
}

}  // namespace

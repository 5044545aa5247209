/*
 * Checks the node tree's drawing order, tags, life cycle, scheduling and actions, largely by
 * comparing a text log with the exact sequence expected. Probes and the logging grid append to the
 * same log, so their entries interleave in call order. The fixture puts its probes on a private
 * scheduler and action manager, and time passes only when a test calls frame(). Tests clear the
 * log between stages so that an expectation covers one step alone.
 */
#include "engine/core/VxNode.h"

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/VxAction.h"
#include "engine/core/VxActionManager.h"
#include "engine/core/VxScheduler.h"
#include "engine/effects/VxGridBase.h"
#include "engine/support/VxArray.h"

namespace {

using Log = std::vector<std::string>;

// A node that logs its drawing, life cycle and callbacks by name.
class Probe : public VxNode {
 public:
  // The log is not owned and must outlive the probe.
  Probe(std::string name, Log* log) : name_(std::move(name)), log_(log) {}

  void draw() override { log_->push_back(name_); }
  void onEnter() override {
    // Notes whether the parent was already running, which tells a child entering along with its
    // parent from one added to a running parent. Logging before the base call puts a node's entry
    // ahead of those of the children that the base call enters.
    log_->push_back(name_ + ".onEnter" + (parent() && parent()->isRunning() ? "(parent running)" : ""));
    VxNode::onEnter();
  }
  void onEnterTransitionDidFinish() override {
    log_->push_back(name_ + ".didFinish");
    VxNode::onEnterTransitionDidFinish();
  }
  void onExitTransitionDidStart() override {
    log_->push_back(name_ + ".didStart");
    VxNode::onExitTransitionDidStart();
  }
  void onExit() override {
    log_->push_back(name_ + ".onExit");
    VxNode::onExit();
  }
  void cleanup() override {
    log_->push_back(name_ + ".cleanup");
    VxNode::cleanup();
  }
  // Runs once per frame after scheduleUpdate(), whereas tick below is the method that tests hand
  // to schedule() as a selector.
  void update(float) override { log_->push_back(name_ + ".update"); }
  void tick(float) { log_->push_back(name_ + ".tick"); }

 private:
  std::string name_;
  Log* log_;
};

// An action that never ends and counts its steps.
class Forever : public VxAction {
 public:
  void step(float) override { ++steps; }
  // The manager never sees this action finish, so it goes only when stopped or cleaned up, and a
  // step count that stands still means it is paused or gone.
  bool isDone() const override { return false; }
  int steps = 0;
};

class VxNodeTest : public ::testing::Test {
 protected:
  // A node on the fixture's own scheduler and action manager, so that tests
  // do not share the director's.
  Ref<Probe> probe(const std::string& name) {
    auto n = make<Probe>(name, &log);
    // An ASSERT macro returns void and cannot be used in a function that returns a value, hence
    // EXPECT.
    EXPECT_TRUE(n->init());
    // Both are replaced before the node has scheduled anything, because a change drops what the
    // node had on the old one.
    n->setScheduler(scheduler);
    n->setActionManager(actions);
    return n;
  }
  std::vector<VxNode*> childrenOf(const VxNode* node) {
    std::vector<VxNode*> out;
    // The children array is null until a first child is added.
    if (node->children()) {
      for (platform::Object* item : *node->children()) out.push_back(static_cast<VxNode*>(item));
    }
    return out;
  }
  // One frame of the fixture's scheduler (which runs the action manager first).
  void frame(float dt = 0.1f) { scheduler->update(dt); }

  void SetUp() override {
    ASSERT_TRUE(scheduler->init());
    ASSERT_TRUE(actions->init());
    // The action manager is itself an unpaused update target of the scheduler. Without this line
    // frame() would step no action.
    scheduler->scheduleUpdateForTarget(actions.get(), kVxSystemPriority, false);
  }
  // The scheduler and the action manager hold references to the nodes they serve, so work that a
  // test leaves behind is released here.
  void TearDown() override {
    scheduler->unscheduleAll();
    actions->removeAllActions();
  }

  Ref<VxScheduler> scheduler = make<VxScheduler>();
  Ref<VxActionManager> actions = make<VxActionManager>();
  Log log;
};

TEST_F(VxNodeTest, NewNodeHasTheDocumentedDefaults) {
  auto n = VxNode::node();
  ASSERT_TRUE(n);
  EXPECT_EQ(n->tag(), kVxNoTag);
  EXPECT_EQ(n->zOrder(), 0);
  EXPECT_TRUE(n->visible());
  EXPECT_FALSE(n->isRunning());
  EXPECT_EQ(n->children(), nullptr);
  EXPECT_EQ(n->parent(), nullptr);
  EXPECT_EQ(n->scale(), 1.0f);
  EXPECT_EQ(n->anchorPoint(), CGPointZero);
  EXPECT_EQ(n->contentSize(), CGSizeZero);
  // The director's scheduler and action manager.
  EXPECT_NE(n->scheduler(), nullptr);
  EXPECT_NE(n->actionManager(), nullptr);
  n->setTag(7);
  EXPECT_EQ(n->description(), fmt::format("<VxNode = {} | Tag = 7>", static_cast<const void*>(n.get())));
}

TEST_F(VxNodeTest, ChildrenDrawByZOrderAroundTheirParent) {
  auto parent = probe("parent");
  // The children arrive as 1, -1, 0, so only sorting gives the expected order. Negative z draws
  // before the parent, zero and above after it.
  parent->addChild(probe("1"), 1);
  parent->addChild(probe("-1"), -1);
  parent->addChild(probe("0"), 0);
  parent->visit();
  EXPECT_EQ(log, (Log{"-1", "parent", "0", "1"}));
  // The array keeps the drawing order.
  ASSERT_EQ(parent->children()->count(), 3u);
  EXPECT_EQ(childrenOf(parent.get())[0]->zOrder(), -1);
}

TEST_F(VxNodeTest, ReorderingToAnEqualZPutsTheChildBehindItsSiblings) {
  auto parent = probe("parent");
  auto a = probe("A");
  auto b = probe("B");
  parent->addChild(a, 0);
  parent->addChild(b, 0);
  parent->visit();
  EXPECT_EQ(log, (Log{"parent", "A", "B"}));

  log.clear();
  // Equal z-orders are settled by arrival, and reordering counts as a new arrival even when z
  // stays the same, so A now follows B.
  parent->reorderChild(a, 0);
  parent->visit();
  EXPECT_EQ(log, (Log{"parent", "B", "A"}));

  // setZOrder goes through the parent the same way; a child added after the
  // siblings were drawn also goes behind them.
  log.clear();
  b->setZOrder(0);
  parent->addChild(probe("C"), 0);
  parent->visit();
  EXPECT_EQ(log, (Log{"parent", "A", "B", "C"}));
}

TEST_F(VxNodeTest, SiblingsOnceDrawnKeepTheirDrawnOrder) {
  auto parent = probe("parent");
  auto x = probe("X");
  auto y = probe("Y");
  // X arrives first but has the higher z, so the first visit draws Y and then X. Arrival order and
  // drawn order now disagree, which lets the later expectation tell them apart.
  parent->addChild(x, 1);
  parent->addChild(y, 0);
  parent->visit();
  // X arrived first, but was drawn after Y: with equal z-orders now, that
  // order holds, and the newcomer goes behind both.
  x->_setZOrder(0);
  parent->addChild(probe("Z"), 0);
  log.clear();
  parent->visit();
  EXPECT_EQ(log, (Log{"parent", "Y", "X", "Z"}));
}

TEST_F(VxNodeTest, InvisibleNodeDrawsNothingAndKeepsItsOrder) {
  auto parent = probe("parent");
  auto hidden = probe("hidden");
  parent->addChild(hidden, 0);
  // Added in the reverse of their drawing order, so a sort would swap them and show up in kids[0]
  // below.
  hidden->addChild(probe("late"), 1);
  hidden->addChild(probe("early"), -1);
  hidden->setVisible(false);
  // The arrival number settles ties among siblings, so a visit that skips the hidden node must
  // leave it alone or the node could change place later.
  const auto arrival = hidden->orderOfArrival();
  parent->visit();
  EXPECT_EQ(log, (Log{"parent"}));
  EXPECT_EQ(hidden->orderOfArrival(), arrival);
  auto kids = childrenOf(hidden.get());
  EXPECT_EQ(kids[0]->zOrder(), 1);  // not re-sorted
}

// A grid that logs the hooks the node's visit calls.
class LoggingGrid : public VxGridBase {
 public:
  explicit LoggingGrid(Log* log) : log_(log) {}
  void beforeDraw() override { log_->push_back("grid.before"); }
  // The tag in the entry shows which node the grid was told it had wrapped.
  void afterDraw(VxNode* target) override { log_->push_back("grid.after:" + std::to_string(target->tag())); }

 private:
  Log* log_;
};

TEST_F(VxNodeTest, ActiveGridWrapsTheNodeAndItsChildren) {
  auto parent = probe("parent");
  parent->setTag(3);
  parent->addChild(probe("back"), -1);
  parent->addChild(probe("front"), 1);
  auto grid = make<LoggingGrid>(&log);
  parent->setGrid(grid);
  parent->visit();
  EXPECT_EQ(log, (Log{"back", "parent", "front"}));  // inactive: no hooks

  log.clear();
  // The same grid is switched on after it was attached, so the visit has to look at the active
  // flag each time.
  grid->setActive(true);
  parent->visit();
  EXPECT_EQ(log, (Log{"grid.before", "back", "parent", "front", "grid.after:3"}));
}

TEST_F(VxNodeTest, TagLookupAndRemovalTakeTheFirstMatchInArrayOrder) {
  auto parent = probe("parent");
  auto first = probe("first");
  auto second = probe("second");
  // Tags need not be unique. The z-orders 5 and -5 make sorting reverse the two, which changes the
  // node that tag 9 finds.
  parent->addChild(first, 5, 9);
  parent->addChild(second, -5, 9);
  EXPECT_EQ(parent->getChildByTag(9), first.get());  // the first added, until drawn
  EXPECT_EQ(parent->getChildByTag(8), nullptr);

  parent->visit();  // sorts: second now comes first
  EXPECT_EQ(parent->getChildByTag(9), second.get());

  // Removes a single match, the one that lookup would return: second goes and first stays,
  // although both carry tag 9.
  parent->removeChildByTag(9);
  EXPECT_EQ(parent->children()->count(), 1u);
  EXPECT_EQ(parent->getChildByTag(9), first.get());
  parent->removeChildByTag(42);  // no such tag: nothing
  EXPECT_EQ(parent->children()->count(), 1u);
  EXPECT_EQ(VxNode::node()->getChildByTag(9), nullptr);  // no children array at all
}

TEST_F(VxNodeTest, AddingSetsTagParentAndArrival) {
  auto parent = probe("parent");
  auto child = probe("child");
  child->setTag(3);
  child->_setZOrder(4);
  // Without explicit arguments the child keeps the tag and z-order it already had.
  ASSERT_TRUE(parent->addChild(child));
  EXPECT_EQ(child->parent(), parent.get());
  EXPECT_EQ(child->tag(), 3);
  EXPECT_EQ(child->zOrder(), 4);
  EXPECT_GT(child->orderOfArrival(), 0u);
  EXPECT_GE(parent->children()->capacity(), 4u);
}

TEST_F(VxNodeTest, RefusesChildrenThatWouldBreakTheTree) {
  auto root = probe("root");
  auto mid = probe("mid");
  auto leaf = probe("leaf");
  auto other = probe("other");
  ASSERT_TRUE(root->addChild(mid, 0, 1));
  ASSERT_TRUE(mid->addChild(leaf, 0, 2));

  struct Case {
    const char* what;
    VxNode* parent;
    Ref<VxNode> child;
  };
  // The last case needs a walk up the tree: root has no parent, so a check for an existing parent
  // would let it through. Root under leaf would close a cycle, and a visit would then recurse
  // without end.
  const Case cases[] = {
      {"null", root.get(), nullptr},
      {"already has a parent", other.get(), leaf},
      {"itself", other.get(), other},
      {"an ancestor without parent", leaf.get(), root},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The z-order 7 and tag 99 differ from what the nodes have, so a refusal that came after a
    // partial change would show below.
    EXPECT_FALSE(c.parent->addChild(c.child, 7, 99));
  }
  // Nothing changed.
  EXPECT_EQ(leaf->parent(), mid.get());
  EXPECT_EQ(leaf->tag(), 2);
  EXPECT_EQ(leaf->zOrder(), 0);
  EXPECT_EQ(mid->children()->count(), 1u);
  EXPECT_EQ(leaf->children(), nullptr);
  EXPECT_EQ(other->children(), nullptr);
  EXPECT_EQ(root->parent(), nullptr);
  EXPECT_EQ(other->parent(), nullptr);
}

TEST_F(VxNodeTest, ChildAddedToARunningParentEntersAtOnce) {
  auto parent = probe("parent");
  auto waiting = probe("waiting");
  parent->addChild(waiting);
  EXPECT_TRUE(log.empty());

  // Called directly in place of a director, so only onEnter runs down the tree and no didFinish
  // entry appears.
  parent->onEnter();
  // Children enter before their parent is marked running.
  EXPECT_EQ(log, (Log{"parent.onEnter", "waiting.onEnter"}));
  EXPECT_TRUE(parent->isRunning());
  EXPECT_TRUE(waiting->isRunning());

  log.clear();
  auto late = probe("late");
  // A late child has missed both messages that its running parent received, so addChild sends it
  // both, in order.
  parent->addChild(late);
  EXPECT_EQ(log, (Log{"late.onEnter(parent running)", "late.didFinish"}));
  EXPECT_TRUE(late->isRunning());
}

TEST_F(VxNodeTest, ExitPausesAndReentryResumesWhatTheNodeScheduled) {
  auto n = probe("n");
  auto forever = make<Forever>();
  n->runAction(forever);
  n->scheduleUpdate();
  // No interval means a tick every frame, except that the first unpaused frame only starts the
  // timer.
  n->schedule(VX_SEL(Probe::tick));
  frame();
  frame();
  EXPECT_EQ(forever->steps, 0);  // started paused: the node is not running
  EXPECT_TRUE(log.empty());

  n->onEnter();
  // Two frames give two updates and one tick, since the timer's first frame does not fire. The
  // paused frames above did not count as that first one.
  frame();
  frame();
  EXPECT_EQ(forever->steps, 2);
  EXPECT_EQ(log, (Log{"n.onEnter", "n.update", "n.update", "n.tick"}));

  n->onExit();
  log.clear();
  frame();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(forever->steps, 2);
}

TEST_F(VxNodeTest, RemovingWithoutCleanupKeepsActionsPausedUntilReadded) {
  auto parent = probe("parent");
  auto child = probe("child");
  auto forever = make<Forever>();
  parent->onEnter();
  parent->addChild(child);
  child->runAction(forever);
  frame();
  EXPECT_EQ(forever->steps, 1);

  // The child exits, which pauses its action, but without cleanup the manager keeps it: the count
  // stays 1 and the steps stand still.
  parent->removeChild(child, false);
  EXPECT_EQ(child->parent(), nullptr);
  EXPECT_EQ(child->numberOfRunningActions(), 1u);
  frame();
  EXPECT_EQ(forever->steps, 1);

  // Adding to a running parent makes the child enter, which resumes the same action from step 1 to
  // 2.
  parent->addChild(child);
  frame();
  EXPECT_EQ(forever->steps, 2);
}

TEST_F(VxNodeTest, CleanupUnschedulesAndStopsActionsDownTheTree) {
  auto parent = probe("parent");
  auto child = probe("child");
  parent->addChild(child);
  parent->onEnter();
  // Taken after adding and entering, so that any later rise comes from the scheduler and the
  // action manager alone.
  const auto alone = child->retainCount();
  for (auto& n : {parent, child}) {
    n->runAction(make<Forever>());
    n->scheduleUpdate();
    n->schedule(VX_SEL(Probe::tick));
  }
  EXPECT_GT(child->retainCount(), alone);

  // Called on the parent only; the child has to be reached through the tree. The nodes stay
  // running, so silence below is not due to a pause.
  parent->cleanup();
  for (auto& n : {parent, child}) EXPECT_EQ(n->numberOfRunningActions(), 0u);
  log.clear();
  frame();
  // One frame would not do, as a surviving timer might only be starting in it.
  frame();
  EXPECT_TRUE(log.empty());
  // The scheduler and the action manager let go of the node.
  EXPECT_EQ(child->retainCount(), alone);
}

TEST_F(VxNodeTest, RemovingARunningChildSendsExitMessagesThenCleanup) {
  auto parent = probe("parent");
  auto child = probe("child");
  auto stranger = probe("stranger");
  parent->addChild(child);
  parent->onEnter();
  log.clear();

  parent->removeChild(stranger);  // not a child: nothing
  parent->removeChild(nullptr);
  EXPECT_TRUE(log.empty());

  // Cleanup is on by default and comes last, after the exit messages.
  parent->removeChild(child);
  EXPECT_EQ(log, (Log{"child.didStart", "child.onExit", "child.cleanup"}));
  EXPECT_FALSE(child->isRunning());
  EXPECT_EQ(parent->children()->count(), 0u);
}

TEST_F(VxNodeTest, RemoveFromParentAndRemoveAllChildren) {
  auto parent = probe("parent");
  auto a = probe("a");
  auto b = probe("b");
  parent->addChild(a);
  parent->addChild(b);
  parent->onEnter();
  log.clear();

  a->removeFromParentAndCleanup(false);
  EXPECT_EQ(log, (Log{"a.didStart", "a.onExit"}));
  a->removeFromParent();  // no parent any more: nothing
  EXPECT_EQ(log.size(), 2u);

  // Adding a again puts it behind b in the array, so b is the first to leave below.
  parent->addChild(a);
  log.clear();
  parent->removeAllChildrenWithCleanup(true);
  EXPECT_EQ(log, (Log{"b.didStart", "b.onExit", "b.cleanup", "a.didStart", "a.onExit", "a.cleanup"}));
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(b->parent(), nullptr);
  ASSERT_NE(parent->children(), nullptr);  // the array stays
  EXPECT_EQ(parent->children()->count(), 0u);
}

TEST_F(VxNodeTest, ChildOutlivingItsParentForgetsIt) {
  auto child = probe("child");
  {
    // The child does not keep its parent alive, so the parent dies at the end of this scope and
    // has to clear the child's pointer. A leftover pointer would make the later addChild refuse
    // the child as already having a parent.
    auto parent = probe("parent");
    parent->addChild(child);
  }
  EXPECT_EQ(child->parent(), nullptr);
  // It can be added again.
  EXPECT_TRUE(probe("again")->addChild(child));
}

TEST_F(VxNodeTest, UpdateOfANodeScheduledBeforeItEntersComesAfterEntering) {
  auto n = probe("n");
  // Scheduling on a node that is not running starts paused, so the frame before onEnter delivers
  // nothing.
  n->scheduleUpdate();
  frame();
  EXPECT_TRUE(log.empty());
  n->onEnter();
  frame();
  EXPECT_EQ(log, (Log{"n.onEnter", "n.update"}));
  n->unscheduleUpdate();
  frame();
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(VxNodeTest, ScheduleOnceAndUnscheduleForwardToTheScheduler) {
  auto n = probe("n");
  n->onEnter();
  log.clear();
  n->scheduleOnce(VX_SEL(Probe::tick), 0.25f);
  // Six frames of 0.1 run well past the 0.25 delay, so a timer that kept firing every frame would
  // leave more than one entry.
  for (int i = 0; i < 6; ++i) frame(0.1f);
  EXPECT_EQ(log, (Log{"n.tick"}));

  n->schedule(VX_SEL(Probe::tick), 0);
  // The first frame starts the timer and the second fires it, which adds exactly one tick. The
  // frame after unscheduling adds none.
  frame();
  frame();
  n->unschedule(VX_SEL(Probe::tick));
  n->unschedule(platform::Selector<float>{});  // a null selector is ignored
  frame();
  EXPECT_EQ(log, (Log{"n.tick", "n.tick"}));
}

TEST_F(VxNodeTest, ChangingSchedulerOrManagerDropsWhatWasOnTheOldOne) {
  auto n = probe("n");
  n->onEnter();
  n->schedule(VX_SEL(Probe::tick));
  n->runAction(make<Forever>());

  auto otherScheduler = make<VxScheduler>();
  otherScheduler->init();
  auto otherManager = make<VxActionManager>();
  otherManager->init();
  n->setScheduler(otherScheduler);
  n->setActionManager(otherManager);
  // Asks the old manager directly, since the node's own count now comes from the new one. Below,
  // frame() drives only the old scheduler, so an entry would mean the node is still on it.
  EXPECT_EQ(actions->numberOfRunningActionsInTarget(n.get()), 0u);
  log.clear();
  frame();
  frame();
  EXPECT_TRUE(log.empty());
}

TEST_F(VxNodeTest, ActionOperationsForwardToTheManager) {
  auto n = probe("n");
  auto a = make<Forever>();
  a->setTag(4);
  EXPECT_EQ(n->runAction(a), a.get());
  EXPECT_EQ(n->runAction(nullptr), nullptr);
  EXPECT_EQ(n->getActionByTag(4), a.get());
  EXPECT_EQ(n->numberOfRunningActions(), 1u);
  n->stopActionByTag(4);
  EXPECT_EQ(n->numberOfRunningActions(), 0u);

  // An action that was stopped can be run again, this time to be stopped by pointer instead of by
  // tag.
  n->runAction(a);
  n->stopAction(a.get());
  EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

}  // namespace

/*
 * Runs the instant actions that call a method or a closure through a real action manager, alone
 * and after a move in a sequence. The fixture ties one manager to one node, and run() adds an
 * action and advances the manager a single step, which is enough for an instant action to fire. A
 * listener notes what it was handed, so that tests can compare counts and pointers afterwards.
 * Some tests also check what keeps the callback object or the node alive meanwhile.
 */
#include "engine/actions/VxCallFunc.h"

#include <fmt/format.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/actions/VxCallBlock.h"
#include "engine/actions/VxCallBlockN.h"
#include "engine/actions/VxCallBlockO.h"
#include "engine/actions/VxCallFuncN.h"
#include "engine/actions/VxCallFuncND.h"
#include "engine/actions/VxCallFuncO.h"
#include "engine/actions/VxMoveBy.h"
#include "engine/actions/VxSequence.h"
#include "engine/core/VxActionManager.h"
#include "engine/core/VxNode.h"

namespace {

// Records every call it receives; sets *destroyed when freed.
struct Listener : platform::Object {
  explicit Listener(bool* destroyed = nullptr) : destroyed_(destroyed) {}
  ~Listener() override {
    if (destroyed_) *destroyed_ = true;
  }
  void fire() { ++fired; }
  // Takes the position before the removal, since removing can free a node whose parent held the
  // last reference. The stored pointer is for comparing addresses, not for use afterwards.
  void removeNode(VxNode* node) {
    nodes.push_back(node);
    if (node) positionsAtCall.push_back(node->position());
    if (node) node->removeFromParentAndCleanup(true);
  }
  void withData(VxNode* node, void* data) {
    nodes.push_back(node);
    datas.push_back(data);
  }
  void otherData(VxNode*, void*) { ++fired; }
  void withObject(platform::Object* object) { objects.push_back(object); }

  int fired = 0;
  std::vector<VxNode*> nodes;
  std::vector<CGPoint> positionsAtCall;
  std::vector<void*> datas;
  std::vector<platform::Object*> objects;

 private:
  bool* destroyed_;
};

class VxCallFuncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager->init();
    node->setActionManager(manager);
  }
  void run(VxAction* action) {
    ASSERT_TRUE(manager->addAction(action, node.get(), false));
    manager->update(0.016f);
  }

  Ref<VxActionManager> manager = make<VxActionManager>();
  Ref<VxNode> node = VxNode::node();
  Ref<Listener> listener = make<Listener>();
};

TEST_F(VxCallFuncTest, CallRunsOnceAtItsFirstStepAndDescribesItsSelector) {
  auto call = VxCallFunc::actionWithTarget(listener.get(), VX_SEL(Listener::fire));
  ASSERT_TRUE(call);
  // The selector appears as the bare method name, without its class.
  EXPECT_EQ(call->description(),
            fmt::format("<VxCallFunc = {} | Tag = -1 | selector = fire>", static_cast<const void*>(call.get())));
  run(call.get());
  manager->update(0.016f);
  EXPECT_EQ(listener->fired, 1);
  EXPECT_EQ(cast<VxCallFunc>(call->reverse())->targetCallback(), listener.get());

  // A null callback object is a call to nobody.
  run(VxCallFunc::actionWithTarget(nullptr, VX_SEL(Listener::fire)).get());
}

TEST_F(VxCallFuncTest, CallNAfterAMoveReceivesTheMovingNodeOnceAfterTheFinalUpdate) {
  auto parent = VxNode::node();
  parent->addChild(node);
  auto seq = VxSequence::actions(VxMoveBy::actionWithDuration(0.5f, {10, 0}),
                                 VxCallFuncN::actionWithTarget(listener.get(), VX_SEL(Listener::removeNode)));
  ASSERT_TRUE(manager->addAction(seq.get(), node.get(), false));
  manager->update(0);
  // Six steps make 0.6 s, past the 0.5 s of the move. The step that crosses the end finishes the
  // move before the call, so the listener sees x = 10 and not an earlier position.
  for (int i = 0; i < 6; ++i) manager->update(0.1f);
  ASSERT_EQ(listener->nodes, (std::vector<VxNode*>{node.get()}));
  EXPECT_FLOAT_EQ(listener->positionsAtCall[0].x, 10);
  EXPECT_EQ(node->parent(), nullptr);
  // The removal took place inside the manager's own update of this sequence, and must still leave
  // no action behind for the node.
  EXPECT_EQ(manager->numberOfRunningActionsInTarget(node.get()), 0u);
}

// A node that removes itself with clean-up (stopping its actions) still gets
// the instant action after the removal in the same sequence, even when the
// parent held the last reference to it.
TEST_F(VxCallFuncTest, EndActionAfterTheNodeRemovedItselfStillRuns) {
  auto parent = VxNode::node();
  auto effect = VxNode::node();
  parent->addChild(effect);
  std::vector<std::string> calls;
  auto seq = VxSequence::actions(
      VxMoveBy::actionWithDuration(0.2f, {10, 0}),
      VxCallFuncN::actionWithTarget(listener.get(), VX_SEL(Listener::removeNode)),
      VxCallBlockN::actionWithBlock([&calls](VxNode* n) { calls.push_back(n ? "end with node" : "end"); }));
  ASSERT_TRUE(manager->addAction(seq.get(), effect.get(), false));
  VxNode* const effectPointer = effect.get();
  effect = nullptr;  // the parent holds it now
  manager->update(0);
  // The first call drops the parent's reference and stops the node's actions while the sequence is
  // still in its step. The node therefore has to be kept alive by something other than the parent
  // until the closure has run, or the closure could not get a usable pointer.
  for (int i = 0; i < 4; ++i) manager->update(0.1f);
  EXPECT_EQ(listener->nodes, (std::vector<VxNode*>{effectPointer}));
  EXPECT_EQ(calls, (std::vector<std::string>{"end with node"}));
  EXPECT_EQ(parent->getChildByTag(kVxNoTag), nullptr);
}

TEST_F(VxCallFuncTest, CallNDPassesItsDataPointerUntouchedAndCopiesKeepIt) {
  int payload = 42;
  auto call = VxCallFuncND::actionWithTarget(listener.get(), VX_SEL(Listener::withData), &payload);
  ASSERT_TRUE(call);
  EXPECT_EQ(call->callbackMethod().name(), "withData");
  // Running the copy shows that the pointer goes over as it is: the listener gets the address of
  // payload itself.
  run(call->copy().get());
  EXPECT_EQ(listener->datas, (std::vector<void*>{&payload}));
  EXPECT_EQ(listener->nodes, (std::vector<VxNode*>{node.get()}));
  EXPECT_EQ(payload, 42);

  // otherData counts without storing, so fired at 1 with datas still at one entry shows that the
  // new method replaced the old one.
  call->setCallbackMethod(VX_SEL(Listener::otherData));
  run(call.get());
  EXPECT_EQ(listener->fired, 1);
  EXPECT_EQ(listener->datas.size(), 1u);
}

TEST_F(VxCallFuncTest, CallOHoldsAndPassesItsObject) {
  auto object = make<platform::Object>();
  auto call = VxCallFuncO::actionWithTarget(listener.get(), VX_SEL(Listener::withObject), object.get());
  ASSERT_TRUE(call);
  // One reference is the local variable, the other belongs to the action.
  EXPECT_EQ(object->retainCount(), 2u);
  run(call->copy().get());
  EXPECT_EQ(listener->objects, (std::vector<platform::Object*>{object.get()}));
  EXPECT_EQ(call->object(), object.get());
}

TEST_F(VxCallFuncTest, CallRemovedBeforeItRanNeverCallsAndReleasesItsCallbackObject) {
  bool destroyed = false;
  {
    auto target = make<Listener>(&destroyed);
    auto call = VxCallFunc::actionWithTarget(target.get(), VX_SEL(Listener::fire));
    // Leaves the action as the last holder, so the flag tells when the action lets go.
    target.reset();
    EXPECT_FALSE(destroyed);  // the action holds its callback object
    ASSERT_TRUE(manager->addAction(call.get(), node.get(), true));
    manager->update(0.016f);  // paused: not run
    manager->removeAction(call.get());
    // Removal from the manager does not release the callback object yet, as the local variable
    // still holds the action. Both go when the scope ends.
    EXPECT_EQ(dynamic_cast<Listener*>(call->targetCallback())->fired, 0);
  }
  EXPECT_TRUE(destroyed);
}

TEST_F(VxCallFuncTest, BlocksRunTheirClosuresAndCopiesShareThem) {
  int plain = 0;
  VxNode* seen = nullptr;
  std::vector<platform::Object*> objects;
  auto object = make<platform::Object>();

  auto block = VxCallBlock::actionWithBlock([&] { ++plain; });
  auto blockN = VxCallBlockN::actionWithBlock([&](VxNode* n) { seen = n; });
  auto blockO = VxCallBlockO::actionWithBlock([&](platform::Object* o) { objects.push_back(o); }, object.get());
  ASSERT_TRUE(block && blockN && blockO);
  run(block.get());
  // Reversing a call gives a call to the same closure, so plain ends at 2 rather than going back
  // to 0.
  run(block->reverse().get());
  run(blockN.get());
  run(blockO.get());
  run(blockO->copy().get());
  EXPECT_EQ(plain, 2);
  EXPECT_EQ(seen, node.get());
  EXPECT_EQ(objects, (std::vector<platform::Object*>{object.get(), object.get()}));

  // A call without a closure is refused at creation, unlike a VxCallFunc with a null callback
  // object, which can be created and run.
  EXPECT_EQ(VxCallBlock::actionWithBlock(nullptr), nullptr);
  EXPECT_EQ(VxCallBlockN::actionWithBlock(nullptr), nullptr);
  EXPECT_EQ(VxCallBlockO::actionWithBlock(nullptr, object.get()), nullptr);
}

}  // namespace

// VxNode: creation, the tree, child order, drawing, life cycle, actions and
// scheduling. The geometry is in VxNodeTransform.cpp.

#include "engine/core/VxNode.h"

#include <fmt/format.h>

#include "engine/core/VxAction.h"
#include "engine/core/VxActionManager.h"
#include "engine/core/VxCamera.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxNodeGrid.h"
#include "engine/core/VxScheduler.h"
#include "engine/core/vxVisitObserver.h"
#include "engine/render/VxGLProgram.h"
#include "engine/render/vxQuadRun.h"
#include "engine/support/VxArray.h"
#include "platform/math/MatrixStack.h"

namespace {

// Given to each child added or reordered, then incremented: the tie-break
// among siblings of equal z-order.
std::uint32_t globalOrderOfArrival = 1;

// The slots of an object array holding nodes.
inline VxNode* nodeAt(const vxArray* arr, std::uint32_t i) { return static_cast<VxNode*>(arr->objects[i]); }

}  // namespace

VxNode::VxNode() = default;

VxNode::~VxNode() {
  // The children outlive their parent only when something else holds them;
  // they must not point back at it.
  if (children_) {
    const vxArray* arr = children_->data();
    for (std::uint32_t i = 0; i < arr->count; ++i) nodeAt(arr, i)->parent_ = nullptr;
  }
}

Ref<VxNode> VxNode::node() { return makeNode<VxNode>(); }

// The fields are set directly, not through the virtual setters, so no transformChanged call
// reaches a subclass that is still being set up.
bool VxNode::init() {
  isRunning_ = false;
  skewX_ = skewY_ = 0;
  rotationX_ = rotationY_ = 0;
  scaleX_ = scaleY_ = 1;
  position_ = CGPointZero;
  contentSize_ = CGSizeZero;
  anchorPointInPoints_ = anchorPoint_ = CGPointZero;
  // Both cached matrices count as stale from the start, so a first request computes them instead
  // of returning the zeroed fields.
  isTransformDirty_ = isInverseDirty_ = true;
  vertexZ_ = 0;
  visible_ = true;
  tag_ = kVxNoTag;
  zOrder_ = 0;
  userData_ = nullptr;
  glServerState_ = 0;
  orderOfArrival_ = 0;
  ignoreAnchorPointForPosition_ = false;
  isReorderChildDirty_ = false;

  // Without a director both references stay null. The action and scheduling methods below test for
  // that and then do nothing, or answer null or 0.
  auto director = VxDirector::sharedDirector();
  setActionManager(director ? Ref<VxActionManager>(director->actionManager()) : nullptr);
  setScheduler(director ? Ref<VxScheduler>(director->scheduler()) : nullptr);
  return true;
}

std::string VxNode::description() const {
  return fmt::format("<{} = {} | Tag = {}>", className(), static_cast<const void*>(this), tag_);
}

// ---- Tree

void VxNode::childrenAlloc() {
  // Made once: replacing the array would drop the children behind their backs.
  if (!children_) children_ = VxArray::arrayWithCapacity(4);
}

// All refusals come before the first change, so a false answer leaves both nodes as they were. The
// new child is appended at the end, and its place by z-order is settled by the sort in the next
// visit.
bool VxNode::addChild(const Ref<VxNode>& child, int z, int tag) {
  if (!child) return false;
  // A node has one parent; and a node inside its own subtree would make the
  // tree a cycle that no visit ever leaves.
  if (child->parent_) return false;
  // The parent test above misses the root of this node's own tree, since a root has no parent.
  // With A holding B and B holding C, adding A to C walks C, B, A and is refused at A.
  for (const VxNode* n = this; n; n = n->parent_) {
    if (n == child.get()) return false;
  }

  if (!children_) childrenAlloc();
  insertChild(child, z);
  child->tag_ = tag;
  child->setParent(this);
  child->setOrderOfArrival(globalOrderOfArrival++);

  // A child added to a node that is not running waits for that node's onEnter, which enters the
  // children it finds.
  if (isRunning_) {
    child->onEnter();
    child->onEnterTransitionDidFinish();
    // The child's enter code may already have removed it again, so the parent is tested before
    // each step and the ancestors are not told about a node that has left.
    for (VxNode* n = this; n && child->parent_ == this; n = n->parent_) n->descendantEntered(child.get());
  }
  // The answer says that the child was accepted. It is true even when the child's enter code took
  // it out again.
  return true;
}

// The null test must come first, because the child's own tag is read to fill in the missing
// argument.
bool VxNode::addChild(const Ref<VxNode>& child, int z) { return child && addChild(child, z, child->tag_); }

bool VxNode::addChild(const Ref<VxNode>& child) { return child && addChild(child, child->zOrder_, child->tag_); }

// Searching for kVxNoTag finds the first child that was never given a tag. Before a pending sort
// has run, a newly added child still stands last, whatever its z-order.
VxNode* VxNode::getChildByTag(int tag) const {
  if (!children_) return nullptr;
  const vxArray* arr = children_->data();
  for (std::uint32_t i = 0; i < arr->count; ++i) {
    if (nodeAt(arr, i)->tag_ == tag) return nodeAt(arr, i);
  }
  return nullptr;
}

void VxNode::removeChild(const Ref<VxNode>& child, bool cleanup) {
  if (!child || !children_) return;
  // Membership is tested because detachChild does not check it: for another node's child it would
  // run the exit code and clear the parent pointer while the real parent still listed the child.
  if (vxObjectArrayContains(children_->data(), child.get())) detachChild(child, cleanup);
}

void VxNode::removeChild(const Ref<VxNode>& child) { removeChild(child, true); }

void VxNode::removeChildByTag(int tag, bool cleanup) {
  if (VxNode* child = getChildByTag(tag)) removeChild(Ref<VxNode>(child), cleanup);
}

void VxNode::removeChildByTag(int tag) { removeChildByTag(tag, true); }

void VxNode::removeFromParentAndCleanup(bool cleanup) {
  // The temporary reference keeps this node alive while the parent's array lets go of it.
  if (parent_) parent_->removeChild(Ref<VxNode>(this), cleanup);
}

void VxNode::removeFromParent() { removeFromParentAndCleanup(true); }

// The children stay in the array until the loop is done, so a child's exit code still finds its
// siblings there, those before it already without a parent.
void VxNode::removeAllChildrenWithCleanup(bool cleanup) {
  if (!children_) return;
  vxArray* arr = children_->data();
  for (std::uint32_t i = 0; i < arr->count; ++i) {
    Ref<VxNode> child(nodeAt(arr, i));  // held while its exit code runs
    if (isRunning_) {
      child->onExitTransitionDidStart();
      child->onExit();
    }
    // Exiting merely pauses actions and timers, while cleanup removes them. A child removed with
    // cleanup false keeps them paused, and they resume when it enters a running tree again.
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
  }
  vxObjectArrayRemoveAll(arr);
}

void VxNode::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void VxNode::detachChild(const Ref<VxNode>& child, bool cleanup) {
  if (!child) return;
  if (isRunning_) {
    child->onExitTransitionDidStart();
    child->onExit();
  }
  if (cleanup) child->cleanup();
  child->setParent(nullptr);
  // The array is changed last, so the exit and cleanup code above runs while the child is still
  // listed.
  if (children_) vxObjectArrayRemove(children_->data(), child.get());
}

// ---- Order

void VxNode::setZOrder(int z) {
  // Stored here as well, so that a node without a parent keeps the value; addChild without a z
  // argument reads it later.
  _setZOrder(z);
  // Even an unchanged z has an effect: the parent gives the node a new arrival number, which puts
  // it behind its siblings of equal z-order.
  if (parent_) parent_->reorderChild(Ref<VxNode>(this), z);
}

// Neither the parent pointer nor the arrival number is set here; addChild does both after this
// call.
void VxNode::insertChild(const Ref<VxNode>& child, int z) {
  if (!child) return;
  if (!children_) childrenAlloc();
  isReorderChildDirty_ = true;
  vxObjectArrayAppendGrow(children_->data(), child.get());
  child->_setZOrder(z);
}

// The child does not move in the array until the next sort. Whether it belongs to this node is not
// checked.
void VxNode::reorderChild(const Ref<VxNode>& child, int z) {
  if (!child) return;
  isReorderChildDirty_ = true;
  child->setOrderOfArrival(globalOrderOfArrival++);
  child->_setZOrder(z);
}

void VxNode::sortAllChildren() {
  // The mark spares an unchanged list the sort on each visit.
  if (!isReorderChildDirty_) return;
  if (children_) {
    // Stable insertion sort by z-order, then arrival: 1 when the first slot's
    // node goes after the second's.
    vxArrayInsertionSort(children_->data(), [](const void* slot1, const void* slot2) {
      // The sort passes the addresses of slots, not nodes, so each is read as a pointer to an
      // Object pointer and the result is cast down.
      const auto* first = static_cast<const VxNode*>(*static_cast<platform::Object* const*>(slot1));
      const auto* second = static_cast<const VxNode*>(*static_cast<platform::Object* const*>(slot2));
      // Written as z/arrival, the children 0/5, -1/9, 0/3 end up as -1/9, 0/3, 0/5. Two nodes
      // already drawn both have arrival 0, so neither goes after the other and the stable sort
      // leaves them in place.
      const bool after = first->zOrder_ > second->zOrder_ ||
                         (first->zOrder_ == second->zOrder_ && first->orderOfArrival_ > second->orderOfArrival_);
      return after ? 1 : 0;
    });
  }
  isReorderChildDirty_ = false;
}

// ---- Drawing

namespace {
VxVisitObserver visitObserver = nullptr;
void* visitObserverContext = nullptr;
}  // namespace

// There is one observer for all nodes. Setting another replaces it, and null ends the calls.
void vxSetVisitObserver(VxVisitObserver observer, void* context) {
  visitObserver = observer;
  visitObserverContext = context;
}

void VxNode::visit() {
  // A hidden node skips its whole subtree, the observer and the sort, so a pending reorder stays
  // marked until the node is shown.
  if (!visible_) return;
  if (visitObserver) visitObserver(this, visitObserverContext);

  // transform multiplies into the current matrix; the push and the pop at the end keep that from
  // reaching the siblings drawn next.
  vxMatrixPush();
  if (grid_ && grid_->active()) grid_->beforeDraw();

  transform();

  if (children_ && children_->data()->count > 0) {
    // The walk below relies on this order: it takes the children of negative z-order as one block
    // at the front.
    sortAllChildren();
    const vxArray* arr = children_->data();
    // The count is read anew at each step: a child's drawing that changes
    // its siblings cannot make the walk read past the end.
    std::uint32_t i = 0;
    while (i < arr->count && nodeAt(arr, i)->zOrder_ < 0) i = visitRunFrom(arr, i, true, false);
    // With z-orders -1, 0 and 2 the loop above stops at index 1, this node draws here, and the
    // rest follow. When all children are negative, i equals the count, which is valid here because
    // the self case does not read slot i unless a child there joined.
    i = visitRunFrom(arr, i, false, true);
    while (i < arr->count) i = visitRunFrom(arr, i, false, false);
  } else {
    draw();
  }

  // Siblings of equal z-order that were drawn keep their order; a child added
  // or reordered later goes behind them.
  orderOfArrival_ = 0;

  if (grid_ && grid_->active()) grid_->afterDraw(this);
  vxMatrixPop();
}

void VxNode::draw() {}

bool VxNode::quadRunPart(vxQuadRunPart*, bool) { return false; }

// Works in two passes: the first finds how far a run reaches, the second draws it. Say child 2
// opens a run, 3 is hidden, 4 has the same key and 5 another: end becomes 5, children 2 and 4 are
// drawn together, and the walk goes on at 5.
std::uint32_t VxNode::visitRunFrom(const vxArray* arr, std::uint32_t i, bool negativeOnly, bool self) {
  vxQuadRunPart head;
  const bool opens = self ? quadRunPart(&head, true) : nodeAt(arr, i)->quadRunPart(&head, false);
  // The run goes on over the children that follow while they join it with
  // the same key; a hidden child draws nothing and is passed over.
  std::uint32_t end = self ? i : i + 1;
  // Counts the quads that join besides the opener. At zero there is nothing to merge, and the
  // ordinary draw or visit is used.
  std::uint32_t joined = 0;
  if (opens) {
    for (std::uint32_t j = end; j < arr->count; ++j) {
      VxNode* child = nodeAt(arr, j);
      // The children are sorted, so the first one at 0 or above ends the negative block. Going on
      // would draw it before this node's own drawing.
      if (negativeOnly && child->zOrder_ >= 0) break;
      if (!child->visible_) continue;
      vxQuadRunPart part;
      // The search stops at the first child that cannot join instead of looking past it, since a
      // later quad drawn early would break the drawing order.
      if (!child->quadRunPart(&part, false) || !(part.key == head.key)) break;
      ++joined;
      // The end moves only when a child joins, so hidden children after the last joined one are
      // left to the next step.
      end = j + 1;
    }
  }
  if (joined == 0) {
    if (self) {
      draw();
      // No child was used up, so the walk resumes at the same index.
      return i;
    }
    nodeAt(arr, i)->visit();
    return i + 1;
  }
  vxQuadRunBegin();
  // This quad needs no transform of its own, because visit has already multiplied this node's
  // transform into the current matrix. The children's quads below bring theirs along, which places
  // them in this node's space.
  if (self) vxQuadRunAdd(*head.quad);
  for (std::uint32_t j = i; j < end; ++j) {
    VxNode* child = nodeAt(arr, j);
    if (!child->visible_) continue;
    // Children in a run do not go through visit, so the observer has to be told here.
    if (visitObserver) visitObserver(child, visitObserverContext);
    vxQuadRunPart part;
    // The first pass did not keep the parts, so the child is asked for its quad again.
    child->quadRunPart(&part, false);
    vxQuadRunAdd(*part.quad, child->nodeToParentTransform(), child->vertexZ_);
    // As the child's own visit would.
    child->orderOfArrival_ = 0;
  }
  vxQuadRunDraw(head.key);
  return end;
}

void VxNode::setGrid(const Ref<VxNodeGrid>& grid) { grid_ = grid; }

VxCamera* VxNode::camera() {
  if (!camera_) camera_ = VxCamera::camera();
  return camera_.get();
}

void VxNode::setShaderProgram(const Ref<VxGLProgram>& program) { shaderProgram_ = program; }

void VxNode::setUserObject(const Ref<platform::Object>& object) { userObject_ = object; }

// ---- Life cycle

void VxNode::onEnter() {
  if (children_) {
    const vxArray* arr = children_->data();
    // The count is read at each step, so a child that another child's onEnter appends here is
    // still entered, although this node is not yet marked as running. The temporary reference
    // holds each child during its call.
    for (std::uint32_t i = 0; i < arr->count; ++i) Ref<VxNode>(nodeAt(arr, i))->onEnter();
  }
  // Actions and timers added before this point were registered as paused; this starts them.
  resumeSchedulerAndActions();
  isRunning_ = true;
}

void VxNode::onEnterTransitionDidFinish() {
  if (children_) {
    const vxArray* arr = children_->data();
    for (std::uint32_t i = 0; i < arr->count; ++i) Ref<VxNode>(nodeAt(arr, i))->onEnterTransitionDidFinish();
  }
}

void VxNode::onExitTransitionDidStart() {
  if (children_) {
    const vxArray* arr = children_->data();
    for (std::uint32_t i = 0; i < arr->count; ++i) Ref<VxNode>(nodeAt(arr, i))->onExitTransitionDidStart();
  }
}

void VxNode::onExit() {
  // The reverse of onEnter: this node pauses and stops counting as running before its children
  // exit, so their exit code sees a parent that is no longer running.
  pauseSchedulerAndActions();
  isRunning_ = false;
  if (children_) {
    const vxArray* arr = children_->data();
    for (std::uint32_t i = 0; i < arr->count; ++i) Ref<VxNode>(nodeAt(arr, i))->onExit();
  }
}

void VxNode::cleanup() {
  stopAllActions();
  unscheduleAllSelectors();
  if (children_) {
    const vxArray* arr = children_->data();
    for (std::uint32_t i = 0; i < arr->count; ++i) Ref<VxNode>(nodeAt(arr, i))->cleanup();
  }
}

// ---- Actions

VxAction* VxNode::runAction(const Ref<VxAction>& action) {
  if (!action || !actionManager_) return nullptr;
  // The last argument asks for a paused start, so an action given to a node that is not running
  // waits for onEnter.
  return actionManager_->addAction(action.get(), this, !isRunning_) ? action.get() : nullptr;
}

void VxNode::stopAllActions() {
  if (actionManager_) actionManager_->removeAllActionsFromTarget(this);
}

void VxNode::stopAction(VxAction* action) {
  // The action alone is passed, without this node as target, unlike the removal by tag below.
  if (actionManager_) actionManager_->removeAction(action);
}

void VxNode::stopActionByTag(int tag) {
  if (actionManager_) actionManager_->removeActionByTag(tag, this);
}

VxAction* VxNode::getActionByTag(int tag) const {
  return actionManager_ ? actionManager_->getActionByTag(tag, this) : nullptr;
}

std::uint32_t VxNode::numberOfRunningActions() const {
  return actionManager_ ? actionManager_->numberOfRunningActionsInTarget(this) : 0;
}

void VxNode::setActionManager(const Ref<VxActionManager>& manager) {
  // Setting the same manager again must not go on, as the next step would stop the node's actions.
  if (manager == actionManager_) return;
  // Has to come before the assignment, because stopAllActions works on whichever manager is
  // stored.
  stopAllActions();
  actionManager_ = manager;
}

// ---- Scheduling

void VxNode::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void VxNode::scheduleUpdateWithPriority(int priority) {
  if (scheduler_) scheduler_->scheduleUpdateForTarget(this, priority, !isRunning_);
}

void VxNode::unscheduleUpdate() {
  if (scheduler_) scheduler_->unscheduleUpdateForTarget(this);
}

void VxNode::schedule(const platform::Selector<float>& selector) {
  schedule(selector, 0, kVxRepeatEndless, 0);
}

void VxNode::schedule(const platform::Selector<float>& selector, float interval) {
  schedule(selector, interval, kVxRepeatEndless, 0);
}

void VxNode::schedule(const platform::Selector<float>& selector, float interval, std::uint32_t repeat,
                      float delay) {
  if (!selector || !scheduler_) return;
  scheduler_->scheduleSelector(selector, this, interval, repeat, delay, !isRunning_);
}

void VxNode::scheduleOnce(const platform::Selector<float>& selector, float delay) {
  // A repeat of 0 asks for no call after the first, which makes the interval irrelevant.
  schedule(selector, 0, 0, delay);
}

void VxNode::unschedule(const platform::Selector<float>& selector) {
  if (!selector || !scheduler_) return;
  scheduler_->unscheduleSelector(selector, this);
}

void VxNode::unscheduleAllSelectors() {
  if (scheduler_) scheduler_->unscheduleAllForTarget(this);
}

void VxNode::resumeSchedulerAndActions() {
  if (scheduler_) scheduler_->resumeTarget(this);
  if (actionManager_) actionManager_->resumeTarget(this);
}

void VxNode::pauseSchedulerAndActions() {
  if (scheduler_) scheduler_->pauseTarget(this);
  if (actionManager_) actionManager_->pauseTarget(this);
}

void VxNode::setScheduler(const Ref<VxScheduler>& scheduler) {
  if (scheduler == scheduler_) return;
  // Runs while the old scheduler is still stored; after the assignment the old timers could no
  // longer be reached from here.
  unscheduleAllSelectors();
  scheduler_ = scheduler;
}

void VxNode::update(float) {}

/*
 * Turns a destination into an offset at each start and leaves the motion to the inherited update.
 * Until the first start the offset is zero.
 */
#include "engine/actions/VxMoveTo.h"

#include "engine/core/VxNode.h"

Ref<VxMoveTo> VxMoveTo::actionWithDuration(float duration, const CGPoint& position) {
  auto action = make<VxMoveTo>();
  return action->initWithDuration(duration, position) ? action : nullptr;
}

bool VxMoveTo::initWithDuration(float duration, const CGPoint& position) {
  if (!VxActionInterval::initWithDuration(duration)) return false;
  endPosition_ = position;
  return true;
}

Ref<VxAction> VxMoveTo::copy() const { return actionWithDuration(duration(), endPosition_); }

void VxMoveTo::startWithTarget(platform::Object* target) {
  VxMoveBy::startWithTarget(target);
  if (auto* node = dynamic_cast<VxNode*>(target)) {
    const CGPoint& current = node->position();
    // A node at (20, 20) with destination (50, 0) gets the offset (30, -20), so progress 1 lands
    // on the destination unless something else moves the node.
    positionDelta_ = CGPoint{endPosition_.x - current.x, endPosition_.y - current.y};
  }
}

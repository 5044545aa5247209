/*
 * Moves a node in a straight line by scaling a stored offset with the progress. The start records
 * the node's position, which update uses as the base of the path and corrects for moves made by
 * others in between.
 */
#include "engine/actions/VxMoveBy.h"

#include "engine/core/VxNode.h"

Ref<VxMoveBy> VxMoveBy::actionWithDuration(float duration, const CGPoint& position) {
  auto action = make<VxMoveBy>();
  return action->initWithDuration(duration, position) ? action : nullptr;
}

bool VxMoveBy::initWithDuration(float duration, const CGPoint& position) {
  if (!VxActionInterval::initWithDuration(duration)) return false;
  positionDelta_ = position;
  return true;
}

Ref<VxAction> VxMoveBy::copy() const { return actionWithDuration(duration(), positionDelta_); }

void VxMoveBy::startWithTarget(platform::Object* target) {
  VxActionInterval::startWithTarget(target);
  if (auto* node = dynamic_cast<VxNode*>(target)) {
    startPos_ = node->position();
    previousPos_ = startPos_;
  }
}

void VxMoveBy::update(float t) {
  auto* node = dynamic_cast<VxNode*>(target_);
  if (!node) return;
  const CGPoint current = node->position();
  // Adds only the movement this action did not make itself. If the last update left the node at x
  // = 30 and it is now at 35, the whole path shifts by 5.
  startPos_.x += current.x - previousPos_.x;
  startPos_.y += current.y - previousPos_.y;
  const CGPoint next{startPos_.x + positionDelta_.x * t, startPos_.y + positionDelta_.y * t};
  node->setPosition(next);
  previousPos_ = next;
}

Ref<VxFiniteTimeAction> VxMoveBy::reverse() const {
  // Built through the receiver's class: a move-to reverses into a move-to.
  auto action = cast<VxMoveBy>(copy());
  if (!action) return nullptr;
  // Overwrites the value that the copy carried. The call is virtual, so a subclass stores the
  // point in its own way.
  action->initWithDuration(duration(), CGPoint{-positionDelta_.x, -positionDelta_.y});
  return action;
}

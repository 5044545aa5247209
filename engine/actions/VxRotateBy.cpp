/*
 * Adds a fixed angle to a node's rotation over the duration, x and y each on their own. The start
 * call records the rotation, and each update writes start plus amount times progress, so start
 * must come before update. A target that is not a VxNode is left untouched.
 */
#include "engine/actions/VxRotateBy.h"

#include "engine/core/VxNode.h"

Ref<VxRotateBy> VxRotateBy::actionWithDuration(float duration, float angle) {
  auto action = make<VxRotateBy>();
  return action->initWithDuration(duration, angle) ? action : nullptr;
}

Ref<VxRotateBy> VxRotateBy::actionWithDuration(float duration, float angleX, float angleY) {
  auto action = make<VxRotateBy>();
  return action->initWithDuration(duration, angleX, angleY) ? action : nullptr;
}

bool VxRotateBy::initWithDuration(float duration, float angle) {
  return initWithDuration(duration, angle, angle);
}

bool VxRotateBy::initWithDuration(float duration, float angleX, float angleY) {
  if (!VxActionInterval::initWithDuration(duration)) return false;
  angleX_ = angleX;
  angleY_ = angleY;
  return true;
}

Ref<VxAction> VxRotateBy::copy() const { return actionWithDuration(duration(), angleX_, angleY_); }

void VxRotateBy::startWithTarget(platform::Object* target) {
  VxActionInterval::startWithTarget(target);
  if (auto* node = dynamic_cast<VxNode*>(target)) {
    startAngleX_ = node->rotationX();
    startAngleY_ = node->rotationY();
  }
}

void VxRotateBy::update(float t) {
  auto* node = dynamic_cast<VxNode*>(target_);
  if (!node) return;
  // Computed from the recorded start, so skipped updates add no drift. With start 30 and amount
  // 90, t = 0.5 gives 75; amounts are not wrapped, so 720 makes two turns.
  node->setRotationX(startAngleX_ + angleX_ * t);
  node->setRotationY(startAngleY_ + angleY_ * t);
}

Ref<VxFiniteTimeAction> VxRotateBy::reverse() const {
  return actionWithDuration(duration(), -angleX_, -angleY_);
}

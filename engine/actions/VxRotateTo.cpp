/*
 * Turns a node to a given angle by the shorter direction. The start call turns the destination
 * into a wrapped start and a signed difference per axis, and update interpolates between them.
 * Copies are made from the destination, which a start leaves unchanged.
 */
#include "engine/actions/VxRotateTo.h"

#include <cmath>

#include "engine/core/VxNode.h"

namespace {
// Wraps `current` at `period` (sign kept) and answers the difference to `destination`,
// corrected once towards the shorter way.
void wrapAndDiff(float current, float destination, float period, float& start, float& diff) {
  // std::fmod keeps the sign of its first argument, so 730 becomes 10 and -370 becomes -10.
  start = std::fmod(current, period);
  diff = destination - start;
  // From 350 to 10 the raw difference is -340, corrected to 20, so the rotation ends at 370, the
  // same direction as 10. A difference of exactly 180 or -180 stays as it is.
  if (diff > 180) diff -= 360;
  if (diff < -180) diff += 360;
}
}  // namespace

Ref<VxRotateTo> VxRotateTo::actionWithDuration(float duration, float angle) {
  auto action = make<VxRotateTo>();
  return action->initWithDuration(duration, angle) ? action : nullptr;
}

Ref<VxRotateTo> VxRotateTo::actionWithDuration(float duration, float angleX, float angleY) {
  auto action = make<VxRotateTo>();
  return action->initWithDuration(duration, angleX, angleY) ? action : nullptr;
}

bool VxRotateTo::initWithDuration(float duration, float angle) {
  return initWithDuration(duration, angle, angle);
}

bool VxRotateTo::initWithDuration(float duration, float angleX, float angleY) {
  if (!VxActionInterval::initWithDuration(duration)) return false;
  dstAngleX_ = angleX;
  dstAngleY_ = angleY;
  return true;
}

Ref<VxAction> VxRotateTo::copy() const { return actionWithDuration(duration(), dstAngleX_, dstAngleY_); }

void VxRotateTo::startWithTarget(platform::Object* target) {
  VxActionInterval::startWithTarget(target);
  auto* node = dynamic_cast<VxNode*>(target);
  if (!node) return;
  wrapAndDiff(node->rotationX(), dstAngleX_, 360, startAngleX_, diffAngleX_);
  wrapAndDiff(node->rotationY(), dstAngleY_, 360, startAngleY_, diffAngleY_);
}

void VxRotateTo::update(float t) {
  auto* node = dynamic_cast<VxNode*>(target_);
  if (!node) return;
  node->setRotationX(startAngleX_ + diffAngleX_ * t);
  node->setRotationY(startAngleY_ + diffAngleY_ * t);
}

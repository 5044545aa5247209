/*
 * Interpolates a node's x and y skew to destination angles. The start call wraps the current skew
 * and stores a signed difference per axis, which update scales by progress.
 */
#include "engine/actions/VxSkewTo.h"

#include <cmath>

#include "engine/core/VxNode.h"

namespace {
float shorterWay(float delta) {
  // At most one turn is taken off or added: -190 becomes 170, while 180 stays.
  if (delta > 180) delta -= 360;
  if (delta < -180) delta += 360;
  return delta;
}
}  // namespace

Ref<VxSkewTo> VxSkewTo::actionWithDuration(float duration, float skewX, float skewY) {
  auto action = make<VxSkewTo>();
  return action->initWithDuration(duration, skewX, skewY) ? action : nullptr;
}

bool VxSkewTo::initWithDuration(float duration, float skewX, float skewY) {
  if (!VxActionInterval::initWithDuration(duration)) return false;
  endSkewX_ = skewX;
  endSkewY_ = skewY;
  return true;
}

Ref<VxAction> VxSkewTo::copy() const { return actionWithDuration(duration(), endSkewX_, endSkewY_); }

void VxSkewTo::startWithTarget(platform::Object* target) {
  VxActionInterval::startWithTarget(target);
  auto* node = dynamic_cast<VxNode*>(target);
  if (!node) return;
  // The periods differ, so a skew of 190 starts from 10 on x but from 190 on y.
  startSkewX_ = std::fmod(node->skewX(), 180.0f);
  startSkewY_ = std::fmod(node->skewY(), 360.0f);
  deltaX_ = shorterWay(endSkewX_ - startSkewX_);
  deltaY_ = shorterWay(endSkewY_ - startSkewY_);
}

void VxSkewTo::update(float t) {
  auto* node = dynamic_cast<VxNode*>(target_);
  if (!node) return;
  node->setSkewX(startSkewX_ + deltaX_ * t);
  node->setSkewY(startSkewY_ + deltaY_ * t);
}

/*
 * Skews by an amount, using the wrapped start and the update of VxSkewTo. The amounts are kept
 * apart from the end angles because a start overwrites those with absolute values.
 */
#include "engine/actions/VxSkewBy.h"

Ref<VxSkewBy> VxSkewBy::actionWithDuration(float duration, float skewX, float skewY) {
  auto action = make<VxSkewBy>();
  return action->initWithDuration(duration, skewX, skewY) ? action : nullptr;
}

bool VxSkewBy::initWithDuration(float duration, float skewX, float skewY) {
  if (!VxSkewTo::initWithDuration(duration, skewX, skewY)) return false;
  skewX_ = skewX;
  skewY_ = skewY;
  return true;
}

Ref<VxAction> VxSkewBy::copy() const { return actionWithDuration(duration(), skewX_, skewY_); }

void VxSkewBy::startWithTarget(platform::Object* target) {
  VxSkewTo::startWithTarget(target);
  // Undoes the base's shorter-way difference: an amount of 200 stays 200.
  deltaX_ = skewX_;
  deltaY_ = skewY_;
  endSkewX_ = startSkewX_ + deltaX_;
  endSkewY_ = startSkewY_ + deltaY_;
}

Ref<VxFiniteTimeAction> VxSkewBy::reverse() const { return actionWithDuration(duration(), -skewX_, -skewY_); }

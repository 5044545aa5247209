/*
 * Multiplies a node's scale by factors, reusing the interpolation of VxScaleTo. Here the inherited
 * end scales hold the factors, also after a start, which is why copy and reverse can be built from
 * them.
 */
#include "engine/actions/VxScaleBy.h"

Ref<VxScaleBy> VxScaleBy::actionWithDuration(float duration, float scale) {
  auto action = make<VxScaleBy>();
  return action->initWithDuration(duration, scale) ? action : nullptr;
}

Ref<VxScaleBy> VxScaleBy::actionWithDuration(float duration, float scaleX, float scaleY) {
  auto action = make<VxScaleBy>();
  return action->initWithDuration(duration, scaleX, scaleY) ? action : nullptr;
}

Ref<VxAction> VxScaleBy::copy() const { return actionWithDuration(duration(), endScaleX_, endScaleY_); }

void VxScaleBy::startWithTarget(platform::Object* target) {
  VxScaleTo::startWithTarget(target);
  // Replaces the difference the base call has just computed, so it must follow that call. Scale 2
  // with factor 3 gives 6 - 2 = 4.
  deltaX_ = startScaleX_ * endScaleX_ - startScaleX_;
  deltaY_ = startScaleY_ * endScaleY_ - startScaleY_;
}

Ref<VxFiniteTimeAction> VxScaleBy::reverse() const {
  return actionWithDuration(duration(), 1 / endScaleX_, 1 / endScaleY_);
}

/*
 * Moves a node's x and y scale in a straight line to the end values. The start call records the
 * current scale and the distance to go, which update then multiplies by progress. Both calls do
 * nothing to the scale of a target that is not a VxNode.
 */
#include "engine/actions/VxScaleTo.h"

#include "engine/core/VxNode.h"

Ref<VxScaleTo> VxScaleTo::actionWithDuration(float duration, float scale) {
  auto action = make<VxScaleTo>();
  return action->initWithDuration(duration, scale) ? action : nullptr;
}

Ref<VxScaleTo> VxScaleTo::actionWithDuration(float duration, float scaleX, float scaleY) {
  auto action = make<VxScaleTo>();
  return action->initWithDuration(duration, scaleX, scaleY) ? action : nullptr;
}

bool VxScaleTo::initWithDuration(float duration, float scale) {
  return initWithDuration(duration, scale, scale);
}

bool VxScaleTo::initWithDuration(float duration, float scaleX, float scaleY) {
  if (!VxActionInterval::initWithDuration(duration)) return false;
  endScaleX_ = scaleX;
  endScaleY_ = scaleY;
  return true;
}

Ref<VxAction> VxScaleTo::copy() const { return actionWithDuration(duration(), endScaleX_, endScaleY_); }

void VxScaleTo::startWithTarget(platform::Object* target) {
  VxActionInterval::startWithTarget(target);
  auto* node = dynamic_cast<VxNode*>(target);
  if (!node) return;
  startScaleX_ = node->scaleX();
  startScaleY_ = node->scaleY();
  // The distance is fixed at the start: from 1 to 3 it is 2, so t = 0.25 gives 1.5. Scale changes
  // made elsewhere while this runs are overwritten by the next update.
  deltaX_ = endScaleX_ - startScaleX_;
  deltaY_ = endScaleY_ - startScaleY_;
}

void VxScaleTo::update(float t) {
  auto* node = dynamic_cast<VxNode*>(target_);
  if (!node) return;
  node->setScaleX(startScaleX_ + deltaX_ * t);
  node->setScaleY(startScaleY_ + deltaY_ * t);
}

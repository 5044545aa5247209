/*
 * Fixes the tension of the absolute spline at 0.5 and leaves the motion to the base.
 */
#include "engine/actions/VxCatmullRomTo.h"

Ref<VxCatmullRomTo> VxCatmullRomTo::actionWithDuration(float duration, const Ref<VxPointArray>& points) {
  auto action = make<VxCatmullRomTo>();
  return action->initWithDuration(duration, points) ? action : nullptr;
}

bool VxCatmullRomTo::initWithDuration(float duration, const Ref<VxPointArray>& points) {
  return VxCardinalSplineTo::initWithDuration(duration, points, 0.5f);
}

// Inherited copy and reverse build through this, so they keep the class.
Ref<VxCardinalSplineTo> VxCatmullRomTo::makeOfSameClass() const { return make<VxCatmullRomTo>(); }

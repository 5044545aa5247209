/*
 * Fixes the tension of the relative spline at 0.5 and leaves the motion to the base.
 */
#include "engine/actions/VxCatmullRomBy.h"

Ref<VxCatmullRomBy> VxCatmullRomBy::actionWithDuration(float duration, const Ref<VxPointArray>& points) {
  auto action = make<VxCatmullRomBy>();
  return action->initWithDuration(duration, points) ? action : nullptr;
}

bool VxCatmullRomBy::initWithDuration(float duration, const Ref<VxPointArray>& points) {
  return VxCardinalSplineBy::initWithDuration(duration, points, 0.5f);
}

// Inherited copy and reverse build through this, so they keep the class.
Ref<VxCardinalSplineTo> VxCatmullRomBy::makeOfSameClass() const { return make<VxCatmullRomBy>(); }

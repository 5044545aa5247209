#pragma once
// A Catmull-Rom spline through points relative to the start: a cardinal
// spline of tension 0.5.

#include "engine/actions/VxCardinalSplineBy.h"

class VxCatmullRomBy : public VxCardinalSplineBy {
 public:
  static Ref<VxCatmullRomBy> actionWithDuration(float duration, const Ref<VxPointArray>& points);
  using VxCardinalSplineBy::initWithDuration;
  virtual bool initWithDuration(float duration, const Ref<VxPointArray>& points);

 protected:
  Ref<VxCardinalSplineTo> makeOfSameClass() const override;
};

#pragma once
// A Catmull-Rom spline through absolute points: a cardinal spline of tension 0.5.

#include "engine/actions/VxCardinalSplineTo.h"

class VxCatmullRomTo : public VxCardinalSplineTo {
 public:
  static Ref<VxCatmullRomTo> actionWithDuration(float duration, const Ref<VxPointArray>& points);
  using VxCardinalSplineTo::initWithDuration;
  virtual bool initWithDuration(float duration, const Ref<VxPointArray>& points);

 protected:
  Ref<VxCardinalSplineTo> makeOfSameClass() const override;
};

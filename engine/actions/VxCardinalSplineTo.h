#pragma once
// Moves the target along a cardinal spline through absolute control points:
// each of the count - 1 segments takes an equal share of the progress, and
// the tension sets how tightly the curve bends at the points (0.5 gives a
// Catmull-Rom spline, 1 straight-eased steps). A spline needs at least two
// points: the initialiser refuses fewer, and a list shortened below two
// while the action runs leaves the target where it is.

#include "engine/actions/VxActionInterval.h"
#include "engine/actions/VxPointArray.h"

class VxCardinalSplineTo : public VxActionInterval {
 public:
  // An action made by the initialiser of the same shape; null when it refuses.
  static Ref<VxCardinalSplineTo> actionWithDuration(float duration, const Ref<VxPointArray>& points,
                                                    float tension);
  using VxActionInterval::initWithDuration;
  // Keeps `points` itself (not a copy). False for no list or fewer than two points.
  virtual bool initWithDuration(float duration, const Ref<VxPointArray>& points, float tension);

  // Same class, duration and tension over the same point list object.
  Ref<VxAction> copy() const override;
  void startWithTarget(platform::Object* target) override;
  void update(float t) override;
  // Same class, duration and tension along the points in reverse order.
  Ref<VxFiniteTimeAction> reverse() const override;
  // Sets the target's position to `position` and remembers it.
  virtual void updatePosition(CGPoint position);

  VxPointArray* points() const { return points_.get(); }
  void setPoints(const Ref<VxPointArray>& points) { points_ = points; }
  float tension() const { return tension_; }

 protected:
  // A new, uninitialised action of the receiver's class, for copies and reverses.
  virtual Ref<VxCardinalSplineTo> makeOfSameClass() const;

  Ref<VxPointArray> points_;
  float deltaT_ = 0.0f;
  float tension_ = 0.0f;
  CGPoint previousPosition_{};
  CGPoint accumulatedDiff_{};
};

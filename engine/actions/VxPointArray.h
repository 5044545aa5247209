#pragma once
// A list of control points for the spline actions. Reads clamp their index
// to the list; changes at an index outside the list do nothing.

#include <cstdint>
#include <vector>

#include "engine/support/vxTypes.h"
#include "platform/foundation/Object.h"

class VxPointArray : public platform::Object {
 public:
  VxPointArray() = default;

  // An empty list with room for `capacity` points.
  static Ref<VxPointArray> arrayWithCapacity(std::uint32_t capacity);
  // An empty list with room for 50 points.
  virtual bool init();
  virtual bool initWithCapacity(std::uint32_t capacity);

  void addControlPoint(CGPoint point);
  // Inserts before `index`; an index of count() appends.
  void insertControlPoint(CGPoint point, std::uint32_t index);
  void replaceControlPoint(CGPoint point, std::uint32_t index);
  void removeControlPointAtIndex(std::uint32_t index);
  std::uint32_t count() const { return static_cast<std::uint32_t>(controlPoints_.size()); }

  // The point at `index` clamped to the list: below 0 the first point, beyond
  // the end the last; (0, 0) for an empty list.
  CGPoint getControlPointAtIndex(std::int64_t index) const;

  // A new list with the same points.
  Ref<VxPointArray> copy() const;
  // A new list with the points in reverse order.
  Ref<VxPointArray> reverse() const;
  // Reverses this list in place.
  void reverseInline();

  const std::vector<CGPoint>& controlPoints() const { return controlPoints_; }
  void setControlPoints(std::vector<CGPoint> points) { controlPoints_ = std::move(points); }

 private:
  std::vector<CGPoint> controlPoints_;
};

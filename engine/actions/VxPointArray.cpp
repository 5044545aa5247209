/*
 * Keeps control points in a vector that the list owns by value, so copies and reversed lists can
 * be changed without touching the source. Edits check their index and return silently when it is
 * out of range, while reads clamp it, which lets a caller ask for neighbours beyond either end.
 */
#include "engine/actions/VxPointArray.h"

#include <algorithm>
#include <utility>

Ref<VxPointArray> VxPointArray::arrayWithCapacity(std::uint32_t capacity) {
  auto points = make<VxPointArray>();
  return points->initWithCapacity(capacity) ? points : nullptr;
}

bool VxPointArray::init() { return initWithCapacity(50); }

bool VxPointArray::initWithCapacity(std::uint32_t capacity) {
  // Initialising again drops the points already held.
  controlPoints_.clear();
  controlPoints_.reserve(capacity);
  return true;
}

void VxPointArray::addControlPoint(CGPoint point) { controlPoints_.push_back(point); }

void VxPointArray::insertControlPoint(CGPoint point, std::uint32_t index) {
  // An index equal to the size passes, because begin() + size is end(), a valid place to insert.
  if (index > controlPoints_.size()) return;
  controlPoints_.insert(controlPoints_.begin() + index, point);
}

void VxPointArray::replaceControlPoint(CGPoint point, std::uint32_t index) {
  // Stricter than the insert check: at an index equal to the size there is no point to overwrite.
  if (index >= controlPoints_.size()) return;
  controlPoints_[index] = point;
}

void VxPointArray::removeControlPointAtIndex(std::uint32_t index) {
  if (index >= controlPoints_.size()) return;
  controlPoints_.erase(controlPoints_.begin() + index);
}

CGPoint VxPointArray::getControlPointAtIndex(std::int64_t index) const {
  // Must come before the clamp: with no points the upper bound would be -1, below the lower bound
  // 0, which std::clamp does not allow.
  if (controlPoints_.empty()) return CGPointZero;
  const auto last = static_cast<std::int64_t>(controlPoints_.size()) - 1;
  return controlPoints_[static_cast<std::size_t>(std::clamp<std::int64_t>(index, 0, last))];
}

Ref<VxPointArray> VxPointArray::copy() const {
  auto points = arrayWithCapacity(10);
  // The assignment replaces the whole vector, so the capacity of 10 does not limit how many points
  // are copied.
  points->controlPoints_ = controlPoints_;
  return points;
}

Ref<VxPointArray> VxPointArray::reverse() const {
  auto points = arrayWithCapacity(0);
  points->controlPoints_.assign(controlPoints_.rbegin(), controlPoints_.rend());
  return points;
}

void VxPointArray::reverseInline() { std::reverse(controlPoints_.begin(), controlPoints_.end()); }

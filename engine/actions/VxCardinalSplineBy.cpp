/*
 * Runs the inherited spline in coordinates relative to where the target stood at the start. The
 * base update computes a point, and the updatePosition override shifts it by the start position
 * before placing the node. Reversing needs new offsets, not just a reversed list.
 */
#include "engine/actions/VxCardinalSplineBy.h"

#include <utility>
#include <vector>

#include "engine/core/VxNode.h"

Ref<VxCardinalSplineBy> VxCardinalSplineBy::actionWithDuration(float duration,
                                                               const Ref<VxPointArray>& points,
                                                               float tension) {
  auto action = make<VxCardinalSplineBy>();
  return action->initWithDuration(duration, points, tension) ? action : nullptr;
}

Ref<VxCardinalSplineTo> VxCardinalSplineBy::makeOfSameClass() const { return make<VxCardinalSplineBy>(); }

void VxCardinalSplineBy::startWithTarget(platform::Object* target) {
  VxCardinalSplineTo::startWithTarget(target);
  if (auto* node = dynamic_cast<VxNode*>(target)) startPosition_ = node->position();
}

void VxCardinalSplineBy::updatePosition(CGPoint position) {
  const CGPoint placed{position.x + startPosition_.x, position.y + startPosition_.y};
  if (auto* node = dynamic_cast<VxNode*>(target_)) node->setPosition(placed);
  // The shifted position is remembered because the base update compares it with the node's real
  // position; the relative one would make the start offset count as outside movement.
  previousPosition_ = placed;
}

Ref<VxFiniteTimeAction> VxCardinalSplineBy::reverse() const {
  // An empty list must stop here: size() - 1 below would wrap around.
  if (!points_ || points_->count() == 0) return nullptr;
  std::vector<CGPoint> list = points_->controlPoints();

  // Steps between consecutive points; the first point stays.
  for (std::size_t i = list.size() - 1; i > 0; --i) {
    list[i] = CGPoint{list[i].x - list[i - 1].x, list[i].y - list[i - 1].y};
  }
  // Reversed, with the old first point negated at the front.
  std::vector<CGPoint> reversed(list.rbegin(), list.rend());
  const CGPoint first = reversed.back();
  reversed.pop_back();
  reversed.insert(reversed.begin(), CGPoint{-first.x, -first.y});
  // Back to positions, walking the steps backwards.
  for (std::size_t i = 1; i < reversed.size(); ++i) {
    // Offsets 0, 10, 30 become steps 0, 10, 20, then 0, 20, 10 after reversal, and end here as 0,
    // -20, -30.
    reversed[i] = CGPoint{-reversed[i].x + reversed[i - 1].x, -reversed[i].y + reversed[i - 1].y};
  }

  auto points = VxPointArray::arrayWithCapacity(static_cast<std::uint32_t>(reversed.size()));
  points->setControlPoints(std::move(reversed));
  // The virtual maker keeps a subclass's reverse in that subclass.
  auto action = makeOfSameClass();
  return action->initWithDuration(duration(), points, tension_) ? action : nullptr;
}

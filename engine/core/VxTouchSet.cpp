/*
 * Stores touches in a vector and finds them by a linear scan, which is what keeps duplicates out.
 * A copy has its own vector but shares the touch objects, so removing from one set leaves the
 * other as it was.
 */
#include "engine/core/VxTouchSet.h"

#include <algorithm>

Ref<VxTouchSet> VxTouchSet::setWithCapacity(std::size_t capacity) {
  auto set = make<VxTouchSet>();
  set->touches_.reserve(capacity);
  return set;
}

bool VxTouchSet::containsObject(const VxTouch* touch) const {
  return std::any_of(touches_.begin(), touches_.end(), [touch](const Ref<VxTouch>& held) { return held == touch; });
}

void VxTouchSet::addObject(VxTouch* touch) {
  if (!touch || containsObject(touch)) return;
  touches_.emplace_back(touch);
}

void VxTouchSet::removeObject(const VxTouch* touch) {
  auto found = std::find_if(touches_.begin(), touches_.end(),
                            [touch](const Ref<VxTouch>& held) { return held == touch; });
  // Removing a touch that is not in the set, or null, changes nothing.
  if (found == touches_.end()) return;
  auto removed = std::move(*found);  // released after the set is consistent again
  touches_.erase(found);
}

Ref<VxTouchSet> VxTouchSet::mutableCopy() const {
  auto copy = make<VxTouchSet>();
  copy->touches_ = touches_;
  return copy;
}

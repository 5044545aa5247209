#pragma once
// A mutable set of touches that enumerates them in the order they were added.
// Membership is by identity. Touch dispatch hands these to delegates, and each
// targeted handler keeps its claimed touches in one.

#include <cstddef>
#include <vector>

#include "engine/core/VxTouch.h"
#include "platform/foundation/Object.h"

class VxTouchSet : public platform::Object {
 public:
  using Touches = std::vector<Ref<VxTouch>>;

  VxTouchSet() = default;

  static Ref<VxTouchSet> set() { return make<VxTouchSet>(); }
  static Ref<VxTouchSet> setWithCapacity(std::size_t capacity);

  std::size_t count() const { return touches_.size(); }
  bool containsObject(const VxTouch* touch) const;
  // The first touch, or null when the set is empty.
  VxTouch* anyObject() const { return touches_.empty() ? nullptr : touches_.front().get(); }
  const Touches& allObjects() const { return touches_; }
  Touches::const_iterator begin() const { return touches_.begin(); }
  Touches::const_iterator end() const { return touches_.end(); }

  // A null touch, or one already in the set, adds nothing.
  void addObject(VxTouch* touch);
  void removeObject(const VxTouch* touch);
  void removeAllObjects() { touches_.clear(); }

  // A new set with the same touches.
  Ref<VxTouchSet> mutableCopy() const;

 private:
  Touches touches_;
};

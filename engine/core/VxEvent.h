#pragma once
// The event a touch callback belongs to: when it happened and every touch
// that was on the screen at that moment. Delegates may be given none (null).

#include <utility>

#include "engine/core/VxTouchSet.h"
#include "platform/foundation/Object.h"

class VxEvent : public platform::Object {
 public:
  VxEvent(double timestamp, Ref<VxTouchSet> allTouches)
      : timestamp_(timestamp), allTouches_(allTouches ? std::move(allTouches) : VxTouchSet::set()) {}

  double timestamp() const { return timestamp_; }
  VxTouchSet* allTouches() const { return allTouches_.get(); }

 private:
  double timestamp_ = 0;
  Ref<VxTouchSet> allTouches_;
};

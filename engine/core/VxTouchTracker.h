#pragma once
// Turns the platform's touch records into engine touches: one VxTouch object
// per touch, from its beginning to its end, refreshed with every record of it.
// The GL view keeps one and hands what it makes to its touch delegate.

#include <utility>
#include <vector>

#include "engine/core/VxEvent.h"
#include "engine/core/VxTouch.h"
#include "engine/core/VxTouchSet.h"
#include "platform/app/Touch.h"
#include "platform/foundation/Object.h"

class VxTouchTracker : public platform::Object {
 public:
  struct Delivery {
    Ref<VxTouchSet> touches;  // the touches of the records, in record order
    Ref<VxEvent> event;
  };

  VxTouchTracker() = default;

  // The touches and the event of one platform event. A record of a touch id
  // the tracker does not know (or a new beginning of a known one) starts a new
  // touch object; ended and cancelled touches are forgotten afterwards (the
  // objects live on while anyone holds them).
  Delivery touchesWithRecords(const std::vector<platform::Touch>& records);

  // Touches that began and have not ended or been cancelled.
  std::size_t liveTouchCount() const { return live_.size(); }

 private:
  std::vector<Ref<VxTouch>> live_;  // in the order they began
};

/*
 * Matches each platform record to a live touch by id, then packs the touches concerned and an
 * event listing all live ones into a delivery.
 */
#include "engine/core/VxTouchTracker.h"

#include <algorithm>

VxTouchTracker::Delivery VxTouchTracker::touchesWithRecords(const std::vector<platform::Touch>& records) {
  using platform::TouchPhase;
  auto touches = VxTouchSet::setWithCapacity(records.size());
  for (const auto& record : records) {
    auto found = std::find_if(live_.begin(), live_.end(),
                              [&record](const Ref<VxTouch>& touch) { return touch->touchId() == record.id; });
    Ref<VxTouch> touch;
    if (found == live_.end()) {
      touch = make<VxTouch>(record);
      live_.push_back(touch);
    } else if (record.phase == TouchPhase::Began) {
      touch = make<VxTouch>(record);  // the old touch never ended; this is another one
      *found = touch;
    } else {
      touch = *found;
      touch->update(record);
    }
    // Two records with the same id normally resolve to one object, which the set then holds once,
    // in its latest state.
    touches->addObject(touch.get());
  }

  // Built before the finished touches are erased, so the event still lists those that end or are
  // cancelled in it. Without records, the timestamp is 0.
  auto all = VxTouchSet::setWithCapacity(live_.size());
  for (const auto& touch : live_) all->addObject(touch.get());
  const double timestamp = records.empty() ? 0 : records.front().timestamp;
  Delivery delivery{touches, make<VxEvent>(timestamp, all)};

  live_.erase(std::remove_if(live_.begin(), live_.end(),
                             [](const Ref<VxTouch>& touch) {
                               return touch->phase() == TouchPhase::Ended || touch->phase() == TouchPhase::Cancelled;
                             }),
              live_.end());
  return delivery;
}

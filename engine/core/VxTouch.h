#pragma once
// One touch as the engine hands it to touch delegates. The same object stands
// for a touch in every phase from its beginning to its end (the touch tracker
// refreshes it), so sets of touches held across events, such as a handler's
// claimed touches, keep finding it.

#include <optional>

#include "engine/support/vxTypes.h"
#include "platform/app/Touch.h"
#include "platform/foundation/Object.h"

class VxTouch : public platform::Object {
 public:
  explicit VxTouch(const platform::Touch& record) : record_(record) {}

  platform::Touch::Id touchId() const { return record_.id; }
  platform::TouchPhase phase() const { return record_.phase; }
  // In view points, origin at the upper-left corner of the view.
  CGPoint locationInView() const { return {record_.location.x, record_.location.y}; }
  CGPoint previousLocationInView() const { return {record_.previousLocation.x, record_.previousLocation.y}; }
  // locationInView in GL points (origin at the lower-left corner), through the
  // shared director's convertToGL. Converted when first asked for and kept
  // until the touch's next record, so that every handler of one event shares
  // one conversion.
  CGPoint locationInGL() const;
  double timestamp() const { return record_.timestamp; }
  int tapCount() const { return record_.tapCount; }

 private:
  friend class VxTouchTracker;
  void update(const platform::Touch& record) {
    record_ = record;
    locationInGL_.reset();
  }

  platform::Touch record_;
  mutable std::optional<CGPoint> locationInGL_;
};

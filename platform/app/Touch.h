#pragma once
// One touch as the application delivers it: a finger on a touch screen, or
// the mouse with its left button held, which acts as a single finger.

#include <cstdint>

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// A location in view points, origin at the upper-left corner.
struct TouchPoint {
  float x = 0;
  float y = 0;
  friend bool operator==(const TouchPoint&, const TouchPoint&) = default;
};

struct Touch {
  using Id = std::int64_t;
  // The identity of the mouse's touch; finger touches use the finger id.
  static constexpr Id kMouseId = -1;

  Id id = 0;  // the same in every phase of one touch
  TouchPhase phase = TouchPhase::Began;
  TouchPoint location;
  TouchPoint previousLocation;  // equals location in the Began phase
  double timestamp = 0;         // Clock time at which the event was handled
  int tapCount = 1;
};

}  // namespace platform

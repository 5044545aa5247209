#pragma once
// Something the main run loop polls once per turn: the event pump, the frame
// source, and later the socket and HTTP clients' report queues.

#include <optional>

namespace platform {

class RunLoopSource {
 public:
  // Input sources are polled at the start of a turn, before posted work and
  // timers; frame sources at its end.
  enum class Stage { Input, Frame };

  virtual ~RunLoopSource() = default;
  // Does the work that is due now.
  virtual void poll() = 0;
  // The clock time (Clock::now) at which the source next has work, when it
  // knows; the loop does not sleep past it.
  virtual std::optional<double> nextDeadline() const { return std::nullopt; }
};

}  // namespace platform

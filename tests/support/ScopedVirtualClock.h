#pragma once

// A virtual clock shared as the process's clock for the life of the object,
// the real clock again afterwards (also when the test fails half-way). As a
// fixture's member it is the shared clock from before SetUp to after
// TearDown.

#include "platform/foundation/Clock.h"

class ScopedVirtualClock {
 public:
  explicit ScopedVirtualClock(double start = 0.0) : clock_(start) { platform::Clock::setShared(&clock_); }
  ~ScopedVirtualClock() { platform::Clock::setShared(nullptr); }
  ScopedVirtualClock(const ScopedVirtualClock&) = delete;
  ScopedVirtualClock& operator=(const ScopedVirtualClock&) = delete;

  void advance(double seconds) { clock_.advance(seconds); }
  void set(double seconds) { clock_.set(seconds); }
  double now() const { return clock_.now(); }
  // For what takes the clock itself.
  platform::VirtualClock& virtualClock() { return clock_; }

 private:
  platform::VirtualClock clock_;
};

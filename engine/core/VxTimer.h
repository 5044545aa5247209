#pragma once
// A scheduled callback's clock: fires after an optional delay, then every
// interval, a number of times or for ever. The subclasses say what firing
// (trigger) and giving up (cancel) do; the scheduler runs update each frame.

#include <cstdint>

#include "platform/foundation/Object.h"

class VxScheduler;

// A repeat count meaning "for ever" (the largest unsigned 32-bit value minus 1).
inline constexpr std::uint32_t kVxRepeatEndless = 4294967294u;

class VxTimer : public platform::Object {
 public:
  VxTimer() = default;

  // Sets the clock up; the clock starts at the first update that follows.
  void setupTimerWithInterval(float interval, std::uint32_t repeat, float delay);

  // One frame of `dt` seconds: starts the clock on the first call, then fires
  // at most once per call when the delay or the interval has passed, and
  // cancels itself once a limited repeat count is used up.
  virtual void update(float dt);
  // Fire and give up; nothing in the base.
  virtual void trigger() {}
  virtual void cancel() {}

  float interval() const { return interval_; }
  void setInterval(float interval) { interval_ = interval; }

 protected:
  // The scheduler that holds the timer, while it does; cancel unschedules there.
  VxScheduler* scheduler() const { return scheduler_; }
  float elapsed() const { return elapsed_; }

 private:
  friend class VxScheduler;

  float interval_ = 0;
  float elapsed_ = -1;  // -1: the clock has not started
  bool runForever_ = false;
  bool useDelay_ = false;
  std::uint32_t nTimesExecuted_ = 0;
  std::uint32_t repeat_ = 0;
  float delay_ = 0;
  VxScheduler* scheduler_ = nullptr;  // not retained; cleared when the scheduler drops the timer
};

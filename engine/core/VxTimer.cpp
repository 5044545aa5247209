#include "engine/core/VxTimer.h"

void VxTimer::setupTimerWithInterval(float interval, std::uint32_t repeat, float delay) {
  interval_ = interval;
  delay_ = delay;
  useDelay_ = delay > 0;
  repeat_ = repeat;
  runForever_ = repeat == kVxRepeatEndless;
  elapsed_ = -1;
  nTimesExecuted_ = 0;
}

void VxTimer::update(float dt) {
  if (elapsed_ == -1) {
    // The first frame after scheduling only starts the clock.
    elapsed_ = 0;
    nTimesExecuted_ = 0;
    return;
  }
  if (runForever_ && !useDelay_) {
    elapsed_ += dt;
    if (elapsed_ >= interval_) {
      trigger();
      elapsed_ = 0;
    }
    return;
  }
  elapsed_ += dt;
  if (useDelay_) {
    if (elapsed_ >= delay_) {
      trigger();
      elapsed_ -= delay_;  // the overshoot carries over into the first interval
      nTimesExecuted_ += 1;
      useDelay_ = false;
    }
  } else if (elapsed_ >= interval_) {
    trigger();
    elapsed_ = 0;  // the overshoot is dropped
    nTimesExecuted_ += 1;
  }
  if (!runForever_ && nTimesExecuted_ > repeat_) cancel();
}

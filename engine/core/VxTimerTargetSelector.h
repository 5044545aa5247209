#pragma once
// A timer that calls a selector of a target with the time accumulated since
// its last call. The target is not retained (the scheduler holds it).

#include <cstdint>
#include <string>

#include "engine/core/VxTimer.h"
#include "platform/foundation/Selector.h"

class VxTimerTargetSelector : public VxTimer {
 public:
  using Selector = platform::Selector<float>;

  VxTimerTargetSelector() = default;

  // Endless, no delay; interval 0 unless given. Null for a null target or an
  // empty selector.
  static Ref<VxTimerTargetSelector> timerWithTarget(platform::Object* target, Selector selector);
  static Ref<VxTimerTargetSelector> timerWithTarget(platform::Object* target, Selector selector, float interval);

  virtual bool initWithTarget(platform::Object* target, Selector selector);
  virtual bool initWithTarget(platform::Object* target, Selector selector, float interval, std::uint32_t repeat,
                              float delay);

  // Calls the selector on the target with the elapsed time.
  void trigger() override;
  // Unschedules the selector from the scheduler that holds this timer.
  void cancel() override;

  const Selector& selector() const { return selector_; }
  platform::Object* target() const { return target_; }

  // "<VxTimerTargetSelector = 0x... | target:Class selector:(name)>"
  std::string description() const override;

 private:
  platform::Object* target_ = nullptr;  // not retained
  Selector selector_;
};

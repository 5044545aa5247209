#pragma once
// Blinks the target a number of times by toggling its visibility; stop gives
// the target back the visibility it had at the start.

#include <cstdint>

#include "engine/actions/VxActionInterval.h"

class VxBlink : public VxActionInterval {
 public:
  static Ref<VxBlink> actionWithDuration(float duration, std::uint32_t blinks);
  using VxActionInterval::initWithDuration;
  virtual bool initWithDuration(float duration, std::uint32_t blinks);

  Ref<VxAction> copy() const override;
  void startWithTarget(platform::Object* target) override;
  // Visible in the second half of each of the `blinks` slices; nothing once done.
  void update(float t) override;
  void stop() override;
  // The same blink.
  Ref<VxFiniteTimeAction> reverse() const override;

 private:
  std::uint32_t times_ = 0;
  bool originalState_ = false;
};

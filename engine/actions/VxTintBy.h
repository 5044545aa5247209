#pragma once
// Tints the target by signed amounts from its current colour; each component
// stays within 0..255.

#include <cstdint>

#include "engine/actions/VxActionInterval.h"
#include "engine/support/vxTypes.h"

class VxTintBy : public VxActionInterval {
 public:
  static Ref<VxTintBy> actionWithDuration(float duration, std::int16_t red, std::int16_t green,
                                          std::int16_t blue);
  using VxActionInterval::initWithDuration;
  virtual bool initWithDuration(float duration, std::int16_t red, std::int16_t green, std::int16_t blue);

  Ref<VxAction> copy() const override;
  void startWithTarget(platform::Object* target) override;
  // Each component = from + delta x t, clamped to 0..255.
  void update(float t) override;
  // The negated amounts.
  Ref<VxFiniteTimeAction> reverse() const override;

 private:
  std::int16_t deltaR_ = 0, deltaG_ = 0, deltaB_ = 0;
  std::int16_t fromR_ = 0, fromG_ = 0, fromB_ = 0;
};

#pragma once
// Repeats a finite action a number of times; the duration is the inner
// duration times the count. An instant inner action runs exactly `times`
// times, all in the update that completes the repeat.

#include <cstdint>

#include "engine/actions/VxActionInterval.h"

class VxRepeat : public VxActionInterval {
 public:
  static Ref<VxRepeat> actionWithAction(const Ref<VxFiniteTimeAction>& action, std::uint32_t times);
  // Refused (false) for a null action.
  virtual bool initWithAction(const Ref<VxFiniteTimeAction>& action, std::uint32_t times);

  Ref<VxAction> copy() const override;
  void startWithTarget(platform::Object* target) override;
  void stop() override;
  void update(float t) override;
  // True once every repetition has completed.
  bool isDone() const override;
  // The inner action's reverse, the same count; null when it has none.
  Ref<VxFiniteTimeAction> reverse() const override;

  VxFiniteTimeAction* innerAction() const { return innerAction_.get(); }
  void setInnerAction(const Ref<VxFiniteTimeAction>& action);

 protected:
  std::uint32_t times_ = 0;
  std::uint32_t total_ = 0;      // repetitions completed
  float nextDt_ = 0;             // the progress at which the running repetition ends
  bool isActionInstant_ = false;
  Ref<VxFiniteTimeAction> innerAction_;
};

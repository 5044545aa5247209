/*
 * Binds a target's selector to the timer clock. Both factories and the short init lead to the full
 * init, which stores the pair and sets up the clock. The same pair later serves to fire the call
 * and to unschedule it.
 */
#include "engine/core/VxTimerTargetSelector.h"

#include <utility>

#include <fmt/format.h>

#include "engine/core/VxScheduler.h"

Ref<VxTimerTargetSelector> VxTimerTargetSelector::timerWithTarget(platform::Object* target, Selector selector) {
  auto timer = make<VxTimerTargetSelector>();
  return timer->initWithTarget(target, std::move(selector)) ? timer : nullptr;
}

Ref<VxTimerTargetSelector> VxTimerTargetSelector::timerWithTarget(platform::Object* target, Selector selector,
                                                                  float interval) {
  auto timer = make<VxTimerTargetSelector>();
  return timer->initWithTarget(target, std::move(selector), interval, kVxRepeatEndless, 0) ? timer : nullptr;
}

bool VxTimerTargetSelector::initWithTarget(platform::Object* target, Selector selector) {
  // With interval 0 the timer fires on every update after the one that starts the clock.
  return initWithTarget(target, std::move(selector), 0, kVxRepeatEndless, 0);
}

bool VxTimerTargetSelector::initWithTarget(platform::Object* target, Selector selector, float interval,
                                           std::uint32_t repeat, float delay) {
  // Tested before anything is stored, so a refused init leaves the members as they were.
  if (!target || !selector) return false;
  target_ = target;
  selector_ = std::move(selector);
  setupTimerWithInterval(interval, repeat, delay);
  return true;
}

// After a delay the overshoot is reported twice: delay 1 with frames of 0.4 passes 1.2, and the
// remaining 0.2 counts towards the next call.
void VxTimerTargetSelector::trigger() { selector_(target_, elapsed()); }

void VxTimerTargetSelector::cancel() {
  if (auto* owner = scheduler()) owner->unscheduleSelector(selector_, target_);
}

std::string VxTimerTargetSelector::description() const {
  // The target is null until an init succeeds.
  return fmt::format("<{} = {} | target:{} selector:({})>", className(), static_cast<const void*>(this),
                     target_ ? target_->className() : std::string("(null)"), selector_.name());
}

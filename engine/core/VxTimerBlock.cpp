/*
 * Binds a block to the timer clock under a key. The clock in the base class decides when trigger
 * and cancel run; cancel goes back through the scheduler, which finds the timer by key and target.
 */
#include "engine/core/VxTimerBlock.h"

#include <utility>

#include <fmt/format.h>

#include "engine/core/VxScheduler.h"

Ref<VxTimerBlock> VxTimerBlock::timerWithTarget(platform::Object* target, float interval, std::string key,
                                                Block block) {
  auto timer = make<VxTimerBlock>();
  return timer->initWithTarget(target, interval, kVxRepeatEndless, 0, std::move(key), std::move(block)) ? timer
                                                                                                         : nullptr;
}

bool VxTimerBlock::initWithTarget(platform::Object* target, float interval, std::uint32_t repeat, float delay,
                                  std::string key, Block block) {
  if (!target || !block) return false;
  target_ = target;
  key_ = std::move(key);
  block_ = std::move(block);
  setupTimerWithInterval(interval, repeat, delay);
  return true;
}

// The base clears or reduces the elapsed time only after this returns, so the block sees the
// overshoot: interval 0.5 with frames of 0.3 passes 0.6.
void VxTimerBlock::trigger() { block_(elapsed()); }

void VxTimerBlock::cancel() {
  // A timer that no scheduler holds has nothing to leave.
  if (auto* owner = scheduler()) owner->unscheduleBlockForKey(key_, target_);
}

std::string VxTimerBlock::description() const {
  return fmt::format("<{} = {} | block>", className(), static_cast<const void*>(this));
}

#pragma once
// A timer that calls a block with the time accumulated since its last call.
// The block is identified by a key among the timers of its target; the target
// is not retained (the scheduler holds it).

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/VxTimer.h"

class VxTimerBlock : public VxTimer {
 public:
  using Block = std::function<void(float elapsed)>;

  VxTimerBlock() = default;

  // Endless, no delay. Null for a null target or an empty block.
  static Ref<VxTimerBlock> timerWithTarget(platform::Object* target, float interval, std::string key, Block block);

  virtual bool initWithTarget(platform::Object* target, float interval, std::uint32_t repeat, float delay,
                              std::string key, Block block);

  // Calls the block with the elapsed time.
  void trigger() override;
  // Unschedules the key from the scheduler that holds this timer.
  void cancel() override;

  const std::string& key() const { return key_; }
  platform::Object* target() const { return target_; }

  // "<VxTimerBlock = 0x... | block>"
  std::string description() const override;

 private:
  Block block_;
  std::string key_;
  platform::Object* target_ = nullptr;  // not retained
};

#pragma once
// A one-shot timer of the battle playback. It does not run by itself: the
// battle layer hands every pending timer the frame's time (check), so the
// timers move with the engine's frame clock and stand still while the engine
// is paused. Once the accumulated time reaches the timer's time it fires:
// the action is performed on the target once, then both are forgotten.
//
// The target is not held (a target that has gone is not called). Main
// thread only.

#include "platform/foundation/Object.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/WeakRef.h"

class FightTimer : public platform::Object {
 public:
  using Action = platform::Selector<>;

  // A timer of `time` seconds that performs `action` on `target`.
  static Ref<FightTimer> timer(float time, platform::Object* target, const Action& action);

  // Adds the frame time to the time accumulated, unless the timer has fired;
  // fires once the accumulated time reaches the timer's time.
  void check(float dt);
  // Marks the timer fired and, when both a target and an action are set,
  // performs the action on the target and forgets both.
  void fire();

  float time() const { return time_; }
  void setTime(float time) { time_ = time; }
  float atime() const { return atime_; }
  Ref<platform::Object> target() const { return target_.lock(); }
  void setTarget(platform::Object* target) { target_ = target; }
  const Action& action() const { return action_; }
  void setAction(const Action& action) { action_ = action; }
  bool isFire() const { return isFire_; }
  void setIsFire(bool fired) { isFire_ = fired; }

 private:
  float time_ = 0;
  float atime_ = 0;
  platform::WeakRef<platform::Object> target_;
  Action action_;
  bool isFire_ = false;
};

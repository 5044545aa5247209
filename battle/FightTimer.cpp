#include "battle/FightTimer.h"

Ref<FightTimer> FightTimer::timer(float time, platform::Object* target, const Action& action) {
  auto timer = platform::make<FightTimer>();
  timer->setTime(time);
  timer->setTarget(target);
  timer->setAction(action);
  return timer;
}

void FightTimer::check(float dt) {
  if (isFire_) return;
  atime_ += dt;
  if (atime_ >= time_) fire();
}

void FightTimer::fire() {
  isFire_ = true;
  Ref<platform::Object> target = target_.lock();
  if (!target || !action_) return;
  // Forget both before the call: the action may add timers or drop the
  // layer that holds this one, and the timer fires once.
  Action action = std::move(action_);
  action_ = Action();
  target_.reset();
  action(target.get());
}

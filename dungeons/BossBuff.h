#pragma once
// A buff button for the world boss's buff purchase: pressed, it calls its
// target. No screen places it today; the event keeps a slot for it.
//
// Main thread only.

#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/WeakRef.h"

class BossBuff : public VxSprite {
 public:
  static constexpr int kButtonPriority = -80;

  static Ref<BossBuff> node() { return makeNode<BossBuff>(); }

  Ref<platform::Object> target() const { return target_.lock(); }
  void setTarget(platform::Object* target) { target_ = target; }
  const platform::Selector<>& call() const { return call_; }
  void setCall(const platform::Selector<>& call) { call_ = call; }

  // The button's press: sends the call to the target when both are set.
  void doBossBuffEvent(platform::Object* sender);

  void onEnter() override;

 private:
  platform::WeakRef<platform::Object> target_;
  platform::Selector<> call_;
};

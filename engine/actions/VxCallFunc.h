#pragma once
// Calls a method of a callback object when it runs. The callback object is
// held until the action is freed, so an object that runs a call aimed at
// itself lives until the call has left the action manager. Its reverse is a
// copy.

#include <string>
#include <string_view>

#include "engine/actions/VxActionInstant.h"
#include "platform/foundation/Selector.h"

class VxCallFunc : public VxActionInstant {
 public:
  static Ref<VxCallFunc> actionWithTarget(platform::Object* target, const platform::Selector<>& selector);
  // A null callback object is accepted; the call then does nothing.
  virtual bool initWithTarget(platform::Object* target, const platform::Selector<>& selector);

  // "<VxCallFunc = 0x... | Tag = -1 | selector = name>".
  std::string description() const override;
  // The same callback object (not a copy) and selector.
  Ref<VxAction> copy() const override;
  // Runs execute.
  void update(float t) override;
  // Calls the method on the callback object, without argument.
  virtual void execute();

  platform::Object* targetCallback() const { return targetCallback_.get(); }
  void setTargetCallback(platform::Object* target) { targetCallback_ = target; }

 protected:
  // The name of the method called, for description.
  virtual std::string_view selectorName() const { return selector_.name(); }

  Ref<platform::Object> targetCallback_;
  platform::Selector<> selector_;
};

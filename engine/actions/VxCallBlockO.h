#pragma once
// Runs a closure with a stored object, held by the action; the closure is
// copied and owned. Its reverse is a copy.

#include <functional>

#include "engine/actions/VxActionInstant.h"

class VxCallBlockO : public VxActionInstant {
 public:
  using Block = std::function<void(platform::Object*)>;

  static Ref<VxCallBlockO> actionWithBlock(Block block, platform::Object* object);
  // Refused (false) for an empty closure.
  virtual bool initWithBlock(Block block, platform::Object* object);

  // The same closure and the same object.
  Ref<VxAction> copy() const override;
  void update(float t) override;
  virtual void execute();

  platform::Object* object() const { return object_.get(); }
  void setObject(platform::Object* object) { object_ = object; }

 protected:
  Block block_;
  Ref<platform::Object> object_;
};

#pragma once
// Calls a method of a callback object with a stored object, held by the action.

#include "engine/actions/VxCallFunc.h"

class VxCallFuncO : public VxCallFunc {
 public:
  static Ref<VxCallFuncO> actionWithTarget(platform::Object* target,
                                           const platform::Selector<platform::Object*>& selector,
                                           platform::Object* object);
  virtual bool initWithTarget(platform::Object* target, const platform::Selector<platform::Object*>& selector,
                              platform::Object* object);

  // The same callback object, method and stored object.
  Ref<VxAction> copy() const override;
  void execute() override;

  platform::Object* object() const { return object_.get(); }
  void setObject(platform::Object* object) { object_ = object; }

 protected:
  std::string_view selectorName() const override { return selectorO_.name(); }

  platform::Selector<platform::Object*> selectorO_;
  Ref<platform::Object> object_;
};

#pragma once
// Calls a method of a callback object with the node the action runs on and an
// untyped data pointer, which is handed on untouched and never freed.

#include "engine/actions/VxCallFuncN.h"

class VxCallFuncND : public VxCallFuncN {
 public:
  // The call made: the method of the callback object taking the node and the data.
  using CallbackMethod = platform::Selector<VxNode*, void*>;

  static Ref<VxCallFuncND> actionWithTarget(platform::Object* target, const CallbackMethod& selector, void* data);
  virtual bool initWithTarget(platform::Object* target, const CallbackMethod& selector, void* data);

  // The same callback object, method and data pointer.
  Ref<VxAction> copy() const override;
  void execute() override;

  const CallbackMethod& callbackMethod() const { return callbackMethod_; }
  void setCallbackMethod(const CallbackMethod& method) { callbackMethod_ = method; }
  void* data() const { return data_; }

 protected:
  std::string_view selectorName() const override { return callbackMethod_.name(); }

  void* data_ = nullptr;  // not owned
  CallbackMethod callbackMethod_;
};

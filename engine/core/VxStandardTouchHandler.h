#pragma once
// The registration of a standard delegate, which receives the touches left
// over by the targeted delegates as one set per event.

#include <cstdint>

#include "engine/core/VxTouchDelegateProtocol.h"
#include "engine/core/VxTouchHandler.h"

class VxStandardTouchHandler : public VxTouchHandler {
 public:
  VxStandardTouchHandler() = default;

  // Null unless the delegate adopts VxTouchAllAtOnceDelegate.
  static Ref<VxStandardTouchHandler> handlerWithDelegate(platform::Object* delegate, std::int32_t priority);
  // Fills the mask from the callbacks the delegate implements.
  bool initWithDelegate(platform::Object* delegate, std::int32_t priority) override;
  bool setDelegate(platform::Object* delegate) override;

  VxTouchAllAtOnceDelegate* touchDelegate() const { return touchDelegate_; }

 private:
  VxTouchAllAtOnceDelegate* touchDelegate_ = nullptr;  // the delegate, as its protocol
};

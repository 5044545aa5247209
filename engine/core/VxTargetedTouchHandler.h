#pragma once
// The registration of a targeted delegate: it is offered each touch alone,
// keeps the touches it claimed until they end or are cancelled, and, when it
// swallows, hides the touches it holds from everyone after it.
//
// claimedTouches is the live set the dispatcher consults: code that adds a
// touch to it or takes one out changes what the next dispatch does.

#include <cstdint>

#include "engine/core/VxTouchDelegateProtocol.h"
#include "engine/core/VxTouchHandler.h"
#include "engine/core/VxTouchSet.h"

class VxTargetedTouchHandler : public VxTouchHandler {
 public:
  VxTargetedTouchHandler() = default;

  // Null unless the delegate adopts VxTouchOneByOneDelegate.
  static Ref<VxTargetedTouchHandler> handlerWithDelegate(platform::Object* delegate, std::int32_t priority,
                                                         bool swallowsTouches);
  // Fills the mask from the callbacks the delegate implements.
  virtual bool initWithDelegate(platform::Object* delegate, std::int32_t priority, bool swallowsTouches);
  // Not swallowing.
  bool initWithDelegate(platform::Object* delegate, std::int32_t priority) override;
  bool setDelegate(platform::Object* delegate) override;

  VxTouchOneByOneDelegate* touchDelegate() const { return touchDelegate_; }
  bool swallowsTouches() const { return swallowsTouches_; }
  void setSwallowsTouches(bool swallows) { swallowsTouches_ = swallows; }
  VxTouchSet* claimedTouches() const { return claimedTouches_.get(); }

 private:
  VxTouchOneByOneDelegate* touchDelegate_ = nullptr;  // the delegate, as its protocol
  bool swallowsTouches_ = false;
  Ref<VxTouchSet> claimedTouches_ = VxTouchSet::setWithCapacity(2);
};

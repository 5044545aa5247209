/*
 * Registers a delegate that is offered touches one by one, with a flag for swallowing them. The
 * factory and the two-argument init both end in the three-argument init, which checks the
 * protocol, lets the base class register the delegate and then fills in the rest.
 */
#include "engine/core/VxTargetedTouchHandler.h"

Ref<VxTargetedTouchHandler> VxTargetedTouchHandler::handlerWithDelegate(platform::Object* delegate,
                                                                        std::int32_t priority,
                                                                        bool swallowsTouches) {
  auto handler = make<VxTargetedTouchHandler>();
  return handler->initWithDelegate(delegate, priority, swallowsTouches) ? handler : nullptr;
}

bool VxTargetedTouchHandler::initWithDelegate(platform::Object* delegate, std::int32_t priority,
                                              bool swallowsTouches) {
  auto* protocol = dynamic_cast<VxTouchOneByOneDelegate*>(delegate);
  // The cast is tested first, so a delegate without the protocol never reaches the base init.
  if (!protocol || !VxTouchHandler::initWithDelegate(delegate, priority)) return false;
  touchDelegate_ = protocol;
  swallowsTouches_ = swallowsTouches;
  // vxTouchBegan is required, so its bit is always set.
  setEnabledSelectors((protocol->vxTouchImplementedSelectors() | kVxTouchSelectorBeganBit) & kVxTouchSelectorAllBits);
  return true;
}

bool VxTargetedTouchHandler::initWithDelegate(platform::Object* delegate, std::int32_t priority) {
  // Virtual call, so a subclass that overrides the three-argument init also serves this form.
  return initWithDelegate(delegate, priority, false);
}

bool VxTargetedTouchHandler::setDelegate(platform::Object* delegate) {
  auto* protocol = dynamic_cast<VxTouchOneByOneDelegate*>(delegate);
  // On failure the previous protocol pointer stays in place.
  if (!protocol || !VxTouchHandler::setDelegate(delegate)) return false;
  touchDelegate_ = protocol;
  return true;
}

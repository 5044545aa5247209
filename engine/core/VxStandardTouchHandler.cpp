/*
 * Registers a delegate that takes touches as whole sets. Both ways of setting the delegate first
 * prove by dynamic_cast that it adopts the protocol, then keep the cast pointer beside the base
 * class's registration.
 */
#include "engine/core/VxStandardTouchHandler.h"

Ref<VxStandardTouchHandler> VxStandardTouchHandler::handlerWithDelegate(platform::Object* delegate,
                                                                        std::int32_t priority) {
  auto handler = make<VxStandardTouchHandler>();
  return handler->initWithDelegate(delegate, priority) ? handler : nullptr;
}

bool VxStandardTouchHandler::initWithDelegate(platform::Object* delegate, std::int32_t priority) {
  auto* protocol = dynamic_cast<VxTouchAllAtOnceDelegate*>(delegate);
  // A null delegate fails here too, since dynamic_cast of null gives null.
  if (!protocol || !VxTouchHandler::initWithDelegate(delegate, priority)) return false;
  touchDelegate_ = protocol;
  // Bits beyond the four phases are dropped: an answer of 0x13 is passed on as 3, began and moved.
  setEnabledSelectors(protocol->vxTouchesImplementedSelectors() & kVxTouchSelectorAllBits);
  return true;
}

bool VxStandardTouchHandler::setDelegate(platform::Object* delegate) {
  auto* protocol = dynamic_cast<VxTouchAllAtOnceDelegate*>(delegate);
  if (!protocol || !VxTouchHandler::setDelegate(delegate)) return false;
  touchDelegate_ = protocol;
  return true;
}

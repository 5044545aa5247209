#include "engine/core/VxTouchHandler.h"

Ref<VxTouchHandler> VxTouchHandler::handlerWithDelegate(platform::Object* delegate, std::int32_t priority) {
  auto handler = make<VxTouchHandler>();
  return handler->initWithDelegate(delegate, priority) ? handler : nullptr;
}

namespace {

// An object nobody holds is being destroyed (or was not made with make):
// holding it would destroy it a second time.
bool canHold(const platform::Object* delegate) { return delegate && delegate->retainCount() > 0; }

}  // namespace

bool VxTouchHandler::initWithDelegate(platform::Object* delegate, std::int32_t priority) {
  if (!canHold(delegate)) return false;
  delegate_ = Ref<platform::Object>(delegate);
  priority_ = priority;
  enabledSelectors_ = 0;
  return true;
}

bool VxTouchHandler::setDelegate(platform::Object* delegate) {
  if (!canHold(delegate)) return false;
  delegate_ = Ref<platform::Object>(delegate);
  return true;
}

#pragma once
// One registration with the touch dispatcher: a delegate (held until the
// registration ends), its priority (lower values are served first) and the
// mask of the callbacks it implements (0 in this base).

#include <cstdint>

#include "engine/core/VxTouchDelegateProtocol.h"
#include "platform/foundation/Object.h"

class VxTouchHandler : public platform::Object {
 public:
  VxTouchHandler() = default;

  // Null for a null delegate or one that nobody holds (being destroyed).
  static Ref<VxTouchHandler> handlerWithDelegate(platform::Object* delegate, std::int32_t priority);
  virtual bool initWithDelegate(platform::Object* delegate, std::int32_t priority);

  platform::Object* delegate() const { return delegate_.get(); }
  // A delegate that initWithDelegate would refuse is refused.
  virtual bool setDelegate(platform::Object* delegate);
  std::int32_t priority() const { return priority_; }
  void setPriority(std::int32_t priority) { priority_ = priority; }
  std::int32_t enabledSelectors() const { return enabledSelectors_; }
  void setEnabledSelectors(std::int32_t selectors) { enabledSelectors_ = selectors; }

 private:
  Ref<platform::Object> delegate_;
  std::int32_t priority_ = 0;
  std::int32_t enabledSelectors_ = 0;
};

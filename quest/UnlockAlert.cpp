#include "quest/UnlockAlert.h"

#include <fmt/format.h>

#include "engine/nodes/VxSprite.h"

namespace {

Ref<UnlockAlert>& unlockAlertInstance() {
  static Ref<UnlockAlert> alert;
  return alert;
}

}  // namespace

void UnlockAlert::show(const platform::Value& /*data*/, platform::Object* /*target*/, const Call& /*call*/) {}
void UnlockAlert::removeAlert() { unlockAlertInstance().reset(); }
void UnlockAlert::remove() {}
bool UnlockAlert::isUnlocking() { return unlockAlertInstance() != nullptr; }
UnlockAlert* UnlockAlert::shared() { return unlockAlertInstance().get(); }
std::int32_t UnlockAlert::menuButtonForUnlock(std::int32_t /*unlockId*/) { return 0; }
std::string UnlockAlert::pictureImage(std::int32_t unlockId) {
  return fmt::format("images/ui/alert/unlock/unlock{}.png", unlockId);
}
bool UnlockAlert::init() { return GameAlert::init(); }
void UnlockAlert::onEnter() { GameAlert::onEnter(); }
void UnlockAlert::onExit() { GameAlert::onExit(); }
Ref<VxSprite> UnlockAlert::getPartner(std::int32_t /*roleId*/) { return nullptr; }
void UnlockAlert::updateDelay(float /*dt*/) { isCanTouch_ = true; }
void UnlockAlert::doActions() {}
void UnlockAlert::unlockFuntion() {}
bool UnlockAlert::vxTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) { return true; }
void UnlockAlert::vxTouchMoved(VxTouch* /*touch*/, VxEvent* /*event*/) {}
void UnlockAlert::vxTouchEnded(VxTouch* /*touch*/, VxEvent* /*event*/) {}
void UnlockAlert::doCallBack(float /*dt*/) {}
void UnlockAlert::unlock() {}
void UnlockAlert::build() {}
void UnlockAlert::present() {}

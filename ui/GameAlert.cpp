// Skeleton: the alerts are being built.
#include "ui/GameAlert.h"

namespace gameui {

void GameAlert::show() {}
void GameAlert::remove() {}
void GameAlert::onExit() { VxSprite::onExit(); }
platform::Object* GameAlert::target() const { return target_.lock().get(); }
VxNode* GameAlert::father() const { return father_.lock().get(); }
void GameAlert::setFather(VxNode* father) {
  father_ = father;
  hadFather_ = father != nullptr;
}
void GameAlert::sendCall() {}

}  // namespace gameui

#include "ui/GameAlert.h"

#include <algorithm>

#include "engine/core/VxDirector.h"
#include "ui/AlertManager.h"
#include "ui/GameHooks.h"
#include "ui/ShowItem.h"
#include "ui/uiDevice.h"

namespace gameui {
void GameAlert::show() {
  if (gameHooks().isQuestTalking() || parent() != nullptr) return;
  Ref<GameAlert> self(this);
  bool added = false;
  if (hadFather_) {
    Ref<VxNode> father = father_.lock();
    if (!father) {
      // Its node has gone while the alert waited: nothing to show it on.
      remove();
      return;
    }
    placeOnFather(*father);
    added = father->addChild(self, kZ);
    // Built on entering: its height is known now.
    if (added && hangPoint_) placeOnFather(*father);
    if (added) ShowItem::stepAside();
  } else {
    VxNode* scene = gameHooks().gameScene();
    if (scene == nullptr) return;  // shown at the next `show`
    VxDirector* director = VxDirector::sharedDirector();
    const CGSize win = director ? director->winSize() : CGSize{};
    // On a phone only so far above the centre that a box's top stays under
    // the HUD's money plate (its foot 67 points under the top edge).
    const float above = onPad() ? 100.0f : kPhoneAboveCentre;
    setPosition(CGPoint{win.width / 2, win.height / 2 + above});
    added = scene->addChild(self, kZ);
    if (added) ShowItem::keepOnTop(*scene);
  }
  if (!added) remove();
}

void GameAlert::placeOnFather(const VxNode& father) {
  const CGSize size = father.contentSize();
  if (!hangPoint_) {
    setPosition(CGPoint{size.width / 2, size.height / 2});
    return;
  }
  const float half = contentSize().height / 2;
  setPosition(CGPoint{hangPoint_->x, std::max(hangPoint_->y - half, half)});
}

void GameAlert::setHangPoint(std::optional<CGPoint> point) {
  hangPoint_ = point;
  Ref<VxNode> father = father_.lock();
  if (father && parent() == father.get()) placeOnFather(*father);
}

void GameAlert::remove() { AlertManager::shared()->remove(this); }

void GameAlert::onExit() {
  VxSprite::onExit();
  argument_ = nullptr;
}

platform::Object* GameAlert::target() const { return target_.lock().get(); }

VxNode* GameAlert::father() const { return father_.lock().get(); }

void GameAlert::setFather(VxNode* father) {
  father_ = father;
  hadFather_ = father != nullptr;
}

void GameAlert::sendCall() {
  if (!call_) return;
  if (Ref<platform::Object> target = target_.lock()) call_(target.get());
}

}  // namespace gameui

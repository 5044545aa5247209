/*
 * Builds the cell on entering, from the same background picture as a cell on offer, and turns a
 * tap into a notification that carries no cell.
 */
#include "items/JewelBuyItemDisable.h"

#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "items/JewelBuyItem.h"
#include "items/jewelShopState.h"
#include "net/GameConnection.h"
#include "ui/NodeCentring.h"
#include "ui/VxSimpleButton.h"
#include "ui/localizedFormat.h"

void JewelBuyItemDisable::onEnter() {
  VxLayer::onEnter();
  // A cell that enters again is built anew.
  removeAllChildrenWithCleanup(true);
  // Stays zero when the picture cannot be loaded: the cell then keeps the content size it had, and
  // the button is made with a zero size.
  CGSize size{0, 0};
  if (Ref<VxSprite> background = VxSprite::spriteWithFile(JewelBuyItem::kBackgroundImage)) {
    background->setAnchorPoint(CGPoint{0, 0});
    addChild(background, -1);
    size = background->contentSize();
    setContentSize(size);
  }
  if (Ref<VxLabelTTF> lock = VxLabelTTF::labelWithString(gameui::localizedText("jewel_buy_lock"),
                                                         "Verdana-Bold", jewelShopPoints(20))) {
    lock->setColor(_vxColor3B{255, 255, 0});
    gameui::addChildToCenter(*this, lock);
  }
  if (Ref<VxSimpleButton> button = VxSimpleButton::spriteWithSize(size, {})) {
    button->setTarget(this);
    button->setCall(VX_SEL(JewelBuyItemDisable::unlockTapped));
    button->setPriority(kTouchPriority);
    gameui::addChildToCenter(*this, button);
  }
}

void JewelBuyItemDisable::unlockTapped(platform::Object* /*sender*/) {
  // The flag was set when the touch began, so a tap is judged by its starting point.
  if (jewelShopTouchInPanel()) GameConnection::post(kConnPost_JewelBuy_updatePanel);
}

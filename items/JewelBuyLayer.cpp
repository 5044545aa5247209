/*
 * Watches touches while the layer is entered and keeps the result in jewelShopState, which the
 * cells ask on a tap.
 */
#include "items/JewelBuyLayer.h"

#include "engine/core/VxTouchDispatcher.h"
#include "items/jewelShopState.h"
#include "ui/VxPanel.h"
#include "ui/uiDevice.h"

void JewelBuyLayer::onEnter() {
  VxLayer::onEnter();
  if (VxTouchDispatcher* touches = gameui::touchDispatcher())
    touches->addTargetedDelegate(this, kTouchPriority, false);
  setJewelShopTouchInPanel(false);
}

void JewelBuyLayer::onExit() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->removeDelegate(this);
  VxLayer::onExit();
}

bool JewelBuyLayer::vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) {
  VxPanel* panel = jewelShopPanel();
  if (!panel || !touch) {
    setJewelShopTouchInPanel(false);
    return false;
  }
  const CGPoint at = panel->convertTouchToNodeSpace(touch);
  const CGSize size = panel->contentSize();
  // The edges count as inside: on a panel 200 wide, x = 200 passes and x = 201 does not.
  setJewelShopTouchInPanel(at.x >= 0 && at.y >= 0 && at.x <= size.width && at.y <= size.height);
  return false;
}

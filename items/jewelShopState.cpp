/*
 * Keeps the jewel shop's shared state in function-local statics, each built on first use and
 * reached through the getters and setters below. The panel and the waiting cell are weak
 * references, so storing one here does not keep it alive.
 */
#include "items/jewelShopState.h"

#include "items/JewelBuyItem.h"
#include "platform/foundation/WeakRef.h"
#include "ui/VxPanel.h"
#include "ui/uiDevice.h"

namespace {

platform::WeakRef<VxPanel>& jewelShopPanelSlot() {
  static platform::WeakRef<VxPanel> panel;
  return panel;
}

bool& jewelShopTouchInPanelSlot() {
  static bool inside = false;
  return inside;
}

platform::WeakRef<JewelBuyItem>& jewelShopPendingBuySlot() {
  static platform::WeakRef<JewelBuyItem> cell;
  return cell;
}

}  // namespace

// The reference locked here ends with the call, so the returned pointer owns nothing.
VxPanel* jewelShopPanel() { return jewelShopPanelSlot().lock().get(); }

void setJewelShopPanel(VxPanel* panel) { jewelShopPanelSlot() = platform::WeakRef<VxPanel>(panel); }

bool jewelShopTouchInPanel() { return jewelShopTouchInPanelSlot(); }

void setJewelShopTouchInPanel(bool inside) { jewelShopTouchInPanelSlot() = inside; }

JewelBuyItem* jewelShopPendingBuy() { return jewelShopPendingBuySlot().lock().get(); }

void setJewelShopPendingBuy(JewelBuyItem* cell) {
  jewelShopPendingBuySlot() = platform::WeakRef<JewelBuyItem>(cell);
}

// A length of 15 stays 15 on a pad and becomes 7.5 on a phone.
float jewelShopPoints(float padPoints) { return gameui::onPad() ? padPoints : padPoints / 2; }

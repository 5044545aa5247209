#pragma once
// What the jewel shop's classes share, one of each for the program (only one
// shop shows at a time): the shop's scrolling panel while the shop is on the
// scene, whether the last touch began inside that panel (so that a tap on a
// cell scrolled out of view does nothing), and the cell whose "gemShopBuy"
// waits for its reply (one purchase at a time). The shop's layout is given
// in pad points; a phone shows it at half the size.

#include "platform/foundation/Object.h"

class VxPanel;
class JewelBuyItem;

// The panel is not held: it is forgotten when it goes.
VxPanel* jewelShopPanel();
void setJewelShopPanel(VxPanel* panel);

bool jewelShopTouchInPanel();
void setJewelShopTouchInPanel(bool inside);

// Not held either; a cell that goes forgets it.
JewelBuyItem* jewelShopPendingBuy();
void setJewelShopPendingBuy(JewelBuyItem* cell);

// A length in pad points on this device: as is on a pad, half on a phone.
float jewelShopPoints(float padPoints);

/*
 * Registers a sprite for touches while it is entered and claims those that begin within its
 * content rectangle.
 */
#include "items/CSizer.h"

#include "engine/core/VxTouchDispatcher.h"
#include "ui/uiDevice.h"

void CSizer::onEnter() {
  VxSprite::onEnter();
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->addTargetedDelegate(this, kTouchPriority, true);
}

void CSizer::onExit() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->removeDelegate(this);
  VxSprite::onExit();
}

bool CSizer::isTouchInSite(VxTouch* touch) {
  if (!touch) return false;
  const CGPoint p = convertTouchToNodeSpaceAR(touch);
  const CGSize size = contentSize();
  const CGPoint anchor = anchorPoint();
  // The point is measured from the anchor, so the bounds shift with it: width 100 and anchor 0.5
  // accept x from -50 to 50.
  return -size.width * anchor.x <= p.x && p.x <= size.width * (1 - anchor.x) && -size.height * anchor.y <= p.y &&
         p.y <= size.height * (1 - anchor.y);
}

bool CSizer::vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) { return isTouchInSite(touch); }

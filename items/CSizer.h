#pragma once
// A sprite that takes the touches beginning inside its rectangle: the base
// of the bag filter's button and of its options. While on the running scene
// it is a targeted touch delegate at priority -171 that swallows the touches
// it takes.

#include <cstdint>

#include "engine/core/VxTouchDelegateProtocol.h"
#include "engine/nodes/VxSprite.h"

class CSizer : public VxSprite, public VxTouchOneByOneDelegate {
 public:
  static constexpr std::int32_t kTouchPriority = -171;

  void onEnter() override;
  void onExit() override;

  // The touch, relative to the anchor point, inside the content rectangle
  // (edges included).
  bool isTouchInSite(VxTouch* touch);
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch*, VxEvent*) override {}
  void vxTouchEnded(VxTouch*, VxEvent*) override {}
};

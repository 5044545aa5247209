#pragma once
// The jewel shop's touch watcher: before the cells' buttons see a touch it
// notes whether the touch began inside the shop's visible panel, so that a
// tap on a cell scrolled out of view does nothing. It never claims a touch.

#include <cstdint>

#include "engine/input/VxLayer.h"

class JewelBuyLayer : public VxLayer {
 public:
  static constexpr std::int32_t kTouchPriority = -4;

  static Ref<JewelBuyLayer> node() { return makeNode<JewelBuyLayer>(); }

  void onEnter() override;
  void onExit() override;
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
};

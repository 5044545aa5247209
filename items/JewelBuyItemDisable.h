#pragma once
// A locked cell of the jewel shop's grid: the cell background with the
// localised "jewel_buy_lock", and an invisible button over it. A tap that
// began inside the shop's panel posts "ConnPost_JewelBuy_updatePanel", on
// which the shop asks to unlock its next cell, whichever locked cell was
// tapped.

#include <cstdint>
#include <string_view>

#include "engine/input/VxLayer.h"

inline constexpr std::string_view kConnPost_JewelBuy_updatePanel = "ConnPost_JewelBuy_updatePanel";

class JewelBuyItemDisable : public VxLayer {
 public:
  static constexpr std::int32_t kTouchPriority = -1;

  static Ref<JewelBuyItemDisable> node() { return makeNode<JewelBuyItemDisable>(); }

  void onEnter() override;
  void unlockTapped(platform::Object* sender);
};

// The loader of an equipment icon ("equip%d.png"), shown once it has a parent.
#pragma once

#include <cstdint>

#include "ui/BaseLoaderViewerContent.h"

namespace gameui {

class EquipmentIconViewerContent : public BaseLoaderViewerContent {
 public:
  static Ref<EquipmentIconViewerContent> node() { return makeNode<EquipmentIconViewerContent>(); }
  static Ref<EquipmentIconViewerContent> create(std::int32_t equipId);
  void loadTargetEquipIcon(std::int32_t equipId);
  // "equip%d.png" under type 31; id 0 shows nothing, not even the indicator.
  void showEquipIcon();
  void onEnter() override;
  std::int32_t equip_id() const { return equip_id_; }

 private:
  std::int32_t equip_id_ = 0;
};

}  // namespace gameui

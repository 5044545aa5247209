/*
 * Shows the icon file named after an equipment id. The id is stored before any display attempt,
 * and an attempt without a parent returns early, so onEnter repeats the attempt that create may
 * have made too soon.
 */
#include "ui/EquipmentIconViewerContent.h"

#include <fmt/format.h>

#include "ui/iconLoaderSupport.h"

namespace gameui {

using namespace iconloader;

Ref<EquipmentIconViewerContent> EquipmentIconViewerContent::create(std::int32_t equipId) {
  auto loader = node();
  if (loader) loader->loadTargetEquipIcon(equipId);
  return loader;
}

void EquipmentIconViewerContent::loadTargetEquipIcon(std::int32_t equipId) {
  equip_id_ = equipId;
  setContentSize(sized(42, 42));
  showEquipIcon();
}

void EquipmentIconViewerContent::onEnter() {
  BaseLoaderViewerContent::onEnter();
  showEquipIcon();
}

void EquipmentIconViewerContent::showEquipIcon() {
  // The old placeholder goes before each new request, so repeated calls don't stack.
  if (equip_id_ == 0 || !parent()) return;
  removeChildByTag(kPlaceholderTag, true);
  // After a failed download the indicator stays.
  showStill({kEquipmentType, fmt::format("equip{}.png", equip_id_),
             VX_SEL(EquipmentIconViewerContent::showEquipIcon)});
}

}  // namespace gameui

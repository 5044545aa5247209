#include "items/EquipmentIcon.h"

#include <algorithm>
#include <string>

#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxLabelFX.h"
#include "ui/EquipmentIconViewerContent.h"
#include "ui/uiDevice.h"

void EquipmentIcon::updateEquipment(std::int32_t eid) {
  if (VxNode* old = getChildByTag(kImageTag)) {
    old->stopAllActions();
    removeChild(Ref<VxNode>(old), true);
  }
  Ref<gameui::EquipmentIconViewerContent> image = gameui::EquipmentIconViewerContent::create(eid);
  if (!image) return;
  addChild(image, 0, kImageTag);
  const CGSize size = image->contentSize();
  setContentSize(size);
  image->setPosition(CGPoint{size.width / 2, size.height / 2});
}

void EquipmentIcon::updateLevel(std::int32_t level) {
  if (!getChildByTag(kImageTag)) return;
  auto* label = dynamic_cast<VxLabelFX*>(getChildByTag(kLevelTag));
  if (level < 1) {
    if (label) removeChild(Ref<VxNode>(label), true);
    return;
  }
  const std::string text = "+" + std::to_string(level);
  if (label) {
    label->setString(text);
    fitLevelPlate(*label);
    return;
  }
  const bool pad = gameui::onPad();
  // An opaque black shadow: the green must read on a pink or purple icon.
  Ref<VxLabelFX> made =
      VxLabelFX::labelWithString(text, kLevelFont, kLevelFontSize, pad ? CGSize{2, 2} : CGSize{1, 1}, 0.2f,
                                 _vxColor4B{0, 0, 0, 255}, _vxColor4B{0, 255, 0, 255});
  if (!made) return;
  addChild(made, 1, kLevelTag);
  // Centred in the corner its text would stand past the icon's left and top
  // edges (over the slot's frame): its upper-left corner is kept inside
  // them, and a text raised later grows into the icon.
  const float height = contentSize().height;
  const CGPoint centre = pad ? CGPoint{10, height - 15} : CGPoint{1, height - 6};
  const CGSize textSize = made->contentSize();
  made->setAnchorPoint(CGPoint{0, 1});
  made->setPosition(CGPoint{std::max(0.0f, centre.x - textSize.width / 2),
                            std::min(height, centre.y + textSize.height / 2)});
  fitLevelPlate(*made);
}

void EquipmentIcon::fitLevelPlate(VxLabelFX& label) {
  // On a phone the small letters and their point-wide shadow still melt
  // into a bright icon (green on green, on yellow, on pink): they stand on
  // a dark plate under the text, drawn with it and hidden with it.
  if (gameui::onPad()) return;
  const CGSize size = label.contentSize();
  auto* plate = dynamic_cast<VxLayerColor*>(label.getChildByTag(kLevelPlateTag));
  if (!plate) {
    Ref<VxLayerColor> made = VxLayerColor::layerWithColor(kLevelPlateColor, size.width, size.height);
    if (!made) return;
    label.addChild(made, -1, kLevelPlateTag);
    plate = made.get();
  }
  plate->setContentSize(size);
  plate->setPosition(CGPoint{0, 0});
}

void EquipmentIcon::showLevelSetting(bool shown) {
  if (VxNode* label = getChildByTag(kLevelTag)) label->setVisible(shown);
}

CGRect EquipmentIcon::rect() const {
  const CGSize size = contentSize();
  const CGPoint at = position();
  const CGPoint anchor = anchorPoint();
  return CGRect{CGPoint{at.x - anchor.x * size.width, at.y - anchor.y * size.height}, size};
}

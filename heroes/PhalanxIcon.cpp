/*
 * Makes a slot marker for the formation grid, with or without its picture.
 */
#include "heroes/PhalanxIcon.h"

#include "ui/uiDevice.h"

Ref<PhalanxIcon> PhalanxIcon::iconWithEye(bool isEye) {
  Ref<PhalanxIcon> icon = make<PhalanxIcon>();
  if (!icon->initWithFile(isEye ? kEyeImage : kNormalImage)) {
    if (!icon->init()) return nullptr;
    const bool pad = gameui::onPad();
    icon->setContentSize(pad ? CGSize{90, 60} : CGSize{45, 30});
  }
  icon->setIsEye(isEye);
  // The centre of a 60-high marker stands 4.2 points above its position.
  icon->setAnchorPoint(CGPoint{0.5f, 0.43f});
  return icon;
}

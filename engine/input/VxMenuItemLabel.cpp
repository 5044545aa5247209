/*
 * Runs a menu item that shows a label: the label is a child node, and its size becomes the item's
 * size and touch rectangle. Selecting starts a short zoom in and unselecting a zoom back, both
 * under one action tag so that one can replace the other. originalScale_ is the scale to return
 * to, read when no zoom is running. Disabling swaps the label's colour and keeps the former one
 * for enabling.
 */
#include "engine/input/VxMenuItemLabel.h"

#include <utility>

#include "engine/actions/VxScaleTo.h"
#include "engine/core/VxRGBAProtocol.h"
#include "engine/nodes/VxLabelProtocol.h"

namespace {

// The duration of the zoom, in seconds.
constexpr float kZoomDuration = 0.1f;
// The scale of a selected label item relative to its own.
constexpr float kZoomFactor = 1.2f;

}  // namespace

Ref<VxMenuItemLabel> VxMenuItemLabel::itemWithLabel(const Ref<VxNode>& label) {
  return itemWithLabel(label, Block{});
}

Ref<VxMenuItemLabel> VxMenuItemLabel::itemWithLabel(const Ref<VxNode>& label, platform::Object* target,
                                                    const Action& selector) {
  auto item = make<VxMenuItemLabel>();
  return item->initWithLabel(label, target, selector) ? item : nullptr;
}

Ref<VxMenuItemLabel> VxMenuItemLabel::itemWithLabel(const Ref<VxNode>& label, Block block) {
  auto item = make<VxMenuItemLabel>();
  return item->initWithLabel(label, std::move(block)) ? item : nullptr;
}

bool VxMenuItemLabel::initWithLabel(const Ref<VxNode>& label, platform::Object* target,
                                    const Action& selector) {
  return initWithLabel(label, targetBlock(target, selector));
}

bool VxMenuItemLabel::initWithLabel(const Ref<VxNode>& label, Block block) {
  if (!initWithBlock(std::move(block))) return false;
  originalScale_ = 1;
  colorBackup_ = _vxColor3B{255, 255, 255};
  disabledColor_ = _vxColor3B{126, 126, 126};
  setLabel(label);
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  return true;
}

void VxMenuItemLabel::setLabel(const Ref<VxNode>& label) {
  if (label == label_) return;
  if (label_) removeChild(label_, true);
  label_ = label;
  if (label_) {
    addChild(label_);
    // With its corner at the item's origin the label fills the item's rectangle: an 80 by 20 label
    // gives the touch area (0, 0, 80, 20).
    label_->setAnchorPoint(CGPoint{0, 0});
    setContentSize(label_->contentSize());
  } else {
    setContentSize(CGSize{});
  }
}

void VxMenuItemLabel::setString(const std::string& string) {
  auto* text = dynamic_cast<VxLabelProtocol*>(label_.get());
  if (!text) return;
  text->setString(string);
  // Without this the touch rectangle would keep the size of the old text.
  setContentSize(label_->contentSize());
}

void VxMenuItemLabel::activate() {
  if (!isEnabled_) return;
  stopAllActions();
  // A stopped zoom can leave the item between two scales, so the base scale is restored before the
  // callback runs.
  setScale(originalScale_);
  VxMenuItem::activate();
}

void VxMenuItemLabel::selected() {
  if (!isEnabled_) return;
  VxMenuItem::selected();
  // Reading scale() in mid-zoom would make the item grow: with base 1 caught at 1.1, the next
  // target would be 1.32 instead of 1.2.
  if (getActionByTag(kVxZoomActionTag)) {
    // A zoom was under way: its base scale stays.
    stopActionByTag(kVxZoomActionTag);
  } else {
    originalScale_ = scale();
  }
  if (auto zoom = VxScaleTo::actionWithDuration(kZoomDuration, originalScale_ * kZoomFactor)) {
    zoom->setTag(kVxZoomActionTag);
    runAction(zoom);
  }
}

void VxMenuItemLabel::unselected() {
  if (!isEnabled_) return;
  VxMenuItem::unselected();
  stopActionByTag(kVxZoomActionTag);
  if (auto zoom = VxScaleTo::actionWithDuration(kZoomDuration, originalScale_)) {
    zoom->setTag(kVxZoomActionTag);
    runAction(zoom);
  }
}

void VxMenuItemLabel::setIsEnabled(bool enabled) {
  // Acts only on a change: disabling twice would otherwise save disabledColor_ as the colour to
  // restore.
  if (enabled != isEnabled_) {
    if (auto* rgba = dynamic_cast<VxRGBAProtocol*>(label_.get())) {
      if (enabled) {
        rgba->setColor(colorBackup_);
      } else {
        colorBackup_ = rgba->color();
        rgba->setColor(disabledColor_);
      }
    }
  }
  // Comes last because the test above needs the former value.
  VxMenuItem::setIsEnabled(enabled);
}

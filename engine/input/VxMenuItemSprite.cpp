/*
 * Builds a menu item out of up to three image nodes and decides which of them is visible. The
 * shorter factories fill in what is missing with null, and target and selector are turned into a
 * block, so both init forms end in the block one. The setters swap a child through one shared
 * helper and then reset visibility from the enabled flag. Selecting, unselecting and disabling
 * attach or detach nothing; they only change the visible flags of images that stay children
 * throughout.
 */
#include "engine/input/VxMenuItemSprite.h"

#include <utility>

Ref<VxMenuItemSprite> VxMenuItemSprite::itemWithNormalSprite(const Ref<VxNode>& normal,
                                                             const Ref<VxNode>& selected) {
  // The typed empty Block settles the overload: a bare nullptr would fit the target as well as the
  // disabled image.
  return itemWithNormalSprite(normal, selected, nullptr, Block{});
}

Ref<VxMenuItemSprite> VxMenuItemSprite::itemWithNormalSprite(const Ref<VxNode>& normal,
                                                             const Ref<VxNode>& selected,
                                                             platform::Object* target,
                                                             const Action& selector) {
  return itemWithNormalSprite(normal, selected, nullptr, target, selector);
}

Ref<VxMenuItemSprite> VxMenuItemSprite::itemWithNormalSprite(const Ref<VxNode>& normal,
                                                             const Ref<VxNode>& selected,
                                                             const Ref<VxNode>& disabled,
                                                             platform::Object* target,
                                                             const Action& selector) {
  auto item = make<VxMenuItemSprite>();
  return item->initWithNormalSprite(normal, selected, disabled, target, selector) ? item : nullptr;
}

Ref<VxMenuItemSprite> VxMenuItemSprite::itemWithNormalSprite(const Ref<VxNode>& normal,
                                                             const Ref<VxNode>& selected, Block block) {
  return itemWithNormalSprite(normal, selected, nullptr, std::move(block));
}

Ref<VxMenuItemSprite> VxMenuItemSprite::itemWithNormalSprite(const Ref<VxNode>& normal,
                                                             const Ref<VxNode>& selected,
                                                             const Ref<VxNode>& disabled, Block block) {
  auto item = make<VxMenuItemSprite>();
  return item->initWithNormalSprite(normal, selected, disabled, std::move(block)) ? item : nullptr;
}

bool VxMenuItemSprite::initWithNormalSprite(const Ref<VxNode>& normal, const Ref<VxNode>& selected,
                                            const Ref<VxNode>& disabled, platform::Object* target,
                                            const Action& selector) {
  return initWithNormalSprite(normal, selected, disabled, targetBlock(target, selector));
}

bool VxMenuItemSprite::initWithNormalSprite(const Ref<VxNode>& normal, const Ref<VxNode>& selected,
                                            const Ref<VxNode>& disabled, Block block) {
  // The base goes first, so a refusal leaves the item without any image attached.
  if (!initWithBlock(std::move(block))) return false;
  setNormalImage(normal);
  setSelectedImage(selected);
  setDisabledImage(disabled);
  // Needed for a null normal image: on a fresh item setNormalImage returns early, as null equals
  // null, and this line then gives the zero size.
  setContentSize(normalImage_ ? normalImage_->contentSize() : CGSize{});
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  return true;
}

// The slot keeps its reference to the old node until the last line, so that node stays alive while
// it is being removed. The new image is added under its own z-order and tag. A null image just
// empties the slot.
void VxMenuItemSprite::replaceImage(Ref<VxNode>& slot, const Ref<VxNode>& image) {
  if (image) image->setAnchorPoint(CGPoint{0, 0});
  if (slot) removeChild(slot, true);
  if (image) addChild(image, image->zOrder(), image->tag());
  slot = image;
}

void VxMenuItemSprite::setNormalImage(const Ref<VxNode>& image) {
  // Without this test the same node would be removed with cleanup and added again. It also means
  // that an image that has changed its own size does not resize the item when set again.
  if (image == normalImage_) return;
  replaceImage(normalImage_, image);
  setContentSize(normalImage_ ? normalImage_->contentSize() : CGSize{});
  updateImagesVisibility();
}

void VxMenuItemSprite::setSelectedImage(const Ref<VxNode>& image) {
  if (image == selectedImage_) return;
  replaceImage(selectedImage_, image);
  // Hides the new image again, as it is now a child with its own visible flag. An item that is
  // selected at this moment shows its normal image until the next selected().
  updateImagesVisibility();
}

void VxMenuItemSprite::setDisabledImage(const Ref<VxNode>& image) {
  if (image == disabledImage_) return;
  replaceImage(disabledImage_, image);
  updateImagesVisibility();
}

void VxMenuItemSprite::selected() {
  VxMenuItem::selected();
  // The normal image gives way only when a selected one exists; otherwise it stays, so the item
  // does not vanish while pressed.
  if (normalImage_) normalImage_->setVisible(!selectedImage_);
  if (selectedImage_) selectedImage_->setVisible(true);
  if (disabledImage_) disabledImage_->setVisible(false);
}

void VxMenuItemSprite::unselected() {
  VxMenuItem::unselected();
  if (normalImage_) normalImage_->setVisible(true);
  if (selectedImage_) selectedImage_->setVisible(false);
  if (disabledImage_) disabledImage_->setVisible(false);
}

void VxMenuItemSprite::setIsEnabled(bool enabled) {
  if (enabled == isEnabled_) return;
  // The base call comes before the update, which reads isEnabled_ to pick the image.
  VxMenuItem::setIsEnabled(enabled);
  updateImagesVisibility();
}

void VxMenuItemSprite::updateImagesVisibility() {
  if (isEnabled_) {
    if (normalImage_) normalImage_->setVisible(true);
    if (disabledImage_) disabledImage_->setVisible(false);
  } else if (disabledImage_) {
    if (normalImage_) normalImage_->setVisible(false);
    disabledImage_->setVisible(true);
  } else if (normalImage_) {
    // Disabled without a disabled image: the normal one stands in.
    normalImage_->setVisible(true);
  }
  if (selectedImage_) selectedImage_->setVisible(false);
}

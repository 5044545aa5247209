#pragma once
// A menu item that shows one of up to three images (nodes with a colour):
// the normal one, the selected one while selected, the disabled one while
// disabled. The item takes the normal image's size.

#include <utility>

#include "engine/input/VxMenuItem.h"

class VxMenuItemSprite : public VxMenuItem {
 public:
  VxMenuItemSprite() = default;

  // Absent images are null.
  // Without images or callback (init).
  static Ref<VxMenuItemSprite> node() { return makeNode<VxMenuItemSprite>(); }
  static Ref<VxMenuItemSprite> itemWithNormalSprite(const Ref<VxNode>& normal, const Ref<VxNode>& selected);
  static Ref<VxMenuItemSprite> itemWithNormalSprite(const Ref<VxNode>& normal, const Ref<VxNode>& selected,
                                                    platform::Object* target, const Action& selector);
  static Ref<VxMenuItemSprite> itemWithNormalSprite(const Ref<VxNode>& normal, const Ref<VxNode>& selected,
                                                    const Ref<VxNode>& disabled, platform::Object* target,
                                                    const Action& selector);
  static Ref<VxMenuItemSprite> itemWithNormalSprite(const Ref<VxNode>& normal, const Ref<VxNode>& selected,
                                                    Block block);
  static Ref<VxMenuItemSprite> itemWithNormalSprite(const Ref<VxNode>& normal, const Ref<VxNode>& selected,
                                                    const Ref<VxNode>& disabled, Block block);

  virtual bool initWithNormalSprite(const Ref<VxNode>& normal, const Ref<VxNode>& selected,
                                    const Ref<VxNode>& disabled, platform::Object* target,
                                    const Action& selector);
  // The designated initialiser; colour and opacity cascade to the images.
  virtual bool initWithNormalSprite(const Ref<VxNode>& normal, const Ref<VxNode>& selected,
                                    const Ref<VxNode>& disabled, Block block);

  // Older names of itemWithNormalSprite and initWithNormalSprite.
  static Ref<VxMenuItemSprite> itemFromNormalSprite(const Ref<VxNode>& normal, const Ref<VxNode>& selected) {
    return itemWithNormalSprite(normal, selected);
  }
  static Ref<VxMenuItemSprite> itemFromNormalSprite(const Ref<VxNode>& normal, const Ref<VxNode>& selected,
                                                    platform::Object* target, const Action& selector) {
    return itemWithNormalSprite(normal, selected, target, selector);
  }
  static Ref<VxMenuItemSprite> itemFromNormalSprite(const Ref<VxNode>& normal, const Ref<VxNode>& selected,
                                                    const Ref<VxNode>& disabled, platform::Object* target,
                                                    const Action& selector) {
    return itemWithNormalSprite(normal, selected, disabled, target, selector);
  }
  static Ref<VxMenuItemSprite> itemFromNormalSprite(const Ref<VxNode>& normal, const Ref<VxNode>& selected,
                                                    Block block) {
    return itemWithNormalSprite(normal, selected, std::move(block));
  }
  static Ref<VxMenuItemSprite> itemFromNormalSprite(const Ref<VxNode>& normal, const Ref<VxNode>& selected,
                                                    const Ref<VxNode>& disabled, Block block) {
    return itemWithNormalSprite(normal, selected, disabled, std::move(block));
  }
  bool initFromNormalSprite(const Ref<VxNode>& normal, const Ref<VxNode>& selected,
                            const Ref<VxNode>& disabled, platform::Object* target, const Action& selector) {
    return initWithNormalSprite(normal, selected, disabled, target, selector);
  }
  bool initFromNormalSprite(const Ref<VxNode>& normal, const Ref<VxNode>& selected,
                            const Ref<VxNode>& disabled, Block block) {
    return initWithNormalSprite(normal, selected, disabled, std::move(block));
  }

  VxNode* normalImage() const { return normalImage_.get(); }
  VxNode* selectedImage() const { return selectedImage_.get(); }
  VxNode* disabledImage() const { return disabledImage_.get(); }
  // Each replaces its image (the old one is removed with cleanup; the new one
  // gets anchor (0, 0)); the normal image also sets the item's size.
  void setNormalImage(const Ref<VxNode>& image);
  void setSelectedImage(const Ref<VxNode>& image);
  void setDisabledImage(const Ref<VxNode>& image);

  // Shows the selected image when there is one.
  void selected() override;
  // Shows the normal image.
  void unselected() override;
  void setIsEnabled(bool enabled) override;
  // Shows the image of the enabled state (normal) or of the disabled one
  // (the disabled image, or the normal one without it).
  void updateImagesVisibility();

 protected:
  // Swaps `slot` for `image` among the children.
  void replaceImage(Ref<VxNode>& slot, const Ref<VxNode>& image);

  // Fields in the order of the data model.
  Ref<VxNode> normalImage_;
  Ref<VxNode> selectedImage_;
  Ref<VxNode> disabledImage_;
};

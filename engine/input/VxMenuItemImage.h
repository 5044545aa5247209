/*
 * Offers a menu item with a normal, a selected and a disabled image, given as file names, as nodes
 * or later as sprite frames. The makers return null when initialisation fails. They come in
 * families that differ in whether a disabled image is given and whether the callback is absent, a
 * target with a selector, or a closure. Calls under the older names are forwarded inline to the
 * present ones, so the two sets cannot drift apart.
 */
#pragma once
// A sprite menu item whose images are sprites loaded from image files (or
// made from sprite frames). An empty file name means no image.

#include <string>
#include <utility>

#include "engine/input/VxMenuItemSprite.h"

// A declaration is enough here because the frame is only named inside a Ref parameter; code that
// creates frames needs the full type from its own header.
class VxSpriteFrame;

class VxMenuItemImage : public VxMenuItemSprite {
 public:
  // The constructor alone loads no image and sets no callback; the init methods do that, and the
  // makers call them.
  VxMenuItemImage() = default;

  // Without images or callback (init).
  static Ref<VxMenuItemImage> node() { return makeNode<VxMenuItemImage>(); }
  // The item has neither a disabled image nor a callback; setBlock or setTarget can add the
  // callback later.
  static Ref<VxMenuItemImage> itemWithNormalImage(const std::string& normal, const std::string& selected);
  // The target is held weakly, so the caller must keep it alive for the callback to work.
  static Ref<VxMenuItemImage> itemWithNormalImage(const std::string& normal, const std::string& selected,
                                                  platform::Object* target, const Action& selector);
  static Ref<VxMenuItemImage> itemWithNormalImage(const std::string& normal, const std::string& selected,
                                                  const std::string& disabled);
  static Ref<VxMenuItemImage> itemWithNormalImage(const std::string& normal, const std::string& selected,
                                                  const std::string& disabled, platform::Object* target,
                                                  const Action& selector);
  // For no callback pass Block{} or use the two-name form: a bare nullptr here could also be read
  // as the third file name, and the call would be ambiguous.
  static Ref<VxMenuItemImage> itemWithNormalImage(const std::string& normal, const std::string& selected,
                                                  Block block);
  static Ref<VxMenuItemImage> itemWithNormalImage(const std::string& normal, const std::string& selected,
                                                  const std::string& disabled, Block block);

  // The sprite item's makers, making an image item: from nodes (absent
  // images are null), as VxMenuItemSprite makes its own items.
  static Ref<VxMenuItemImage> itemWithNormalSprite(const Ref<VxNode>& normal, const Ref<VxNode>& selected);
  // Declaring these makers here hides those of the same name in the base class, so a call through
  // VxMenuItemImage finds only this set.
  static Ref<VxMenuItemImage> itemWithNormalSprite(const Ref<VxNode>& normal, const Ref<VxNode>& selected,
                                                   platform::Object* target, const Action& selector);
  static Ref<VxMenuItemImage> itemWithNormalSprite(const Ref<VxNode>& normal, const Ref<VxNode>& selected,
                                                   const Ref<VxNode>& disabled, platform::Object* target,
                                                   const Action& selector);
  static Ref<VxMenuItemImage> itemWithNormalSprite(const Ref<VxNode>& normal, const Ref<VxNode>& selected,
                                                   Block block);
  // This is also the form for a disabled node without a callback: pass an empty Block, as there is
  // no maker taking just three nodes.
  static Ref<VxMenuItemImage> itemWithNormalSprite(const Ref<VxNode>& normal, const Ref<VxNode>& selected,
                                                   const Ref<VxNode>& disabled, Block block);

  // Turns the target and selector into a closure and calls the other overload, so overriding the
  // closure form changes this one too.
  virtual bool initWithNormalImage(const std::string& normal, const std::string& selected,
                                   const std::string& disabled, platform::Object* target,
                                   const Action& selector);
  // An image file that does not load leaves its image absent.
  virtual bool initWithNormalImage(const std::string& normal, const std::string& selected,
                                   const std::string& disabled, Block block);

  // Older names of itemWithNormalImage and initWithNormalImage.
  static Ref<VxMenuItemImage> itemFromNormalImage(const std::string& normal, const std::string& selected) {
    // The three-name form without a callback has no older name; use itemWithNormalImage for it.
    return itemWithNormalImage(normal, selected);
  }
  static Ref<VxMenuItemImage> itemFromNormalImage(const std::string& normal, const std::string& selected,
                                                  platform::Object* target, const Action& selector) {
    return itemWithNormalImage(normal, selected, target, selector);
  }
  static Ref<VxMenuItemImage> itemFromNormalImage(const std::string& normal, const std::string& selected,
                                                  const std::string& disabled, platform::Object* target,
                                                  const Action& selector) {
    return itemWithNormalImage(normal, selected, disabled, target, selector);
  }
  static Ref<VxMenuItemImage> itemFromNormalImage(const std::string& normal, const std::string& selected,
                                                  Block block) {
    return itemWithNormalImage(normal, selected, std::move(block));
  }
  static Ref<VxMenuItemImage> itemFromNormalImage(const std::string& normal, const std::string& selected,
                                                  const std::string& disabled, Block block) {
    return itemWithNormalImage(normal, selected, disabled, std::move(block));
  }
  // Not virtual: a subclass overrides initWithNormalImage, and calls under this name follow.
  bool initFromNormalImage(const std::string& normal, const std::string& selected,
                           const std::string& disabled, platform::Object* target, const Action& selector) {
    return initWithNormalImage(normal, selected, disabled, target, selector);
  }
  bool initFromNormalImage(const std::string& normal, const std::string& selected,
                           const std::string& disabled, Block block) {
    return initWithNormalImage(normal, selected, disabled, std::move(block));
  }

  // Each wraps the frame in a new sprite and sets it as the image; a null
  // frame removes the image.
  void setNormalSpriteFrame(const Ref<VxSpriteFrame>& frame);
  void setSelectedSpriteFrame(const Ref<VxSpriteFrame>& frame);
  // Affects only the disabled image; the normal and selected ones are set separately.
  void setDisabledSpriteFrame(const Ref<VxSpriteFrame>& frame);
};

/*
 * Makes sprite menu items from nodes, image files or sprite frames. File names are turned into
 * sprites by initWithNormalImage, which continues through initWithNormalSprite, so files and nodes
 * share the same initialisation. The shorter makers fill in a null node, an empty name or an empty
 * closure and forward to a fuller form. The frame setters work on an existing item and replace one
 * image at a time.
 */
#include "engine/input/VxMenuItemImage.h"

#include <utility>

#include "engine/nodes/VxSprite.h"
#include "engine/nodes/VxSpriteFrame.h"

namespace {

Ref<VxNode> spriteOrNull(const std::string& file) {
  // An empty name asks for no image, so the sprite loader is not called for it.
  if (file.empty()) return nullptr;
  return VxSprite::spriteWithFile(file);
}

Ref<VxNode> spriteOfFrame(const Ref<VxSpriteFrame>& frame) {
  // Null is passed on rather than wrapped, which lets the setters below use a null frame to remove
  // an image.
  if (!frame) return nullptr;
  return VxSprite::spriteWithSpriteFrame(frame);
}

}  // namespace

Ref<VxMenuItemImage> VxMenuItemImage::itemWithNormalSprite(const Ref<VxNode>& normal,
                                                           const Ref<VxNode>& selected) {
  // Here nullptr would fit a disabled node as well as a target; the Block in last place selects
  // the overload that ends in a closure.
  return itemWithNormalSprite(normal, selected, nullptr, Block{});
}

Ref<VxMenuItemImage> VxMenuItemImage::itemWithNormalSprite(const Ref<VxNode>& normal,
                                                           const Ref<VxNode>& selected,
                                                           platform::Object* target, const Action& selector) {
  return itemWithNormalSprite(normal, selected, nullptr, target, selector);
}

Ref<VxMenuItemImage> VxMenuItemImage::itemWithNormalSprite(const Ref<VxNode>& normal,
                                                           const Ref<VxNode>& selected,
                                                           const Ref<VxNode>& disabled,
                                                           platform::Object* target, const Action& selector) {
  // Creates this class and not a plain VxMenuItemSprite, so the result also has the frame setters.
  auto item = make<VxMenuItemImage>();
  return item->initWithNormalSprite(normal, selected, disabled, target, selector) ? item : nullptr;
}

Ref<VxMenuItemImage> VxMenuItemImage::itemWithNormalSprite(const Ref<VxNode>& normal,
                                                           const Ref<VxNode>& selected, Block block) {
  return itemWithNormalSprite(normal, selected, nullptr, std::move(block));
}

Ref<VxMenuItemImage> VxMenuItemImage::itemWithNormalSprite(const Ref<VxNode>& normal,
                                                           const Ref<VxNode>& selected,
                                                           const Ref<VxNode>& disabled, Block block) {
  auto item = make<VxMenuItemImage>();
  return item->initWithNormalSprite(normal, selected, disabled, std::move(block)) ? item : nullptr;
}

Ref<VxMenuItemImage> VxMenuItemImage::itemWithNormalImage(const std::string& normal,
                                                          const std::string& selected) {
  // The empty third name becomes a null disabled sprite in spriteOrNull.
  return itemWithNormalImage(normal, selected, std::string(), Block{});
}

Ref<VxMenuItemImage> VxMenuItemImage::itemWithNormalImage(const std::string& normal,
                                                          const std::string& selected,
                                                          platform::Object* target, const Action& selector) {
  return itemWithNormalImage(normal, selected, std::string(), target, selector);
}

Ref<VxMenuItemImage> VxMenuItemImage::itemWithNormalImage(const std::string& normal,
                                                          const std::string& selected,
                                                          const std::string& disabled) {
  return itemWithNormalImage(normal, selected, disabled, Block{});
}

Ref<VxMenuItemImage> VxMenuItemImage::itemWithNormalImage(const std::string& normal,
                                                          const std::string& selected,
                                                          const std::string& disabled,
                                                          platform::Object* target, const Action& selector) {
  auto item = make<VxMenuItemImage>();
  return item->initWithNormalImage(normal, selected, disabled, target, selector) ? item : nullptr;
}

Ref<VxMenuItemImage> VxMenuItemImage::itemWithNormalImage(const std::string& normal,
                                                          const std::string& selected, Block block) {
  // The closure arrives by value and is moved on, so its captures are not copied again.
  return itemWithNormalImage(normal, selected, std::string(), std::move(block));
}

Ref<VxMenuItemImage> VxMenuItemImage::itemWithNormalImage(const std::string& normal,
                                                          const std::string& selected,
                                                          const std::string& disabled, Block block) {
  auto item = make<VxMenuItemImage>();
  return item->initWithNormalImage(normal, selected, disabled, std::move(block)) ? item : nullptr;
}

bool VxMenuItemImage::initWithNormalImage(const std::string& normal, const std::string& selected,
                                          const std::string& disabled, platform::Object* target,
                                          const Action& selector) {
  // From here on the target form and the closure form follow the same path. A null target or an
  // empty selector gives an empty closure and does not by itself make the initialisation fail.
  return initWithNormalImage(normal, selected, disabled, targetBlock(target, selector));
}

bool VxMenuItemImage::initWithNormalImage(const std::string& normal, const std::string& selected,
                                          const std::string& disabled, Block block) {
  // The three sprites are made before the item is initialised, and in no fixed order, since C++
  // leaves the evaluation order of arguments open; loading one must not depend on another. With
  // only the normal name given, one file is loaded and the other two images are null.
  return initWithNormalSprite(spriteOrNull(normal), spriteOrNull(selected), spriteOrNull(disabled),
                              std::move(block));
}

void VxMenuItemImage::setNormalSpriteFrame(const Ref<VxSpriteFrame>& frame) {
  // A new sprite is made on each call, so the same frame can be given to several items or states
  // without their sharing a node.
  setNormalImage(spriteOfFrame(frame));
}

void VxMenuItemImage::setSelectedSpriteFrame(const Ref<VxSpriteFrame>& frame) {
  setSelectedImage(spriteOfFrame(frame));
}

void VxMenuItemImage::setDisabledSpriteFrame(const Ref<VxSpriteFrame>& frame) {
  setDisabledImage(spriteOfFrame(frame));
}

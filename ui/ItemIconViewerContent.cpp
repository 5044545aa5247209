/*
 * Keeps an item id and asks for its icon when the id is set and again on entry.
 */
#include "ui/ItemIconViewerContent.h"

#include <fmt/format.h>

#include "ui/iconLoaderSupport.h"

namespace gameui {

using namespace iconloader;

Ref<ItemIconViewerContent> ItemIconViewerContent::create(std::int32_t itemId) {
  auto loader = node();
  if (loader) loader->loadTargetItemIcon(itemId);
  return loader;
}

void ItemIconViewerContent::loadTargetItemIcon(std::int32_t itemId) {
  item_id_ = itemId;
  setContentSize(sized(kSmallIcon, kSmallIcon));
  // Does nothing when called through create(), as the new node has no parent yet; onEnter asks
  // again.
  showItemIcon();
}

void ItemIconViewerContent::onEnter() {
  BaseLoaderViewerContent::onEnter();
  showItemIcon();
}

void ItemIconViewerContent::showItemIcon() {
  // Id 0 passes and asks for item0.png.
  if (!parent() || item_id_ < 0) return;
  if (showStill({kItemType, fmt::format("item{}.png", item_id_),
                 VX_SEL(ItemIconViewerContent::showItemIcon)}) == Outcome::Failed) {
    hideLoader();
  }
}

}  // namespace gameui

/*
 * Keeps a jewel id and asks for its icon when the id is set and again on entry.
 */
#include "ui/JewlIconViewerContent.h"

#include <fmt/format.h>

#include "ui/iconLoaderSupport.h"

namespace gameui {

using namespace iconloader;

Ref<JewlIconViewerContent> JewlIconViewerContent::create(std::int32_t jewelId) {
  auto loader = node();
  if (loader) loader->loadTargetJewlIcon(jewelId);
  return loader;
}

void JewlIconViewerContent::loadTargetJewlIcon(std::int32_t jewelId) {
  jewel_id_ = jewelId;
  setContentSize(sized(kSmallIcon, kSmallIcon));
  showJewelIcon();
}

void JewlIconViewerContent::onEnter() {
  BaseLoaderViewerContent::onEnter();
  showJewelIcon();
}

void JewlIconViewerContent::showJewelIcon() {
  // Only the parent is checked, so the call from create() waits for onEnter. No id is refused: -1
  // would ask for jewel-1.png.
  if (!parent()) return;
  if (showStill({kJewelType, fmt::format("jewel{}.png", jewel_id_),
                 VX_SEL(JewlIconViewerContent::showJewelIcon)}) == Outcome::Failed) {
    hideLoader();
  }
}

}  // namespace gameui

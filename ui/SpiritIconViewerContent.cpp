/*
 * Stores a spirit id and index and requests the still picture they name; the overload without
 * arguments reads only the stored pair, so it can serve as the callback handed to showStill.
 */
#include "ui/SpiritIconViewerContent.h"

#include <fmt/format.h>

#include "ui/iconLoaderSupport.h"

namespace gameui {

using namespace iconloader;

Ref<SpiritIconViewerContent> SpiritIconViewerContent::create(std::int32_t spiritId, std::int32_t index) {
  auto loader = node();
  if (loader) loader->showSpirit(spiritId, index);
  return loader;
}

void SpiritIconViewerContent::showSpirit(std::int32_t spiritId, std::int32_t index) {
  spirit_id_ = spiritId;
  index_ = index;
  setContentSize(sized(32.5f, 41.5f));
  showSpirit();
}

void SpiritIconViewerContent::showSpirit() {
  removeChildByTag(kPlaceholderTag, true);
  // Id 12 with index 3 gives "spirits12_3.png".
  showStill({kSpiritType, fmt::format("spirits{}_{}.png", spirit_id_, index_),
             showCall(&SpiritIconViewerContent::showSpirit, "showSpirit")});
}

}  // namespace gameui

/*
 * Works from a stored id: loadCarName sets it and the size first, because showCarName builds the
 * file name from that field alone and passes itself along as the selector.
 */
#include "ui/CarNameViewContent.h"

#include <fmt/format.h>

#include "ui/iconLoaderSupport.h"

namespace gameui {

using namespace iconloader;

Ref<CarNameViewContent> CarNameViewContent::create(std::int32_t carId) {
  auto loader = node();
  if (loader) loader->loadCarName(carId);
  return loader;
}

void CarNameViewContent::loadCarName(std::int32_t carId) {
  name_id_ = carId;
  setContentSize(sized(kSmallIcon, kSmallIcon));
  showCarName();
}

void CarNameViewContent::showCarName() {
  showStill({kCarIconType, fmt::format("carname{}.png", name_id_), VX_SEL(CarNameViewContent::showCarName)});
}

}  // namespace gameui

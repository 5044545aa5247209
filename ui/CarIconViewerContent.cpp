/*
 * Stores the mount id and sizes the node before asking for its still image; showCarIcon takes no
 * argument and reads the stored id, so loading has to set that first.
 */
#include "ui/CarIconViewerContent.h"

#include <fmt/format.h>

#include "ui/iconLoaderSupport.h"

namespace gameui {

using namespace iconloader;

Ref<CarIconViewerContent> CarIconViewerContent::create(std::int32_t carId) {
  auto loader = node();
  if (loader) loader->loadCarIcon(carId);
  return loader;
}

void CarIconViewerContent::loadCarIcon(std::int32_t carId) {
  car_id_ = carId;
  setContentSize(sized(kSmallIcon, kSmallIcon));
  showCarIcon();
}

void CarIconViewerContent::showCarIcon() {
  showStill({kCarIconType, fmt::format("car{}.png", car_id_), VX_SEL(CarIconViewerContent::showCarIcon)});
}

}  // namespace gameui

// The loader of a mount icon.
#pragma once

#include <cstdint>

#include "ui/BaseLoaderViewerContent.h"

namespace gameui {

class CarIconViewerContent : public BaseLoaderViewerContent {
 public:
  static Ref<CarIconViewerContent> node() { return makeNode<CarIconViewerContent>(); }
  static Ref<CarIconViewerContent> create(std::int32_t carId);
  void loadCarIcon(std::int32_t carId);
  // "car%d.png" under type 36.
  void showCarIcon();
  std::int32_t car_id() const { return car_id_; }

 private:
  std::int32_t car_id_ = 0;
};

}  // namespace gameui

// The loader of a mount name plate.
#pragma once

#include <cstdint>

#include "ui/BaseLoaderViewerContent.h"

namespace gameui {

class CarNameViewContent : public BaseLoaderViewerContent {
 public:
  static Ref<CarNameViewContent> node() { return makeNode<CarNameViewContent>(); }
  static Ref<CarNameViewContent> create(std::int32_t carId);
  void loadCarName(std::int32_t carId);
  // "carname%d.png" under type 36.
  void showCarName();
  std::int32_t name_id() const { return name_id_; }

 private:
  std::int32_t name_id_ = 0;
};

}  // namespace gameui

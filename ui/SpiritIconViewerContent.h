// The loader of a spirit icon.
#pragma once

#include <cstdint>

#include "ui/BaseLoaderViewerContent.h"

namespace gameui {

class SpiritIconViewerContent : public BaseLoaderViewerContent {
 public:
  static Ref<SpiritIconViewerContent> node() { return makeNode<SpiritIconViewerContent>(); }
  static Ref<SpiritIconViewerContent> create(std::int32_t spiritId, std::int32_t index);
  void showSpirit(std::int32_t spiritId, std::int32_t index);
  // "spirits%d_%d.png" under type 34.
  void showSpirit();

 private:
  std::int32_t spirit_id_ = 0;
  std::int32_t index_ = 0;
};

}  // namespace gameui

// The loader of a jewel icon ("jewel%d.png"), shown once it has a parent.
#pragma once

#include <cstdint>

#include "ui/BaseLoaderViewerContent.h"

namespace gameui {

class JewlIconViewerContent : public BaseLoaderViewerContent {
 public:
  static Ref<JewlIconViewerContent> node() { return makeNode<JewlIconViewerContent>(); }
  static Ref<JewlIconViewerContent> create(std::int32_t jewelId);
  void loadTargetJewlIcon(std::int32_t jewelId);
  // "jewel%d.png" under type 82; after a failed download nothing shows.
  void showJewelIcon();
  void onEnter() override;
  std::int32_t jewel_id() const { return jewel_id_; }

 private:
  std::int32_t jewel_id_ = 0;
};

}  // namespace gameui

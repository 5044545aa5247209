// The loader of an item icon ("item%d.png"), shown once it has a parent.
#pragma once

#include <cstdint>

#include "ui/BaseLoaderViewerContent.h"

namespace gameui {

class ItemIconViewerContent : public BaseLoaderViewerContent {
 public:
  static Ref<ItemIconViewerContent> node() { return makeNode<ItemIconViewerContent>(); }
  static Ref<ItemIconViewerContent> create(std::int32_t itemId);
  void loadTargetItemIcon(std::int32_t itemId);
  // "item%d.png" under type 33; an id below 0 shows nothing. After a failed
  // download the indicator goes and nothing shows.
  void showItemIcon();
  void onEnter() override;
  std::int32_t item_id() const { return item_id_; }

 private:
  std::int32_t item_id_ = 0;
};

}  // namespace gameui

// The loader of a recruit card.
#pragma once

#include <cstdint>

#include "ui/BaseLoaderViewerContent.h"

namespace gameui {

class RoleThumbViewerContent : public BaseLoaderViewerContent {
 public:
  static Ref<RoleThumbViewerContent> node() { return makeNode<RoleThumbViewerContent>(); }
  static Ref<RoleThumbViewerContent> create(std::int32_t roleId);
  static Ref<RoleThumbViewerContent> create(std::int32_t roleId, bool hide);
  void loadRoleThumb(std::int32_t roleId, bool hide);
  // "player_dj_%d.png" ("player_dj_%d_1.png" hidden) under type 24.
  void showRoleThumb();

 private:
  std::int32_t role_id_ = 0;
  bool isHide_ = false;
};

}  // namespace gameui

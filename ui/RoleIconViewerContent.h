// The loader of a hero head.
#pragma once

#include <cstdint>

#include "ui/BaseLoaderViewerContent.h"

namespace gameui {

class RoleIconViewerContent : public BaseLoaderViewerContent {
 public:
  static Ref<RoleIconViewerContent> node() { return makeNode<RoleIconViewerContent>(); }
  static Ref<RoleIconViewerContent> create(std::int32_t roleId, std::int32_t type);
  void loadRoleIcon(std::int32_t roleId, std::int32_t type);
  // Type 1 "player_icon_%d.png" (60), 2 "player_team_%d.png" (62), 3
  // "player_steam_%d.png" (63); id 0 or another type shows nothing.
  void showRoleIcon();
  VxSprite* icon() const { return icon_.get(); }

 private:
  std::int32_t role_id_ = 0;
  std::int32_t type_ = 0;
  Ref<VxSprite> icon_;
};

}  // namespace gameui

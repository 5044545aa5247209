// The loader of a hero picture ("player_ui_%d.png").
#pragma once

#include <cstdint>

#include "ui/AnchoredViewerContent.h"

namespace gameui {

class RoleImageViewerContent : public AnchoredViewerContent {
 public:
  static Ref<RoleImageViewerContent> node() { return makeNode<RoleImageViewerContent>(); }
  static Ref<RoleImageViewerContent> create(std::int32_t roleId);
  void loadRole(std::int32_t roleId);
  // "player_ui_%d.png" under type 23, the indicator raised.
  void showRole();
  VxSprite* viewer() const { return picture_.get(); }

 private:
  std::int32_t role_id_ = 0;
};

}  // namespace gameui

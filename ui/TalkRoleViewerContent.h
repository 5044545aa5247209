// The loader of a hero's dialogue portrait.
#pragma once

#include <cstdint>

#include "ui/AnchoredViewerContent.h"

namespace gameui {

class TalkRoleViewerContent : public AnchoredViewerContent {
 public:
  static Ref<TalkRoleViewerContent> node() { return makeNode<TalkRoleViewerContent>(); }
  static Ref<TalkRoleViewerContent> create(std::int32_t roleId);
  void loadRole(std::int32_t roleId);
  // "player_big_%d.png" under type 71.
  void showRole();
  VxSprite* viewer() const { return picture_.get(); }

 private:
  std::int32_t role_id_ = 0;
};

}  // namespace gameui

/*
 * Shows a hero's recruit card in one of two pictures, picked by a hide flag that the one-argument
 * create sets to false.
 */
#include "ui/RoleThumbViewerContent.h"

#include <fmt/format.h>

#include "ui/iconLoaderSupport.h"

namespace gameui {

using namespace iconloader;

Ref<RoleThumbViewerContent> RoleThumbViewerContent::create(std::int32_t roleId) {
  return create(roleId, false);
}

Ref<RoleThumbViewerContent> RoleThumbViewerContent::create(std::int32_t roleId, bool hide) {
  auto loader = node();
  if (loader) loader->loadRoleThumb(roleId, hide);
  return loader;
}

// Both fields are stored before showRoleThumb, which reads them to build the name: role 7 gives
// player_dj_7_1.png when hidden, player_dj_7.png otherwise.
void RoleThumbViewerContent::loadRoleThumb(std::int32_t roleId, bool hide) {
  role_id_ = roleId;
  isHide_ = hide;
  setContentSize(sized(56.5f, 73.5f));
  showRoleThumb();
}

void RoleThumbViewerContent::showRoleThumb() {
  const std::string name =
      isHide_ ? fmt::format("player_dj_{}_1.png", role_id_) : fmt::format("player_dj_{}.png", role_id_);
  showStill({kRecruitIconType, name, VX_SEL(RoleThumbViewerContent::showRoleThumb)});
}

}  // namespace gameui

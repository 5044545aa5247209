/*
 * Shows a hero's picture by handing its file name to the inherited showStill.
 */
#include "ui/RoleImageViewerContent.h"

#include <fmt/format.h>

#include "ui/iconLoaderSupport.h"

namespace gameui {

using namespace iconloader;

Ref<RoleImageViewerContent> RoleImageViewerContent::create(std::int32_t roleId) {
  auto loader = node();
  if (loader) loader->loadRole(roleId);
  return loader;
}

void RoleImageViewerContent::loadRole(std::int32_t roleId) {
  role_id_ = roleId;
  showRole();
}

// Takes no argument because it is also handed on as a selector; the id must be in role_id_ before
// the call.
void RoleImageViewerContent::showRole() {
  showStill({kEquipPicType, fmt::format("player_ui_{}.png", role_id_),
             VX_SEL(RoleImageViewerContent::showRole), Placement::Origin, Indicator::Raised},
            &picture_);
}

}  // namespace gameui

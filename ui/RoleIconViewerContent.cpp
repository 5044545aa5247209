/*
 * Loads a hero head picture chosen by role id and type, taking picture name, resource type and box
 * size from one table and leaving lookup and display to the inherited showStill.
 */
#include "ui/RoleIconViewerContent.h"

#include <fmt/format.h>

#include "ui/iconLoaderSupport.h"

namespace gameui {

using namespace iconloader;

Ref<RoleIconViewerContent> RoleIconViewerContent::create(std::int32_t roleId, std::int32_t type) {
  auto loader = node();
  if (loader) loader->loadRoleIcon(roleId, type);
  return loader;
}

void RoleIconViewerContent::loadRoleIcon(std::int32_t roleId, std::int32_t type) {
  role_id_ = roleId;
  type_ = type;
  showRoleIcon();
}

void RoleIconViewerContent::showRoleIcon() {
  // The range check must come before the table lookup, which uses type_ - 1 as index: role 7 with
  // type 2 reads kKinds[1], giving player_team_7.png and a 45 by 29 box.
  if (role_id_ == 0 || type_ < 1 || type_ > 3) return;
  static constexpr struct {
    const char* format;
    int type;
    float width, height;
  } kKinds[] = {{"player_icon_{}.png", kHeadIconType, 60.5f, 60.5f},
                {"player_team_{}.png", kMemberIconType, 45, 29},
                {"player_steam_{}.png", kTeamIconType, 29.5f, 29.5f}};
  const auto& kind = kKinds[type_ - 1];
  setContentSize(sized(kind.width, kind.height));
  showStill({kind.type, fmt::format(fmt::runtime(kind.format), role_id_),
             VX_SEL(RoleIconViewerContent::showRoleIcon),
             type_ == 1 ? Placement::StandingAtZero : Placement::Centred, Indicator::None},
            &icon_);
}

}  // namespace gameui

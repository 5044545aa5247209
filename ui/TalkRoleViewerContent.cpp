/*
 * Keeps the role id in a field so that showRole, which is also passed to showStill as a selector,
 * can build the file name without arguments.
 */
#include "ui/TalkRoleViewerContent.h"

#include <fmt/format.h>

#include "ui/iconLoaderSupport.h"

namespace gameui {

using namespace iconloader;

Ref<TalkRoleViewerContent> TalkRoleViewerContent::create(std::int32_t roleId) {
  auto loader = node();
  if (loader) loader->loadRole(roleId);
  return loader;
}

void TalkRoleViewerContent::loadRole(std::int32_t roleId) {
  role_id_ = roleId;
  showRole();
}

void TalkRoleViewerContent::showRole() {
  // Id 7 gives "player_big_7.png".
  showStill({kTalkRoleType, fmt::format("player_big_{}.png", role_id_),
             VX_SEL(TalkRoleViewerContent::showRole), Placement::Origin, Indicator::None},
            &picture_);
}

}  // namespace gameui

/*
 * Turns a role id into the folder of its standing frames and plays them mirrored. setRoleWithPID
 * tries that folder at once; with no frames there it goes through showFigure, and showFigureFolder
 * then loads the same stored folder again.
 */
#include "heroes/GXRRole.h"

#include <fmt/format.h>

#include "data/GameConfigure.h"
#include "world/AnimationRole.h"

bool GXRRole::init() {
  if (!AnimationViewer::init()) return false;
  setAnchorPoint(CGPoint{0.5f, 0});
  return true;
}

std::string GXRRole::folderOf(std::int32_t rid, std::int32_t eid) {
  // With rid 3, an eid of 12 gives "images/animations/role/r3_12/1/2/" and an eid of 0 gives
  // "images/animations/role/r3/1/2/".
  if (eid >= 1)
    return fmt::format("images/animations/role/r{}_{}/{}/{}/", rid, eid, kStandAction, kDirection);
  return fmt::format("images/animations/role/r{}/{}/{}/", rid, kStandAction, kDirection);
}

int GXRRole::figureType() const { return AnimationRole::kResourceType; }

void GXRRole::setRoleWithPID(std::int32_t rid) {
  GameConfigure& store = GameConfigure::shared();
  const platform::Value role = store.getPlayerRoleFromListById(rid);
  std::int32_t eid = 0;
  if (role.is_object()) {
    const platform::Value body = store.getPlayerEquipInfoById(platform::intValue(platform::get(role, "eq2")));
    if (body.is_object()) eid = platform::intValue(platform::get(body, "eid"));
  }
  if (eid < 1) eid = 0;
  // Both are set before any loading: showFigureFolder reads path_, not its argument, and
  // figureName answers with pack_.
  path_ = folderOf(rid, eid);
  pack_ = AnimationRole::packName(rid, eid);
  setScaleX(-1);
  const Frames frames = loadFileByFileFullPath(path_, "%d.png");
  if (!frames.empty()) {
    playAnimation(frames);
    return;
  }
  // Not on the device: the figure's pack is asked for.
  showFigure(false);
}

void GXRRole::showFigureFolder(const std::string& /*folder*/) {
  playAnimation(loadFileByFileFullPath(path_, "%d.png"));
}

#include "world/RoleManager.h"

#include "ui/InfoAlert.h"

void RolePlayer::stopMoveAndTask() {
  if (!moving_) return;
  gameui::MovingAlert::removeBanner();
  moving_ = false;
}

namespace {

Ref<RoleManager>& sharedManager() {
  static Ref<RoleManager> manager;
  return manager;
}

}  // namespace

RoleManager* RoleManager::shared() {
  Ref<RoleManager>& manager = sharedManager();
  if (!manager) manager = make<RoleManager>();
  return manager.get();
}

void RoleManager::stopAll() { sharedManager().reset(); }

#include "world/PlayerSitManager.h"

namespace {
Ref<PlayerSitManager>& instance() {
  static Ref<PlayerSitManager> shared;
  return shared;
}
}  // namespace

PlayerSitManager* PlayerSitManager::shared() {
  if (!instance()) instance() = make<PlayerSitManager>();
  return instance().get();
}

void PlayerSitManager::stopAll() { instance().reset(); }

void PlayerSitManager::stopSit() {
  isInSitting_ = false;
  ++stopSitCount_;
}

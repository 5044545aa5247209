#include "world/NPCManager.h"

namespace {
Ref<NPCManager>& instance() {
  static Ref<NPCManager> shared;
  return shared;
}
}  // namespace

NPCManager* NPCManager::shared() {
  if (!instance()) instance() = make<NPCManager>();
  return instance().get();
}

void NPCManager::stopAll() { instance().reset(); }

void NPCManager::addNPCById(std::int32_t npcId, const CGPoint& tile, std::int32_t direction) {
  placements_.push_back(Placement{npcId, tile, direction});
}

void NPCManager::clearAllNPC() { placements_.clear(); }

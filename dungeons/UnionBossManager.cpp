/*
 * Builds the shared event template for the guild boss and supplies its battle damage.
 */
#include "dungeons/UnionBossManager.h"

#include "dungeons/BossEventManagerImpl.h"

template class BossEventManager<UnionBossManager, UnionBossState>;

std::int64_t UnionBossManager::battleDamage(std::int32_t monsterId) {
  return FightManager::shared()->getTargetDamage(monsterId);
}

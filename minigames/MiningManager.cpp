#include "minigames/MiningManager.h"

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "ui/AlertManager.h"
#include "ui/ShowItem.h"
#include "ui/localizedFormat.h"

namespace {

Ref<MiningManager>& miningManagerInstance() {
  static Ref<MiningManager> manager;
  return manager;
}

}  // namespace

MiningManager* MiningManager::shared() {
  Ref<MiningManager>& manager = miningManagerInstance();
  if (!manager) manager = platform::make<MiningManager>();
  return manager.get();
}

MiningManager* MiningManager::existing() { return miningManagerInstance().get(); }

void MiningManager::stopAll() { miningManagerInstance() = nullptr; }

std::int32_t MiningManager::enterLevel() {
  Ref<GameDB> db = GameDB::shared();
  const GameRecord settings = db ? db->getGlobalConfig() : nullptr;
  return settings ? static_cast<std::int32_t>(platform::intValue(platform::get(*settings, kEnterLevelKey))) : 0;
}

void MiningManager::enterMining() {
  if (GameConfigure::shared().getPlayerLevel() >= enterLevel()) {
    // The mining map is not part of this client yet: say so rather than
    // turn to a map that cannot load.
    gameui::ShowItem::showItemAct(gameui::localizedText("mining_not_open"));
    return;
  }
  gameui::AlertManager::shared()->showMessage(gameui::localizedText("mining_input"), shared(),
                                              VX_SEL(MiningManager::confirmMiningInput), {});
}

void MiningManager::confirmMiningInput() { stopAll(); }

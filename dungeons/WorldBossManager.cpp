/*
 * Supplies the world boss's own steps to the shared boss event: the entry check, the banner calls,
 * the battle buffs and the damage report. The buffs sit in the class-level state, so they outlast
 * a single screen. Entering, a bought cool-down end and a paid request write them, each battle
 * reads them and leaving clears them. The paid path runs from an alert through a request to its
 * reply, with the state marked busy from the confirmation to the reply.
 */
#include "dungeons/WorldBossManager.h"

#include "dungeons/BossEventManagerImpl.h"

template class BossEventManager<WorldBossManager, WorldBossState>;

// Built on the first call, so the banner can fill it whatever the order of static initialisation.
// Both functions start empty, hence the tests before each call.
WorldBossBannerLink& WorldBossManager::bannerLink() {
  static WorldBossBannerLink link;
  return link;
}

// A missing settings table refuses entry with the same low-level text.
bool WorldBossManager::mayEnter() {
  if (checkCanEnter()) return true;
  gameui::ShowItem::showItemAct(gameui::localizedText("world_boss_low_level_no_open"));
  return false;
}

bool WorldBossManager::checkCanEnter() {
  const GameRecord settings = GameDB::shared()->getGlobalConfig();
  if (!settings) return false;
  const std::int32_t level = platform::intValue(platform::get(*settings, "enterBossLevel"));
  return GameConfigure::shared().getPlayerLevel() >= level;
}

// Every start push re-allows the banner, then offers it; each tick of the
// start countdown updates or removes it.
void WorldBossManager::onStartPush(bool counting) {
  WorldBossBannerLink& banner = bannerLink();
  // The reset must come first: a banner still marked closed would refuse the offer.
  if (banner.resetThisTimeClose) banner.resetThisTimeClose();
  if (banner.show) banner.show(!counting);
}

void WorldBossManager::onStartTick() {
  if (bannerLink().show) bannerLink().show(false);
}

// A value that is no object leaves the earlier buffs standing, while an empty object replaces them
// and still counts as having buffs.
void WorldBossManager::addWorldBossBuffs(const platform::Value& buffs) {
  if (!buffs.is_object()) return;
  WorldBossState& s = state();
  s.bossBuffs = buffs.get_object();
  s.hasBuffs = true;
}

void WorldBossManager::updataWorldBossBuffs(const platform::Value& buffs) { addWorldBossBuffs(buffs); }

void WorldBossManager::removeWorldBossBuffs() {
  WorldBossState& s = state();
  s.bossBuffs.clear();
  s.hasBuffs = false;
}

platform::Value WorldBossManager::getWorldBossBuffs() {
  const WorldBossState& s = state();
  return s.hasBuffs ? platform::Value(s.bossBuffs) : platform::Value();
}

void WorldBossManager::addToBattle(platform::Dict& boss) {
  const WorldBossState& s = state();
  if (s.hasBuffs) boss["buff"] = s.bossBuffs;
}

platform::Dict WorldBossManager::finishReport(std::int64_t damage) {
  const WorldBossState& s = state();
  platform::Dict report{{"hurt", damage}};
  // Divided as doubles, since whole numbers would give 0 for any damage below the maximum. With a
  // maximum of 1000000, 100000 damage is exactly the share and adds no record; 100001 does, if the
  // battle has one.
  if (s.bossMaxHp > 0 && static_cast<double>(damage) / static_cast<double>(s.bossMaxHp) > kRecordShare) {
    const FightManager* fight = FightManager::isFighting();
    const std::string record = fight ? fight->getFigthSub() : std::string();
    if (!record.empty()) report["news"] = record;
  }
  return report;
}

void WorldBossManager::doBossAddBuff() {
  std::int64_t price = 0;
  if (const GameRecord settings = GameDB::shared()->getGlobalConfig()) {
    price = platform::int64Value(platform::get(*settings, "bossBuffCoin2"));
  }
  Ref<gameui::MessageAlert> alert = gameui::MessageAlert::node();
  if (!alert) return;
  alert->setType(gameui::MessageAlert::kTypeConfirmCancel);
  alert->setIsUrgent(true);
  alert->setMessage(gameui::localizedFormat("world_boss_buff", {static_cast<long long>(price)}));
  alert->setTarget(this);
  alert->setCall(VX_SEL(WorldBossManager::runDoBossAddBuff));
  alert->setCanel(VX_SEL(WorldBossManager::canelDoBossAddBuff));
  alert->setPosition(CGPoint{contentSize().width / 2, contentSize().height / 2});
  addChild(alert, std::numeric_limits<int>::max(), kBuffAlertTag);
}

void WorldBossManager::runDoBossAddBuff() {
  state().isBusy = true;
  GameConnection::request("bossAddBuff", "", this, VX_SEL(WorldBossManager::endBossAddBuff));
}

void WorldBossManager::endBossAddBuff(const platform::Value& reply, const platform::Value&) {
  // Cleared before the reply is judged, so that a failed purchase does not leave the event busy.
  state().isBusy = false;
  if (bossevent::replySucceeded(reply))
    updataWorldBossBuffs(platform::get(platform::get(reply, "d"), "buff"));
}

void WorldBossManager::canelDoBossAddBuff() {
  state().isBusy = false;
  removeChildByTag(kBuffAlertTag, true);
}

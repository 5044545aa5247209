// The battle driver's record writer: the record keys, the action entries and
// the log operation of each action code, and the hand-over of the finished
// record to the battle manager.

#include <string>

#include <fmt/format.h>

#include "battle/FightAction.h"
#include "battle/FightManager.h"
#include "battle/FightMember.h"
#include "battle/FightRecord.h"
#include "battle/FightStatus.h"
#include "battle/FightTeam.h"
#include "data/GameDB.h"
#include "platform/foundation/Strings.h"

namespace {

// The record position of a member ("<class index>.<index>"); empty for none.
std::string recordPositionOf(const FightMember* member) { return member ? member->getPosition() : std::string(); }

// An entry of a code and a member's position alone.
std::string recordPositionEntry(FightActionCode code, const FightMember* member) {
  return fmt::format("{}:{}", static_cast<int>(code), recordPositionOf(member));
}

}  // namespace

FightAction::FightAction() = default;

FightAction::~FightAction() = default;

void FightAction::logTeamInfo(const platform::Value& background) {
  platform::Dict keys;
  keys[kFightRecordBackground] = background;
  keys[kFightRecordFightId] = fightId_;
  if (fightId_ >= 1) {
    const platform::Value row = GameDB::shared()->getFightInfo(fightId_);
    const platform::Value& particle = platform::get(row, "par");
    if (!particle.is_null() && !platform::stringValue(particle).empty()) keys[kFightRecordParticle] = particle;
  }
  keys[kFightRecordTopType] = targetTeam_ ? targetTeam_->getTeamTopType() : 0;
  keys[kFightRecordTargetTeam] = targetTeam_ ? targetTeam_->getTeamInfoSting() : std::string();
  keys[kFightRecordUserTeam] = userTeam_ ? userTeam_->getTeamInfoSting() : std::string();
  allTeamInfo_ = std::move(keys);
}

void FightAction::logAction(std::string_view entry) { allActionInfo_.emplace_back(entry); }

void FightAction::logActionChangeHP(FightMember* member, int hp, bool isBok, bool isCpr, bool isPen) {
  if (!member) return;
  logAction(fmt::format("{}:{}:{}:{}:{}:{}:{}", static_cast<int>(kFightActionChangeHP), member->getPosition(), hp,
                        member->currentHP(), isBok ? 1 : 0, isCpr ? 1 : 0, isPen ? 1 : 0));
}

void FightAction::logActionChangePower(FightMember* member, int power) {
  if (!member) return;
  logAction(fmt::format("{}:{}:{}", static_cast<int>(kFightActionChangePower), member->getPosition(), power));
}

void FightAction::logActionDie(FightMember* member) {
  if (member) logAction(recordPositionEntry(kFightActionDie, member));
}

void FightAction::logActionReadySkill(FightMember* member) {
  if (member) logAction(recordPositionEntry(kFightActionReadySkill, member));
}

void FightAction::logActionRemoveSkill(FightMember* member) {
  if (member) logAction(recordPositionEntry(kFightActionRemoveSkill, member));
}

void FightAction::logActionMove(FightMember* member, FightMember* target) {
  if (!member || !target) return;
  logAction(fmt::format("{}:{}:{}", static_cast<int>(kFightActionMove), member->getPosition(), target->getPosition()));
}

void FightAction::logActionBack(FightMember* member) {
  if (member) logAction(recordPositionEntry(kFightActionBack, member));
}

void FightAction::logActionAttack(FightMember* member) {
  if (member) logAction(recordPositionEntry(kFightActionAttack, member));
}

void FightAction::logActionSkill(FightMember* member) {
  if (member) logAction(recordPositionEntry(kFightActionSkill, member));
}

void FightAction::logActionAddStatus(FightMember* member, FightStatus* status) {
  if (!member || !status) return;
  logAction(fmt::format("{}:{}:{}:{}:{}", static_cast<int>(kFightActionAddStatus), member->getPosition(),
                        status->statusId(), status->statusIndex(), status->effect()));
}

void FightAction::logActionUpdateStatus(FightMember* member, FightStatus* status) {
  if (!member || !status) return;
  logAction(fmt::format("{}:{}:{}:{}", static_cast<int>(kFightActionUpdateStatus), member->getPosition(),
                        status->statusId(), status->statusIndex()));
}

void FightAction::logActionRemoveStatus(FightMember* member, FightStatus* status) {
  if (!member || !status) return;
  logAction(fmt::format("{}:{}:{}:{}", static_cast<int>(kFightActionRemoveStatus), member->getPosition(),
                        status->statusId(), status->statusIndex()));
}

void FightAction::logActionEffectSingle(FightMember* member, int effect, int offset) {
  if (!member) return;
  logAction(fmt::format("{}:{}:{}:{}", static_cast<int>(kFightActionEffectSingle), member->getPosition(), effect,
                        offset));
}

void FightAction::logActionEffectAll(FightTeam* team, int effect, int offset) {
  if (!team) return;
  logAction(fmt::format("{}:{}:{}:{}", static_cast<int>(kFightActionEffectAll), team->classIndex(), effect, offset));
}

void FightAction::logActionEffectAdd(FightMember* member) {
  if (member) logAction(recordPositionEntry(kFightActionEffectAdd, member));
}

void FightAction::logActionEffectBok(FightMember* member) {
  if (member) logAction(recordPositionEntry(kFightActionEffectBok, member));
}

void FightAction::logActionEffectCob(FightMember* member) {
  if (member) logAction(recordPositionEntry(kFightActionEffectCob, member));
}

void FightAction::logActionEffectCot(FightMember* member) {
  if (member) logAction(recordPositionEntry(kFightActionEffectCot, member));
}

void FightAction::logActionEffectCpr(FightMember* member) {
  if (member) logAction(recordPositionEntry(kFightActionEffectCpr, member));
}

void FightAction::logActionEffectMis(FightMember* member) {
  if (member) logAction(recordPositionEntry(kFightActionEffectMis, member));
}

void FightAction::logActionEffectPen(FightMember* member) {
  if (member) logAction(recordPositionEntry(kFightActionEffectPen, member));
}

void FightAction::logActionDelay(float seconds) {
  // printf's "%.1f" of the float as a double, as the record has always held it.
  logAction(fmt::format("{}:{:.1f}", static_cast<int>(kFightActionDelay), static_cast<double>(seconds)));
}

void FightAction::logActionEnd(FightTeam* team) {
  if (!team) return;
  logAction(fmt::format("{}:{}:1", static_cast<int>(kFightActionEnd), team->classIndex()));
}

platform::Dict FightAction::fightRecord() const {
  platform::Dict record = allTeamInfo_;
  record[kFightRecordActions] = platform::join(allActionInfo_, "|");
  return record;
}

void FightAction::resultAllFightLog(bool isUserWin) {
  // The manager may end this battle while it takes the record over.
  Ref<FightAction> keep(this);
  FightManager* manager = FightManager::shared();
  manager->seleFightResult(fightRecord(), isUserWin);
  manager->playFightResult();
}

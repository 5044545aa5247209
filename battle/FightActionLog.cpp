// The battle driver's record writer: the record keys, the action entries and
// the log operation of each action code, and the hand-over of the finished
// record to the battle manager.

#include <charconv>
#include <cstdint>
#include <iterator>
#include <string>

#include "battle/FightAction.h"
#include "battle/FightManager.h"
#include "battle/FightMember.h"
#include "battle/FightRecord.h"
#include "battle/FightStatus.h"
#include "battle/FightTeam.h"
#include "data/GameDB.h"

namespace {

// The text of a whole number, written where it is asked for.
void appendRecordInt(std::string& out, std::int64_t value) {
  char digits[24];
  const auto [end, error] = std::to_chars(std::begin(digits), std::end(digits), value);
  out.append(digits, end);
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

void FightAction::beginEntry(int code) {
  if (!actionEnds_.empty()) actionText_.push_back('|');
  appendRecordInt(actionText_, code);
}

void FightAction::entryField(std::int64_t value) {
  actionText_.push_back(':');
  appendRecordInt(actionText_, value);
}

void FightAction::entryField(std::string_view text) {
  actionText_.push_back(':');
  actionText_.append(text);
}

void FightAction::entryPosition(const FightMember* member) {
  actionText_.push_back(':');
  if (!member) return;
  const FightTeam* team = member->selfTeam();
  appendRecordInt(actionText_, team ? team->classIndex() : 0);
  actionText_.push_back('.');
  appendRecordInt(actionText_, member->index());
}

void FightAction::endEntry() { actionEnds_.push_back(actionText_.size()); }

void FightAction::logPositionEntry(int code, const FightMember* member) {
  beginEntry(code);
  entryPosition(member);
  endEntry();
}

void FightAction::logAction(std::string_view entry) {
  if (!actionEnds_.empty()) actionText_.push_back('|');
  actionText_.append(entry);
  endEntry();
}

std::vector<std::string> FightAction::allActionInfo() const {
  std::vector<std::string> entries;
  entries.reserve(actionEnds_.size());
  std::size_t start = 0;
  for (const std::size_t end : actionEnds_) {
    entries.emplace_back(actionText_, start, end - start);
    start = end + 1;
  }
  return entries;
}

void FightAction::logActionChangeHP(FightMember* member, int hp, bool isBok, bool isCpr, bool isPen) {
  if (!member) return;
  beginEntry(kFightActionChangeHP);
  entryPosition(member);
  entryField(hp);
  entryField(member->currentHP());
  entryField(isBok ? 1 : 0);
  entryField(isCpr ? 1 : 0);
  entryField(isPen ? 1 : 0);
  endEntry();
}

void FightAction::logActionChangePower(FightMember* member, int power) {
  if (!member) return;
  beginEntry(kFightActionChangePower);
  entryPosition(member);
  entryField(power);
  endEntry();
}

void FightAction::logActionDie(FightMember* member) {
  if (member) logPositionEntry(kFightActionDie, member);
}

void FightAction::logActionReadySkill(FightMember* member) {
  if (member) logPositionEntry(kFightActionReadySkill, member);
}

void FightAction::logActionRemoveSkill(FightMember* member) {
  if (member) logPositionEntry(kFightActionRemoveSkill, member);
}

void FightAction::logActionMove(FightMember* member, FightMember* target) {
  if (!member || !target) return;
  beginEntry(kFightActionMove);
  entryPosition(member);
  entryPosition(target);
  endEntry();
}

void FightAction::logActionBack(FightMember* member) {
  if (member) logPositionEntry(kFightActionBack, member);
}

void FightAction::logActionAttack(FightMember* member) {
  if (member) logPositionEntry(kFightActionAttack, member);
}

void FightAction::logActionSkill(FightMember* member) {
  if (member) logPositionEntry(kFightActionSkill, member);
}

void FightAction::logActionAddStatus(FightMember* member, FightStatus* status) {
  if (!member || !status) return;
  beginEntry(kFightActionAddStatus);
  entryPosition(member);
  entryField(status->statusId());
  entryField(status->statusIndex());
  entryField(status->effect());
  endEntry();
}

void FightAction::logActionUpdateStatus(FightMember* member, FightStatus* status) {
  if (!member || !status) return;
  beginEntry(kFightActionUpdateStatus);
  entryPosition(member);
  entryField(status->statusId());
  entryField(status->statusIndex());
  endEntry();
}

void FightAction::logActionRemoveStatus(FightMember* member, FightStatus* status) {
  if (!member || !status) return;
  beginEntry(kFightActionRemoveStatus);
  entryPosition(member);
  entryField(status->statusId());
  entryField(status->statusIndex());
  endEntry();
}

void FightAction::logActionEffectSingle(FightMember* member, int effect, int offset) {
  if (!member) return;
  beginEntry(kFightActionEffectSingle);
  entryPosition(member);
  entryField(effect);
  entryField(offset);
  endEntry();
}

void FightAction::logActionEffectAll(FightTeam* team, int effect, int offset) {
  if (!team) return;
  beginEntry(kFightActionEffectAll);
  entryField(team->classIndex());
  entryField(effect);
  entryField(offset);
  endEntry();
}

void FightAction::logActionEffectAdd(FightMember* member) {
  if (member) logPositionEntry(kFightActionEffectAdd, member);
}

void FightAction::logActionEffectBok(FightMember* member) {
  if (member) logPositionEntry(kFightActionEffectBok, member);
}

void FightAction::logActionEffectCob(FightMember* member) {
  if (member) logPositionEntry(kFightActionEffectCob, member);
}

void FightAction::logActionEffectCot(FightMember* member) {
  if (member) logPositionEntry(kFightActionEffectCot, member);
}

void FightAction::logActionEffectCpr(FightMember* member) {
  if (member) logPositionEntry(kFightActionEffectCpr, member);
}

void FightAction::logActionEffectMis(FightMember* member) {
  if (member) logPositionEntry(kFightActionEffectMis, member);
}

void FightAction::logActionEffectPen(FightMember* member) {
  if (member) logPositionEntry(kFightActionEffectPen, member);
}

void FightAction::logActionDelay(float seconds) {
  // printf's "%.1f" of the float as a double, as the record has always held
  // it; any float fits in the buffer (at most 39 digits before the point).
  char digits[64];
  const auto [end, error] = std::to_chars(std::begin(digits), std::end(digits), static_cast<double>(seconds),
                                          std::chars_format::fixed, 1);
  beginEntry(kFightActionDelay);
  entryField(std::string_view(digits, error == std::errc() ? static_cast<std::size_t>(end - digits) : 0));
  endEntry();
}

void FightAction::logActionEnd(FightTeam* team) {
  if (!team) return;
  beginEntry(kFightActionEnd);
  entryField(team->classIndex());
  entryField(1);
  endEntry();
}

platform::Dict FightAction::fightRecord() const {
  platform::Dict record = allTeamInfo_;
  record[kFightRecordActions] = actionText_;
  return record;
}

void FightAction::resultAllFightLog(bool isUserWin) {
  // The manager may end this battle while it takes the record over.
  Ref<FightAction> keep(this);
  FightManager* manager = FightManager::shared();
  manager->seleFightResult(fightRecord(), isUserWin);
  manager->playFightResult();
}

// FightStatus: statuses from state rows, their triggers and effects.
#include "battle/FightStatus.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "battle/FightMember.h"
#include "battle/FightTeam.h"
#include "battle/fightRoll.h"
#include "data/GameDB.h"

using platform::Value;

namespace {

// The next status number; one count for every battle of the process.
std::atomic<std::uint32_t>& fightStatusIndexCounter() {
  static std::atomic<std::uint32_t> counter{1};
  return counter;
}

std::int32_t stateRowInt(const Value& row, std::string_view key) {
  return platform::intValue(platform::get(row, key));
}

float stateRowFloat(const Value& row, std::string_view key) {
  const float read = platform::floatValue(platform::get(row, key));
  return std::isfinite(read) ? read : 0.0f;
}

// The receivers as a list of members, from whatever the team answers.
template <class Members>
void appendStatusReceivers(std::vector<FightMember*>& out, const Members& members) {
  for (const auto& member : members) out.push_back(&*member);
}

}  // namespace

void FightStatus::resetStatusIndexCounterForTesting() { fightStatusIndexCounter() = 1; }

void FightStatus::member(FightMember* caster, std::int32_t stateId, FightMember* target,
                         const std::vector<FightMember*>& others, std::int32_t cut, bool hit) {
  if (!caster) return;
  const Value row = GameDB::shared()->getStateInfo(stateId);
  std::vector<FightMember*> receivers;
  bool aimedAtEnemies = false;
  switch (stateRowInt(row, "target")) {
    case 1:
      aimedAtEnemies = true;
      if (hit && target) receivers.push_back(target);
      receivers.insert(receivers.end(), others.begin(), others.end());
      break;
    case 2:
      receivers.push_back(caster);
      break;
    case 3:
      if (FightTeam* team = caster->selfTeam()) {
        appendStatusReceivers(receivers, team->getMembersSortDownHP(stateRowInt(row, "num")));
      }
      break;
    case 4:
      aimedAtEnemies = true;
      if (hit && target) receivers.push_back(target);
      break;
    case 5:
      aimedAtEnemies = true;
      receivers = others;
      break;
    case 6:
      if (FightTeam* team = caster->selfTeam()) {
        appendStatusReceivers(receivers, team->getMembersSortDownMP(stateRowInt(row, "num")));
      }
      break;
    default:
      break;
  }
  // Each member once, at its first place.
  std::vector<FightMember*> unique;
  for (FightMember* receiver : receivers) {
    if (receiver && std::find(unique.begin(), unique.end(), receiver) == unique.end()) {
      unique.push_back(receiver);
    }
  }
  if (unique.empty()) return;
  const auto chance = static_cast<float>(stateRowInt(row, "rate"));
  for (FightMember* receiver : unique) {
    if (aimedAtEnemies && receiver->isImmunityStatus()) continue;
    if (!fightPercentRoll(chance)) continue;
    Ref<FightStatus> status = getStatusbyInfo(row, receiver, cut);
    status->setStatusId(stateId);
    receiver->addStatus(status.get());
  }
}

Ref<FightStatus> FightStatus::getStatusbyInfo(const Value& row, FightMember* member, std::int32_t cut) {
  Ref<FightStatus> status = make<FightStatus>();
  status->statusId_ = stateRowInt(row, "id");
  status->member_ = member;
  status->parentCutHP_ = cut;
  status->initInfo(row);
  return status;
}

void FightStatus::initInfo(const Value& row) {
  statusIndex_ = static_cast<std::int32_t>(fightStatusIndexCounter().fetch_add(1) & 0x7fffffffu);
  isActive_ = true;
  type_ = stateRowInt(row, "type");
  action_ = stateRowInt(row, "action");
  count_ = stateRowInt(row, "round");
  ahp_ = static_cast<float>(stateRowInt(row, "ahp")) / 100.0f;
  bhp_ = static_cast<float>(stateRowInt(row, "bhp")) / 100.0f;
  isNoAtk_ = platform::boolValue(platform::get(row, "noatk"));
  isNoMis_ = platform::boolValue(platform::get(row, "nomis"));
  isNoBok_ = platform::boolValue(platform::get(row, "nobok"));
  isNoCot_ = platform::boolValue(platform::get(row, "nocot"));
  // The modifier as a buff text, percentages of the member's own set; it
  // never touches maximum HP, power, starting power or power per attack.
  const std::string value = platform::stringValue(platform::get(row, "value"));
  const BaseAttribute own = member_ ? member_->attribute() : BaseAttribute();
  attribute_ =
      BaseAttributeFromText(value) + BaseAttributePercentBonus(own, BaseAttributePercentFromText(value));
  attribute_.HP = attribute_.MP = attribute_.MPS = attribute_.MPT = attribute_.CBE = attribute_.FAE = 0;
  t_hp_ = stateRowFloat(row, "hp");
  t_mp_ = stateRowFloat(row, "mp");
  hp_p_ = stateRowFloat(row, "hp_p") / 100.0f;
  mp_p_ = stateRowFloat(row, "mp_p") / 100.0f;
  checkStatusType(kActionCreated);
  effect_ = platform::stringValue(platform::get(row, "eff"));
}

void FightStatus::checkStatusType(std::int32_t trigger) {
  if (trigger != action_) return;
  if (member_) {
    switch (type_) {
      case kTypeDamage:
        member_->addHP(fightTruncate(-(static_cast<float>(parentCutHP_) * bhp_)));
        break;
      case kTypeHeal:
        member_->addHP(fightTruncate(ahp_ * static_cast<float>(parentCutHP_)));
        break;
      case kTypeChange:
        member_->addPercentHP(hp_p_, mp_p_, t_hp_, t_mp_);
        break;
      default:
        break;
    }
  }
  checkCleanStatus();
}

void FightStatus::checkStatusByAttackAfter() {
  if (action_ == kActionTurn && type_ == kTypeShares) checkCleanStatus();
}

void FightStatus::checkCleanStatus() {
  if (count_ > std::numeric_limits<std::int32_t>::min()) count_ -= 1;
  if (count_ < 1) {
    if (member_) member_->removeStatus(this);
    clean();
  } else if (member_) {
    member_->updateStatus(this);
  }
}

void FightStatus::clean() {
  isActive_ = false;
  ahp_ = bhp_ = hp_p_ = mp_p_ = 0;
  isNoAtk_ = isNoMis_ = isNoBok_ = isNoCot_ = false;
  attribute_ = BaseAttribute();
}

float FightStatus::add_hurt_hp_percent() const { return type_ == kTypeShares && isActive_ ? ahp_ : 0.0f; }
float FightStatus::cut_hurt_hp_percent() const { return type_ == kTypeShares && isActive_ ? bhp_ : 0.0f; }

std::string FightStatus::description() const {
  return fmt::format("{} {}: ({} {}) {}", Object::description(), statusId_, type_, action_, count_);
}

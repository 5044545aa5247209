// FightStatus: statuses from state rows, their triggers and effects.
#include "battle/FightStatus.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "battle/FightAction.h"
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

// Stamps of the statuses' changes, from 1 up; main thread only, as battles are.
std::uint64_t nextStatusChangeStamp() noexcept {
  // The first stamp handed out is 1, so the 0 a new FightStatus holds means that initInfo has not
  // run yet.
  static std::uint64_t stamp = 0;
  return ++stamp;
}

std::int32_t stateRowInt(const Value& row, std::string_view key) {
  return platform::intValue(platform::get(row, key));
}

float stateRowFloat(const Value& row, std::string_view key) {
  // Infinity and NaN become 0 here, before they can enter the HP and power amounts or their
  // shares.
  const float read = platform::floatValue(platform::get(row, key));
  return std::isfinite(read) ? read : 0.0f;
}

// The receivers as a list of members, from whatever the team answers.
template <class Members>
void appendStatusReceivers(std::vector<FightMember*>& out, const Members& members) {
  // Dereferencing and taking the address gives a plain pointer from raw and smart pointers alike.
  // The list owns nothing.
  for (const auto& member : members) out.push_back(&*member);
}

}  // namespace

void FightStatus::resetStatusIndexCounterForTesting() { fightStatusIndexCounter() = 1; }

FightStateRow FightStateRow::fromRow(const Value& row) {
  FightStateRow read;
  read.id = stateRowInt(row, "id");
  read.target = stateRowInt(row, "target");
  read.num = stateRowInt(row, "num");
  read.rate = stateRowInt(row, "rate");
  read.type = stateRowInt(row, "type");
  read.action = stateRowInt(row, "action");
  read.round = stateRowInt(row, "round");
  // A row value of 35 becomes the share 0.35. These two are read as integers, whereas "hp_p" and
  // "mp_p" below are read as floats, so 12.5 there becomes 0.125.
  read.ahp = static_cast<float>(stateRowInt(row, "ahp")) / 100.0f;
  read.bhp = static_cast<float>(stateRowInt(row, "bhp")) / 100.0f;
  read.noAtk = platform::boolValue(platform::get(row, "noatk"));
  read.noMis = platform::boolValue(platform::get(row, "nomis"));
  read.noBok = platform::boolValue(platform::get(row, "nobok"));
  read.noCot = platform::boolValue(platform::get(row, "nocot"));
  const std::string value = platform::stringValue(platform::get(row, "value"));
  // The percentages stay unresolved because they depend on the member. That lets one row serve
  // many receivers; initInfo applies them.
  read.absolute = BaseAttributeFromText(value);
  read.percent = BaseAttributePercentFromText(value);
  read.hp = stateRowFloat(row, "hp");
  read.mp = stateRowFloat(row, "mp");
  read.hpShare = stateRowFloat(row, "hp_p") / 100.0f;
  read.mpShare = stateRowFloat(row, "mp_p") / 100.0f;
  read.effect = platform::stringValue(platform::get(row, "eff"));
  return read;
}

void FightStatus::member(FightMember* caster, std::int32_t stateId, FightMember* target,
                         const std::vector<FightMember*>& others, std::int32_t cut, bool hit) {
  if (!caster) return;
  // The battle keeps the rows it has read; a member outside one reads its own.
  FightStateRow read;
  // Points at the action's row or at the local above, so that local must stay in this scope for as
  // long as the row is used.
  const FightStateRow* row = nullptr;
  if (FightAction* action = caster->fightAction()) {
    row = &action->stateRow(stateId);
  } else {
    read = FightStateRow::fromRow(GameDB::shared()->getStateInfo(stateId));
    row = &read;
  }
  std::vector<FightMember*> receivers;
  bool aimedAtEnemies = false;
  // Targets 1, 4 and 5 are aimed at enemies and so respect immunity; 2, 3 and 6 stay with the
  // caster or its team. An unknown target leaves the list empty and the state is not applied.
  switch (row->target) {
    case 1:
      aimedAtEnemies = true;
      // A missed main blow leaves out only the main target; the others still receive the state.
      if (hit && target) receivers.push_back(target);
      receivers.insert(receivers.end(), others.begin(), others.end());
      break;
    case 2:
      receivers.push_back(caster);
      break;
    case 3:
      if (FightTeam* team = caster->selfTeam()) {
        appendStatusReceivers(receivers, team->getMembersSortDownHP(row->num));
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
        appendStatusReceivers(receivers, team->getMembersSortDownMP(row->num));
      }
      break;
    default:
      break;
  }
  // Each member once, at its first place.
  std::vector<FightMember*> unique;
  // A member that is both main target and among the others would otherwise get two rolls and
  // perhaps two statuses. Null entries are dropped here too, so the loop below can use the
  // pointers directly.
  for (FightMember* receiver : receivers) {
    if (receiver && std::find(unique.begin(), unique.end(), receiver) == unique.end()) {
      unique.push_back(receiver);
    }
  }
  if (unique.empty()) return;
  const auto chance = static_cast<float>(row->rate);
  for (FightMember* receiver : unique) {
    // Immunity is tested before the chance, so no roll is made for an immune member.
    if (aimedAtEnemies && receiver->isImmunityStatus()) continue;
    if (!fightPercentRoll(chance)) continue;
    // The creation trigger fires inside this call, before the status is added to the receiver. A
    // status with that trigger and a round of 1 has already run out when it reaches addStatus.
    Ref<FightStatus> status = getStatusbyInfo(*row, receiver, cut);
    status->setStatusId(stateId);
    receiver->addStatus(status.get());
  }
}

Ref<FightStatus> FightStatus::getStatusbyInfo(const Value& row, FightMember* member, std::int32_t cut) {
  return getStatusbyInfo(FightStateRow::fromRow(row), member, cut);
}

Ref<FightStatus> FightStatus::getStatusbyInfo(const FightStateRow& row, FightMember* member, std::int32_t cut) {
  Ref<FightStatus> status = make<FightStatus>();
  status->statusId_ = row.id;
  // The member and the damage must be set before initInfo, which takes percentages of the member's
  // attributes and may fire an effect computed from the damage.
  status->member_ = member;
  status->parentCutHP_ = cut;
  status->initInfo(row);
  return status;
}

void FightStatus::initInfo(const Value& row) { initInfo(FightStateRow::fromRow(row)); }

void FightStatus::initInfo(const FightStateRow& row) {
  // The mask keeps the number from turning negative when the count passes 31 bits: after
  // 2147483647 comes 0.
  statusIndex_ = static_cast<std::int32_t>(fightStatusIndexCounter().fetch_add(1) & 0x7fffffffu);
  isActive_ = true;
  type_ = row.type;
  action_ = row.action;
  count_ = row.round;
  ahp_ = row.ahp;
  bhp_ = row.bhp;
  isNoAtk_ = row.noAtk;
  isNoMis_ = row.noMis;
  isNoBok_ = row.noBok;
  isNoCot_ = row.noCot;
  // The modifier as a buff text, percentages of the member's own set; it
  // never touches maximum HP, power, starting power or power per attack.
  const BaseAttribute own = member_ ? member_->attribute() : BaseAttribute();
  attribute_ = row.absolute + BaseAttributePercentBonus(own, row.percent);
  attribute_.HP = attribute_.MP = attribute_.MPS = attribute_.MPT = attribute_.CBE = attribute_.FAE = 0;
  changeStamp_ = nextStatusChangeStamp();
  t_hp_ = row.hp;
  t_mp_ = row.mp;
  hp_p_ = row.hpShare;
  mp_p_ = row.mpShare;
  // This comes after the shares and amounts are set because the effect reads them. It returns at
  // once unless the row's action is 0.
  checkStatusType(kActionCreated);
  effect_ = row.effect;
}

void FightStatus::checkStatusType(std::int32_t trigger) {
  if (trigger != action_) return;
  if (member_) {
    switch (type_) {
      case kTypeDamage:
        // The base is the damage of the main blow, not the member's HP: a cut of 200 with a "bhp"
        // of 25 passes -50 to addHP. Healing works the same way with "ahp" and a positive sign.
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
  // Counting down does not depend on the effect: kind 1, which does nothing in the switch, also
  // loses one count per matching trigger.
  checkCleanStatus();
}

void FightStatus::checkStatusByAttackAfter() {
  // Together with checkStatusByAttackBefore this takes two counts per turn. A count of 2 falls to
  // 1 before the attack, so the shares still hold during it, and runs out here.
  if (action_ == kActionTurn && type_ == kTypeShares) checkCleanStatus();
}

void FightStatus::checkCleanStatus() {
  // The test prevents signed overflow at the lowest value. A row whose round is 0 or negative runs
  // out at its first countdown.
  if (count_ > std::numeric_limits<std::int32_t>::min()) count_ -= 1;
  if (count_ < 1) {
    // The member is told before clean() so that it still sees the status with its values. clean()
    // then writes to this object, so something must still hold a reference to it after
    // removeStatus returns.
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
  // The modifier has just vanished, so a new stamp is needed for anything that compares stamps to
  // notice. Kind, trigger, count, member and the flat HP and power amounts keep their values.
  changeStamp_ = nextStatusChangeStamp();
}

// The kind is tested because ahp_ and bhp_ serve other kinds as heal and damage shares, which must
// not count as hurt modifiers. The values stored by the two setters are not read here.
float FightStatus::add_hurt_hp_percent() const { return type_ == kTypeShares && isActive_ ? ahp_ : 0.0f; }
float FightStatus::cut_hurt_hp_percent() const { return type_ == kTypeShares && isActive_ ? bhp_ : 0.0f; }

std::string FightStatus::description() const {
  // After the base text, state 12 of kind 1 with trigger 1 and 3 counts left reads "12: (1 1) 3".
  return fmt::format("{} {}: ({} {}) {}", Object::description(), statusId_, type_, action_, count_);
}

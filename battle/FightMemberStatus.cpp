// FightMember: the member's side of its statuses.
#include <algorithm>

#include "battle/FightAction.h"
#include "battle/FightMember.h"
#include "battle/FightStatus.h"

// Takes shared ownership through a Ref and keeps the order of arrival. Duplicates are not checked,
// so adding the same status twice lists it twice and counts it twice in the sums below.
void FightMember::addStatus(FightStatus* status) {
  if (isDie() || !status) return;
  // A status whose count ran out at its creation is never listed.
  if (status->count() < 1) return;
  allStatus_.push_back(Ref<FightStatus>(status));
  // Without a FightAction the status still takes effect; only its record entry is skipped.
  if (fightAction_) fightAction_->logActionAddStatus(this, status);
}

void FightMember::updateStatus(FightStatus* status) {
  if (!isDie() && fightAction_) fightAction_->logActionUpdateStatus(this, status);
}

// Only writes the record entry. The list keeps the status until cleanStatus finds it inactive.
void FightMember::removeStatus(FightStatus* status) {
  if (!isDie() && fightAction_) fightAction_->logActionRemoveStatus(this, status);
}

// Drops the Refs of inactive statuses and keeps the rest in order. It shortens the list, so it
// must not run from inside the index loops below. A dead member's list stays as it is.
void FightMember::cleanStatus() {
  if (isDie()) return;
  std::erase_if(allStatus_, [](const Ref<FightStatus>& status) { return !status->isActive(); });
}

// Death is tested once, before the loop: if one status brings HP below 1, the later ones are still
// called.
void FightMember::checkAllStatusAction(std::int32_t trigger) {
  if (isDie()) return;
  // By index: firing a status writes entries and changes HP and power, but
  // never the list itself.
  for (std::size_t i = 0; i < allStatus_.size(); ++i) allStatus_[i]->checkStatusType(trigger);
}

void FightMember::checkAllStatusActionByAttackBefore() {
  if (isDie()) return;
  for (std::size_t i = 0; i < allStatus_.size(); ++i) allStatus_[i]->checkStatusByAttackBefore();
}

void FightMember::checkAllStatusActionByAttackAfter() {
  if (isDie()) return;
  for (std::size_t i = 0; i < allStatus_.size(); ++i) allStatus_[i]->checkStatusByAttackAfter();
}

namespace {

// Tests isActive because a status that ran out stays listed until cleanStatus.
template <class Flag>
bool anyActiveStatusWith(const FightMember& member, Flag flag) {
  if (member.isDie()) return false;
  return std::any_of(member.allStatus().begin(), member.allStatus().end(),
                     [&](const Ref<FightStatus>& status) { return status->isActive() && flag(*status); });
}

}  // namespace

bool FightMember::statusIsCannotAtk() const {
  return anyActiveStatusWith(*this, [](const FightStatus& s) { return s.isNoAtk(); });
}
bool FightMember::statusIsCannotMis() const {
  return anyActiveStatusWith(*this, [](const FightStatus& s) { return s.isNoMis(); });
}
bool FightMember::statusIsCannotBok() const {
  return anyActiveStatusWith(*this, [](const FightStatus& s) { return s.isNoBok(); });
}
bool FightMember::statusIsCannotCot() const {
  return anyActiveStatusWith(*this, [](const FightStatus& s) { return s.isNoCot(); });
}

// Starts from arm_hurt_percent_, so it can be nonzero with no statuses: 0.1 plus two active
// statuses of 0.05 gives 0.2.
float FightMember::getAddHPPercent() const {
  float sum = arm_hurt_percent_;
  for (const Ref<FightStatus>& status : allStatus_) {
    if (status->isActive()) sum += status->add_hurt_hp_percent();
  }
  return sum;
}

// Shares add up without a cap: 0.6 and 0.5 give 1.1.
float FightMember::getCutHPPercent() const {
  float sum = 0;
  for (const Ref<FightStatus>& status : allStatus_) {
    if (status->isActive()) sum += status->cut_hurt_hp_percent();
  }
  return sum;
}

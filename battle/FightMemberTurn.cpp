// FightMember: one turn. Whether the member may act, skill or normal attack,
// the rolls of each blow (hit, penetration, critical, block), the damage,
// the power both sides gain, the counter-attack and the combo blow. Every
// outcome is written into the record in the order it happens; the playback
// replays the entries in that order.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "battle/FightAction.h"
#include "battle/FightMember.h"
#include "battle/FightStatus.h"
#include "battle/FightTeam.h"
#include "battle/fightRoll.h"

namespace {

// Logged by attackers who strike from afar, in the place where the others log their way back.
constexpr float kFarAttackDelay = 0.3f;

// Base damage of `atk` against `def` for an attacker of level `level`, in
// double precision. At level 0 (0 / 0) or whenever the formula gives
// nothing above 0, a twentieth of the attack: the test is !(d > 0), so that
// NaN never reaches the record.
double fightBaseDamage(float atk, float def, std::int32_t level) {
  // Worked in double. At level 25, attack 1000 against defence 500 gives 500 * 50 / (112500 +
  // 12500) = 0.2, so 800 is left. At level 1 a defence of 20 already makes the fraction 1, so an
  // attack of 100 falls back to 5.
  const double a = atk;
  const double d = def;
  const double l = level;
  double damage = a * (1.0 - d * std::sqrt(100.0 * l) / (180.0 * l * l + l * d));
  if (!(damage > 0)) damage = a * 0.05;
  return damage;
}

// The damage after toughness: toughness takes its share unless the blow was
// blocked.
double fightBlockOrToughness(double damage, bool blocked, float toughness, std::int32_t targetLevel) {
  // The share a block leaves shrinks with the target's level: at level 25 it is (70 - 10) / 100,
  // so 800 becomes 480. A toughness of 15 would leave 85 in 100.
  if (blocked) return damage * (70.0 - std::sqrt(4.0 * static_cast<double>(targetLevel))) / 100.0;
  return damage * (100.0 - static_cast<double>(toughness)) / 100.0;
}

// The penetrating blow: toughness counts, block and critical do not.
double fightPenetratingDamage(double damage, float def, std::int32_t level, float toughness) {
  // The target's defence is added here instead of taken off: defence 270 at attacker level 10 adds
  // 31.4 before toughness takes its share.
  return (damage + static_cast<double>(def) * static_cast<double>(level) * 3.14 / 270.0) *
         (100.0 - static_cast<double>(toughness)) / 100.0;
}

// A blow's share of the damage; never negative (nor NaN).
float fightBlowCut(double damage, float share) {
  // The share is a factor, with 1 for the full damage. It is summed from the attacker's and the
  // target's modifiers and can fall below 0, which the test turns into a cut of 0.
  const float cut = static_cast<float>(damage) * share;
  return cut > 0 ? cut : 0.0f;
}

// Works for containers of plain pointers and of references alike. The list owns nothing, but later
// changes to the member container do not disturb a loop over it.
template <class Members>
std::vector<FightMember*> fightTargetList(const Members& members) {
  std::vector<FightMember*> out;
  for (const auto& member : members) out.push_back(&*member);
  return out;
}

}  // namespace

void FightMember::fight() {
  if (isDie()) return;
  // Read before the status pass below, so a status that this pass ends or adds does not change
  // whether the member may act this turn.
  const bool cannotAttack = statusIsCannotAtk();
  checkAllStatusActionByAttackBefore();
  if (isDie()) {
    if (fightAction_) fightAction_->logActionDie(this);
    return;
  }
  if (cannotAttack) return;
  if (isUseSkill()) {
    skill();
  } else {
    attack();
  }
  // Reached even when attack() or skill() returned early for want of a target; a member barred
  // from attacking has already left above.
  if (!isDie()) checkAllStatusActionByAttackAfter();
}

void FightMember::attack() {
  if (!targetTeam_ || !fightAction_ || targetTeam_->isKillAll()) return;
  // The reference keeps the main target alive through the blow, the counter-attack and the combo.
  Ref<FightMember> main(targetTeam_->getTargetByIndex(index_));
  if (!main) return;
  const std::vector<FightMember*> further =
      fightTargetList(targetTeam_->getMembersByMode(mode_atk_, main->index()));
  if (!is_far_atk_) fightAction_->logActionMove(this, main.get());

  std::vector<Blow> results;
  results.reserve(1 + further.size());
  // Rolled before the attack entry is written, because a penetrating blow logs its effect ahead of
  // that entry and a critical one after it. No HP is cut yet.
  const std::optional<Blow> mainBlow =
      attackTarget(main.get(), hart_main_percent_atk_ + getAddHPPercent() - main->getCutHPPercent());
  if (!mainBlow) return;
  const bool mainHit = mainBlow->isHit;
  const std::int32_t mainPower = mainBlow->mp_self;
  if (mainHit && mainBlow->isTargetPen) fightAction_->logActionEffectPen(this);
  fightAction_->logActionAttack(this);
  // A null target asks for the effect over the whole team; landBlows() later asks for the one on
  // each single target.
  checkLogTargetEffectByAtk(nullptr, false);
  if (mainHit && mainBlow->isTargetCpr) fightAction_->logActionEffectCpr(this);
  results.push_back(*mainBlow);

  for (FightMember* target : further) {
    if (!target) continue;
    std::optional<Blow> blow =
        attackTarget(target, hart_other_percent_atk_ + getAddHPPercent() - target->getCutHPPercent());
    if (blow) results.push_back(std::move(*blow));
  }
  // The blows land after the last of them is rolled, so the HP cut by one blow cannot influence
  // the roll of the next.
  landBlows(results, false);
  // Deaths are logged once the whole set has landed. Power for being attacked goes to the
  // survivors alone.
  for (const Blow& blow : results) {
    if (blow.target->isDie()) {
      fightAction_->logActionDie(blow.target.get());
    } else {
      blow.target->addActionMP(blow.mp_targ);
    }
  }
  // The attacker gains power for the main blow alone, however many further targets were struck.
  addActionMP(mainPower);
  targetCounterAttack(main.get());
  // A counter-attack may have killed the attacker. Then there is no way back to log, no power to
  // add and no combo.
  if (isDie()) return;
  if (is_far_atk_) {
    fightAction_->logActionDelay(kFarAttackDelay);
  } else {
    fightAction_->logActionBack(this);
  }
  addActionMP(fightTruncate(getTotalAttribute().MPT));
  // Follows the return entry, so a near attacker moves out a second time for the combo.
  if (mainHit) attackContinueTarget(main.get());
}

// Runs like attack() up to the landing of the blows, then applies the skill's states. It adds no
// power and leads to no counter-attack or combo.
void FightMember::skill() {
  if (!targetTeam_ || !fightAction_ || targetTeam_->isKillAll()) return;
  Ref<FightMember> main(targetTeam_->getTargetByIndex(index_));
  if (!main) return;
  if (!is_far_skl_) fightAction_->logActionMove(this, main.get());

  // The main target and at most the rest of its side.
  std::vector<Blow> results;
  results.reserve(targetTeam_->members().size());
  const std::optional<Blow> mainBlow =
      skillTarget(main.get(), hart_main_percent_skl_ + getAddHPPercent() - main->getCutHPPercent());
  if (!mainBlow) return;
  const bool mainHit = mainBlow->isHit;
  // Kept as a whole number for the states below, which receive the main blow's rolled cut and not
  // the HP actually lost.
  const std::int32_t mainCut = fightTruncate(mainBlow->cut);
  if (mainHit && mainBlow->isTargetPen) fightAction_->logActionEffectPen(this);
  fightAction_->logActionSkill(this);
  checkLogTargetEffectBySkl(nullptr, false);
  if (mainHit && mainBlow->isTargetCpr) fightAction_->logActionEffectCpr(this);
  results.push_back(*mainBlow);

  for (FightMember* target : fightTargetList(targetTeam_->getMembersByMode(mode_skl_, main->index()))) {
    if (!target) continue;
    std::optional<Blow> blow =
        skillTarget(target, hart_other_percent_skl_ + getAddHPPercent() - target->getCutHPPercent());
    if (blow) results.push_back(std::move(*blow));
  }
  landBlows(results, true);
  for (const Blow& blow : results) {
    if (blow.target->isDie()) fightAction_->logActionDie(blow.target.get());
  }

  std::vector<FightMember*> others;
  // Collected after landing, so the dead drop out. The first blow is the main one, so a main
  // target that was hit and survived is in this list too.
  for (const Blow& blow : results) {
    if (blow.isHit && !blow.target->isDie()) others.push_back(blow.target.get());
  }
  const std::vector<int> stateIds = fightAction_->skillStateIds(id_skl_);
  for (const int stateId : stateIds) {
    FightStatus::member(this, stateId, main.get(), others, mainCut, mainHit);
  }
  if (is_far_skl_) {
    fightAction_->logActionDelay(kFarAttackDelay);
  } else {
    fightAction_->logActionBack(this);
  }
}

// Rolls a blow without landing it: the target's HP stays as it is until landBlows(). An inactive
// target gives no blow at all, which differs from a miss.
std::optional<FightMember::Blow> FightMember::attackTarget(FightMember* target, float percent) {
  if (!checkTargetActive(target)) return std::nullopt;
  const BaseAttribute a = getTotalAttribute();
  const BaseAttribute t = target->getTotalAttribute();
  Blow blow;
  blow.target = target;
  // The roll takes the difference: HIT 95 against MIS 15 rolls on 80. A target whose status
  // forbids dodging is hit even when the roll fails.
  blow.isHit = fightPercentRoll(a.HIT - t.MIS) || target->statusIsCannotMis();
  if (!blow.isHit) {
    // For a hit this status pass runs inside cutHP(). A miss does not get there, so it is run
    // here.
    target->checkAllStatusAction(FightStatus::kActionAttacked);
    blow.mp_self = 30;
    blow.mp_targ = 20;
    return blow;
  }
  const double d0 = fightBaseDamage(a.ATK, t.DEF, level_);
  double damage;
  // Penetration is rolled first and shuts out the other two: critical and block are rolled only
  // when it fails.
  if (fightPercentRoll(a.PEN)) {
    damage = fightPenetratingDamage(d0, t.DEF, level_, t.TUF);
    blow.isTargetPen = true;
    blow.mp_self = 50;
    blow.mp_targ = 20;
  } else {
    if (fightPercentRoll(a.CRI)) {
      // A CPR of 50 makes the factor 200 / 100, so a base of 800 becomes 1600. A block at target
      // level 25 would then leave 960.
      damage = d0 * (static_cast<double>(a.CPR) + 150.0) / 100.0;
      blow.isTargetCpr = true;
      blow.mp_self = 50;
    } else {
      damage = d0;
      blow.mp_self = 30;
    }
    blow.isTargetBok = fightPercentRoll(t.BOK) && !target->statusIsCannotBok();
    damage = fightBlockOrToughness(damage, blow.isTargetBok, t.TUF, target->level());
    // Blocking earns the target twice the usual power.
    blow.mp_targ = blow.isTargetBok ? 40 : 20;
  }
  blow.cut = fightBlowCut(damage, percent);
  return blow;
}

// The skill's counterpart of attackTarget(), with the same order of rolls. INT is added to the
// base damage, and the blow's power fields are left alone because skill() does not read them.
std::optional<FightMember::Blow> FightMember::skillTarget(FightMember* target, float percent) {
  if (!checkTargetActive(target)) return std::nullopt;
  const BaseAttribute a = getTotalAttribute();
  const BaseAttribute t = target->getTotalAttribute();
  Blow blow;
  blow.target = target;
  blow.isHit = fightPercentRoll(a.HIT - t.MIS) || target->statusIsCannotMis();
  if (!blow.isHit) {
    target->checkAllStatusAction(FightStatus::kActionAttacked);
    return blow;
  }
  const double d1 = fightBaseDamage(a.ATK, t.DEF, level_) + static_cast<double>(a.INT);
  double damage;
  if (fightPercentRoll(a.PEN)) {
    damage = fightPenetratingDamage(d1, t.DEF, level_, t.TUF);
    blow.isTargetPen = true;
  } else {
    if (fightPercentRoll(a.CRI)) {
      // INT counts a second time in a critical: base 800 with INT 100 gives d1 = 900, and with CPR
      // 50 the result is (900 + 100) * 2 = 2000.
      damage = (d1 + static_cast<double>(a.INT)) * (static_cast<double>(a.CPR) + 150.0) / 100.0;
      blow.isTargetCpr = true;
    } else {
      damage = d1;
    }
    blow.isTargetBok = fightPercentRoll(t.BOK) && !target->statusIsCannotBok();
    damage = fightBlockOrToughness(damage, blow.isTargetBok, t.TUF, target->level());
  }
  blow.cut = fightBlowCut(damage, percent);
  return blow;
}

// Here the roles turn: `target` strikes and this member is struck. Both must still be active, so a
// target killed by the blow does not answer.
void FightMember::targetCounterAttack(FightMember* target) {
  if (!checkTargetActive(target) || !checkTargetActive(this) || !fightAction_) return;
  if (target->statusIsCannotCot()) return;
  const BaseAttribute p = target->getTotalAttribute();
  if (!fightPercentRoll(p.COT)) return;
  fightAction_->logActionEffectCot(target);
  if (!target->is_far_atk()) fightAction_->logActionMove(target, this);
  fightAction_->logActionAttack(target);
  const BaseAttribute x = getTotalAttribute();
  if (!fightPercentRoll(p.HIT - x.MIS)) {
    fightAction_->logActionEffectMis(this);
    checkAllStatusAction(FightStatus::kActionAttacked);
  } else {
    // A counter does 35 hundredths of the base damage, 280 from 800, with no roll for penetration,
    // critical or block and no toughness.
    const double damage = fightBaseDamage(p.ATK, x.DEF, target->level()) * 0.35;
    cutHP(damage > 0 ? fightTruncate(damage) : 0, false, false, false);
    if (isDie()) fightAction_->logActionDie(this);
  }
  if (target->is_far_atk()) {
    fightAction_->logActionDelay(kFarAttackDelay);
  } else {
    fightAction_->logActionBack(target);
  }
}

// A further blow by the same attacker, rolled on COB. Either side may have fallen to the first
// blow or its counter, hence the checks.
void FightMember::attackContinueTarget(FightMember* target) {
  if (!checkTargetActive(target) || !checkTargetActive(this) || !fightAction_) return;
  const BaseAttribute x = getTotalAttribute();
  if (!fightPercentRoll(x.COB)) return;
  fightAction_->logActionEffectCob(this);
  if (!is_far_atk_) fightAction_->logActionMove(this, target);
  fightAction_->logActionAttack(this);
  const BaseAttribute p = target->getTotalAttribute();
  // Only the target's MIS is rolled here; the attacker's HIT plays no part.
  if (fightPercentRoll(p.MIS)) {
    fightAction_->logActionEffectMis(target);
  } else {
    // Half the base damage, and a block halves it again: 800 gives 400, or 200 when blocked.
    double damage = fightBaseDamage(x.ATK, p.DEF, level_) * 0.5;
    bool blocked = false;
    if (fightPercentRoll(p.BOK)) {
      fightAction_->logActionEffectBok(target);
      damage *= 0.5;
      blocked = true;
    }
    target->cutHP(damage > 0 ? fightTruncate(damage) : 0, blocked, false, false);
    if (target->isDie()) fightAction_->logActionDie(target);
  }
  // Both sides gain this power whether the combo hit or missed.
  addActionMP(40);
  target->addActionMP(40);
  // The combo can be countered like the first blow, so the attacker may die here and then has no
  // way back to log.
  targetCounterAttack(target);
  if (isDie()) return;
  if (is_far_atk_) {
    fightAction_->logActionDelay(kFarAttackDelay);
  } else {
    fightAction_->logActionBack(this);
  }
}

// Takes the HP and logs the change; logging a death is left to the caller. The attacked statuses
// run first, before the HP falls.
void FightMember::cutHP(std::int32_t damage, bool isBok, bool isCpr, bool isPen) {
  checkAllStatusAction(FightStatus::kActionAttacked);
  // A negative damage counts as 0. HP stops at 0, yet the record shows the full blow: 50 against
  // 30 HP leaves 0 and logs -50.
  const std::int32_t d = damage > 0 ? damage : 0;
  currentHP_ =
      static_cast<std::int32_t>(std::max<std::int64_t>(static_cast<std::int64_t>(currentHP_) - d, 0));
  checkHP();
  if (fightAction_) fightAction_->logActionChangeHP(this, -d, isBok, isCpr, isPen);
  if (isDie()) return;
  // The formation cell heals back a share of the damage, by its chance.
  if (fightPercentRoll(pos_add_hurt_hp_rate_) && d >= 1) {
    // Worked from the blow's damage and logged as an entry of its own: 200 at a share of 0.25
    // heals 50. The 64-bit sum below is capped so that it cannot overflow.
    const std::int32_t heal = fightTruncate(static_cast<float>(d) * pos_add_hurt_hp_percent_);
    currentHP_ = static_cast<std::int32_t>(std::min<std::int64_t>(
        static_cast<std::int64_t>(currentHP_) + heal, std::numeric_limits<std::int32_t>::max()));
    checkHP();
    if (fightAction_) fightAction_->logActionChangeHP(this, heal, false, false, false);
  }
}

void FightMember::checkLogTargetEffect(FightMember* target, bool hit, std::int32_t effect,
                                       std::int32_t offset, std::int32_t range, bool onHit) {
  // Effect 0 means there is none. With a target, range 1 logs a single effect, limited to hits if
  // `onHit` is set; without a target, range 2 logs one for the whole team. Other pairings log
  // nothing.
  if (effect == 0 || !fightAction_) return;
  if (target) {
    if (range == 1 && (!onHit || hit)) fightAction_->logActionEffectSingle(target, effect, offset);
  } else if (range == 2 && targetTeam_) {
    fightAction_->logActionEffectAll(targetTeam_, effect, offset);
  }
}

// Two passes, so that the record holds the effects of the whole set before the first HP change or
// miss. Needs `fightAction_` to be set, which attack() and skill() check on entry.
void FightMember::landBlows(const std::vector<Blow>& blows, bool bySkill) {
  for (const Blow& blow : blows) {
    if (bySkill) {
      checkLogTargetEffectBySkl(blow.target.get(), blow.isHit);
    } else {
      checkLogTargetEffectByAtk(blow.target.get(), blow.isHit);
    }
  }
  for (const Blow& blow : blows) {
    if (blow.isHit) {
      blow.target->cutHP(fightTruncate(blow.cut), blow.isTargetBok, blow.isTargetCpr, blow.isTargetPen);
    } else {
      fightAction_->logActionEffectMis(blow.target.get());
    }
  }
}

void FightMember::checkLogTargetEffectByAtk(FightMember* target, bool hit) {
  // The last field is the one that limits the effect to blows that hit.
  checkLogTargetEffect(target, hit, eff_atk_, eff_offset_atk_, eff_rg_atk_, eff_dis_atk_);
}

void FightMember::checkLogTargetEffectBySkl(FightMember* target, bool hit) {
  checkLogTargetEffect(target, hit, eff_skl_, eff_offset_skl_, eff_rg_skl_, eff_dis_skl_);
}

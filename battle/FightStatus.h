#pragma once
// A status on a combatant, made from a row of the state table: a timed
// modifier of attributes and damage shares, flags that forbid attacking,
// dodging, blocking or counter-attacking, damage or healing over time, or an
// HP and power change. It fires at its trigger, counts down and runs out; the
// member it is on writes its add, update and removal entries.

#include <cstdint>
#include <string>
#include <vector>

#include "data/BaseAttribute.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

class FightMember;

// A row of the state table read once, as statuses are made from it: a battle
// reads each row it uses once and makes every status of that state from it.
struct FightStateRow {
  std::int32_t id = 0;
  // Who receives it ("target"), how many ("num") and the chance ("rate").
  std::int32_t target = 0;
  std::int32_t num = 0;
  std::int32_t rate = 0;
  std::int32_t type = 0;
  std::int32_t action = 0;
  std::int32_t round = 0;
  // "ahp" and "bhp" as shares (the row's percentages / 100).
  float ahp = 0;
  float bhp = 0;
  bool noAtk = false;
  bool noMis = false;
  bool noBok = false;
  bool noCot = false;
  // The modifier text "value": its absolute part and its percentages.
  BaseAttribute absolute;
  BaseAttribute percent;
  float hp = 0;
  float mp = 0;
  // "hp_p" and "mp_p" as shares.
  float hpShare = 0;
  float mpShare = 0;
  std::string effect;

  static FightStateRow fromRow(const platform::Value& row);
};

class FightStatus : public platform::Object {
 public:
  // Kinds of effect.
  static constexpr std::int32_t kTypeShares = 1;
  static constexpr std::int32_t kTypeDamage = 2;
  static constexpr std::int32_t kTypeHeal = 3;
  static constexpr std::int32_t kTypeChange = 4;
  // Triggers.
  static constexpr std::int32_t kActionCreated = 0;
  static constexpr std::int32_t kActionTurn = 1;
  static constexpr std::int32_t kActionAttacked = 2;
  static constexpr std::int32_t kActionRoundEnd = 3;

  // Applies state `stateId` of a skill cast by `caster`: picks the receivers
  // by the row's "target" (the main target counts when the main blow hit;
  // `others` are the targets the skill hit that live), rolls the row's
  // "rate" for each and gives the status to those that pass. `cut` is the
  // damage of the main blow.
  static void member(FightMember* caster, std::int32_t stateId, FightMember* target,
                     const std::vector<FightMember*>& others, std::int32_t cut, bool hit);
  // A new status on `member` from a state row, its creation trigger fired.
  static Ref<FightStatus> getStatusbyInfo(const platform::Value& row, FightMember* member, std::int32_t cut);
  static Ref<FightStatus> getStatusbyInfo(const FightStateRow& row, FightMember* member, std::int32_t cut);

  // Sets the next number of the process-wide count to 1. For tests only: in
  // the game the count runs for the life of the process.
  static void resetStatusIndexCounterForTesting();

  void initInfo(const platform::Value& row);
  void initInfo(const FightStateRow& row);
  // Fires the effect when `trigger` is the status's, then counts down.
  void checkStatusType(std::int32_t trigger);
  void checkStatusByAttackBefore() { checkStatusType(kActionTurn); }
  // A turn-triggered status of kind 1 counts down once more after its
  // member acted.
  void checkStatusByAttackAfter();
  void checkCleanStatus();
  // Runs out: inactive, shares, flags and modifier zeroed.
  void clean();
  // The kind-1 shares while active, else 0.
  float add_hurt_hp_percent() const;
  float cut_hurt_hp_percent() const;
  std::string description() const override;

  std::int32_t statusId() const { return statusId_; }
  void setStatusId(std::int32_t v) { statusId_ = v; }
  std::int32_t statusIndex() const { return statusIndex_; }
  bool isActive() const { return isActive_; }
  FightMember* member() const { return member_; }
  void setMember(FightMember* v) { member_ = v; }
  std::int32_t type() const { return type_; }
  std::int32_t action() const { return action_; }
  std::int32_t count() const { return count_; }
  float ahp() const { return ahp_; }
  float bhp() const { return bhp_; }
  bool isNoAtk() const { return isNoAtk_; }
  bool isNoMis() const { return isNoMis_; }
  bool isNoBok() const { return isNoBok_; }
  bool isNoCot() const { return isNoCot_; }
  float t_hp() const { return t_hp_; }
  float t_mp() const { return t_mp_; }
  float hp_p() const { return hp_p_; }
  float mp_p() const { return mp_p_; }
  const BaseAttribute& attribute() const { return attribute_; }
  // Changes whenever the status's modifier or its being active may have
  // changed; no two changes of any statuses share a stamp.
  std::uint64_t changeStamp() const { return changeStamp_; }
  std::int32_t parentCutHP() const { return parentCutHP_; }
  void setParentCutHP(std::int32_t v) { parentCutHP_ = v; }
  // Empty when the status shows none.
  const std::string& effect() const { return effect_; }
  // Stored only; the operations above compute the shares.
  void setAdd_hurt_hp_percent(float v) { add_hurt_hp_percent_ = v; }
  void setCut_hurt_hp_percent(float v) { cut_hurt_hp_percent_ = v; }

 private:
  std::int32_t statusId_ = 0;
  std::int32_t statusIndex_ = 0;
  bool isActive_ = false;
  FightMember* member_ = nullptr;
  std::int32_t type_ = 0;
  std::int32_t action_ = 0;
  std::int32_t count_ = 0;
  float ahp_ = 0;
  float bhp_ = 0;
  bool isNoAtk_ = false;
  bool isNoMis_ = false;
  bool isNoBok_ = false;
  bool isNoCot_ = false;
  float t_hp_ = 0;
  float t_mp_ = 0;
  float hp_p_ = 0;
  float mp_p_ = 0;
  BaseAttribute attribute_;
  std::uint64_t changeStamp_ = 0;
  std::int32_t parentCutHP_ = 0;
  std::string effect_;
  float add_hurt_hp_percent_ = 0;
  float cut_hurt_hp_percent_ = 0;
};

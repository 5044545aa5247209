#pragma once
// One combatant of a battle the client computes itself: a monster of a fight
// row, one of the player's own roles, another player's role, a role of a
// scripted line-up or a role at a fixed level. It holds the attribute set,
// HP and power, its normal attack and its skill as the skill table gives
// them, its weapon and formation-cell bonuses and its statuses, and writes
// what happens to it into the battle record through its FightAction. Its
// turn (attack, skill, counter-attack, combo, damage) is in
// FightMemberTurn.cpp, its statuses' side in FightMemberStatus.cpp.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/BaseAttribute.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

class FightAction;
class FightStatus;
class FightTeam;

class FightMember : public platform::Object {
 public:
  // Member types.
  static constexpr std::int32_t kTypeRole = 1;
  static constexpr std::int32_t kTypeMonster = 2;
  static constexpr std::int32_t kTypeBoss = 3;
  static constexpr std::int32_t kTypeOtherRole = 4;
  static constexpr std::int32_t kTypeNpc = 5;
  static constexpr std::int32_t kTypeSingleRole = 6;

  // The outcome of one blow against one target.
  struct Blow {
    bool isHit = false;
    bool isTargetCpr = false;
    bool isTargetBok = false;
    bool isTargetPen = false;
    float cut = 0;  // HP the target is to lose (taken as a whole number)
    std::int32_t mp_self = 0;
    std::int32_t mp_targ = 0;
    Ref<FightMember> target;
  };

  FightMember() = default;
  ~FightMember() override;

  // ---- Builders.
  // A fight-row cell text: "monster:level", or "monster:n:mode" with the
  // level n (mode 1 and others), player level + n (mode 2) or player level -
  // n (mode 3), raised to 1. Null for an empty or malformed text.
  static Ref<FightMember> memberOfFightData(std::string_view cell);
  static Ref<FightMember> memberOfMonsterId(std::int32_t monsterId, std::int32_t level);
  // Null when the role id is below 1.
  static Ref<FightMember> memberOfRoleId(std::int32_t roleId, std::int32_t level);
  static Ref<FightMember> memberOfSingleRoleId(std::int32_t roleId, std::int32_t level);
  static Ref<FightMember> memberOfNpc(std::int32_t roleId, std::int32_t level);
  // A role of another player from that player's data ("player",
  // "choosePosition", "roles", "ilist").
  static Ref<FightMember> memberOfRoleId(std::int32_t roleId, const platform::Value& playerData);

  // ---- Loading.
  // The loader of the member's type, then loadBaseValue. `playerData` is
  // another player's data for type 4 and null otherwise.
  void loadAttribute(const platform::Value& playerData);
  void loadMonsterAttribute();
  void loadPlayerRoleAttribute();
  void loadTargetPlayerRoleAttribute(const platform::Value& playerData);
  void loadFightNpcAttribute();
  void loadFightSingleRoleAttribute();
  // HP, power and speed restart from the attribute set.
  void loadBaseValue();

  // ---- Changes before the first round.
  // The cell's "ADD_HURT_HP_P" effect: share of damage taken healed back, and
  // its chance.
  void addPosition(std::string_view cellText);
  // "KEY:value" items joined by "|", keys without regard to case, "_P" keys
  // percentages of the own attribute set.
  void addBuffByString(std::string_view text);
  // The 42 keys looked up exactly as written.
  void addBuffByDict(const platform::Dict& buff);
  // attribute = normalised(attribute + buff), then loadBaseValue.
  void addBuff(const BaseAttribute& buff);
  // ATK and HP times r.
  void setFightRate(float r);
  // ATK and HP each grow by their value times r.
  void addFightRate(float r);
  // ATK, HP and DEF each grow by their value times r.
  void addFightAbyssBossRate(float r);

  // ---- Queries.
  // The attribute set plus the modifiers of the active statuses, normalised.
  // Every battle formula reads this.
  BaseAttribute getTotalAttribute() const;
  // Turn-order speed: base_spd x (round + 1), then each active status's SPD.
  std::int32_t speed() const;
  bool isDie() const { return currentHP_ < 1; }
  // Share of HP lost; 1 for a dead member.
  float cutPercentHP() const;
  std::int32_t getTotalHurt() const;
  // The member text of the battle record.
  std::string getMemberInfo() const;
  std::string description() const override { return getMemberInfo(); }
  // "class index.index": the member's position in the battle record.
  std::string getPosition() const;

  // ---- HP and power.
  void checkHP();
  void addHP(std::int32_t delta);
  void addActionMP(std::int32_t delta);
  void addPercentHP(float pHP, float pMP, float hp, float mp);
  void addPercentHP(float pHP, float pMP) { addPercentHP(pHP, pMP, 0, 0); }
  // Weapon regeneration, then the round-end statuses and the removal of the
  // statuses that ran out.
  void roundEnd();
  // Spends the power on the skill when it is full: YES casts the skill.
  bool isUseSkill();
  void addPower();

  // ---- The turn (FightMemberTurn.cpp).
  void fight();
  void attack();
  void skill();
  std::optional<Blow> attackTarget(FightMember* target, float percent);
  std::optional<Blow> skillTarget(FightMember* target, float percent);
  // `target`, just attacked by this member, may strike back.
  void targetCounterAttack(FightMember* target);
  // This member may strike `target` a second time.
  void attackContinueTarget(FightMember* target);
  static bool checkTargetActive(const FightMember* member) { return member && !member->isDie(); }
  void cutHP(std::int32_t damage, bool isBok, bool isCpr, bool isPen);
  float getAddHPPercent() const;
  float getCutHPPercent() const;
  void checkLogTargetEffectByAtk(FightMember* target, bool hit);
  void checkLogTargetEffectBySkl(FightMember* target, bool hit);

  // ---- Statuses (FightMemberStatus.cpp).
  void addStatus(FightStatus* status);
  void updateStatus(FightStatus* status);
  void removeStatus(FightStatus* status);
  void cleanStatus();
  void checkAllStatusAction(std::int32_t trigger);
  void checkAllStatusActionByAttackBefore();
  void checkAllStatusActionByAttackAfter();
  bool statusIsCannotAtk() const;
  bool statusIsCannotMis() const;
  bool statusIsCannotBok() const;
  bool statusIsCannotCot() const;

  // ---- Properties.
  bool isLoadOtherBuff() const { return isLoadOtherBuff_; }
  void setIsLoadOtherBuff(bool v) { isLoadOtherBuff_ = v; }
  std::int32_t index() const { return index_; }
  void setIndex(std::int32_t v) { index_ = v; }
  std::int32_t targetId() const { return targetId_; }
  void setTargetId(std::int32_t v) { targetId_ = v; }
  std::int32_t level() const { return level_; }
  void setLevel(std::int32_t v) { level_ = v; }
  std::int32_t suit_id() const { return suit_id_; }
  void setSuit_id(std::int32_t v) { suit_id_ = v; }
  std::int32_t offset() const { return offset_; }
  void setOffset(std::int32_t v) { offset_ = v; }
  float body() const { return body_; }
  void setBody(float v) { body_ = v; }
  std::int32_t quality() const { return quality_; }
  void setQuality(std::int32_t v) { quality_ = v; }
  const std::string& name() const { return name_; }
  void setName(std::string v) { name_ = std::move(v); }
  const std::string& animation() const { return animation_; }
  void setAnimation(std::string v) { animation_ = std::move(v); }
  // Empty when the member has none.
  const std::string& barOffset() const { return barOffset_; }
  void setBarOffset(std::string v) { barOffset_ = std::move(v); }
  std::int32_t type() const { return type_; }
  void setType(std::int32_t v) { type_ = v; }
  const BaseAttribute& attribute() const { return attribute_; }
  void setAttribute(const BaseAttribute& v) { attribute_ = v; }
  FightTeam* selfTeam() const { return selfTeam_; }
  void setSelfTeam(FightTeam* v) { selfTeam_ = v; }
  FightTeam* targetTeam() const { return targetTeam_; }
  void setTargetTeam(FightTeam* v) { targetTeam_ = v; }
  FightAction* fightAction() const { return fightAction_; }
  void setFightAction(FightAction* v) { fightAction_ = v; }
  float arm_hurt_percent() const { return arm_hurt_percent_; }
  void setArm_hurt_percent(float v) { arm_hurt_percent_ = v; }
  float arm_round_add_hp() const { return arm_round_add_hp_; }
  void setArm_round_add_hp(float v) { arm_round_add_hp_ = v; }
  float arm_round_add_hp_percent() const { return arm_round_add_hp_percent_; }
  void setArm_round_add_hp_percent(float v) { arm_round_add_hp_percent_ = v; }
  float pos_add_hurt_hp_percent() const { return pos_add_hurt_hp_percent_; }
  void setPos_add_hurt_hp_percent(float v) { pos_add_hurt_hp_percent_ = v; }
  float pos_add_hurt_hp_rate() const { return pos_add_hurt_hp_rate_; }
  void setPos_add_hurt_hp_rate(float v) { pos_add_hurt_hp_rate_ = v; }
  std::int32_t base_spd() const { return base_spd_; }
  void setBase_spd(std::int32_t v) { base_spd_ = v; }
  std::int32_t currentHP() const { return currentHP_; }
  void setCurrentHP(std::int32_t v) { currentHP_ = v; }
  std::int32_t totalHP() const { return totalHP_; }
  void setTotalHP(std::int32_t v) { totalHP_ = v; }
  std::int32_t beginHp() const { return beginHp_; }
  void setBeginHp(std::int32_t v) { beginHp_ = v; }
  std::int32_t currentPower() const { return currentPower_; }
  void setCurrentPower(std::int32_t v) { currentPower_ = v; }
  std::int32_t totalPower() const { return totalPower_; }
  void setTotalPower(std::int32_t v) { totalPower_ = v; }

  std::int32_t id_atk() const { return id_atk_; }
  std::int32_t mode_atk() const { return mode_atk_; }
  bool is_far_atk() const { return is_far_atk_; }
  float hart_main_percent_atk() const { return hart_main_percent_atk_; }
  float hart_other_percent_atk() const { return hart_other_percent_atk_; }
  std::int32_t eff_atk() const { return eff_atk_; }
  std::int32_t eff_offset_atk() const { return eff_offset_atk_; }
  std::int32_t eff_rg_atk() const { return eff_rg_atk_; }
  bool eff_dis_atk() const { return eff_dis_atk_; }
  std::int32_t id_skl() const { return id_skl_; }
  std::int32_t mode_skl() const { return mode_skl_; }
  bool is_far_skl() const { return is_far_skl_; }
  float hart_main_percent_skl() const { return hart_main_percent_skl_; }
  float hart_other_percent_skl() const { return hart_other_percent_skl_; }
  std::int32_t eff_skl() const { return eff_skl_; }
  std::int32_t eff_offset_skl() const { return eff_offset_skl_; }
  std::int32_t eff_rg_skl() const { return eff_rg_skl_; }
  bool eff_dis_skl() const { return eff_dis_skl_; }
  bool isShake() const { return isShake_; }
  std::int32_t show_skl_id() const { return show_skl_id_; }
  void setShow_skl_id(std::int32_t v) { show_skl_id_ = v; }
  // Fills the attack or skill fields from the skill table's row of `skillId`;
  // an id below 1 leaves them at zero.
  void setAttackSkill(std::int32_t skillId);
  void setSkill(std::int32_t skillId);

  const std::vector<Ref<FightStatus>>& allStatus() const { return allStatus_; }
  bool isShowSkill() const { return isShowSkill_; }
  void setIsShowSkill(bool v) { isShowSkill_ = v; }
  bool isImmunityStatus() const { return isImmunityStatus_; }
  void setIsImmunityStatus(bool v) { isImmunityStatus_ = v; }
  // Stored only; speed() computes the turn-order value.
  void setSpeed(std::int32_t v) { speed_ = v; }
  // Stored only; isDie() and cutPercentHP() answer from the HP.
  void setIsDie(bool v) { isDie_ = v; }
  float percentHP() const { return percentHP_; }
  void setPercentHP(float v) { percentHP_ = v; }
  void setCutPercentHP(float v) { cutPercentHP_ = v; }

 private:
  // A member of `type` for the table row `targetId` at `level`, its
  // attributes loaded from the tables.
  static Ref<FightMember> memberOfType(std::int32_t type, std::int32_t targetId, std::int32_t level);

  // One attack or skill as the skill table gives it.
  struct SkillFields {
    std::int32_t id = 0;
    std::int32_t mode = 0;
    bool isFar = false;
    float mainPercent = 0;
    float otherPercent = 0;
    std::int32_t effect = 0;
    std::int32_t effectOffset = 0;
    std::int32_t effectRange = 0;
    bool effectOnHit = false;
    bool shake = false;
  };
  static SkillFields skillFields(std::int32_t skillId);
  void applyAttackFields(const SkillFields& f);
  void applySkillFields(const SkillFields& f);
  // The role row's figure offset, quality, scale, bar offset, attack and
  // shown skill; the skill comes from `skillId`.
  void loadRoleRow(const platform::Value& roleRow, std::int32_t skillId);
  void loadWeapon(const platform::Value& armLevelRow);
  // The blows of an attack or a skill land, in order: first every target's
  // effect entry, then each hit takes its damage and each miss shows.
  void landBlows(const std::vector<Blow>& blows, bool bySkill);
  // The effect entries of checkLogTargetEffectByAtk / BySkl.
  void checkLogTargetEffect(FightMember* target, bool hit, std::int32_t effect, std::int32_t offset,
                            std::int32_t range, bool onHit);

  bool isLoadOtherBuff_ = false;
  std::int32_t index_ = 0;
  std::int32_t targetId_ = 0;
  std::int32_t level_ = 0;
  std::int32_t suit_id_ = 0;
  std::int32_t offset_ = 0;
  float body_ = 0;
  std::int32_t quality_ = 0;
  std::string name_;
  std::string animation_;
  std::string barOffset_;
  std::int32_t type_ = 0;
  BaseAttribute attribute_;
  FightTeam* selfTeam_ = nullptr;
  FightTeam* targetTeam_ = nullptr;
  FightAction* fightAction_ = nullptr;
  float arm_hurt_percent_ = 0;
  float arm_round_add_hp_ = 0;
  float arm_round_add_hp_percent_ = 0;
  float pos_add_hurt_hp_percent_ = 0;
  float pos_add_hurt_hp_rate_ = 0;
  std::int32_t base_spd_ = 0;
  std::int32_t currentHP_ = 0;
  std::int32_t totalHP_ = 0;
  std::int32_t beginHp_ = 0;
  std::int32_t currentPower_ = 0;
  std::int32_t totalPower_ = 0;
  std::int32_t id_atk_ = 0;
  std::int32_t mode_atk_ = 0;
  bool is_far_atk_ = false;
  float hart_main_percent_atk_ = 0;
  float hart_other_percent_atk_ = 0;
  std::int32_t eff_atk_ = 0;
  std::int32_t eff_offset_atk_ = 0;
  std::int32_t eff_rg_atk_ = 0;
  bool eff_dis_atk_ = false;
  std::int32_t id_skl_ = 0;
  std::int32_t mode_skl_ = 0;
  bool is_far_skl_ = false;
  float hart_main_percent_skl_ = 0;
  float hart_other_percent_skl_ = 0;
  std::int32_t eff_skl_ = 0;
  std::int32_t eff_offset_skl_ = 0;
  std::int32_t eff_rg_skl_ = 0;
  bool eff_dis_skl_ = false;
  bool isShake_ = false;
  std::int32_t show_skl_id_ = 0;
  std::vector<Ref<FightStatus>> allStatus_;
  // getTotalAttribute's last answer, kept while neither the attribute set it
  // came from nor the list of statuses and their change stamps have changed.
  mutable bool totalKept_ = false;
  mutable BaseAttribute totalBase_;
  mutable std::vector<std::pair<const FightStatus*, std::uint64_t>> totalStatuses_;
  mutable BaseAttribute total_;
  bool isShowSkill_ = false;
  bool isImmunityStatus_ = false;
  std::int32_t speed_ = 0;
  bool isDie_ = false;
  float percentHP_ = 0;
  float cutPercentHP_ = 0;
};

// A float or double as a 32-bit whole number, toward zero, saturated at the
// limits; NaN reads 0. The battle's one conversion of computed values.
std::int32_t fightTruncate(double value);

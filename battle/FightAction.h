#pragma once
// The battle driver: computes one battle on the client. It builds the two
// sides of combatants from the battle's inputs, runs the rounds until one side
// is wiped out, writes every event into the battle record (battle/FightRecord.h)
// and hands the finished record with the outcome to the battle manager. One
// battle is computed at a time.
//
// The writer half (the record keys, the action entries and every entry's log
// operation) is in FightActionLog.cpp; the starts, loaders, rounds and the
// finishing are in FightAction.cpp.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"

class FightMember;
class FightStatus;
struct FightStateRow;
class FightTeam;

class FightAction : public platform::Object {
 public:
  FightAction();
  ~FightAction() override;

  // ---- The record writer (FightActionLog.cpp) -----------------------------

  // Starts a new key set: "a" the background as given, "b" the fight id, "p"
  // the fight row's particle name when the fight id is at least 1 and the row
  // has one, "c" the target side's top type, "1" and "2" the two team texts.
  void logTeamInfo(const platform::Value& background);
  // Appends one entry as it stands.
  void logAction(std::string_view entry);

  // One operation per action code; positions are the members' getPosition().
  // 1: the member's HP changed by `hp` (as computed, negative for damage); the
  // entry carries the member's HP after the change and the three flags.
  void logActionChangeHP(FightMember* member, int hp, bool isBok, bool isCpr, bool isPen);
  // 2: the member's power is now `power`.
  void logActionChangePower(FightMember* member, int power);
  void logActionDie(FightMember* member);          // 3
  void logActionReadySkill(FightMember* member);   // 4
  void logActionRemoveSkill(FightMember* member);  // 5
  // 11: a close-range attacker walks up to `target`.
  void logActionMove(FightMember* member, FightMember* target);
  void logActionBack(FightMember* member);    // 12
  void logActionAttack(FightMember* member);  // 21
  void logActionSkill(FightMember* member);   // 22
  // 31: status id, status index and effect name (empty when none).
  void logActionAddStatus(FightMember* member, FightStatus* status);
  // 32, 33: status id and status index.
  void logActionUpdateStatus(FightMember* member, FightStatus* status);
  void logActionRemoveStatus(FightMember* member, FightStatus* status);
  // 41: an effect on one member, raised by `offset`.
  void logActionEffectSingle(FightMember* member, int effect, int offset);
  // 42: an effect over a whole side; the entry names the side's class index.
  void logActionEffectAll(FightTeam* team, int effect, int offset);
  void logActionEffectAdd(FightMember* member);  // 51
  void logActionEffectBok(FightMember* member);  // 52
  void logActionEffectCob(FightMember* member);  // 53
  void logActionEffectCot(FightMember* member);  // 54
  void logActionEffectCpr(FightMember* member);  // 55
  void logActionEffectMis(FightMember* member);  // 56
  void logActionEffectPen(FightMember* member);  // 57
  // 70: a pause of `seconds`, written with one decimal.
  void logActionDelay(float seconds);
  // 99: the battle ended, `team` won; the result screen is shown.
  void logActionEnd(FightTeam* team);

  // The record as it stands: a copy of the keys "a" to "2" with "f", the
  // entries joined by "|" (empty text when there are none).
  platform::Dict fightRecord() const;
  // Finishes the battle: hands fightRecord() and the outcome to the battle
  // manager, which then plays it. Called once per computed battle.
  void resultAllFightLog(bool isUserWin);

  // ---- Fields --------------------------------------------------------------

  int fightId() const { return fightId_; }
  void setFightId(int fightId) { fightId_ = fightId; }
  FightTeam* targetTeam() const { return targetTeam_.get(); }
  FightTeam* userTeam() const { return userTeam_.get(); }
  int roundIndex() const { return roundIndex_; }
  void setRoundIndex(int roundIndex) { roundIndex_ = roundIndex; }
  const std::vector<Ref<FightMember>>& allMember() const { return allMember_; }
  const platform::Dict& allTeamInfo() const { return allTeamInfo_; }
  // The action entries written so far, each as its own text.
  std::vector<std::string> allActionInfo() const;
  std::size_t actionCount() const { return actionCount_; }

  // ---- Starts, loaders, rounds and finishing (FightAction.cpp) -------------

  // Fight id of the scripted first fight, which has no fight row: one
  // monster against role 35 and the player's own role, both sides shown at
  // level 99.
  static constexpr int kScriptedFightId = 3;
  static constexpr int kScriptedTeamLevel = 99;
  static constexpr int kScriptedMonsterId = 43;
  static constexpr const char* kScriptedMonster = "43:130";
  static constexpr int kScriptedGuardRoleId = 35;
  // Formation cells "s1" to "s15"; a lone boss stands in cell index 4.
  static constexpr int kFormationCells = 15;
  static constexpr int kBossIndex = 4;

  // The battle being computed, or null.
  static FightAction* existing();
  // The starts of the battle kinds. Each makes the one driver, loads both
  // sides and runs the first round; while a battle is being computed a start
  // does nothing. A loader that cannot load the battle (a fight id below 1,
  // no boss data, no formation of the other player) lets the driver go and
  // tells the battle manager (FightManager::fightLoadFailed).
  static void startFight(int fightId);
  static void startFightAbyss(const platform::Dict& floor);
  static void startCustomizeFight(const platform::Dict& fight);
  static void startByPlayer(const platform::Dict& data);
  static void startFightWorldBoss(const platform::Dict& boss);
  static void startByTeam(const platform::Dict& data, int fightId);
  static void startByTeams(const platform::Dict& teams);
  // Lets the driver go with its sides, members, record and pending round
  // (the manager calls it when the playback starts).
  static void cleanFight();
  static void stopAll();

  // Empty member list, two new sides (the user's with the player's id,
  // level and role icon), round 0.
  void initFightData();
  // The target side from the cells of a fight row; level the highest member
  // level (at least 1), the row's icon, icon type 2.
  void loadTargetTeamByFightRow(const platform::Value& row);
  // The player's chosen formation: the heroes in the line-up, each with its
  // cell bonus and the given buff (a dictionary or a buff text).
  void loadPlayerTeam(const platform::Value& buff, bool isLoadOtherBuff);
  void loadTeamsFromPlayer(const platform::Dict& data);
  void loadTeamsFromWorldBoss(const platform::Dict& boss);
  void loadTeamsFromFightAbyss(const platform::Dict& floor);
  void loadTeamsFromCustomizeFight(const platform::Dict& fight);
  void loadNpcTeam(int posId, int posLevel, const platform::List& roles);
  // A practice team {"players", "mb", "lid"} into `team`.
  void loadTeamInfoByData(const platform::Dict& data, FightTeam* team);
  // The scripted first fight: its sides and its fixed entries, no rounds.
  void getCustomFightData();

  // One round: turns by speed, DEX and level (equal ones keep their order),
  // the dead removed, then the end of the battle or the next round 1-5 ms
  // later. At the round cap (setting "FightMaxRounds") the user loses.
  void fightRound();
  // Whether the battle has been decided and handed to the manager.
  bool isFinished() const { return finished_; }
  // The state-table row of a state and the states of a skill ("sk_state"
  // rows, in the table's order), each read from the tables once a battle.
  const FightStateRow& stateRow(int stateId);
  const std::vector<int>& skillStateIds(int skillId);

  // Seconds before the next round for a 32-bit random number: 0.001 to 0.005.
  static double roundDelay(std::uint32_t random);

 private:
  static Ref<FightAction> beginComputation(int fightId);
  // Wires a member to this driver and its sides and adds it.
  void addMember(const Ref<FightMember>& member, FightTeam* team, int index);
  // logTeamInfo, then the first round.
  void beginRounds(const platform::Value& background);
  void finish(FightTeam* winner, FightTeam* loser, bool isUserWin);
  void scheduleRound();
  void cancelRound();
  void release();
  void loadFailed();

  // Appends one entry: `head` as it stands, or `head` and one last text
  // field after a ":".
  void logEntry(std::string_view head);
  void logEntry(std::string_view head, std::string_view lastField);

  std::unordered_map<int, std::unique_ptr<FightStateRow>> stateRows_;
  std::unordered_map<int, std::vector<int>> skillStateIds_;

  platform::RunLoop::TimerId roundTimer_ = 0;
  int maxRounds_ = 0;
  bool finished_ = false;

 protected:
  // The fight-table id of the battle (0 when it has none).
  int fightId_ = 0;
  // The opposing side (class index 0, record key "1") and the user's side
  // (class index 1, record key "2").
  Ref<FightTeam> targetTeam_;
  Ref<FightTeam> userTeam_;
  // The current round, from 0.
  int roundIndex_ = 0;
  // Every living member of both sides, in turn order.
  std::vector<Ref<FightMember>> allMember_;
  // The record keys "a" to "2".
  platform::Dict allTeamInfo_;
  // The action entries written so far, joined by "|" as the record holds
  // them, and how many there are.
  std::string actionText_;
  std::size_t actionCount_ = 0;
};

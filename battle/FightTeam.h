#pragma once
// One side of a computed battle: the target side (class index 0) or the
// user's side (class index 1). It holds the side's members in their formation
// cells (index 0..14: row index / 3, row 0 facing the enemy, column index % 3)
// and answers the battle model's questions: whom a blow goes to, which further
// members an attack or skill of a target mode reaches, which living members
// need healing or power most, whether the side is wiped out. It also collects
// the side's buffs and damage figures and writes its team text into the
// battle record.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

class FightMember;

class FightTeam : public platform::Object {
 public:
  // An empty side (start() has run).
  FightTeam();
  ~FightTeam() override;

  // Makes the empty member, buff and player id lists.
  void start();

  void addMember(const Ref<FightMember>& member);
  void removeMember(FightMember* member);

  // Stores the player id and adds it to the player ids (addPlayer).
  void setPlayerId(int playerId);
  // Adds a player id taking part: nothing for an id below 1 or one already
  // listed.
  void addPlayer(int playerId);

  // The first living member in cell `index`, or null.
  Ref<FightMember> getMebmerByIndex(int index) const;
  // The living members of row `row` (cells 3 row, 3 row + 1, 3 row + 2).
  std::vector<Ref<FightMember>> getMembersByRow(int row) const;
  // The main target of an attacker in cell `index` of the other side, or null
  // when no member of this side lives. Draws from the process-wide generator
  // when a row has to be picked from at random.
  Ref<FightMember> getTargetByIndex(int index) const;
  // Which of `count` living members of a row a blow goes to when the cell
  // facing the attacker is empty: the first when there is one; else it draws
  // u from the process-wide generator and answers the integer part of
  // ((u mod ((count - 1) x 100) + 100) / 100 + 0.5 - 1), in floats after the
  // modulo. Two are picked half of the time each; of three the middle one half
  // of the time and each outer one a quarter. 0 for a count of 0.
  static std::size_t pickInRow(std::size_t count);
  // The further targets of target mode `mode` around the main target in cell
  // `index`, living members only, never the main target itself.
  std::vector<Ref<FightMember>> getMembersByMode(int mode, int index) const;
  // The living members of `members`, order kept.
  std::vector<Ref<FightMember>> checkMembers(const std::vector<Ref<FightMember>>& members) const;
  // Up to `count` living members, the largest share of HP lost first.
  std::vector<Ref<FightMember>> getMembersSortDownHP(int count) const;
  // Up to `count` living members, the least power first.
  std::vector<Ref<FightMember>> getMembersSortDownMP(int count) const;

  bool isEmpty() const;
  // Empty, or no member alive.
  bool isKillAll() const;
  // The number of living members.
  int getDieLeftkindCount() const;
  // The largest member type (0 without members): the record's "c".
  int getTeamTopType() const;

  // Adds {"type": type, "d": buff} to the buffs when `buff` is an object with
  // at least one key; anything else adds nothing.
  void logTeamBuff(const platform::Value& buff, int type);
  // Records each member's damage taken under its targetId (a later member of
  // the same id replaces an earlier one's figure).
  void logMemberDamages();

  // The team text "%d:%d:%d:%d:%d:%@=%@=%@" of the record (level at most 99).
  std::string getTeamInfoSting() const;
  // {"ci", "ui", "tm" (member texts), "buffs"}; the battle does not use it.
  platform::Dict getTeamInfo() const;
  // "<targetId>|<damage taken>" for each member; the battle does not use it.
  std::vector<std::string> getMembersDamages() const;

  // Properties.
  int classIndex() const { return classIndex_; }
  void setClassIndex(int classIndex) { classIndex_ = classIndex; }
  int playerId() const { return playerId_; }
  int level() const { return level_; }
  void setLevel(int level) { level_ = level; }
  int icon() const { return icon_; }
  void setIcon(int icon) { icon_ = icon; }
  int icon_type() const { return icon_type_; }
  void setIcon_type(int iconType) { icon_type_ = iconType; }
  const std::vector<Ref<FightMember>>& members() const { return members_; }
  void setMembers(std::vector<Ref<FightMember>> members);
  const platform::List& buffs() const { return buffs_; }
  const std::vector<std::string>& playerIds() const { return playerIds_; }
  // Member targetId text -> damage-taken text; empty until logMemberDamages
  // first runs.
  const platform::Dict& damages() const { return damages_; }
  void setDamages(platform::Dict damages) { damages_ = std::move(damages); }

 private:
  int classIndex_ = 0;
  int playerId_ = 0;
  int level_ = 0;
  int icon_ = 0;
  int icon_type_ = 0;
  std::vector<Ref<FightMember>> members_;
  platform::List buffs_;
  std::vector<std::string> playerIds_;
  platform::Dict damages_;
};

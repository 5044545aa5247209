/*
 * Keeps one side's members and works out who is hit, who else is reached and who still lives. The
 * cell lookup getMebmerByIndex skips the dead, and rows, main targets and the offset-based target
 * modes are built on it. Loops dereference the entries of members_ without a check, so no null may
 * get in; addMember and setMembers see to that. Dead members stay in the list and still appear in
 * the team texts, the top type and the damage figures.
 */
#include "battle/FightTeam.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include <fmt/format.h>

#include "battle/FightMember.h"
#include "battle/fightRoll.h"
#include "platform/foundation/Strings.h"

namespace {

// Formation cells: five rows of three, row 0 facing the enemy.
constexpr int kFightTeamRows = 5;
constexpr int kFightTeamColumns = 3;

// The column across from column `column` (0 and 2 swap, 1 stays).
int mirrorFightColumn(int column) { return 2 - column; }

bool isLivingMember(const Ref<FightMember>& member) { return member && !member->isDie(); }

}  // namespace

FightTeam::FightTeam() { start(); }

// The half-step shift before truncation gives the two outer places half the width of an inner one.
// With three members b is 2 and drawn runs from 0 to 199: 49 gives 1.49 - 0.5 = 0.99, so place 0;
// 50 gives 1.0, so place 1; 150 gives 2.0, so place 2.
std::size_t FightTeam::pickInRow(std::size_t count) {
  // Keeps b from being 0, which the modulo cannot take, and uses up no random number.
  if (count <= 1) return 0;
  const std::uint64_t b = count - 1;
  const std::uint32_t u = fightRandom32();
  const float drawn = static_cast<float>(u % (b * 100u));
  const float position = (drawn + 100.0f) / 100.0f + 0.5f - 1.0f;
  return std::min(static_cast<std::size_t>(position), count - 1);
}

FightTeam::~FightTeam() = default;

void FightTeam::start() {
  members_.clear();
  buffs_.clear();
  playerIds_.clear();
}

void FightTeam::addMember(const Ref<FightMember>& member) {
  if (member) members_.push_back(member);
}

void FightTeam::removeMember(FightMember* member) {
  std::erase_if(members_, [member](const Ref<FightMember>& held) { return held.get() == member; });
}

void FightTeam::setMembers(std::vector<Ref<FightMember>> members) {
  members_ = std::move(members);
  // Nulls must go here, because the lookups call each member without testing it.
  std::erase(members_, nullptr);
}

void FightTeam::setPlayerId(int playerId) {
  playerId_ = playerId;
  addPlayer(playerId);
}

void FightTeam::addPlayer(int playerId) {
  if (playerId < 1) return;
  for (const std::string& listed : playerIds_) {
    if (platform::intValueOfText(listed) == playerId) return;
  }
  playerIds_.push_back(std::to_string(playerId));
}

Ref<FightMember> FightTeam::getMebmerByIndex(int index) const {
  for (const Ref<FightMember>& member : members_) {
    if (member->index() == index && !member->isDie()) return member;
  }
  return nullptr;
}

// Asks cell by cell, so the result is in column order and holds at most three members, even if
// living members share a cell.
std::vector<Ref<FightMember>> FightTeam::getMembersByRow(int row) const {
  std::vector<Ref<FightMember>> found;
  for (int column = 0; column < kFightTeamColumns; ++column) {
    if (Ref<FightMember> member = getMebmerByIndex(kFightTeamColumns * row + column)) found.push_back(member);
  }
  return found;
}

Ref<FightMember> FightTeam::getTargetByIndex(int index) const {
  // Adding 3 before the second modulo brings a negative index into 0 to 2: -1 becomes 2. After
  // mirroring, an attacker in cell 3 (column 0) faces cells 2, 5, 8, 11 and 14.
  const int column = mirrorFightColumn(((index % kFightTeamColumns) + kFightTeamColumns) % kFightTeamColumns);
  for (int row = 0; row < kFightTeamRows; ++row) {
    // A row is used up before the next is tried. The facing member wins without a draw; otherwise
    // at most two others live in the row, so a random number is drawn only when there are exactly
    // two.
    if (Ref<FightMember> facing = getMebmerByIndex(column + kFightTeamColumns * row)) return facing;
    const std::vector<Ref<FightMember>> living = getMembersByRow(row);
    if (!living.empty()) return living[pickInRow(living.size())];
  }
  return nullptr;
}

// Cells are reached by adding offsets to index: 3 is the cell one row back, 1 and -1 the
// neighbours. The column picks the sideways offsets, since index + 1 from column 2 would land in
// the next row. Unlisted modes give an empty list.
std::vector<Ref<FightMember>> FightTeam::getMembersByMode(int mode, int index) const {
  const int column = ((index % kFightTeamColumns) + kFightTeamColumns) % kFightTeamColumns;
  std::vector<Ref<FightMember>> found;
  // Adds the member in each cell; empty cells are skipped.
  auto addCells = [&](std::initializer_list<int> offsets) {
    for (int offset : offsets) {
      if (Ref<FightMember> member = getMebmerByIndex(index + offset)) found.push_back(member);
    }
  };
  // Adds the member in each cell up to the first empty one.
  auto addCellsUntilEmpty = [&](std::initializer_list<int> offsets) {
    for (int offset : offsets) {
      Ref<FightMember> member = getMebmerByIndex(index + offset);
      if (!member) return;
      found.push_back(member);
    }
  };

  switch (mode) {
    case 11:
      addCells({3});
      break;
    case 12:
      addCells({3, 6, 9, 12});
      break;
    case 13:
      if (column == 0) addCells({1});
      if (column == 1) addCells({1, -1});
      if (column == 2) addCells({-1});
      addCells({3});
      break;
    case 14:
      if (column == 0) addCells({4, 3, 6});
      if (column == 1) addCells({4, 2, 3, 6});
      if (column == 2) addCells({2, 3, 6});
      break;
    case 15:
      // From cell 0 these are cells 4, 7, 10 and 13; if cell 7 has no living member, only cell 4
      // is added.
      if (column == 0) addCellsUntilEmpty({4, 7, 10, 13});
      if (column == 2) addCellsUntilEmpty({2, 5, 8, 11});
      if (column == 1) {
        addCellsUntilEmpty({2, 5, 8, 11});
        addCells({4, 7, 10, 13});
      }
      break;
    case 21:
      for (int row = 0; row < kFightTeamRows; ++row) {
        const std::vector<Ref<FightMember>> living = getMembersByRow(row);
        if (living.empty()) continue;
        for (const Ref<FightMember>& member : living) {
          if (member->index() != index) found.push_back(member);
        }
        // Ends at the foremost row with a living member, even when the main target stands there
        // alone and nothing was added.
        break;
      }
      break;
    case 22:
      // Dead members are collected here too; checkMembers drops them at the end.
      for (const Ref<FightMember>& member : members_) {
        if (member->index() != index) found.push_back(member);
      }
      break;
    default:
      break;
  }
  return checkMembers(found);
}

std::vector<Ref<FightMember>> FightTeam::checkMembers(const std::vector<Ref<FightMember>>& members) const {
  std::vector<Ref<FightMember>> living;
  for (const Ref<FightMember>& member : members) {
    if (isLivingMember(member)) living.push_back(member);
  }
  return living;
}

std::vector<Ref<FightMember>> FightTeam::getMembersSortDownHP(int count) const {
  // A negative count must not reach the cast below, where it would become a huge size.
  if (count <= 0) return {};
  std::vector<Ref<FightMember>> living = checkMembers(members_);
  std::stable_sort(living.begin(), living.end(), [](const Ref<FightMember>& a, const Ref<FightMember>& b) {
    return a->cutPercentHP() > b->cutPercentHP();
  });
  if (living.size() > static_cast<std::size_t>(count)) living.resize(static_cast<std::size_t>(count));
  return living;
}

std::vector<Ref<FightMember>> FightTeam::getMembersSortDownMP(int count) const {
  if (count <= 0) return {};
  std::vector<Ref<FightMember>> living = checkMembers(members_);
  std::stable_sort(living.begin(), living.end(), [](const Ref<FightMember>& a, const Ref<FightMember>& b) {
    return a->currentPower() < b->currentPower();
  });
  if (living.size() > static_cast<std::size_t>(count)) living.resize(static_cast<std::size_t>(count));
  return living;
}

bool FightTeam::isEmpty() const { return members_.empty(); }

bool FightTeam::isKillAll() const { return getDieLeftkindCount() == 0; }

int FightTeam::getDieLeftkindCount() const {
  return static_cast<int>(std::count_if(members_.begin(), members_.end(), isLivingMember));
}

int FightTeam::getTeamTopType() const {
  if (members_.empty()) return 0;
  int top = members_.front()->type();
  for (const Ref<FightMember>& member : members_) top = std::max(top, static_cast<int>(member->type()));
  return top;
}

void FightTeam::logTeamBuff(const platform::Value& buff, int type) {
  if (!buff.is_object() || buff.as_object().empty()) return;
  platform::Dict entry;
  entry["type"] = type;
  entry["d"] = buff;
  buffs_.push_back(std::move(entry));
}

void FightTeam::logMemberDamages() {
  for (const Ref<FightMember>& member : members_) {
    // Figures already stored under other ids stay, as damages_ is not cleared first.
    damages_[std::to_string(member->targetId())] = std::to_string(member->getTotalHurt());
  }
}

std::string FightTeam::getTeamInfoSting() const {
  std::vector<std::string> memberTexts;
  memberTexts.reserve(members_.size());
  for (const Ref<FightMember>& member : members_) memberTexts.push_back(member->getMemberInfo());
  // The '=' signs part the head, the members and the buffs, and the head has six fields split by
  // colons. fightTeamIsPlayable splits on the same marks, so both must change together. A level of
  // 120 is written as 99.
  return fmt::format("{}:{}:{}:{}:{}:{}={}={}", classIndex_, playerId_, std::min(level_, 99), icon_type_, icon_,
                     platform::join(playerIds_, "|"), platform::join(memberTexts, "|"), platform::toJson(buffs_));
}

platform::Dict FightTeam::getTeamInfo() const {
  platform::List memberTexts;
  for (const Ref<FightMember>& member : members_) memberTexts.emplace_back(member->getMemberInfo());
  platform::Dict info;
  info["ci"] = classIndex_;
  info["ui"] = playerId_;
  info["tm"] = std::move(memberTexts);
  info["buffs"] = buffs_;
  return info;
}

std::vector<std::string> FightTeam::getMembersDamages() const {
  std::vector<std::string> figures;
  figures.reserve(members_.size());
  for (const Ref<FightMember>& member : members_) {
    figures.push_back(fmt::format("{}|{}", member->targetId(), member->getTotalHurt()));
  }
  return figures;
}

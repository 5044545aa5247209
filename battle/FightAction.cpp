// The driver half of FightAction: the starts of every battle kind, the team
// loaders, the rounds on their 1-5 ms timers and the finishing.

#include "battle/FightAction.h"

#include <algorithm>
#include <string>
#include <utility>

#include "battle/FightManager.h"
#include "battle/FightMember.h"
#include "battle/FightStatus.h"
#include "battle/FightTeam.h"
#include "battle/fightRoll.h"
#include "battle/fightSettings.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "platform/foundation/WeakRef.h"
#include "ui/uiDevice.h"

namespace {

// The slot for the one running battle; empty means none is running. Its reference carries the
// battle from round to round, since the round timer keeps only a weak one.
Ref<FightAction>& sharedFightAction() {
  static Ref<FightAction> action;
  return action;
}

// Cells count from 1 in the data, while a member's index counts from 0: the third cell has the key
// "s3" and the index 2.
std::string fightCellKey(int cell) { return "s" + std::to_string(cell); }

// A setting of the static "setting" table as a float (0 when it is missing).
float fightGlobalSetting(std::string_view key) {
  const GameRecord settings = GameDB::shared()->getGlobalConfig();
  return settings ? platform::floatValue(platform::get(*settings, key)) : 0.0f;
}

// The buff text "KEY:value|KEY:value" as a dictionary of texts; pairs of
// fewer than two parts are skipped.
platform::Dict fightBuffDictOfText(std::string_view text) {
  platform::Dict buff;
  std::size_t start = 0;
  // An empty text passes through once, finds no colon and leaves the dictionary empty.
  while (start <= text.size()) {
    std::size_t end = text.find('|', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view pair = text.substr(start, end - start);
    const std::size_t colon = pair.find(':');
    if (colon != std::string_view::npos) {
      const std::string_view value = pair.substr(colon + 1);
      // The value ends at a second colon, and a repeated key keeps its last value.
      // "HP:10:7|DEX|HP:4" first stores HP as "10", skips DEX, then overwrites HP with "4".
      buff[pair.substr(0, colon)] = value.substr(0, value.find(':'));
    }
    start = end + 1;
  }
  return buff;
}

// The ids of an abyss floor's "rids": a list of numbers, or a text of
// numbers joined by "," or "|".
std::vector<int> fightAbyssIds(const platform::Value& rids) {
  std::vector<int> ids;
  if (rids.is_array()) {
    for (const platform::Value& id : rids.get_array()) ids.push_back(platform::intValue(id));
    return ids;
  }
  const std::string text = platform::stringValue(rids);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of(",|", start);
    if (end == std::string::npos) end = text.size();
    // Empty stretches between separators add no id, so "3,,5|7" gives 3, 5 and 7. Entries of a
    // real list are taken without this filter.
    if (end > start) ids.push_back(platform::intValueOfText(std::string_view(text).substr(start, end - start)));
    start = end + 1;
  }
  return ids;
}

// A member's place in the turn order of a round: speed, then DEX, then level,
// each higher first. Worked out once per member and round.
struct FightTurnKey {
  std::int32_t speed = 0;
  float dex = 0;
  std::int32_t level = 0;
  Ref<FightMember> member;
};

// A full tie is false both ways, as a sort's ordering must be; the stable sort in fightRound then
// leaves the two members in the order they had.
bool fightTurnsBefore(const FightTurnKey& a, const FightTurnKey& b) {
  if (a.speed != b.speed) return a.speed > b.speed;
  if (a.dex != b.dex) return a.dex > b.dex;
  return a.level > b.level;
}

}  // namespace

// ---- Starts ----

FightAction* FightAction::existing() { return sharedFightAction().get(); }

// Claims the slot and prepares empty teams. While another battle holds the slot the result is
// null, and the starts below then return without touching that battle. The round cap is read here
// once, so it holds for the whole battle.
Ref<FightAction> FightAction::beginComputation(int fightId) {
  if (sharedFightAction()) return nullptr;
  sharedFightAction() = make<FightAction>();
  Ref<FightAction> action = sharedFightAction();
  action->setFightId(fightId);
  action->maxRounds_ = fightMaxRounds();
  action->initFightData();
  return action;
}

// The scripted id is tested before the range check, so it takes its own path whatever its number.
// For the rest the target team loads before the user's, which puts its members first in allMember_
// and lets them act first in the opening round when speed, DEX and level are equal.
void FightAction::startFight(int fightId) {
  Ref<FightAction> action = beginComputation(fightId);
  if (!action) return;
  if (fightId == kScriptedFightId) {
    action->getCustomFightData();
    return;
  }
  if (fightId < 1) {
    action->loadFailed();
    return;
  }
  const platform::Value row = GameDB::shared()->getFightInfo(fightId);
  action->loadTargetTeamByFightRow(row);
  action->loadPlayerTeam(nullptr, true);
  action->beginRounds(platform::get(row, "BG"));
}

void FightAction::startFightAbyss(const platform::Dict& floor) {
  Ref<FightAction> action = beginComputation(0);
  if (!action) return;
  action->loadTeamsFromFightAbyss(floor);
}

void FightAction::startCustomizeFight(const platform::Dict& fight) {
  Ref<FightAction> action = beginComputation(0);
  if (!action) return;
  action->loadTeamsFromCustomizeFight(fight);
}

void FightAction::startByPlayer(const platform::Dict& data) {
  Ref<FightAction> action = beginComputation(0);
  if (!action) return;
  action->loadTeamsFromPlayer(data);
}

void FightAction::startFightWorldBoss(const platform::Dict& boss) {
  Ref<FightAction> action = beginComputation(0);
  if (!action) return;
  action->loadTeamsFromWorldBoss(boss);
}

// The opponents and the background come from the fight row, while the user's side is built from
// the data sent for a team rather than from the local player's formation.
void FightAction::startByTeam(const platform::Dict& data, int fightId) {
  Ref<FightAction> action = beginComputation(fightId);
  if (!action) return;
  if (fightId < 1) {
    action->loadFailed();
    return;
  }
  const platform::Value row = GameDB::shared()->getFightInfo(fightId);
  action->loadTargetTeamByFightRow(row);
  action->loadTeamInfoByData(data, action->userTeam_.get());
  action->beginRounds(platform::get(row, "BG"));
}

// "team2" becomes the target side and "team1" the user side. "team2" loads first, so it also wins
// full ties in the opening turn order.
void FightAction::startByTeams(const platform::Dict& teams) {
  Ref<FightAction> action = beginComputation(0);
  if (!action) return;
  action->loadTeamInfoByData(platform::dictValue(platform::get(teams, "team2")), action->targetTeam_.get());
  action->loadTeamInfoByData(platform::dictValue(platform::get(teams, "team1")), action->userTeam_.get());
  action->beginRounds(platform::Value("fsyspvp"));
}

// The slot is emptied before the release, so a round still on the call stack sees that its battle
// is gone and a new battle can be started. With no battle running this does nothing.
void FightAction::cleanFight() {
  Ref<FightAction> action = std::move(sharedFightAction());
  if (action) action->release();
}

void FightAction::stopAll() { cleanFight(); }

// Stops the timer, then empties both teams before dropping them, since the members were given
// pointers to the teams and to this action in addMember. Afterwards targetTeam_ and userTeam_ are
// null, so a caller that may have caused a release must return without using them.
void FightAction::release() {
  cancelRound();
  if (targetTeam_) targetTeam_->setMembers({});
  if (userTeam_) userTeam_->setMembers({});
  allMember_.clear();
  targetTeam_.reset();
  userTeam_.reset();
  allTeamInfo_.clear();
  actionText_.clear();
  actionCount_ = 0;
  stateRows_.clear();
  skillStateIds_.clear();
}

void FightAction::loadFailed() {
  // Clearing the slot may drop the last other reference, so this one keeps the object alive to the
  // end of the method. The manager is told last, once this battle has left the slot. Loaders must
  // return right after calling this, because their teams are gone.
  Ref<FightAction> self(this);
  if (sharedFightAction() == self) cleanFight();
  if (FightManager* manager = FightManager::isFighting()) manager->fightLoadFailed();
}

// ---- Set-up and loaders ----

void FightAction::initFightData() {
  // Runs before any loader, since addMember needs both teams to exist. The user team starts with
  // the local player's level and icon, which some loaders replace; the target team gets only its
  // class index and player id here and the rest from its loader.
  allMember_.clear();
  targetTeam_ = make<FightTeam>();
  userTeam_ = make<FightTeam>();
  targetTeam_->setClassIndex(0);
  targetTeam_->setPlayerId(0);
  GameConfigure& store = GameConfigure::shared();
  const platform::Dict player = store.getPlayerInfo();
  userTeam_->setClassIndex(1);
  userTeam_->setPlayerId(store.playerId());
  userTeam_->setLevel(platform::intValue(platform::get(player, "level")));
  userTeam_->setIcon(platform::intValue(platform::get(player, "rid")));
  userTeam_->setIcon_type(1);
  roundIndex_ = 0;
}

// Ties a member into the battle: its zero-based index, its own side, the opposite side as its
// target, and this action. It joins both the team and allMember_, and fightRound later has to
// remove the dead from both.
void FightAction::addMember(const Ref<FightMember>& member, FightTeam* team, int index) {
  member->setIndex(index);
  member->setSelfTeam(team);
  member->setTargetTeam(team == targetTeam_.get() ? userTeam_.get() : targetTeam_.get());
  member->setFightAction(this);
  team->addMember(member);
  allMember_.push_back(member);
}

void FightAction::loadTargetTeamByFightRow(const platform::Value& row) {
  int level = 1;
  for (int cell = 1; cell <= kFormationCells; ++cell) {
    const std::string text = platform::stringValue(platform::get(row, fightCellKey(cell)));
    Ref<FightMember> member = FightMember::memberOfFightData(text);
    if (!member) continue;
    addMember(member, targetTeam_.get(), cell - 1);
    // The team's level is the highest among its members and at least 1: levels 12, 15 and 9 give
    // 15.
    level = std::max(level, static_cast<int>(member->level()));
  }
  targetTeam_->setLevel(level);
  targetTeam_->setIcon(platform::intValue(platform::get(row, "icon")));
  targetTeam_->setIcon_type(2);
}

// Builds the user side from the locally stored formation. The buff may be a dictionary or a text
// and is applied to each member added; null, as the ordinary starts pass, applies nothing.
void FightAction::loadPlayerTeam(const platform::Value& buff, bool isLoadOtherBuff) {
  GameConfigure& store = GameConfigure::shared();
  // The player's own buff is only logged for the team here, with type 2; the loop below applies
  // just the buff passed in.
  const platform::Value ownBuff = store.getPlayerBuffByType(1);
  if (ownBuff.is_object()) {
    userTeam_->logTeamBuff(fightBuffDictOfText(platform::stringValue(platform::get(ownBuff, "buff"))), 2);
  }
  const platform::Value formation = store.getUserChoosePosition();
  const platform::Value bonus = GameDB::shared()->getPositionLevelInfo(
      platform::intValue(platform::get(formation, "posId")), platform::intValue(platform::get(formation, "level")));
  const std::int32_t level = store.getPlayerLevel();
  for (int cell = 1; cell <= kFormationCells; ++cell) {
    const std::int32_t roleId = platform::intValue(platform::get(formation, fightCellKey(cell)));
    const platform::Value role = store.getPlayerRoleFromListById(roleId);
    // A cell whose role is not in the player's list, or whose status is not 1, stays empty. The
    // other roles keep their cells and do not move up.
    if (!role.is_object() || platform::intValue(platform::get(role, "status")) != 1) continue;
    Ref<FightMember> member = FightMember::memberOfRoleId(roleId, level);
    if (!member) continue;
    member->setIsLoadOtherBuff(isLoadOtherBuff);
    member->loadAttribute(nullptr);
    member->addPosition(platform::stringValue(platform::get(bonus, fightCellKey(cell))));
    if (buff.is_object()) {
      member->addBuffByDict(buff.get_object());
    } else if (buff.is_string()) {
      member->addBuffByString(buff.get_string());
    }
    // The member joins the team only after its attributes, formation bonus and buff are in place.
    addMember(member, userTeam_.get(), cell - 1);
  }
}

void FightAction::loadTeamsFromPlayer(const platform::Dict& data) {
  const platform::Value& player = platform::get(data, "player");
  targetTeam_->setPlayerId(platform::intValue(platform::get(player, "id")));
  targetTeam_->setLevel(platform::intValue(platform::get(player, "level")));
  targetTeam_->setIcon(platform::intValue(platform::get(player, "rid")));
  targetTeam_->setIcon_type(1);
  const int posId = platform::intValue(platform::get(player, "posId"));
  // Looks for the formation the opponent has in use, by its "posId". Without a match no opposing
  // team can be placed, so the battle ends as a failed load.
  const platform::Value* formation = nullptr;
  for (const platform::Value& position : platform::listValue(platform::get(data, "position"))) {
    if (platform::intValue(platform::get(position, "id")) == posId) {
      formation = &position;
      break;
    }
  }
  if (!formation) {
    loadFailed();
    return;
  }
  platform::Dict playerData = data;
  // The chosen formation is added to a copy of the opponent's data, and that copy is what the
  // members are built from; the caller's dictionary stays as it was.
  playerData["choosePosition"] = *formation;
  const platform::Value playerValue(std::move(playerData));
  const platform::List& roles = platform::listValue(platform::get(data, "roles"));
  for (int cell = 1; cell <= kFormationCells; ++cell) {
    const int roleId = platform::intValue(platform::get(*formation, fightCellKey(cell)));
    if (roleId < 1) continue;
    // The role list only confirms that the opponent owns the role named by the cell. Stopping at
    // the first match keeps a duplicate entry from placing the same role twice in one cell.
    for (const platform::Value& role : roles) {
      if (platform::intValue(platform::get(role, "rid")) != roleId) continue;
      if (Ref<FightMember> member = FightMember::memberOfRoleId(roleId, playerValue)) {
        addMember(member, targetTeam_.get(), cell - 1);
      }
      break;
    }
  }
  loadPlayerTeam(nullptr, false);
  beginRounds(platform::Value("fsyspvp"));
}

void FightAction::loadTeamsFromWorldBoss(const platform::Dict& boss) {
  if (boss.empty()) {
    loadFailed();
    return;
  }
  const int monsterId = platform::intValue(platform::get(boss, "mid"));
  const int level = platform::intValue(platform::get(boss, "level"));
  if (Ref<FightMember> member = FightMember::memberOfMonsterId(monsterId, level)) {
    member->setIsImmunityStatus(true);
    const std::int32_t currentHp = platform::intValue(platform::get(boss, "curHp"));
    // Damage from earlier fights is carried over, but the stored value can only lower the boss's
    // HP: with a total of 1000, a "curHp" of 400 is taken and one of 1500 is not. The begin HP is
    // set afterwards, so it records the HP this fight opens with.
    if (currentHp < member->totalHP()) member->setCurrentHP(currentHp);
    member->setBeginHp(member->currentHP());
    addMember(member, targetTeam_.get(), kBossIndex);
  }
  targetTeam_->setLevel(level);
  targetTeam_->setIcon(monsterId);
  targetTeam_->setIcon_type(2);
  const platform::Value& buff = platform::get(boss, "buff");
  userTeam_->logTeamBuff(buff, 3);
  loadPlayerTeam(buff, true);
  beginRounds(platform::get(boss, "bg"));
}

void FightAction::loadTeamsFromFightAbyss(const platform::Dict& floor) {
  const float guardRate = fightGlobalSetting("deepGuard1Rate");
  const float tenRate = fightGlobalSetting("deep10Rate");
  const int bossStart = static_cast<int>(fightGlobalSetting("deepBossStart"));
  const float bossRate = fightGlobalSetting("deepBossRate");

  targetTeam_->logTeamBuff(platform::get(floor, "gbuff"), 1);
  userTeam_->logTeamBuff(platform::get(floor, "buff"), 1);
  const int level = platform::intValue(platform::get(floor, "level"));
  const int floorIndex = platform::intValue(platform::get(floor, "floorIndex"));
  targetTeam_->setLevel(level);
  targetTeam_->setIcon(platform::intValue(platform::get(floor, "targetId")));
  const int type = platform::intValue(platform::get(floor, "type"));
  targetTeam_->setIcon_type(type == 2 ? 3 : 2);

  if (type == 1 || type == 2) {
    const platform::Value bonus =
        GameDB::shared()->getPositionLevelInfo(platform::intValue(platform::get(floor, "pid")), 1);
    const std::vector<int> ids = fightAbyssIds(platform::get(floor, "rids"));
    // Integer division makes the bonus grow in steps of ten floors: with a "deep10Rate" of 0.05,
    // floor 9 adds nothing and floor 27 adds 2 * 0.05 = 0.1.
    const float rate = tenRate * static_cast<float>(floorIndex / 10);
    std::size_t next = 0;
    for (int cell = 1; cell <= kFormationCells && next < ids.size(); ++cell) {
      const std::string value = platform::stringValue(platform::get(bonus, fightCellKey(cell)));
      // A cell whose bonus is empty or "0" is not part of this formation and uses up no id. With
      // ids 7 and 8 and only cells 2 and 5 open, 7 goes to cell 2 and 8 to cell 5. An id that
      // yields no member is still used up and leaves its cell empty.
      if (value.empty() || value == "0") continue;
      const int id = ids[next++];
      Ref<FightMember> member = type == 1 ? FightMember::memberOfMonsterId(id, level)
                                          : FightMember::memberOfSingleRoleId(id, level);
      if (!member) continue;
      if (type == 2) member->setFightRate(guardRate);
      member->addFightRate(rate);
      addMember(member, targetTeam_.get(), cell - 1);
    }
  } else if (type == 3) {
    const int bossId = platform::intValue(platform::get(floor, "bid"));
    if (Ref<FightMember> member = FightMember::memberOfMonsterId(bossId, level)) {
      // The boss gains strength only for floors past "deepBossStart": with a start of 30, floor 34
      // counts 4 times the rate, while floors 30 and 28 both count 0.
      const int over = floorIndex - bossStart;
      member->addFightAbyssBossRate(bossRate * static_cast<float>(over < 1 ? 0 : over));
      addMember(member, targetTeam_.get(), kBossIndex);
    }
    // Replaces the icon taken from "targetId" above, even when no boss member could be made.
    targetTeam_->setIcon(bossId);
  }
  loadPlayerTeam(platform::get(floor, "buff"), true);
  beginRounds(platform::get(floor, "BG"));
}

void FightAction::loadTeamsFromCustomizeFight(const platform::Dict& fight) {
  const int fightRowId = platform::intValue(platform::get(fight, "fid"));
  if (fightRowId < 1) {
    loadFailed();
    return;
  }
  const platform::Value row = GameDB::shared()->getFightInfo(fightRowId);
  loadTargetTeamByFightRow(row);
  loadNpcTeam(platform::intValue(platform::get(fight, "posId")), platform::intValue(platform::get(fight, "posLevel")),
              platform::listValue(platform::get(fight, "roles")));
  beginRounds(platform::get(row, "BG"));
}

void FightAction::loadNpcTeam(int posId, int posLevel, const platform::List& roles) {
  const platform::Value bonus = GameDB::shared()->getPositionLevelInfo(posId, posLevel);
  for (const platform::Value& role : roles) {
    const int roleId = platform::intValue(platform::get(role, "rid"));
    const int level = platform::intValue(platform::get(role, "rlevel"));
    const std::string cell = platform::stringValue(platform::get(role, "s"));
    // The captain gives the team its icon and level even if no member can be made from the role.
    if (platform::boolValue(platform::get(role, "isCap"))) {
      userTeam_->setIcon(roleId);
      userTeam_->setLevel(level);
    }
    Ref<FightMember> member = FightMember::memberOfNpc(roleId, level);
    if (!member) continue;
    member->addPosition(platform::stringValue(platform::get(bonus, cell)));
    // Drops the leading "s" and counts from 0, so "s5" gives index 4. The empty test matters
    // because substr(1) on an empty view throws, and the max below keeps "s0" at index 0.
    const int index = cell.empty() ? 0 : platform::intValueOfText(std::string_view(cell).substr(1)) - 1;
    addMember(member, userTeam_.get(), std::max(0, index));
  }
}

// Fills either side from a group of players: "players" holds their data, "lid" names the leader
// whose icon and level stand for the team, and "mb" maps slots to a player and one of that
// player's roles. An unknown leader leaves the team's icon and level unchanged.
void FightAction::loadTeamInfoByData(const platform::Dict& data, FightTeam* team) {
  const platform::List& players = platform::listValue(platform::get(data, "players"));
  const auto playerData = [&players](int playerId) -> const platform::Value* {
    for (const platform::Value& entry : players) {
      if (platform::intValue(platform::get(platform::get(entry, "player"), "id")) == playerId) return &entry;
    }
    return nullptr;
  };
  if (const platform::Value* leader = playerData(platform::intValue(platform::get(data, "lid")))) {
    const platform::Value& player = platform::get(*leader, "player");
    team->setIcon(platform::intValue(platform::get(player, "rid")));
    team->setLevel(platform::intValue(platform::get(player, "level")));
    team->setIcon_type(1);
  }
  for (const auto& slot : platform::dictValue(platform::get(data, "mb"))) {
    const int playerId = platform::intValue(platform::get(slot.value(), "pid"));
    const int roleId = platform::intValue(platform::get(slot.value(), "rid"));
    const platform::Value* owner = playerData(playerId);
    Ref<FightMember> member = FightMember::memberOfRoleId(roleId, owner ? *owner : platform::Value());
    // The slot keys already count from 0, so unlike the "s" cells nothing is subtracted: key "4"
    // is index 4. A slot whose player is not listed passes an empty value as the owner's data.
    if (member) addMember(member, team, platform::intValueOfText(slot.key()));
    team->addPlayer(playerId);
  }
}

// Writes a fixed battle log instead of computing rounds: the monster strikes the guard once and
// the guard dies. It does not go through beginRounds, so it logs the teams, the end and the result
// itself, and reports a win for the user.
void FightAction::getCustomFightData() {
  GameConfigure& store = GameConfigure::shared();
  const std::int32_t level = store.getPlayerLevel();
  const int ownRoleId = platform::intValue(platform::get(store.getPlayerInfo(), "rid"));
  targetTeam_->setLevel(kScriptedTeamLevel);
  targetTeam_->setIcon_type(2);
  targetTeam_->setIcon(kScriptedMonsterId);
  Ref<FightMember> monster = FightMember::memberOfFightData(kScriptedMonster);
  if (monster) addMember(monster, targetTeam_.get(), gameui::onPad() ? 4 : 1);
  userTeam_->setLevel(kScriptedTeamLevel);
  userTeam_->setIcon_type(1);
  userTeam_->setIcon(ownRoleId);
  Ref<FightMember> guard = FightMember::memberOfRoleId(kScriptedGuardRoleId, level);
  if (guard) addMember(guard, userTeam_.get(), 7);
  if (Ref<FightMember> own = FightMember::memberOfRoleId(ownRoleId, level)) addMember(own, userTeam_.get(), 10);
  logTeamInfo(platform::Value("fstage03"));
  // The exchange needs both fighters; if either could not be made, the log goes straight from the
  // teams to its end.
  if (monster && guard) {
    logActionDelay(0.1f);
    logActionAttack(monster.get());
    logActionEffectBok(guard.get());
    logAction("1:" + guard->getPosition() + ":-99999:0:1");
    logActionDelay(1.5f);
    logActionDie(guard.get());
    logActionDelay(1.0f);
  }
  logAction("99:0:0");
  finished_ = true;
  resultAllFightLog(true);
}

// ---- Rounds ----

void FightAction::beginRounds(const platform::Value& background) {
  logTeamInfo(background);
  fightRound();
}

// Plays one whole round: order the members, let the living act, log damages, remove the dead, then
// either finish or schedule the next round.
void FightAction::fightRound() {
  if (finished_) return;
  // A turn can clear the shared slot, so this reference keeps the object alive until the method
  // returns.
  Ref<FightAction> self(this);
  // The timer that led here has fired, so its id is forgotten and cancelRound will not try to
  // cancel it.
  roundTimer_ = 0;
  std::vector<FightTurnKey> keys;
  keys.reserve(allMember_.size());
  for (Ref<FightMember>& member : allMember_) {
    // A braced list is evaluated from left to right, so the member is moved out only after its
    // speed, DEX and level have been read. Until the sorted keys are written back, allMember_
    // holds moved-out references.
    keys.push_back({member->speed(), member->getTotalAttribute().DEX, member->level(), std::move(member)});
  }
  std::stable_sort(keys.begin(), keys.end(), fightTurnsBefore);
  for (std::size_t i = 0; i < keys.size(); ++i) allMember_[i] = std::move(keys[i].member);
  // The turns run over a copy, because a release during a turn clears allMember_. Members killed
  // earlier in the round are still in the copy, hence the isDie test before each turn.
  const std::vector<Ref<FightMember>> order = allMember_;
  for (const Ref<FightMember>& member : order) {
    if (!member->isDie()) member->fight();
    // A start or a stop from inside a turn has let this battle go.
    if (sharedFightAction() != self) return;
  }
  // Damages are logged while the dead are still in their teams, so this has to stay ahead of the
  // removal below.
  targetTeam_->logMemberDamages();
  userTeam_->logMemberDamages();
  std::vector<Ref<FightMember>> living;
  for (const Ref<FightMember>& member : allMember_) {
    if (member->isDie()) {
      // The loop does not track which side a member belongs to, so both teams are asked to remove
      // it.
      targetTeam_->removeMember(member.get());
      userTeam_->removeMember(member.get());
    } else {
      living.push_back(member);
    }
  }
  allMember_ = std::move(living);

  // The target side is tested first, so if both sides fall in the same round the user wins.
  if (targetTeam_->isKillAll()) {
    finish(userTeam_.get(), targetTeam_.get(), true);
    return;
  }
  if (userTeam_->isKillAll()) {
    finish(targetTeam_.get(), userTeam_.get(), false);
    return;
  }
  // Round-end effects reach only the survivors of an undecided battle, and run over a copy so that
  // a change to allMember_ cannot disturb the loop.
  for (const Ref<FightMember>& member : std::vector<Ref<FightMember>>(allMember_)) member->roundEnd();
  logAction("98");
  ++roundIndex_;
  // The index counts finished rounds from 0: with a cap of 30, the thirtieth round raises it from
  // 29 to 30 and ends the battle.
  if (roundIndex_ >= maxRounds_) {
    // No side fell within the cap: the user loses.
    finish(targetTeam_.get(), userTeam_.get(), false);
    return;
  }
  scheduleRound();
}

// Marks the battle finished and stops the timer before anything is reported, so no further round
// can run. The manager receives the damage totals and the winner's count before resultAllFightLog
// hands over the log.
void FightAction::finish(FightTeam* winner, FightTeam* /*loser*/, bool isUserWin) {
  finished_ = true;
  cancelRound();
  FightManager* manager = FightManager::shared();
  manager->setDieLeftkindCount(winner->getDieLeftkindCount());
  manager->setTargetDamages(targetTeam_->damages());
  manager->setUserDamages(userTeam_->damages());
  logActionEnd(winner);
  resultAllFightLog(isUserWin);
}

// Loads a state's row on first use and keeps it for the battle. The reference points into the
// cache, which release empties, so it must not be kept beyond that.
const FightStateRow& FightAction::stateRow(int stateId) {
  std::unique_ptr<FightStateRow>& row = stateRows_[stateId];
  if (!row) row = std::make_unique<FightStateRow>(FightStateRow::fromRow(GameDB::shared()->getStateInfo(stateId)));
  return *row;
}

const std::vector<int>& FightAction::skillStateIds(int skillId) {
  const auto found = skillStateIds_.find(skillId);
  if (found != skillStateIds_.end()) return found->second;
  std::vector<int> ids;
  for (const platform::Value& row : GameDB::shared()->getSkillStautsIds(skillId)) {
    ids.push_back(platform::intValue(platform::get(row, "stid")));
  }
  // A skill without states is cached as an empty list, so it is not looked up again in this
  // battle.
  return skillStateIds_.emplace(skillId, std::move(ids)).first->second;
}

double FightAction::roundDelay(std::uint32_t random) {
  // The remainder gives 100 to 499, so the sum before truncation runs from 1.5 to 5.49 and the
  // result from 1 to 5 ms. A random number of 0 gives 1 ms, 50 gives 2 ms and 399 gives 5 ms; the
  // two ends are half as likely as the middle values.
  const int milliseconds = static_cast<int>(static_cast<double>(random % 400 + 100) / 100.0 + 0.5);
  return milliseconds / 1000.0;
}

void FightAction::scheduleRound() {
  // Cancelling first keeps at most one round pending.
  cancelRound();
  platform::WeakRef<FightAction> weak(this);
  roundTimer_ = platform::RunLoop::main().scheduleTimer(
      roundDelay(fightRandom32()), false, [weak] {
        Ref<FightAction> action = weak.lock();
        // The weak reference lets a stopped battle be destroyed while its timer waits. The slot is
        // compared as well, because a battle still referenced elsewhere may already have been
        // stopped or replaced.
        if (action && sharedFightAction() == action) action->fightRound();
      });
}

void FightAction::cancelRound() {
  // An id of 0 stands for no pending timer, which makes repeated calls harmless.
  if (roundTimer_ != 0) platform::RunLoop::main().cancelTimer(roundTimer_);
  roundTimer_ = 0;
}

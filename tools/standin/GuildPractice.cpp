/*
 * Lets guild members gather in teams for a practice box, place their figures in the columns of a
 * nine-position grid, and share the leader's battle record. Client requests enter through act,
 * calls from within the program through open, join and leave; both take the world's lock and end
 * in the same Locked methods, which expect it held. Those check against the store, write in one
 * transaction, and then push the result to the team's entered characters. turn moves the simulated
 * members through the same methods. Teams do not outlive a restart, since the constructor removes
 * those still stored.
 */
#include "tools/standin/GuildPractice.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <set>
#include <utility>

#include <boost/json/parse.hpp>

#include "tools/standin/RecordActions.h"
#include "tools/standin/RecordJson.h"
#include "tools/standin/SocialActions.h"

namespace standin {

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;

// A simulated leader's team is given up after this many turns without
// filling.
constexpr int kPracticeTurnsWaited = 12;

// The code goes out as "m" with "s" 0. Callers return it before they write, or after a transaction
// that failed, so a refusal leaves the teams as they were.
Reply practiceRefusal(int code) { return Reply{0, value(code)}; }

std::int64_t practiceNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Gives nullptr both for a missing key and for a value of another type, so callers handle a
// malformed record like an absent one. The pointer leads into `o` and lasts no longer than it.
const object* practiceObjectAt(const object& o, std::string_view key) {
  const value* found = o.if_contains(key);
  return found && found->is_object() ? &found->get_object() : nullptr;
}

const array* practiceListAt(const object& o, std::string_view key) {
  const value* found = o.if_contains(key);
  return found && found->is_array() ? &found->get_array() : nullptr;
}

// The pointer leads into `team.members`, so it holds while that copy of the team lives and its
// list is unchanged.
const PracticeMember* practiceMemberOf(const PracticeTeam& team, std::int64_t player) {
  for (const PracticeMember& member : team.members) {
    if (member.player == player) return &member;
  }
  return nullptr;
}

// Whether a member other than `player` has figures in `column`.
bool practiceColumnTaken(const PracticeTeam& team, std::int64_t column, std::int64_t player) {
  // The player's own figures are left out, so that he can rearrange them within the column he
  // already has.
  return std::any_of(team.cells.begin(), team.cells.end(), [&](const PracticeCell& cell) {
    return cell.player != player && practiceColumnOf(cell.position) == column;
  });
}

// The first column in which no other member stands or has figures; 0 when
// every one is taken.
std::int64_t practiceFreeColumn(const PracticeTeam& team, std::int64_t player) {
  for (std::int64_t column = 0; column < static_cast<std::int64_t>(kPracticeTeamMembers); ++column) {
    // Standing in a column counts even without figures: a character who has just joined has a
    // column but no cells yet, and the next one to join should get another.
    const bool held = std::any_of(
        team.members.begin(), team.members.end(),
        [&](const PracticeMember& member) { return member.player != player && member.column == column; });
    if (!held && !practiceColumnTaken(team, column, player)) return column;
  }
  // The fallback may name a column that is in use, which is why joinLocked asks
  // practiceColumnTaken again before it places a figure there.
  return 0;
}

}  // namespace

// Columns count from the right of a grid numbered 0 to 8 row by row: column 0 is {2, 5, 8}, column
// 1 {1, 4, 7}, column 2 {0, 3, 6}. The first position listed is the one a simulated player's
// figure takes. Empty for a column outside 0 to 2.
std::vector<std::int64_t> practiceColumn(std::int64_t column) {
  if (column < 0 || column > 2) return {};
  const std::int64_t first = 2 - column;
  return {first, first + 3, first + 6};
}

// The inverse of practiceColumn: position 5 gives 2 - 5 % 3 = 0, and position 3 gives 2 - 0 = 2.
// Nothing outside 0 to 8, which moveLocked uses as its range check on the positions a client
// sends.
std::optional<std::int64_t> practiceColumnOf(std::int64_t position) {
  if (position < 0 || position > 8) return std::nullopt;
  return 2 - position % 3;
}

// Clears away the teams an earlier run left in the database. The ids are gathered first and
// removed in one transaction, so either all of them go or, when the store refuses, none. Nothing
// is pushed.
GuildPractice::GuildPractice(World& world, FightReports* reports) : world_(world), reports_(reports) {
  std::lock_guard lock(world_.mutex_);
  std::vector<std::int64_t> left;
  for (const Guild& guild : world_.store_->guilds()) {
    for (const PracticeTeam& team : world_.store_->practiceTeams(guild.id)) left.push_back(team.id);
  }
  if (left.empty()) return;
  if (!world_.store_->transaction([&] {
        return std::all_of(left.begin(), left.end(),
                           [&](std::int64_t id) { return world_.store_->removePracticeTeam(id); });
      })) {
    world_.storeFailed();
  }
}

const std::vector<std::string_view>& GuildPractice::actions() {
  static const std::vector<std::string_view> list = {"allyTTBoxEnter", "allyTTBoxList", "allyTTBoxNew",
                                                     "allyTTBoxAdd",   "allyTTBoxMove", "allyTTBoxDel",
                                                     "allyTTBoxEnd"};
  return list;
}

// The handlers hold `this`, so this object must stay alive for as long as `game` may call them.
void GuildPractice::serve(GameEndpoint& game) {
  for (std::string_view action : actions()) {
    game.onRequest(std::string(action),
                   [this](const Request& r) { return act(r.connection, r.action, r.data); });
  }
}

// The asker is taken from the connection's entered character and never from the request, so a
// client cannot act for somebody else. Nothing is answered for an action outside actions().
std::optional<Reply> GuildPractice::act(std::uint64_t connection, const std::string& action,
                                        const boost::json::object& data) {
  const auto& known = actions();
  if (std::find(known.begin(), known.end(), action) == known.end()) return std::nullopt;
  std::lock_guard lock(world_.mutex_);
  const Character* me = world_.enteredLocked(connection);
  if (!me) return practiceRefusal(kErrorNotEntered);
  const std::int64_t player = me->id;
  if (action == "allyTTBoxEnter") return enterLocked(player);
  if (action == "allyTTBoxList") return listLocked(player);
  if (action == "allyTTBoxNew") return openLocked(player, data);
  if (action == "allyTTBoxAdd") return joinLocked(player, data);
  if (action == "allyTTBoxMove") return moveLocked(player, data);
  if (action == "allyTTBoxDel") return leaveLocked(player);
  // The check against actions() above leaves "allyTTBoxEnd" as the one action that gets here. An
  // action added to that list needs its own branch before this line, or it would end a team.
  return endLocked(player, data);
}

// Must run while the connection still counts as entered, since the character is looked up through
// it. A leader who drops off disbands his team this way; another member just leaves his.
void GuildPractice::connectionClosed(std::uint64_t connection) {
  std::lock_guard lock(world_.mutex_);
  const Character* me = world_.enteredLocked(connection);
  if (me && world_.store_->practiceTeamOf(me->id)) leaveLocked(me->id);
}

// Wraps the box in the same object a client would send, so that a call from the program meets the
// same checks and refusals as a request.
Reply GuildPractice::open(std::int64_t player, std::int64_t box) {
  std::lock_guard lock(world_.mutex_);
  return openLocked(player, object{{"tbid", box}});
}

Reply GuildPractice::join(std::int64_t player, std::int64_t team) {
  std::lock_guard lock(world_.mutex_);
  return joinLocked(player, object{{"tid", team}});
}

Reply GuildPractice::leave(std::int64_t player) {
  std::lock_guard lock(world_.mutex_);
  return leaveLocked(player);
}

std::vector<std::int64_t> GuildPractice::boxes() const {
  std::lock_guard lock(world_.mutex_);
  return boxesLocked();
}

std::vector<PracticeTeam> GuildPractice::teams(std::int64_t guild) const {
  std::lock_guard lock(world_.mutex_);
  return world_.store_->practiceTeams(guild);
}

// Gives the snapshot that guildsChanged compares against, so it has to be taken before the guilds
// are altered.
std::vector<PracticeTeam> GuildPractice::allTeams() const {
  std::lock_guard lock(world_.mutex_);
  std::vector<PracticeTeam> all;
  for (const Guild& guild : world_.store_->guilds()) {
    for (PracticeTeam& team : world_.store_->practiceTeams(guild.id)) all.push_back(std::move(team));
  }
  return all;
}

// Brings the teams into line after guilds or memberships have changed. `before` holds the teams as
// they were, because a team that went with its guild can no longer be read from the store to learn
// whom to tell.
void GuildPractice::guildsChanged(const std::vector<PracticeTeam>& before) {
  std::lock_guard lock(world_.mutex_);
  for (const PracticeTeam& team : before) {
    if (!world_.store_->practiceTeam(team.id)) {
      waited_.erase(team.id);
      pushToTeamLocked(team, "TeamDisband", object{});
      continue;
    }
    for (const PracticeMember& member : team.members) {
      std::optional<GuildMember> membership = world_.store_->membership(member.player);
      // Being in some guild is not enough: a member who has moved to another guild must leave as
      // well, since a team belongs to one guild.
      if (membership && membership->guild == team.guild) continue;
      // The leader's leaving ends the team: its other members are done with.
      leaveLocked(member.player);
      if (member.player == team.leader) break;
    }
  }
}

// ---- Under the world's lock.

const boost::json::object* GuildPractice::boxLocked(std::int64_t box) const {
  // Finds the table row of a practice box, or nullptr without tables, for an id below 1, or for a
  // row that is no practice box. The first row with the id decides; later ones with the same id
  // are not looked at. The pointer leads into the world's tables.
  const SampleWorld* tables = world_.tables_;
  const value* rows = tables ? tables->table("tbox") : nullptr;
  if (!rows || !rows->is_array() || box < 1) return nullptr;
  for (const value& row : rows->get_array()) {
    if (!row.is_object() || jsonField(row.get_object(), "id") != box) continue;
    const object& found = row.get_object();
    // A practice box names its chapter, monster and battle.
    const bool practice = jsonField(found, "chapter") > 0 && jsonField(found, "tmid") > 0 &&
                          found.if_contains("tfids") &&
                          jsonWhole(found.at("tfids"), WholeSign::Minus).value_or(0) > 0;
    return practice ? &found : nullptr;
  }
  return nullptr;
}

std::vector<std::int64_t> GuildPractice::boxesLocked() const {
  std::vector<std::int64_t> ids;
  const SampleWorld* tables = world_.tables_;
  const value* rows = tables ? tables->table("tbox") : nullptr;
  if (!rows || !rows->is_array()) return ids;
  for (const value& row : rows->get_array()) {
    if (!row.is_object()) continue;
    const std::int64_t id = jsonField(row.get_object(), "id");
    // Asking boxLocked keeps this list in step with openLocked: a box offered here is one that a
    // team can be opened for.
    if (boxLocked(id)) ids.push_back(id);
  }
  // The order matters to enterLocked, which keeps the first boxes of each chapter and so those
  // with the lowest ids.
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Tells a simulated player by the absence of a character with his id in any account, so an id that
// belongs to nobody also gives true. Callers pass ids that come from memberships or teams.
bool GuildPractice::simulatedLocked(std::int64_t player) const {
  for (const auto& [uid, account] : world_.accounts_) {
    for (const Character& character : account.characters) {
      if (character.id == player) return false;
    }
  }
  return true;
}

// Builds the team's copy of a player from the first source that knows him: a character's account,
// the simulated players at hand, then what his guild keeps of him. Nothing when none does. The
// figures are a snapshot, so a level gained later does not show in the team.
std::optional<PracticeMember> GuildPractice::memberLocked(std::int64_t player, std::int64_t column) const {
  for (const auto& [uid, account] : world_.accounts_) {
    for (const Character& character : account.characters) {
      if (character.id != player) continue;
      PracticeMember member{player, character.name, character.roleId, character.level, column};
      if (auto record = world_.records_.find(player); record != world_.records_.end()) {
        if (const object* fields = practiceObjectAt(record->second, "player")) {
          // The record is preferred to the account's values, but a level or role below 1 is taken
          // as not set and the account's value stays.
          if (jsonField(*fields, "level") >= 1) member.level = jsonField(*fields, "level");
          if (jsonField(*fields, "rid") >= 1) member.roleId = jsonField(*fields, "rid");
        }
      }
      return member;
    }
  }
  if (auto simulated = world_.simulated_.find(player); simulated != world_.simulated_.end()) {
    const SimulatedPlayer& p = simulated->second;
    return PracticeMember{player, p.name, p.roleId, p.level, column};
  }
  if (std::optional<GuildMember> stored = world_.store_->membership(player)) {
    return PracticeMember{player, stored->name, stored->roleId, stored->level, column};
  }
  return std::nullopt;
}

// Follows the record from the main role to what it wears: with "rid" 3, the "roles" entry with
// "rid" 3 might have "eq2" 41, and the "equip" piece with "id" 41 then gives its "eid" as the
// answer. Any gap on the way gives 0.
std::int64_t GuildPractice::suitLocked(std::int64_t player) const {
  if (auto simulated = world_.simulated_.find(player); simulated != world_.simulated_.end()) {
    return simulated->second.suitId;
  }
  auto record = world_.records_.find(player);
  if (record == world_.records_.end()) return 0;
  const object* fields = practiceObjectAt(record->second, "player");
  const array* heroes = practiceListAt(record->second, "roles");
  const object* bag = practiceObjectAt(record->second, "ilist");
  const array* equipment = bag ? practiceListAt(*bag, "equip") : nullptr;
  if (!fields || !heroes || !equipment) return 0;
  const std::int64_t roleId = jsonField(*fields, "rid");
  for (const value& hero : *heroes) {
    if (!hero.is_object() || jsonField(hero.get_object(), "rid") != roleId) continue;
    const std::int64_t worn = jsonField(hero.get_object(), "eq2");
    for (const value& piece : *equipment) {
      if (worn > 0 && piece.is_object() && jsonField(piece.get_object(), "id") == worn) {
        return jsonField(piece.get_object(), "eid");
      }
    }
    return 0;
  }
  return 0;
}

object GuildPractice::teamInfoLocked(const PracticeTeam& team) const {
  object cells;
  for (const PracticeCell& cell : team.cells) {
    const PracticeMember* owner = practiceMemberOf(team, cell.player);
    // The suit belongs to the main role alone. A hero placed by the same player goes out with
    // "eid" 0, as does a cell whose owner is not among the members.
    const bool main = owner && owner->roleId == cell.roleId;
    cells[std::to_string(cell.position)] =
        object{{"rid", cell.roleId}, {"pid", cell.player}, {"eid", main ? suitLocked(cell.player) : 0}};
  }
  return object{{"mb", std::move(cells)}};
}

// Recipients are picked by the `team` passed in, not by the store, so a copy read before a removal
// still reaches its former members. Simulated members have no session and are passed over, as is
// `except`, who learns the outcome from his reply.
void GuildPractice::pushToTeamLocked(const PracticeTeam& team, const std::string& name, const value& data,
                                     std::int64_t except) const {
  if (!world_.pushSink_) return;
  for (const auto& [connection, session] : world_.sessions_) {
    if (session.entered == 0 || session.entered == except) continue;
    if (practiceMemberOf(team, session.entered)) world_.pushSink_(connection, name, data);
  }
}

Reply GuildPractice::enterLocked(std::int64_t player) {
  if (!world_.store_->membership(player)) return practiceRefusal(kErrorNoGuild);
  object bids;
  for (std::int64_t box : boxesLocked()) {
    // Dereferencing is sound because boxesLocked has just passed each id through boxLocked under
    // the same lock.
    const std::string chapter = std::to_string(jsonField(*boxLocked(box), "chapter"));
    // The first lookup of a chapter creates a null entry, which is turned into an array here;
    // later boxes of that chapter find the array and are added to it.
    array& list = bids[chapter].is_array() ? bids[chapter].as_array() : bids[chapter].emplace_array();
    if (list.size() < kBoxesPerChapter) list.push_back(box);
  }
  return Reply{1, std::nullopt, object{{"bids", std::move(bids)}}};
}

Reply GuildPractice::listLocked(std::int64_t player) {
  std::optional<GuildMember> membership = world_.store_->membership(player);
  if (!membership) return practiceRefusal(kErrorNoGuild);
  array teams;
  for (const PracticeTeam& team : world_.store_->practiceTeams(membership->guild)) {
    array members;
    std::vector<PracticeMember> ordered = team.members;
    // The leader goes first, since the rows carry no player id or mark that would tell him apart.
    // The stable partition leaves the others in their stored order.
    std::stable_partition(ordered.begin(), ordered.end(),
                          [&](const PracticeMember& member) { return member.player == team.leader; });
    for (const PracticeMember& member : ordered) {
      members.push_back(object{{"rid", member.roleId}, {"n", member.name}, {"lv", member.level}});
    }
    teams.push_back(object{{"tid", team.id}, {"tbid", team.box}, {"mb", std::move(members)}});
  }
  return Reply{1, std::nullopt, std::move(teams)};
}

// Opens a team with the player as its leader in column 0. Nothing is pushed, as he is the sole
// member and gets the team's id in the reply. A player can be in one team at a time, which the
// practiceTeamOf check here and in joinLocked upholds.
Reply GuildPractice::openLocked(std::int64_t player, const boost::json::object& data) {
  std::optional<GuildMember> membership = world_.store_->membership(player);
  if (!membership) return practiceRefusal(kErrorNoGuild);
  const std::optional<std::int64_t> box = jsonWholeAt(data, "tbid", WholeSign::Minus);
  if (!box) return practiceRefusal(kErrorBadRequest);
  const object* row = boxLocked(*box);
  if (!row) return practiceRefusal(kErrorNoSuchBox);
  if (world_.store_->practiceTeamOf(player)) return practiceRefusal(kErrorInTeam);
  std::optional<PracticeMember> leader = memberLocked(player, 0);
  if (!leader) return practiceRefusal(kErrorNoGuild);
  // The id 0 is a placeholder; the store hands out the real one, which the reply carries.
  PracticeTeam team{0,      membership->guild, *box,      jsonField(*row, "chapter"),
                    player, practiceNow(),     {*leader}, {}};
  // A simulated leader's figure stands at once; a character places his own.
  if (simulatedLocked(player))
    team.cells.push_back(PracticeCell{practiceColumn(0).front(), player, leader->roleId});
  std::optional<std::int64_t> id;
  // The id is set inside the transaction, so a missing id makes the transaction fail and the
  // dereference in the reply is reached just when there is one.
  if (!world_.store_->transaction([&] { return (id = world_.store_->addPracticeTeam(team)).has_value(); })) {
    world_.storeFailed();
    return practiceRefusal(kErrorNotKept);
  }
  return Reply{1, std::nullopt, object{{"tid", *id}}};
}

// Adds the player in the first free column. A team of another guild is refused with the same code
// as one that does not exist.
Reply GuildPractice::joinLocked(std::int64_t player, const boost::json::object& data) {
  std::optional<GuildMember> membership = world_.store_->membership(player);
  if (!membership) return practiceRefusal(kErrorNoGuild);
  const std::optional<std::int64_t> id = jsonWholeAt(data, "tid", WholeSign::Minus);
  if (!id) return practiceRefusal(kErrorBadRequest);
  std::optional<PracticeTeam> team = *id > 0 ? world_.store_->practiceTeam(*id) : std::nullopt;
  if (!team || team->guild != membership->guild) return practiceRefusal(kErrorNoSuchTeam);
  if (world_.store_->practiceTeamOf(player)) return practiceRefusal(kErrorInTeam);
  if (team->members.size() >= kPracticeTeamMembers) return practiceRefusal(kErrorPracticeTeamFull);
  std::optional<PracticeMember> member = memberLocked(player, practiceFreeColumn(*team, player));
  if (!member) return practiceRefusal(kErrorNoGuild);
  std::vector<PracticeCell> cells;
  // A simulated player will never send a move, so his figure is placed as he joins, at the
  // column's first position: 1 for column 1. A character's cells stay empty until he places them.
  if (simulatedLocked(player) && !practiceColumnTaken(*team, member->column, player)) {
    cells.push_back(PracticeCell{practiceColumn(member->column).front(), player, member->roleId});
  }
  // Member and cells go in together, so that no team is left with a member whose figures were not
  // written.
  if (!world_.store_->transaction([&] {
        return world_.store_->putPracticeMember(team->id, *member) &&
               world_.store_->setPracticeCells(team->id, player, cells);
      })) {
    world_.storeFailed();
    return practiceRefusal(kErrorNotKept);
  }
  // The team is read again because the copy above lacks the new member; with him in it, the push
  // reaches him too.
  std::optional<PracticeTeam> joined = world_.store_->practiceTeam(team->id);
  if (joined) pushToTeamLocked(*joined, "TeamInfo", teamInfoLocked(*joined));
  return Reply{};
}

// Takes the player's whole arrangement as "pos", a map from position to role id. The request
// passes when the figures fill one column that is open to him and are his own: the main role
// exactly once and at most one other hero.
Reply GuildPractice::moveLocked(std::int64_t player, const boost::json::object& data) {
  if (!world_.store_->membership(player)) return practiceRefusal(kErrorNoGuild);
  const std::optional<std::int64_t> teamId = world_.store_->practiceTeamOf(player);
  std::optional<PracticeTeam> team = teamId ? world_.store_->practiceTeam(*teamId) : std::nullopt;
  const PracticeMember* me = team ? practiceMemberOf(*team, player) : nullptr;
  if (!me) return practiceRefusal(kErrorNotInTeam);
  const object* positions = practiceObjectAt(data, "pos");
  if (!positions) return practiceRefusal(kErrorBadRequest);

  std::vector<PracticeCell> cells;
  std::set<std::int64_t> columns;
  for (const auto& [key, role] : *positions) {
    // Keys are text in JSON, so each is wrapped in a value to be read by the same whole-number
    // rule as the role ids.
    const std::optional<std::int64_t> position = jsonWhole(value(key), WholeSign::Minus);
    const std::optional<std::int64_t> roleId = jsonWhole(role, WholeSign::Minus);
    if (!position || !practiceColumnOf(*position) || !roleId || (*roleId < 1 && *roleId != -1)) {
      return practiceRefusal(kErrorBadRequest);
    }
    if (*roleId == -1) continue;  // a position just vacated
    cells.push_back(PracticeCell{*position, player, *roleId});
    columns.insert(*practiceColumnOf(*position));
  }
  // For example, figures at 2 and 8 both give column 0 and pass, while 2 and 4 give columns 0 and
  // 1 and are refused.
  if (columns.size() > 1) return practiceRefusal(kErrorNotColumn);
  // With no figure left there is no column to read, so his present one stands in. Such a request
  // does not get stored, as the count of main roles below stays 0.
  const std::int64_t column = columns.empty() ? me->column : *columns.begin();
  // Another member's figures hold a column, and the leader's stays his while
  // his own figures are on their way.
  const PracticeMember* leader = practiceMemberOf(*team, team->leader);
  // The leader's column is closed to others even before he has placed anything. Another member's
  // column is closed once he has figures there, so one who has placed none can lose it to a
  // quicker member.
  const bool leadersColumn = leader && leader->player != player && leader->column == column;
  if (!columns.empty() && (leadersColumn || practiceColumnTaken(*team, column, player))) {
    return practiceRefusal(kErrorNotColumn);
  }

  // His main role once, and at most one hero of his own.
  std::int64_t mainRoleId = me->roleId;
  // Without a record the set stays empty and the main role is the one noted at joining, so no
  // other hero can be placed.
  std::set<std::int64_t> heroes;
  if (auto record = world_.records_.find(player); record != world_.records_.end()) {
    if (const object* fields = practiceObjectAt(record->second, "player"))
      mainRoleId = jsonField(*fields, "rid");
    if (const array* roles = practiceListAt(record->second, "roles")) {
      for (const value& hero : *roles) {
        if (hero.is_object()) heroes.insert(jsonField(hero.get_object(), "rid"));
      }
    }
  }
  int mains = 0;
  std::size_t heroCells = 0;
  for (const PracticeCell& cell : cells) {
    // The main role may also be listed among the heroes, so it has to be tested first; otherwise
    // it would count as a hero and the move would fail.
    if (cell.roleId == mainRoleId) {
      ++mains;
    } else if (heroes.contains(cell.roleId)) {
      ++heroCells;
    } else {
      return practiceRefusal(kErrorNotOwnFigures);
    }
  }
  if (mains != 1 || heroCells > 1) return practiceRefusal(kErrorNotOwnFigures);

  PracticeMember moved = *me;
  moved.column = column;
  if (!world_.store_->transaction([&] {
        return world_.store_->setPracticeCells(team->id, player, cells) &&
               world_.store_->putPracticeMember(team->id, moved);
      })) {
    world_.storeFailed();
    return practiceRefusal(kErrorNotKept);
  }
  std::optional<PracticeTeam> now = world_.store_->practiceTeam(team->id);
  if (now) pushToTeamLocked(*now, "TeamInfo", teamInfoLocked(*now));
  return Reply{};
}

// Takes the player out of whichever team he is in. A leader's leaving removes the whole team and
// tells the others it is disbanded; after anyone else's, the remaining members get the new
// arrangement. connectionClosed, guildsChanged and turn rely on this too.
Reply GuildPractice::leaveLocked(std::int64_t player) {
  const std::optional<std::int64_t> teamId = world_.store_->practiceTeamOf(player);
  std::optional<PracticeTeam> team = teamId ? world_.store_->practiceTeam(*teamId) : std::nullopt;
  if (!team) return practiceRefusal(kErrorNotInTeam);
  const bool leads = team->leader == player;
  if (!world_.store_->transaction([&] {
        return leads ? world_.store_->removePracticeTeam(team->id)
                     : world_.store_->removePracticeMember(team->id, player);
      })) {
    world_.storeFailed();
    return practiceRefusal(kErrorNotKept);
  }
  if (leads) {
    // Done after the removal has succeeded: if the store refuses, the team and its count both
    // stay, and the next turn that reaches a team past its limit tries again.
    waited_.erase(team->id);
    pushToTeamLocked(*team, "TeamDisband", object{}, player);
  } else if (std::optional<PracticeTeam> left = world_.store_->practiceTeam(team->id)) {
    // The leaver is no longer in the team read back, so he gets no push.
    pushToTeamLocked(*left, "TeamInfo", teamInfoLocked(*left));
  }
  return Reply{};
}

// Closes the team after its battle: the leader hands in the record, the team is removed, and the
// others are pushed the id under which the record is kept. A refused request leaves the team open,
// so the leader can send it again.
Reply GuildPractice::endLocked(std::int64_t player, const boost::json::object& data) {
  if (!world_.store_->membership(player)) return practiceRefusal(kErrorNoGuild);
  const std::optional<std::int64_t> teamId = world_.store_->practiceTeamOf(player);
  std::optional<PracticeTeam> team = teamId ? world_.store_->practiceTeam(*teamId) : std::nullopt;
  if (!team) return practiceRefusal(kErrorNotInTeam);
  if (team->leader != player) return practiceRefusal(kErrorNotLeader);
  const std::optional<std::int64_t> won = jsonWholeAt(data, "isOK", WholeSign::Minus);
  const value* submission = data.if_contains("fp");
  if (!won || (*won != 0 && *won != 1) || !submission || !submission->is_string()) {
    return practiceRefusal(kErrorBadRequest);
  }
  // The record must read as a battle record before it is kept for the others.
  const std::optional<std::string> json = decodeFightSubmission(submission->get_string());
  boost::system::error_code error;
  // Text that does not decode becomes a null value, which the object test below turns away
  // together with JSON that does not parse.
  const value record = json ? boost::json::parse(*json, error) : value();
  if (!reports_ || !json || error || !record.is_object()) return practiceRefusal(kErrorBadRecord);
  // The team goes before the record is stored, so a refusal by the database leaves no record
  // behind for a battle that was not ended.
  if (!world_.store_->transaction([&] { return world_.store_->removePracticeTeam(team->id); })) {
    world_.storeFailed();
    return practiceRefusal(kErrorNotKept);
  }
  waited_.erase(team->id);
  // What is stored is the text as submitted; the decoded form served for the check alone.
  const std::int64_t replay = reports_->store(std::string(submission->get_string()));
  // The team is gone from the store by now, so the copy read above names the recipients. The
  // leader is left out because the reply gives him the same id.
  pushToTeamLocked(*team, "allyTTBoxEnd", object{{"fp_id", replay}}, player);
  return Reply{1, std::nullopt, object{{"fp_id", replay}}};
}

// ---- The simulated members.

void GuildPractice::turn(std::mt19937& random) {
  // Makes at most one move per call: an overdue team is given up, or a simulated member joins or
  // opens a team. Returning after a change matters, because the lists gathered below would no
  // longer match the store.
  std::lock_guard lock(world_.mutex_);
  auto draw = [&random](std::size_t below) {
    // An empty range gives 0 without drawing, since `below - 1` would wrap around to the largest
    // size. A caller must still not index an empty list with that 0.
    return below == 0 ? std::size_t{0} : std::uniform_int_distribution<std::size_t>(0, below - 1)(random);
  };
  // The simulated members on line in no team, and the teams with room, by
  // guild.
  struct GuildState {
    std::int64_t id = 0;
    std::vector<std::int64_t> idle;
    std::vector<PracticeTeam> open;  // with room
    // Set by full teams as well as open ones, so that a guild's simulated members do not start a
    // second team while one of theirs stands.
    bool simulatedLeads = false;
  };
  std::vector<GuildState> guilds;
  for (const Guild& guild : world_.store_->guilds()) {
    GuildState state{guild.id, {}, {}, false};
    for (const GuildMember& member : world_.store_->members(guild.id)) {
      // On line (a simulated member off line has the time he went).
      if (simulatedLocked(member.player) && member.leftAt == 0 &&
          !world_.store_->practiceTeamOf(member.player)) {
        state.idle.push_back(member.player);
      }
    }
    for (PracticeTeam& team : world_.store_->practiceTeams(guild.id)) {
      const bool simulatedLeader = simulatedLocked(team.leader);
      state.simulatedLeads |= simulatedLeader;
      // The count rises before the test, so a team gets through its first 12 turns and is given up
      // in the 13th. The entry starts at 0 when the team is first seen.
      if (simulatedLeader && ++waited_[team.id] > kPracticeTurnsWaited) {
        // Nobody came: the leader gives up.
        leaveLocked(team.leader);
        return;
      }
      if (team.members.size() < kPracticeTeamMembers) state.open.push_back(std::move(team));
    }
    // Guilds with nobody idle are dropped, so the draws from `idle` below always have someone to
    // pick.
    if (!state.idle.empty()) guilds.push_back(std::move(state));
  }
  if (guilds.empty()) return;
  // A character's team waiting for members is answered first.
  for (GuildState& guild : guilds) {
    for (const PracticeTeam& team : guild.open) {
      if (!simulatedLocked(team.leader)) {
        // One member joins per turn, so a character's team fills over several turns. The result is
        // not looked at: a refusal means that nothing happens this turn.
        joinLocked(guild.idle[draw(guild.idle.size())], object{{"tid", team.id}});
        return;
      }
    }
  }
  GuildState& guild = guilds[draw(guilds.size())];
  const std::int64_t who = guild.idle[draw(guild.idle.size())];
  // Open teams that get this far have simulated leaders, as a character's would have been answered
  // above. Half the time one of them is joined; otherwise a new team is opened, provided that no
  // simulated member of the guild leads one already.
  if (!guild.open.empty() && draw(2) == 0) {
    joinLocked(who, object{{"tid", guild.open[draw(guild.open.size())].id}});
    return;
  }
  const std::vector<std::int64_t> boxes = boxesLocked();
  if (!guild.simulatedLeads && !boxes.empty()) openLocked(who, object{{"tbid", boxes[draw(boxes.size())]}});
}

}  // namespace standin

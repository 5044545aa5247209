#pragma once
// Team practice on the stand-in: up to three members of one guild form a
// team against a practice box (a "tbox" row with "tmid", "trid" and
// "tfids"), each places his figures in a column of his own of a shared 3 x 3
// formation, and the leader fights the box for the team. Teams live in the
// world's database (WorldStore.h, practice_teams and its members and cells).
//
// Every action wants an entered character in a guild (kErrorNoGuild) and
// answers "s" 1 with the "d" below, or refuses with "s" 0 and an "error"
// code as "m", changing nothing. Whatever the request claims of the asker
// (his guild, team, heroes) is read from the stand-in's own data. Integers
// may come as numbers or as decimal text.
//
//   "allyTTBoxEnter"  {"bids": chapter id (decimal text) -> the box ids of
//                     that chapter, by id, at most kBoxesPerChapter}.
//   "allyTTBoxList"   the asker's guild's teams, oldest first: [{"tid",
//                     "tbid", "mb": [{"rid", "n", "lv"}, the leader first]}].
//   "allyTTBoxNew"    {"tbid"}: a new team on that box led by the asker, in
//                     column 0 with no figures yet; "d" {"tid"}. Refused for
//                     a box that is none, or while he is in a team.
//   "allyTTBoxAdd"    {"tid"}: the asker joins a team of his guild in the
//                     first column no member holds; refused while he is in a
//                     team, for another guild's team or a full one.
//   "allyTTBoxMove"   {"pos": position "0".."8" -> role id, -1 a position
//                     just vacated}: the asker's figures become the positions
//                     holding a role. They lie in one column where no other
//                     member has figures, nor the leader's (it becomes his
//                     column), and hold his main role
//                     (his record's "rid") once and at most one hero of his
//                     own ("roles").
//   "allyTTBoxDel"    the asker leaves his team; when he leads it the team
//                     goes.
//   "allyTTBoxEnd"    {"isOK": 1 won, 0 lost, "fp": the battle's submission
//                     text (FightReports.h)}: the leader's result. The record
//                     is kept as a replay and the team ends; "d" {"fp_id"}.
// Pushes, to the team's entered members: "TeamInfo" {"mb": position ->
// {"rid", "pid", "eid": the suit its owner wears}} after each join, move
// and leave (to the one who joined too); "TeamDisband" {} to the others when
// the leader leaves; "allyTTBoxEnd" {"fp_id"} to the others after the
// leader's result. The battle itself asks "TeamFight" (World.h).
//
// Simulated guild members (players in a guild that are no character, on
// line) open teams and join them through turn(); their figures are their
// hero alone at their column's first position.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "tools/standin/FightReports.h"
#include "tools/standin/GameEndpoint.h"
#include "tools/standin/World.h"
#include "tools/standin/WorldStore.h"

namespace standin {

// Error codes ("error" table) of the practice refusals (and kErrorBadRequest,
// kErrorNotEntered, kErrorNoGuild, kErrorNotKept).
inline constexpr int kErrorNoSuchBox = 141;
inline constexpr int kErrorInTeam = 142;      // the asker is in a team already
inline constexpr int kErrorNoSuchTeam = 143;  // no such team of the asker's guild
inline constexpr int kErrorPracticeTeamFull = 144;
inline constexpr int kErrorNotInTeam = 145;
inline constexpr int kErrorNotColumn = 146;      // figures outside one free column
inline constexpr int kErrorNotOwnFigures = 147;  // not his main role once and one hero of his at most
inline constexpr int kErrorNotLeader = 148;
inline constexpr int kErrorBadRecord = 149;  // a battle submission that does not read

// The most members of a team, and the columns of its formation.
inline constexpr std::size_t kPracticeTeamMembers = 3;
// The most boxes "allyTTBoxEnter" lists of a chapter (what the box window shows).
inline constexpr std::size_t kBoxesPerChapter = 5;

// The positions of formation column 0, 1, 2, first first.
std::vector<std::int64_t> practiceColumn(std::int64_t column);
// The column of a position 0..8; nothing for another.
std::optional<std::int64_t> practiceColumnOf(std::int64_t position);

class GuildPractice {
 public:
  // Works on `world` (its tables, sessions and database), which must outlive
  // it; keeps the leaders' records in `reports` (may be null in tests of
  // the other actions: "allyTTBoxEnd" is then refused). Teams left from an
  // earlier run (nobody is on line after a start) are dropped.
  GuildPractice(World& world, FightReports* reports);

  // Answers the actions above on `game`.
  void serve(GameEndpoint& game);
  static const std::vector<std::string_view>& actions();
  // One action of the entered character on `connection`; nothing for an
  // action not among actions().
  std::optional<Reply> act(std::uint64_t connection, const std::string& action,
                           const boost::json::object& data);

  // The character entered on `connection` leaves his team, as
  // "allyTTBoxDel" does (the servers call it before "leave" and "logout"
  // and when a connection closes).
  void connectionClosed(std::uint64_t connection);

  // Every team as it stands now, of every guild.
  std::vector<PracticeTeam> allTeams() const;
  // After a change of the guilds (a member left or was expelled, a guild
  // disbanded), given the teams before it: a member no longer in his team's
  // guild leaves the team, as "allyTTBoxDel" does, and the entered members
  // of a team that went with its guild are pushed "TeamDisband".
  void guildsChanged(const std::vector<PracticeTeam>& before);

  // ---- For the simulated guild members and for tests ----

  // Member `player` (a character or a simulated player) opens a team on box
  // `box`, joins team `team`, or leaves his team, refused as the actions
  // are. A simulated player's figure goes on his column's first position.
  Reply open(std::int64_t player, std::int64_t box);
  Reply join(std::int64_t player, std::int64_t team);
  Reply leave(std::int64_t player);
  // One thing a simulated member on line does, picked by `random`: join a
  // team of his guild that has room, or open one on a practice box (at most
  // one team of simulated leaders in a guild), or leave one he leads that has
  // waited long enough. Nothing when no simulated player is in a guild.
  void turn(std::mt19937& random);

  // The practice boxes of the sample world, by id.
  std::vector<std::int64_t> boxes() const;
  std::vector<PracticeTeam> teams(std::int64_t guild) const;

 private:
  // Under the world's lock.
  Reply enterLocked(std::int64_t player);
  Reply listLocked(std::int64_t player);
  Reply openLocked(std::int64_t player, const boost::json::object& data);
  Reply joinLocked(std::int64_t player, const boost::json::object& data);
  Reply moveLocked(std::int64_t player, const boost::json::object& data);
  Reply leaveLocked(std::int64_t player);
  Reply endLocked(std::int64_t player, const boost::json::object& data);
  // The member as the team keeps him (name, role, level as now), in `column`.
  std::optional<PracticeMember> memberLocked(std::int64_t player, std::int64_t column) const;
  // The suit member `player` wears (equipment id), 0 for none.
  std::int64_t suitLocked(std::int64_t player) const;
  bool simulatedLocked(std::int64_t player) const;
  // The "TeamInfo" data of a team.
  boost::json::object teamInfoLocked(const PracticeTeam& team) const;
  // Sends `name` with `data` to the entered members of `team` but `except`.
  void pushToTeamLocked(const PracticeTeam& team, const std::string& name, const boost::json::value& data,
                        std::int64_t except = 0) const;
  std::vector<std::int64_t> boxesLocked() const;
  const boost::json::object* boxLocked(std::int64_t box) const;

  World& world_;
  FightReports* reports_;
  // Turns each simulated leader's team has waited, by team id.
  std::map<std::int64_t, int> waited_;
};

}  // namespace standin

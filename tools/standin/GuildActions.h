#pragma once
// The guilds on the stand-in: their list, membership, duties, applications,
// notice and log, and the daily guild activities (the cat and the
// engraving). The guilds are kept in the world's database (WorldStore.h);
// a character's record carries its guild as "ally" {"id", "n": the name,
// "duty"} (the name the map and the guild chat go by) and the day's uses of
// the activities as "allyDay" {"day", "cat", "grave1", "grave2"}. Members
// and applicants are characters or the simulated players (SimulatedGuilds.h).
//
// Every action wants an entered character and answers "s" 1 with the "d"
// below, or refuses with "s" 0 and an "error" code as "m", changing nothing.
// Whatever the request claims of the asker (his guild, duty, coins) is read
// from the stand-in's own data. Integers may come as numbers or as decimal
// text, as the client's parameter texts send them.
//
// Rights. A member's duty (1 leader .. 6 ordinary member) has the rights of
// the first "ally_right" row with that "duty": "check" (decide
// applications), "post" (notice and introduction), "change" (give duties),
// "kick" (expel). A duty without a row has none. Nobody acts on a member
// whose duty outranks his own (a smaller number), nor on himself.
//
// The actions:
//   "allyOwn"          {"duty": the asker's duty, "ally": {"id", "name", "rank",
//                      "mCount", "maxNum", "level", "exp", "pn": the leader's
//                      name, "post", "info"}}; kErrorNoGuild without a guild.
//   "allyAllyList"     {"page": 1, 2, ...}: kGuildsPerPage guild rows {"rank",
//                      "n", "pn", "lv", "c", "aid", "pin": 1 when the asker has
//                      applied to it}, by rank (WorldStore::guilds); empty past
//                      the last.
//   "allyOtherMembers" {"aid"}: the guild's members {"n", "lv", "duty", "pvp"}.
//   "allyApply"        {"aid"}: an application; refused in a guild, to a full
//                      guild, twice to one guild, or past kMostApplications.
//                      "d" {"aid"}.
//   "allyCreate"       {"name"}: a new guild led by the asker (its notice and
//                      introduction the first ones, firstGuildNotice), for
//                      kGuildPrice silver; the name as the client checks it
//                      (no spaces, under kGuildNameBytes bytes, no markup, no
//                      pictographs) and not taken. The asker's applications
//                      go. "d" is the bag's delta {"coin1": the new total}.
//   "allyCPost"        {"ct": notice, "inf": introduction}: "post" right; at
//                      most kMostNoticeBytes and kMostIntroBytes bytes, no
//                      control characters. "d" {"post", "info"}.
//   "allyMembers"      the asker's guild's members {"pid", "n", "duty", "lv",
//                      "pvp": arena rank, "exp": contribution, "dt": when he
//                      went off line, 0 while on line}, by duty, then by joining.
//   "allyCDuty"        {"pid", "duty"}: "change" right; a duty 1..6 at or below
//                      the asker's own, another than the member's, that the
//                      guild's level still has room for ("dt%dNum" of its
//                      "ally_level" row). Duty 1, given by the leader, hands the
//                      guild over: the two swap duties. Logged (6).
//   "allyKick"         {"pid"}: "kick" right; the member leaves, pushed
//                      "allyUpdate" {"kick": 1}. Logged (7).
//   "allyQuit"         the asker leaves; refused for the leader (he hands
//                      over or disbands). Logged (2).
//   "allyDismiss"      the leader disbands the guild: every member is pushed
//                      "allyUpdate" {"kick": 1}; the guild goes with its
//                      applications, log and practice teams.
//   "allyApplicants"   "check" right: the applications {"pid", "name", "lv",
//                      "pvp"}, in the order made.
//   "allyHDApply"      {"pid", "state": 1 accept, 0 refuse}: "check" right; the
//                      application goes; accepted (the guild not full, the
//                      applicant in no guild) he joins as duty 6, his other
//                      applications go, and he is pushed "allyUpdate"
//                      {"apply": {"ally": his guild record as "allyOwn" gives
//                      it, flattened}}. Logged (1).
//   "allyLog"          the latest events {"ct", "t", "n1", "n2", "v1"}, newest
//                      first: "n1" the member who joined, left or contributed
//                      ("v1"), or who gave "n2" the duty "v1" or expelled "n2";
//                      a handover is the old leader giving the new one duty 1
//                      and the new one giving the old his former duty.
//   "actiInfo"         {"allyOnly": 1}: {"cat": cat uses left today, "grave":
//                      engravings left today, "allyBoss" and "allyBossTime"
//                      as setBossActivity's answer gives them (without one:
//                      2, not yet open, and kGuildBossTime)}.
//   "allyCatEnter"     {"cn": cat uses left today}.
//   "allyCat"          one use of the cat: kCatSilverPerLevel silver for each
//                      guild level; "d" {"coin1", "coin2", "coin3"} totals.
//   "allyGraveEnter"   {"gn1": silver engravings left today, "gn2": ingot
//                      engravings left today}.
//   "allyGrave"        {"type": tablet 1..3}: the tablet's "ally_grave" row; its
//                      price is the first of "coin3", "coin2", "coin1" of at
//                      least 1 (else "coin1", which may be 0) and its reward the
//                      training points of its "lv%darm" text for the guild's
//                      level; a silver tablet counts against "gn1", another
//                      against "gn2". The guild gains the tablet id x
//                      kEngraveExpPerTablet experience (rising a level when its
//                      next "ally_level" row's "exp" is reached), the member as
//                      much contribution. Logged (3). "d" {"coin1", "coin2",
//                      "coin3", "train"} totals.
// The daily counts start again each day (RecordActions' currentDay).
//
// Guild chat ("chatSend" channel 4, SocialActions.h) reaches the entered
// characters whose record carries the guild's name; lines said by simulated
// members go out through sayInGuild.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "tools/standin/GameEndpoint.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/SocialActions.h"
#include "tools/standin/World.h"
#include "tools/standin/WorldStore.h"

namespace standin {

// Error codes ("error" table) of the guild refusals (and kErrorBadRequest,
// kErrorNotEntered, kErrorNoGuild, kErrorNoSilver, kErrorNoIngot, kErrorNotKept,
// kErrorListsSelf for acting on oneself).
// 141-160 are the practice teams' (GuildPractice.h).
inline constexpr int kErrorInGuild = 111;  // the asker is in a guild already
inline constexpr int kErrorNoSuchGuild = 112;
inline constexpr int kErrorGuildNameTaken = 113;
inline constexpr int kErrorGuildNameInvalid = 114;  // empty, too long, spaces, markup, pictographs
inline constexpr int kErrorAppliedAlready = 115;
inline constexpr int kErrorTooManyApplications = 116;
inline constexpr int kErrorGuildFull = 117;
inline constexpr int kErrorNoRight = 118;      // the duty lacks the right
inline constexpr int kErrorOutranked = 119;    // the member outranks the asker
inline constexpr int kErrorNotMember = 120;    // no such member of the asker's guild
inline constexpr int kErrorDutyFull = 121;     // the level has no room for that duty
inline constexpr int kErrorLeaderStays = 122;  // the leader cannot leave
inline constexpr int kErrorNoApplication = 123;
inline constexpr int kErrorTextTooLong = 124;      // notice or introduction
inline constexpr int kErrorNoUsesLeft = 127;       // the day's cat uses or engravings are used up
inline constexpr int kErrorJoinedElsewhere = 126;  // the applicant joined another guild meanwhile

// Guild rows in a page of "allyAllyList".
inline constexpr std::size_t kGuildsPerPage = 6;
// A guild name's bytes stay under this.
inline constexpr std::size_t kGuildNameBytes = 16;
inline constexpr std::size_t kMostNoticeBytes = 270;
inline constexpr std::size_t kMostIntroBytes = 75;
// The most guilds a player may have applied to at once.
inline constexpr std::size_t kMostApplications = 5;
// What founding a guild costs, in silver.
inline constexpr std::int64_t kGuildPrice = 2000;
// The day's uses of the cat, and of the silver and the ingot engravings.
inline constexpr std::int64_t kCatUsesPerDay = 3;
inline constexpr std::int64_t kSilverEngravingsPerDay = 1;
inline constexpr std::int64_t kIngotEngravingsPerDay = 1;
inline constexpr std::int64_t kCatSilverPerLevel = 500;
inline constexpr std::int64_t kEngraveExpPerTablet = 10;
// The guild boss's weekly time until the guild sets another: weekday (1
// Monday), hour, minute (UTC).
inline constexpr std::string_view kGuildBossTime = "3-20-30";
// The log's event types.
inline constexpr std::int64_t kLogJoined = 1;
inline constexpr std::int64_t kLogLeft = 2;
inline constexpr std::int64_t kLogContributed = 3;
inline constexpr std::int64_t kLogDutyGiven = 6;
inline constexpr std::int64_t kLogExpelled = 7;
// The most log events "allyLog" answers.
inline constexpr std::size_t kLogEntriesShown = 50;

// The rights of a duty.
struct GuildRights {
  bool check = false;
  bool post = false;
  bool change = false;
  bool kick = false;
};

// The rights of `duty` by the first "ally_right" row of `tables` with that
// "duty"; none without one (or without tables).
GuildRights guildRights(const SampleWorld* tables, std::int64_t duty);

// Why a guild name is refused (kErrorGuildNameInvalid); nothing when it
// passes: not empty, no spaces, under kGuildNameBytes bytes of valid UTF-8,
// no markup tokens or special characters (as character names), no
// pictographs.
std::optional<int> guildNameRefusal(std::string_view name);

// The notice and the introduction a guild starts with, naming it, until a
// member with the "post" right rewrites them ("allyCPost"): within
// kMostNoticeBytes and kMostIntroBytes for any name guildNameRefusal passes.
std::string firstGuildNotice(std::string_view name);
std::string firstGuildIntro(std::string_view name);

class GuildActions {
 public:
  // Works on `world` (its tables and database), which must outlive it.
  explicit GuildActions(World& world);

  // Answers the actions above on `game`, in place of the refusals of
  // RecordActions; pushes go wherever the world sends them.
  void serve(GameEndpoint& game);
  // The actions served.
  static const std::vector<std::string_view>& actions();

  // One action of the entered character on `connection`; nothing for an
  // action not among actions().
  std::optional<Reply> act(std::uint64_t connection, const std::string& action,
                           const boost::json::object& data);

  // ---- For the simulated guilds and for tests ----
  //
  // A player is a character (by id) or a simulated player; `player` gives
  // his id, name, role and level. Each is refused, nothing changed, as the
  // action it stands for would be; each answers as that action does.

  // `leader` founds guild `name` at `level` (1 to the highest "ally_level"
  // row), free of charge; "d" {"aid": the new guild's id}.
  Reply found(const ListedPlayer& leader, const std::string& name, std::int64_t level = 1);
  // `player` joins guild `guild` with `duty` straight away (a guild the
  // stand-in fills); refused as an accepted application would be, and for a
  // duty the level has no room for. `leftAt`: when he went off line (0: on
  // line).
  Reply admit(std::int64_t guild, const ListedPlayer& player, std::int64_t duty, std::int64_t leftAt = 0);
  // `player` applies to `guild`.
  Reply apply(const ListedPlayer& player, std::int64_t guild);
  // Member `by` decides `applicant`'s application ("allyHDApply").
  Reply decide(std::int64_t by, std::int64_t applicant, bool accept);
  // Member `by` gives `member` `duty` ("allyCDuty"), expels him ("allyKick").
  Reply giveDuty(std::int64_t by, std::int64_t member, std::int64_t duty);
  Reply expel(std::int64_t by, std::int64_t member);
  // Member `player` leaves his guild ("allyQuit").
  Reply leave(std::int64_t player);
  // A line said by member `sender` on the guild channel, pushed as
  // "chatMsg" to the guild's entered characters; false when he is in no guild.
  bool sayInGuild(std::int64_t sender, const std::string& text);
  // A simulated member going off line (`leftAt` > 0) or coming on (0).
  bool setLeftAt(std::int64_t player, std::int64_t leftAt);

  // The guild boss's state and time for "actiInfo" ("allyBoss",
  // "allyBossTime"), by guild id; called under the world's lock (the boss
  // events, BossEvents.h, answer it).
  void setBossActivity(std::function<boost::json::object(std::int64_t guild)> activity) {
    bossActivity_ = std::move(activity);
  }

  // What is stored, for tests and the simulated guilds.
  std::vector<Guild> guilds() const;
  std::optional<GuildMember> membership(std::int64_t player) const;
  std::vector<GuildMember> members(std::int64_t guild) const;
  std::vector<GuildApplication> applications(std::int64_t guild) const;

 private:
  struct Change;
  // Under the world's lock.
  const Character* characterLocked(std::int64_t id, std::int64_t* uid) const;
  // A character (as its record has him) or a simulated player (on a map, or
  // as his guild keeps him); nothing for nobody.
  std::optional<ListedPlayer> playerLocked(std::int64_t id);
  bool onLineLocked(std::int64_t id) const;
  // A member's "dt": 0 while on line, else when he went off line.
  std::int64_t leftAtLocked(const GuildMember& member) const;
  std::int64_t arenaRankLocked(std::int64_t id, const std::vector<std::int64_t>& ranking) const;
  std::int64_t guildRankLocked(std::int64_t guild) const;
  // The guild as "allyOwn" gives it under "ally".
  boost::json::object guildRecordLocked(const Guild& guild) const;
  // A record's "ally".
  static boost::json::object recordAllyOf(const Guild& guild, std::int64_t duty);
  // Notes in `change` the record of character `player` with `ally` as its
  // "ally" (nothing: none); nothing for a simulated player. False when the
  // record cannot be made.
  bool noteRecordLocked(Change& change, std::int64_t player, const std::optional<boost::json::object>& ally);
  bool dropMemberLocked(Change& change, const GuildMember& member, bool told);
  bool roomForLocked(const Guild& guild, std::int64_t duty, std::int64_t leaving) const;
  std::optional<Reply> checkOverLocked(std::int64_t actor, std::int64_t target, bool GuildRights::*right,
                                       GuildMember& me, GuildMember& them);
  // Writes the change in one transaction, then sets the records in memory
  // and sends its pushes; false (nothing changed) when the database refuses.
  bool commitLocked(Change& change);
  Reply keptOr(Change& change, Reply success);

  Reply ownLocked(std::int64_t actor);
  Reply listLocked(std::int64_t actor, const boost::json::object& data);
  Reply otherMembersLocked(const boost::json::object& data);
  Reply applyLocked(const ListedPlayer& player, std::int64_t guild);
  Reply createLocked(const ListedPlayer& founder, const std::string& name, bool paid, std::int64_t level);
  Reply postLocked(std::int64_t actor, const boost::json::object& data);
  Reply membersLocked(std::int64_t actor);
  Reply dutyLocked(std::int64_t actor, std::int64_t target, std::int64_t duty);
  Reply kickLocked(std::int64_t actor, std::int64_t target);
  Reply quitLocked(std::int64_t actor);
  Reply dismissLocked(std::int64_t actor);
  Reply applicantsLocked(std::int64_t actor);
  Reply decideLocked(std::int64_t actor, std::int64_t applicant, bool accept);
  Reply logLocked(std::int64_t actor);
  // "actiInfo", the cat and the engraving.
  Reply activityLocked(std::int64_t actor, const Character& character, std::int64_t uid,
                       const std::string& action, const boost::json::object& data);

  World& world_;
  std::function<boost::json::object(std::int64_t)> bossActivity_;
};

}  // namespace standin

#pragma once
// Where the stand-in's world lasts: accounts, their characters and each
// character's record, in one SQLite database (a file, or in memory for
// tests). A file keeps a write-ahead log. The world handles each request in
// one transaction (begin, commit, rollback), committed before its answer is
// made and rolled back when the request is refused, so that a stand-in
// killed at any moment has kept everything it confirmed and nothing it
// refused; a change made outside a request commits on its own. Login keys
// and sessions are never stored: they end with the process. Not
// thread-safe: the world calls it under its own lock.
//
// Schema (version 4):
//   accounts   (uid INTEGER PRIMARY KEY, sns TEXT, sid TEXT, UNIQUE (sns, sid))
//   characters (id INTEGER PRIMARY KEY, uid INTEGER -> accounts, name TEXT UNIQUE,
//               rid INTEGER, level INTEGER, t_logout INTEGER, battle_power INTEGER)
//   records    (character_id INTEGER PRIMARY KEY -> characters, data TEXT: the
//               "init" JSON as it stands)
//   friends, blacklists
//              (owner INTEGER -> characters, member INTEGER, name TEXT, rid INTEGER,
//               level INTEGER, PRIMARY KEY (owner, member)): a character's lists,
//               in the order added (rowid); the member is a character or a
//               simulated player, whose name, role and level are kept as last
//               seen, since a simulated player is not stored anywhere else
//   guilds     (id INTEGER PRIMARY KEY, name TEXT UNIQUE, level INTEGER, exp INTEGER,
//               post TEXT: the notice, info TEXT: the introduction, created INTEGER)
//   guild_members
//              (player INTEGER PRIMARY KEY: a player is in one guild at most,
//               guild INTEGER -> guilds, name TEXT, rid INTEGER, level INTEGER,
//               duty INTEGER 1 leader .. 6 member, contribution INTEGER,
//               joined INTEGER, left_at INTEGER: when a simulated player last
//               went off line, 0 while on line; a character's comes from its
//               "t_logout" and its session)
//   guild_applications
//              (guild INTEGER -> guilds, player INTEGER, name TEXT, rid INTEGER,
//               level INTEGER, applied INTEGER, PRIMARY KEY (guild, player))
//   guild_log  (id INTEGER PRIMARY KEY, guild INTEGER -> guilds, type INTEGER,
//               name1 TEXT, name2 TEXT, value1 INTEGER, at INTEGER)
//   practice_teams
//              (id INTEGER PRIMARY KEY, guild INTEGER -> guilds, box INTEGER: the
//               "tbox" row, chapter INTEGER: that row's chapter, leader INTEGER,
//               created INTEGER)
//   practice_members
//              (team INTEGER -> practice_teams, player INTEGER UNIQUE: in one
//               team at most, name TEXT, rid INTEGER, level INTEGER, col INTEGER:
//               the formation column 0-2 the member places his figures in,
//               PRIMARY KEY (team, player)), in the order joined (rowid)
//   practice_cells
//              (team INTEGER -> practice_teams, position INTEGER 0-8, player INTEGER,
//               rid INTEGER: the role id of the figure standing there,
//               PRIMARY KEY (team, position))
//   arena_ladder
//              (place INTEGER PRIMARY KEY: 1 the first, player INTEGER UNIQUE)
//   arena_log  (id INTEGER PRIMARY KEY, player INTEGER, at INTEGER, other TEXT: the
//               rival's name, kind INTEGER 1-4, record INTEGER: the replay,
//               place INTEGER: the player's place after it)
//   challenge_ranks
//              (box INTEGER: the chapter challenge's "tbox" row, player INTEGER,
//               name TEXT, power INTEGER: the battle power of his first win
//               over it, record TEXT: that battle's submission, at INTEGER,
//               PRIMARY KEY (box, player))
//   boss_events
//              (kind INTEGER 1 world boss, 2 guild boss, guild INTEGER: the guild's id,
//               0 for the world boss, starts INTEGER, ends INTEGER: seconds since
//               1970, blid INTEGER: the "boss_level" row, hp INTEGER: left, mhp
//               INTEGER: at the start, PRIMARY KEY (kind, guild, starts))
//   boss_fighters
//              (kind, guild, starts: the event, player INTEGER, name TEXT, hurt
//               INTEGER: his damage in all, cool_until INTEGER: when his cool-down
//               ends, cool_total INTEGER: its full length, buffs INTEGER: bought,
//               PRIMARY KEY (kind, guild, starts, player))
//   guild_boss_times
//              (guild INTEGER PRIMARY KEY, time TEXT: the weekly start "day-HH-MM",
//               in force from week since_week INTEGER on, earlier TEXT: the one
//               before it, empty for the default)
//   PRAGMA user_version = 4
// An older file gets the tables it lacks (empty) when it is opened: version 1
// the two lists and the guild tables, version 2 the guild tables, version 3
// the arena, the boss tables and the challenge's rankings. Players
// are characters or simulated players; their names, roles and levels are
// kept as last seen, as on the lists.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <boost/json/object.hpp>

struct sqlite3;

namespace standin {

struct Character;
// A prepared statement (WorldStore.cpp).
class StoreStatement;

// The two lists a character keeps of other players.
enum class Relation { Friend, Blacklist };

// A player on a character's list, as last seen.
struct ListedPlayer {
  std::int64_t id = 0;
  std::string name;
  std::int64_t roleId = 0;
  std::int64_t level = 1;
};

// A guild.
struct Guild {
  std::int64_t id = 0;
  std::string name;
  std::int64_t level = 1;
  std::int64_t exp = 0;
  std::string post;          // the notice
  std::string info;          // the introduction
  std::int64_t created = 0;  // seconds since 1970
};

// A guild's member.
struct GuildMember {
  std::int64_t guild = 0;
  std::int64_t player = 0;
  std::string name;
  std::int64_t roleId = 0;
  std::int64_t level = 1;
  std::int64_t duty = 6;  // 1 leader .. 6 ordinary member
  std::int64_t contribution = 0;
  std::int64_t joined = 0;
  std::int64_t leftAt = 0;  // a simulated player's last going off line; 0: on line
};

// A player's application to a guild.
struct GuildApplication {
  std::int64_t guild = 0;
  std::int64_t player = 0;
  std::string name;
  std::int64_t roleId = 0;
  std::int64_t level = 1;
  std::int64_t applied = 0;
};

// An event of a guild's log.
struct GuildLogEntry {
  std::int64_t id = 0;  // counts up: later events have larger ids
  std::int64_t guild = 0;
  std::int64_t type = 0;    // 1 joined, 2 left, 3 contributed, 6 duty given, 7 expelled
  std::string name1;        // who joined, left or contributed; who gave the duty or expelled
  std::string name2;        // who was given the duty or expelled
  std::int64_t value1 = 0;  // the contribution, or the duty given
  std::int64_t at = 0;      // seconds since 1970
};

// A member of a practice team, with the cells his figures stand on.
struct PracticeMember {
  std::int64_t player = 0;
  std::string name;
  std::int64_t roleId = 0;
  std::int64_t level = 1;
  std::int64_t column = 0;  // 0-2: the formation column his figures stand in
};

// A figure on a practice team's formation.
struct PracticeCell {
  std::int64_t position = 0;  // 0-8
  std::int64_t player = 0;    // the member who placed it
  std::int64_t roleId = 0;    // the figure: his main role or one of his heroes
};

// A guild's practice team against one box.
// A line of a player's arena log: when, the other player's name, the kind
// (1 he challenged and won, 2 he challenged and lost, 3 he was challenged
// and won, 4 he was challenged and lost), the replay's id and his place
// after the battle.
struct ArenaLogLine {
  std::int64_t player = 0;
  std::int64_t at = 0;
  std::string other;
  std::int64_t kind = 0;
  std::int64_t record = 0;
  std::int64_t place = 0;
};

struct PracticeTeam {
  std::int64_t id = 0;
  std::int64_t guild = 0;
  std::int64_t box = 0;      // the "tbox" row
  std::int64_t chapter = 0;  // that row's chapter
  std::int64_t leader = 0;
  std::int64_t created = 0;
  std::vector<PracticeMember> members;  // in the order joined, the leader first
  std::vector<PracticeCell> cells;      // by position
};

// A boss event: the world boss (kind 1) or one guild's boss (kind 2).
struct BossEvent {
  std::int64_t kind = 1;
  std::int64_t guild = 0;   // 0 for the world boss
  std::int64_t starts = 0;  // seconds since 1970
  std::int64_t ends = 0;
  std::int64_t bossLevel = 0;  // the "boss_level" row
  std::int64_t hp = 0;         // left
  std::int64_t maxHp = 0;
};

// A player's part in a boss event.
struct BossFighter {
  std::int64_t kind = 1;
  std::int64_t guild = 0;
  std::int64_t starts = 0;
  std::int64_t player = 0;
  std::string name;
  std::int64_t hurt = 0;       // his damage in all
  std::int64_t coolUntil = 0;  // seconds since 1970; his cool-down runs until then
  std::int64_t coolTotal = 0;  // that cool-down's full length, seconds
  std::int64_t buffs = 0;      // buffs bought for the event
};

// A guild's weekly boss time.
struct GuildBossTime {
  std::int64_t guild = 0;
  std::string time;            // "day-HH-MM", day 1 Monday .. 7 Sunday
  std::int64_t sinceWeek = 0;  // in force from this week on (weeks since 1970)
  std::string earlier;         // in force before; empty: the default
};

// A player's place in the ranking of a chapter-challenge enemy: his first
// win over it.
struct ChallengeRank {
  std::int64_t box = 0;  // the enemy's "tbox" row
  std::int64_t player = 0;
  std::string name;
  std::int64_t power = 0;  // the battle power he won with
  std::string record;      // the battle's submission text
  std::int64_t at = 0;     // seconds since 1970
};

// A file name that opens an in-memory database.
inline constexpr const char* kInMemory = ":memory:";

class WorldStore {
 public:
  // What the database holds, as it was opened.
  struct Account {
    std::int64_t uid = 0;
    std::string sns;
    std::string sid;
  };
  struct Contents {
    std::vector<Account> accounts;
    std::map<std::int64_t, std::vector<Character>> characters;  // by uid, in the order made
    std::map<std::int64_t, boost::json::object> records;        // by character id
    // By owner's character id, in the order added.
    std::map<std::int64_t, std::vector<ListedPlayer>> friends;
    std::map<std::int64_t, std::vector<ListedPlayer>> blacklists;
  };

  // Opens (making when missing) the database in `file`, or one in memory
  // for kInMemory; `fresh` empties it first. Nothing, with `error` set,
  // when the file cannot be opened, is not such a database, or its schema
  // is newer than this program's.
  static std::unique_ptr<WorldStore> open(const std::string& file, bool fresh, std::string* error);
  ~WorldStore();
  WorldStore(const WorldStore&) = delete;
  WorldStore& operator=(const WorldStore&) = delete;

  // Everything stored; nothing (with `error`) when a row does not read.
  std::optional<Contents> load(std::string* error);

  // Runs `writes` in one transaction and commits it; false (everything
  // rolled back) when a write or the commit fails. Inside a transaction
  // opened by begin(), the writes join it (as a savepoint, undone alone
  // when they fail) and are committed with it.
  bool transaction(const std::function<bool()>& writes);

  // The transaction of one request: everything written until commit() or
  // rollback() is kept, or undone, as one. begin() is false when the
  // database cannot start it (the request is then handled without one).
  bool begin();
  // False when the commit fails (rollback() then ends the transaction);
  // true with no transaction open.
  bool commit();
  // Ends the transaction of begin() undone; whether it had changed any row.
  bool rollback();

  // A value bound to a statement's parameter: NULL, an integer or a text.
  using Value = std::variant<std::nullptr_t, std::int64_t, std::string_view>;

  // Writes, for use inside transaction(); false when SQLite refuses.
  bool addAccount(const Account& account);
  bool putCharacter(std::int64_t uid, const Character& character);
  bool putRecord(std::int64_t characterId, const boost::json::object& record);
  // Puts `player` last on `owner`'s list (a player listed already keeps his
  // place, with the new name, role and level).
  bool putListed(Relation list, std::int64_t owner, const ListedPlayer& player);
  bool removeListed(Relation list, std::int64_t owner, std::int64_t playerId);

  // ---- Guilds ----
  //
  // Read straight from the database (the reads see the writes of a
  // transaction under way). A read that fails gives nothing (or an empty
  // list) and keeps its message for lastError.

  // Every guild, by rank: level, then experience (both higher first), then
  // id (older first).
  std::vector<Guild> guilds();
  std::optional<Guild> guild(std::int64_t id);
  std::optional<Guild> guildNamed(const std::string& name);
  // The guild membership of a player; nothing when he is in none.
  std::optional<GuildMember> membership(std::int64_t player);
  // A guild's members by duty (leader first), then by the time they joined.
  std::vector<GuildMember> members(std::int64_t guild);
  // A guild's applications, in the order made; a player's, in the order made.
  std::vector<GuildApplication> applications(std::int64_t guild);
  std::vector<GuildApplication> applicationsOf(std::int64_t player);
  // A guild's log, the latest `most` events, newest first.
  std::vector<GuildLogEntry> guildLog(std::int64_t guild, std::size_t most);

  // Writes, for use inside transaction(); false when SQLite refuses.
  // A new guild (its id chosen by the database when 0): its id, nothing when
  // refused (a name taken among them).
  std::optional<std::int64_t> addGuild(const Guild& guild);
  // Changes a guild's level, experience, notice and introduction.
  bool putGuild(const Guild& guild);
  // A guild goes with its members, applications, log, practice teams, boss
  // events and boss time.
  bool removeGuild(std::int64_t id);
  // Puts a member in (or changes him in) his guild.
  bool putMember(const GuildMember& member);
  bool removeMember(std::int64_t player);
  bool putApplication(const GuildApplication& application);
  bool removeApplication(std::int64_t guild, std::int64_t player);
  // Every application of a player (he has joined a guild).
  bool removeApplicationsOf(std::int64_t player);
  // Adds an event (its id chosen by the database), keeping a guild's
  // latest kMostLogEntries.
  bool addLogEntry(const GuildLogEntry& entry);
  static constexpr std::size_t kMostLogEntries = 200;

  // ---- The arena ----

  // The ladder's players, place 1 first.
  std::vector<std::int64_t> arenaLadder();
  // The ladder becomes `players` (place 1 first; each once).
  bool putArenaLadder(const std::vector<std::int64_t>& players);
  // Adds a line, keeping a player's latest kMostArenaLogLines.
  bool addArenaLogLine(const ArenaLogLine& line);
  static constexpr std::size_t kMostArenaLogLines = 10;
  // A player's log, oldest first.
  std::vector<ArenaLogLine> arenaLog(std::int64_t player);

  // ---- Practice teams ----

  // A guild's teams, oldest first, each with its members and cells.
  std::vector<PracticeTeam> practiceTeams(std::int64_t guild);
  std::optional<PracticeTeam> practiceTeam(std::int64_t id);
  // The team a player is a member of; nothing when none.
  std::optional<std::int64_t> practiceTeamOf(std::int64_t player);
  // A new team with its members and cells (its id chosen by the database
  // when 0): its id, nothing when refused.
  std::optional<std::int64_t> addPracticeTeam(const PracticeTeam& team);
  // Puts a member last in a team (one there already keeps his place with the
  // new name, role, level and column).
  bool putPracticeMember(std::int64_t team, const PracticeMember& member);
  // A member leaves his team with his figures.
  bool removePracticeMember(std::int64_t team, std::int64_t player);
  // The figures of member `player` become `cells` (each of them his).
  bool setPracticeCells(std::int64_t team, std::int64_t player, const std::vector<PracticeCell>& cells);
  // A team goes with its members and cells.
  bool removePracticeTeam(std::int64_t id);

  // ---- Boss events ----

  std::optional<BossEvent> bossEvent(std::int64_t kind, std::int64_t guild, std::int64_t starts);
  // The event of that kind and guild that starts last; nothing when none.
  std::optional<BossEvent> latestBossEvent(std::int64_t kind, std::int64_t guild);
  bool putBossEvent(const BossEvent& event);
  std::optional<BossFighter> bossFighter(const BossEvent& event, std::int64_t player);
  // An event's fighters, the most damage first (then the first to fight).
  std::vector<BossFighter> bossFighters(const BossEvent& event);
  bool putBossFighter(const BossFighter& fighter);
  std::optional<GuildBossTime> guildBossTime(std::int64_t guild);
  bool putGuildBossTime(const GuildBossTime& time);

  // ---- The chapter challenge's rankings ----

  // An enemy's ranking, the weakest power first, then the earlier win, then
  // the player's id; every enemy's, enemy by enemy, when `box` is 0.
  std::vector<ChallengeRank> challengeRanks(std::int64_t box);
  // Puts a player's place in (or changes his).
  bool putChallengeRank(const ChallengeRank& rank);
  bool removeChallengeRank(std::int64_t box, std::int64_t player);

  // The "synchronous" setting of this store's own connection (0 off, 1
  // normal, 2 full, 3 extra; another connection has its own); nothing when
  // it does not read.
  std::optional<std::int64_t> synchronous();

  // The last SQLite error, for a log line.
  std::string lastError() const;
  // True for a result code of success; else keeps its message for lastError.
  bool succeeded(int rc);

 private:
  explicit WorldStore(sqlite3* db) : db_(db) {}
  bool execute(const char* sql);
  // Runs `sql` once with `values` bound in order; false (the error kept)
  // unless it is done.
  bool write(const std::string& sql, std::initializer_list<Value> values);
  // Gives each row of `sql` (with `values` bound) to `row` until it returns
  // false; false when it did, or (the error kept) when the query fails.
  bool each(const std::string& sql, std::initializer_list<Value> values,
            const std::function<bool(const StoreStatement&)>& row);
  // The rows of `sql` with `arguments` bound in order, each made by `read`
  // from the statement; empty (the error kept) on a failure.
  template <typename Row, typename Read>
  std::vector<Row> rows(const std::string& sql, std::initializer_list<Value> arguments, Read&& read);
  // The first of them; nothing when there is none (or the query fails).
  template <typename Row, typename Read>
  std::optional<Row> firstRow(const std::string& sql, std::initializer_list<Value> arguments, Read&& read);
  // Puts a figure of member `player` on a team's cell.
  bool putPracticeCell(std::int64_t team, std::int64_t player, const PracticeCell& cell);
  // Fills a team's members and cells.
  bool readPracticeTeam(PracticeTeam& team);

  sqlite3* db_;
  std::string lastError_;
  // The count of rows changed when the request's transaction began.
  std::int64_t changesAtBegin_ = 0;
};

}  // namespace standin

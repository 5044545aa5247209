#include "tools/standin/WorldStore.h"

#include <sqlite3.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "tools/standin/World.h"

namespace standin {

namespace {

constexpr int kSchemaVersion = 4;

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS accounts (
  uid INTEGER PRIMARY KEY,
  sns TEXT NOT NULL,
  sid TEXT NOT NULL,
  UNIQUE (sns, sid)
);
CREATE TABLE IF NOT EXISTS characters (
  id INTEGER PRIMARY KEY,
  uid INTEGER NOT NULL REFERENCES accounts (uid),
  name TEXT NOT NULL UNIQUE,
  rid INTEGER NOT NULL,
  level INTEGER NOT NULL,
  t_logout INTEGER NOT NULL,
  battle_power INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS characters_of_account ON characters (uid);
CREATE TABLE IF NOT EXISTS records (
  character_id INTEGER PRIMARY KEY REFERENCES characters (id),
  data TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS friends (
  owner INTEGER NOT NULL REFERENCES characters (id),
  member INTEGER NOT NULL,
  name TEXT NOT NULL,
  rid INTEGER NOT NULL,
  level INTEGER NOT NULL,
  PRIMARY KEY (owner, member)
);
CREATE TABLE IF NOT EXISTS blacklists (
  owner INTEGER NOT NULL REFERENCES characters (id),
  member INTEGER NOT NULL,
  name TEXT NOT NULL,
  rid INTEGER NOT NULL,
  level INTEGER NOT NULL,
  PRIMARY KEY (owner, member)
);
CREATE TABLE IF NOT EXISTS guilds (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE,
  level INTEGER NOT NULL,
  exp INTEGER NOT NULL,
  post TEXT NOT NULL,
  info TEXT NOT NULL,
  created INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS guild_members (
  player INTEGER PRIMARY KEY,
  guild INTEGER NOT NULL REFERENCES guilds (id),
  name TEXT NOT NULL,
  rid INTEGER NOT NULL,
  level INTEGER NOT NULL,
  duty INTEGER NOT NULL,
  contribution INTEGER NOT NULL,
  joined INTEGER NOT NULL,
  left_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS members_of_guild ON guild_members (guild);
CREATE TABLE IF NOT EXISTS guild_applications (
  guild INTEGER NOT NULL REFERENCES guilds (id),
  player INTEGER NOT NULL,
  name TEXT NOT NULL,
  rid INTEGER NOT NULL,
  level INTEGER NOT NULL,
  applied INTEGER NOT NULL,
  PRIMARY KEY (guild, player)
);
CREATE INDEX IF NOT EXISTS applications_of_player ON guild_applications (player);
CREATE TABLE IF NOT EXISTS guild_log (
  id INTEGER PRIMARY KEY,
  guild INTEGER NOT NULL REFERENCES guilds (id),
  type INTEGER NOT NULL,
  name1 TEXT NOT NULL,
  name2 TEXT NOT NULL,
  value1 INTEGER NOT NULL,
  at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS log_of_guild ON guild_log (guild, id);
CREATE TABLE IF NOT EXISTS practice_teams (
  id INTEGER PRIMARY KEY,
  guild INTEGER NOT NULL REFERENCES guilds (id),
  box INTEGER NOT NULL,
  chapter INTEGER NOT NULL,
  leader INTEGER NOT NULL,
  created INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS practice_members (
  team INTEGER NOT NULL REFERENCES practice_teams (id),
  player INTEGER NOT NULL UNIQUE,
  name TEXT NOT NULL,
  rid INTEGER NOT NULL,
  level INTEGER NOT NULL,
  col INTEGER NOT NULL,
  PRIMARY KEY (team, player)
);
CREATE TABLE IF NOT EXISTS practice_cells (
  team INTEGER NOT NULL REFERENCES practice_teams (id),
  position INTEGER NOT NULL,
  player INTEGER NOT NULL,
  rid INTEGER NOT NULL,
  PRIMARY KEY (team, position)
);
CREATE TABLE IF NOT EXISTS arena_ladder (
  place INTEGER PRIMARY KEY,
  player INTEGER NOT NULL UNIQUE
);
CREATE TABLE IF NOT EXISTS arena_log (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  player INTEGER NOT NULL,
  at INTEGER NOT NULL,
  other TEXT NOT NULL,
  kind INTEGER NOT NULL,
  record INTEGER NOT NULL,
  place INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS challenge_ranks (
  box INTEGER NOT NULL,
  player INTEGER NOT NULL,
  name TEXT NOT NULL,
  power INTEGER NOT NULL,
  record TEXT NOT NULL,
  at INTEGER NOT NULL,
  PRIMARY KEY (box, player)
);
PRAGMA user_version = 4;
)";

// Version 4: the boss events.
constexpr const char* kBossSchema = R"(
CREATE TABLE IF NOT EXISTS boss_events (
  kind INTEGER NOT NULL,
  guild INTEGER NOT NULL,
  starts INTEGER NOT NULL,
  ends INTEGER NOT NULL,
  blid INTEGER NOT NULL,
  hp INTEGER NOT NULL,
  mhp INTEGER NOT NULL,
  PRIMARY KEY (kind, guild, starts)
);
CREATE TABLE IF NOT EXISTS boss_fighters (
  kind INTEGER NOT NULL,
  guild INTEGER NOT NULL,
  starts INTEGER NOT NULL,
  player INTEGER NOT NULL,
  name TEXT NOT NULL,
  hurt INTEGER NOT NULL,
  cool_until INTEGER NOT NULL,
  cool_total INTEGER NOT NULL,
  buffs INTEGER NOT NULL,
  PRIMARY KEY (kind, guild, starts, player)
);
CREATE TABLE IF NOT EXISTS guild_boss_times (
  guild INTEGER PRIMARY KEY,
  time TEXT NOT NULL,
  since_week INTEGER NOT NULL,
  earlier TEXT NOT NULL
);
PRAGMA user_version = 4;
)";

const char* tableOf(Relation list) { return list == Relation::Friend ? "friends" : "blacklists"; }

// A prepared statement, finalised when it goes.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return statement_ != nullptr; }
  Statement& bind(int index, std::int64_t value) {
    if (statement_) sqlite3_bind_int64(statement_, index, value);
    return *this;
  }
  Statement& bind(int index, const std::string& value) {
    if (statement_) sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error.
  int step() { return statement_ ? sqlite3_step(statement_) : SQLITE_ERROR; }
  // Steps once; false, the error kept in `store`, unless it is done.
  bool run(WorldStore& store) { return store.succeeded(step()) ; }
  std::int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
  std::string text(int column) const {
    const auto* bytes = sqlite3_column_text(statement_, column);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes),
                               static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                 : std::string();
  }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

}  // namespace

std::unique_ptr<WorldStore> WorldStore::open(const std::string& file, bool fresh, std::string* error) {
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    if (error) *error = file + ": " + (db ? sqlite3_errmsg(db) : "cannot be opened");
    sqlite3_close(db);
    return nullptr;
  }
  std::unique_ptr<WorldStore> store(new WorldStore(db));
  auto fail = [&](const std::string& why) {
    if (error) *error = file + ": " + why;
    return nullptr;
  };
  // A write waits a little for another process's; full sync, so that a
  // commit is on the disk before the answer leaves.
  sqlite3_busy_timeout(db, 2000);
  if (!store->execute("PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL;")) return fail(store->lastError());
  std::int64_t version = 0;
  {
    Statement reading(db, "PRAGMA user_version");
    if (reading.step() != SQLITE_ROW) return fail(sqlite3_errmsg(db));
    version = reading.integer(0);
  }
  if (version > kSchemaVersion) {
    return fail("its world was written by a newer stand-in (schema " + std::to_string(version) + ")");
  }
  if (fresh && !store->execute("DROP TABLE IF EXISTS boss_fighters; DROP TABLE IF EXISTS boss_events;"
                               "DROP TABLE IF EXISTS guild_boss_times;")) {
    return fail(store->lastError());
  }
  if (fresh && !store->execute("DROP TABLE IF EXISTS challenge_ranks; DROP TABLE IF EXISTS arena_log; DROP "
                               "TABLE IF EXISTS arena_ladder;"
                               "DROP TABLE IF EXISTS practice_cells; DROP TABLE IF EXISTS practice_members;"
                               "DROP TABLE IF EXISTS practice_teams; DROP TABLE IF EXISTS guild_log;"
                               "DROP TABLE IF EXISTS guild_applications; DROP TABLE IF EXISTS guild_members;"
                               "DROP TABLE IF EXISTS guilds;"
                               "DROP TABLE IF EXISTS friends; DROP TABLE IF EXISTS blacklists;"
                               "DROP TABLE IF EXISTS records; DROP TABLE IF EXISTS characters;"
                               "DROP TABLE IF EXISTS accounts;")) {
    return fail(store->lastError());
  }
  // An older file gets the tables it lacks, all at once or not at all.
  if (!store->transaction([&] { return store->execute(kSchema) && store->execute(kBossSchema); })) {
    return fail(store->lastError());
  }
  return store;
}

WorldStore::~WorldStore() { sqlite3_close(db_); }

bool WorldStore::execute(const char* sql) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  lastError_ = sqlite3_errmsg(db_);
  return false;
}

std::string WorldStore::lastError() const { return lastError_; }

bool WorldStore::succeeded(int rc) {
  if (rc == SQLITE_DONE || rc == SQLITE_ROW || rc == SQLITE_OK) return true;
  lastError_ = sqlite3_errmsg(db_);
  return false;
}

std::optional<WorldStore::Contents> WorldStore::load(std::string* error) {
  Contents contents;
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::nullopt;
  };
  Statement accounts(db_, "SELECT uid, sns, sid FROM accounts ORDER BY uid");
  int rc = SQLITE_ERROR;
  while ((rc = accounts.step()) == SQLITE_ROW) {
    contents.accounts.push_back(Account{accounts.integer(0), accounts.text(1), accounts.text(2)});
  }
  if (rc != SQLITE_DONE) return fail(sqlite3_errmsg(db_));

  Statement characters(db_, "SELECT uid, id, name, rid, level, t_logout, battle_power FROM characters ORDER BY id");
  while ((rc = characters.step()) == SQLITE_ROW) {
    contents.characters[characters.integer(0)].push_back(Character{characters.integer(1), characters.text(2),
                                                                   characters.integer(3), characters.integer(4),
                                                                   characters.integer(5), characters.integer(6)});
  }
  if (rc != SQLITE_DONE) return fail(sqlite3_errmsg(db_));

  Statement records(db_, "SELECT character_id, data FROM records");
  while ((rc = records.step()) == SQLITE_ROW) {
    boost::system::error_code ec;
    boost::json::value record = boost::json::parse(records.text(1), ec);
    if (ec || !record.is_object()) {
      return fail("the record of character " + std::to_string(records.integer(0)) + " is not a JSON object");
    }
    contents.records.emplace(records.integer(0), std::move(record.get_object()));
  }
  if (rc != SQLITE_DONE) return fail(sqlite3_errmsg(db_));

  for (Relation list : {Relation::Friend, Relation::Blacklist}) {
    auto& lists = list == Relation::Friend ? contents.friends : contents.blacklists;
    const std::string sql =
        std::string("SELECT owner, member, name, rid, level FROM ") + tableOf(list) + " ORDER BY rowid";
    Statement listed(db_, sql.c_str());
    while ((rc = listed.step()) == SQLITE_ROW) {
      lists[listed.integer(0)].push_back(
          ListedPlayer{listed.integer(1), listed.text(2), listed.integer(3), listed.integer(4)});
    }
    if (rc != SQLITE_DONE) return fail(sqlite3_errmsg(db_));
  }
  return contents;
}

bool WorldStore::transaction(const std::function<bool()>& writes) {
  if (!execute("BEGIN IMMEDIATE")) return false;
  if (writes() && execute("COMMIT")) return true;
  execute("ROLLBACK");
  return false;
}

bool WorldStore::addAccount(const Account& account) {
  return Statement(db_, "INSERT INTO accounts (uid, sns, sid) VALUES (?, ?, ?)")
      .bind(1, account.uid)
      .bind(2, account.sns)
      .bind(3, account.sid)
      .run(*this);
}

bool WorldStore::putCharacter(std::int64_t uid, const Character& character) {
  return Statement(db_,
                   "INSERT INTO characters (id, uid, name, rid, level, t_logout, battle_power) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (id) DO UPDATE SET "
                   "name = excluded.name, rid = excluded.rid, level = excluded.level, "
                   "t_logout = excluded.t_logout, battle_power = excluded.battle_power")
      .bind(1, character.id)
      .bind(2, uid)
      .bind(3, character.name)
      .bind(4, character.roleId)
      .bind(5, character.level)
      .bind(6, character.tLogout)
      .bind(7, character.battlePower)
      .run(*this);
}

bool WorldStore::putRecord(std::int64_t characterId, const boost::json::object& record) {
  return Statement(db_,
                   "INSERT INTO records (character_id, data) VALUES (?, ?) "
                   "ON CONFLICT (character_id) DO UPDATE SET data = excluded.data")
      .bind(1, characterId)
      .bind(2, boost::json::serialize(record))
      .run(*this);
}

bool WorldStore::putListed(Relation list, std::int64_t owner, const ListedPlayer& player) {
  const std::string sql = std::string("INSERT INTO ") + tableOf(list) +
                          " (owner, member, name, rid, level) VALUES (?, ?, ?, ?, ?) "
                          "ON CONFLICT (owner, member) DO UPDATE SET "
                          "name = excluded.name, rid = excluded.rid, level = excluded.level";
  return Statement(db_, sql.c_str())
      .bind(1, owner)
      .bind(2, player.id)
      .bind(3, player.name)
      .bind(4, player.roleId)
      .bind(5, player.level)
      .run(*this);
}

bool WorldStore::removeListed(Relation list, std::int64_t owner, std::int64_t playerId) {
  const std::string sql = std::string("DELETE FROM ") + tableOf(list) + " WHERE owner = ? AND member = ?";
  return Statement(db_, sql.c_str()).bind(1, owner).bind(2, playerId).run(*this);
}

// ---- Guilds ----

namespace {

constexpr const char* kGuildColumns = "id, name, level, exp, post, info, created";
constexpr const char* kMemberColumns = "guild, player, name, rid, level, duty, contribution, joined, left_at";
constexpr const char* kApplicationColumns = "guild, player, name, rid, level, applied";

Guild guildAt(const Statement& row) {
  return Guild{row.integer(0), row.text(1), row.integer(2), row.integer(3),
               row.text(4),    row.text(5), row.integer(6)};
}

GuildMember memberAt(const Statement& row) {
  return GuildMember{row.integer(0), row.integer(1), row.text(2),    row.integer(3), row.integer(4),
                     row.integer(5), row.integer(6), row.integer(7), row.integer(8)};
}

GuildApplication applicationAt(const Statement& row) {
  return GuildApplication{row.integer(0), row.integer(1), row.text(2),
                          row.integer(3), row.integer(4), row.integer(5)};
}

}  // namespace

template <typename Row, typename Read>
std::vector<Row> WorldStore::rows(const std::string& sql, const std::vector<std::int64_t>& arguments,
                                  Read&& read) {
  std::vector<Row> found;
  Statement statement(db_, sql.c_str());
  for (std::size_t i = 0; i < arguments.size(); ++i) statement.bind(static_cast<int>(i + 1), arguments[i]);
  int rc = SQLITE_ERROR;
  while ((rc = statement.step()) == SQLITE_ROW) found.push_back(read(statement));
  if (rc != SQLITE_DONE) {
    succeeded(rc);
    found.clear();
  }
  return found;
}

std::vector<Guild> WorldStore::guilds() {
  return rows<Guild>(
      std::string("SELECT ") + kGuildColumns + " FROM guilds ORDER BY level DESC, exp DESC, id", {}, guildAt);
}

std::optional<Guild> WorldStore::guild(std::int64_t id) {
  auto found =
      rows<Guild>(std::string("SELECT ") + kGuildColumns + " FROM guilds WHERE id = ?", {id}, guildAt);
  if (found.empty()) return std::nullopt;
  return found.front();
}

std::optional<Guild> WorldStore::guildNamed(const std::string& name) {
  Statement statement(db_, (std::string("SELECT ") + kGuildColumns + " FROM guilds WHERE name = ?").c_str());
  statement.bind(1, name);
  const int rc = statement.step();
  if (rc == SQLITE_ROW) return guildAt(statement);
  succeeded(rc);
  return std::nullopt;
}

std::optional<GuildMember> WorldStore::membership(std::int64_t player) {
  auto found = rows<GuildMember>(
      std::string("SELECT ") + kMemberColumns + " FROM guild_members WHERE player = ?", {player}, memberAt);
  if (found.empty()) return std::nullopt;
  return found.front();
}

std::vector<GuildMember> WorldStore::members(std::int64_t guild) {
  return rows<GuildMember>(std::string("SELECT ") + kMemberColumns +
                               " FROM guild_members WHERE guild = ? ORDER BY duty, joined, rowid",
                           {guild}, memberAt);
}

std::vector<GuildApplication> WorldStore::applications(std::int64_t guild) {
  return rows<GuildApplication>(std::string("SELECT ") + kApplicationColumns +
                                    " FROM guild_applications WHERE guild = ? ORDER BY applied, rowid",
                                {guild}, applicationAt);
}

std::vector<GuildApplication> WorldStore::applicationsOf(std::int64_t player) {
  return rows<GuildApplication>(std::string("SELECT ") + kApplicationColumns +
                                    " FROM guild_applications WHERE player = ? ORDER BY applied, rowid",
                                {player}, applicationAt);
}

std::vector<GuildLogEntry> WorldStore::guildLog(std::int64_t guild, std::size_t most) {
  return rows<GuildLogEntry>(
      "SELECT id, guild, type, name1, name2, value1, at FROM guild_log WHERE guild = ? ORDER BY id DESC "
      "LIMIT ?",
      {guild, static_cast<std::int64_t>(most)}, [](const Statement& row) {
        return GuildLogEntry{row.integer(0), row.integer(1), row.integer(2), row.text(3),
                             row.text(4),    row.integer(5), row.integer(6)};
      });
}

std::optional<std::int64_t> WorldStore::addGuild(const Guild& guild) {
  Statement statement(
      db_, "INSERT INTO guilds (id, name, level, exp, post, info, created) VALUES (?, ?, ?, ?, ?, ?, ?)");
  if (guild.id > 0) {
    statement.bind(1, guild.id);
  }
  statement.bind(2, guild.name)
      .bind(3, guild.level)
      .bind(4, guild.exp)
      .bind(5, guild.post)
      .bind(6, guild.info);
  statement.bind(7, guild.created);
  if (!statement.run(*this)) return std::nullopt;
  return sqlite3_last_insert_rowid(db_);
}

bool WorldStore::putGuild(const Guild& guild) {
  Statement statement(db_, "UPDATE guilds SET level = ?, exp = ?, post = ?, info = ? WHERE id = ?");
  statement.bind(1, guild.level).bind(2, guild.exp).bind(3, guild.post).bind(4, guild.info).bind(5, guild.id);
  if (!statement.run(*this)) return false;
  if (sqlite3_changes(db_) == 1) return true;
  lastError_ = "no guild " + std::to_string(guild.id);
  return false;
}

bool WorldStore::removeGuild(std::int64_t id) {
  for (const char* sql :
       {"DELETE FROM practice_cells WHERE team IN (SELECT id FROM practice_teams WHERE guild = ?)",
        "DELETE FROM practice_members WHERE team IN (SELECT id FROM practice_teams WHERE guild = ?)",
        "DELETE FROM practice_teams WHERE guild = ?", "DELETE FROM guild_log WHERE guild = ?",
        "DELETE FROM guild_applications WHERE guild = ?", "DELETE FROM guild_members WHERE guild = ?",
        "DELETE FROM boss_fighters WHERE kind = 2 AND guild = ?",
        "DELETE FROM boss_events WHERE kind = 2 AND guild = ?",
        "DELETE FROM guild_boss_times WHERE guild = ?", "DELETE FROM guilds WHERE id = ?"}) {
    if (!Statement(db_, sql).bind(1, id).run(*this)) return false;
  }
  return true;
}

bool WorldStore::putMember(const GuildMember& member) {
  return Statement(
             db_,
             "INSERT INTO guild_members (guild, player, name, rid, level, duty, contribution, joined, "
             "left_at) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (player) DO UPDATE SET "
             "guild = excluded.guild, name = excluded.name, rid = excluded.rid, level = excluded.level, "
             "duty = excluded.duty, contribution = excluded.contribution, joined = excluded.joined, "
             "left_at = excluded.left_at")
      .bind(1, member.guild)
      .bind(2, member.player)
      .bind(3, member.name)
      .bind(4, member.roleId)
      .bind(5, member.level)
      .bind(6, member.duty)
      .bind(7, member.contribution)
      .bind(8, member.joined)
      .bind(9, member.leftAt)
      .run(*this);
}

bool WorldStore::removeMember(std::int64_t player) {
  return Statement(db_, "DELETE FROM guild_members WHERE player = ?").bind(1, player).run(*this);
}

bool WorldStore::putApplication(const GuildApplication& application) {
  return Statement(db_,
                   "INSERT INTO guild_applications (guild, player, name, rid, level, applied) "
                   "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (guild, player) DO UPDATE SET "
                   "name = excluded.name, rid = excluded.rid, level = excluded.level")
      .bind(1, application.guild)
      .bind(2, application.player)
      .bind(3, application.name)
      .bind(4, application.roleId)
      .bind(5, application.level)
      .bind(6, application.applied)
      .run(*this);
}

bool WorldStore::removeApplication(std::int64_t guild, std::int64_t player) {
  return Statement(db_, "DELETE FROM guild_applications WHERE guild = ? AND player = ?")
      .bind(1, guild)
      .bind(2, player)
      .run(*this);
}

bool WorldStore::removeApplicationsOf(std::int64_t player) {
  return Statement(db_, "DELETE FROM guild_applications WHERE player = ?").bind(1, player).run(*this);
}

bool WorldStore::addLogEntry(const GuildLogEntry& entry) {
  if (!Statement(db_,
                 "INSERT INTO guild_log (guild, type, name1, name2, value1, at) VALUES (?, ?, ?, ?, ?, ?)")
           .bind(1, entry.guild)
           .bind(2, entry.type)
           .bind(3, entry.name1)
           .bind(4, entry.name2)
           .bind(5, entry.value1)
           .bind(6, entry.at)
           .run(*this)) {
    return false;
  }
  return Statement(db_,
                   "DELETE FROM guild_log WHERE guild = ? AND id NOT IN "
                   "(SELECT id FROM guild_log WHERE guild = ? ORDER BY id DESC LIMIT ?)")
      .bind(1, entry.guild)
      .bind(2, entry.guild)
      .bind(3, static_cast<std::int64_t>(kMostLogEntries))
      .run(*this);
}

// ---- Practice teams ----

bool WorldStore::readPracticeTeam(PracticeTeam& team) {
  team.members = rows<PracticeMember>(
      "SELECT player, name, rid, level, col FROM practice_members WHERE team = ? ORDER BY rowid", {team.id},
      [](const Statement& row) {
        return PracticeMember{row.integer(0), row.text(1), row.integer(2), row.integer(3), row.integer(4)};
      });
  team.cells =
      rows<PracticeCell>("SELECT position, player, rid FROM practice_cells WHERE team = ? ORDER BY position",
                         {team.id}, [](const Statement& row) {
                           return PracticeCell{row.integer(0), row.integer(1), row.integer(2)};
                         });
  return true;
}

std::vector<PracticeTeam> WorldStore::practiceTeams(std::int64_t guild) {
  auto teams = rows<PracticeTeam>(
      "SELECT id, guild, box, chapter, leader, created FROM practice_teams WHERE guild = ? ORDER BY id",
      {guild}, [](const Statement& row) {
        return PracticeTeam{row.integer(0),
                            row.integer(1),
                            row.integer(2),
                            row.integer(3),
                            row.integer(4),
                            row.integer(5),
                            {},
                            {}};
      });
  for (PracticeTeam& team : teams) readPracticeTeam(team);
  return teams;
}

std::vector<std::int64_t> WorldStore::arenaLadder() {
  return rows<std::int64_t>("SELECT player FROM arena_ladder ORDER BY place", {},
                            [](const Statement& row) { return row.integer(0); });
}

bool WorldStore::putArenaLadder(const std::vector<std::int64_t>& players) {
  if (!execute("DELETE FROM arena_ladder")) return false;
  std::int64_t place = 0;
  for (std::int64_t player : players) {
    if (!Statement(db_, "INSERT INTO arena_ladder (place, player) VALUES (?, ?)")
             .bind(1, ++place)
             .bind(2, player)
             .run(*this)) {
      return false;
    }
  }
  return true;
}

bool WorldStore::addArenaLogLine(const ArenaLogLine& line) {
  if (!Statement(db_,
                 "INSERT INTO arena_log (player, at, other, kind, record, place) VALUES (?, ?, ?, ?, ?, ?)")
           .bind(1, line.player)
           .bind(2, line.at)
           .bind(3, line.other)
           .bind(4, line.kind)
           .bind(5, line.record)
           .bind(6, line.place)
           .run(*this)) {
    return false;
  }
  return Statement(db_,
                   "DELETE FROM arena_log WHERE player = ? AND id NOT IN "
                   "(SELECT id FROM arena_log WHERE player = ? ORDER BY id DESC LIMIT ?)")
      .bind(1, line.player)
      .bind(2, line.player)
      .bind(3, static_cast<std::int64_t>(kMostArenaLogLines))
      .run(*this);
}

std::vector<ArenaLogLine> WorldStore::arenaLog(std::int64_t player) {
  return rows<ArenaLogLine>(
      "SELECT player, at, other, kind, record, place FROM arena_log WHERE player = ? ORDER BY id", {player},
      [](const Statement& row) {
        return ArenaLogLine{row.integer(0), row.integer(1), row.text(2),
                            row.integer(3), row.integer(4), row.integer(5)};
      });
}

std::optional<PracticeTeam> WorldStore::practiceTeam(std::int64_t id) {
  auto teams =
      rows<PracticeTeam>("SELECT id, guild, box, chapter, leader, created FROM practice_teams WHERE id = ?",
                         {id}, [](const Statement& row) {
                           return PracticeTeam{row.integer(0),
                                               row.integer(1),
                                               row.integer(2),
                                               row.integer(3),
                                               row.integer(4),
                                               row.integer(5),
                                               {},
                                               {}};
                         });
  if (teams.empty()) return std::nullopt;
  readPracticeTeam(teams.front());
  return teams.front();
}

std::optional<std::int64_t> WorldStore::practiceTeamOf(std::int64_t player) {
  auto found = rows<std::int64_t>("SELECT team FROM practice_members WHERE player = ?", {player},
                                  [](const Statement& row) { return row.integer(0); });
  if (found.empty()) return std::nullopt;
  return found.front();
}

std::optional<std::int64_t> WorldStore::addPracticeTeam(const PracticeTeam& team) {
  Statement statement(
      db_, "INSERT INTO practice_teams (id, guild, box, chapter, leader, created) VALUES (?, ?, ?, ?, ?, ?)");
  if (team.id > 0) statement.bind(1, team.id);
  statement.bind(2, team.guild)
      .bind(3, team.box)
      .bind(4, team.chapter)
      .bind(5, team.leader)
      .bind(6, team.created);
  if (!statement.run(*this)) return std::nullopt;
  const std::int64_t id = sqlite3_last_insert_rowid(db_);
  for (const PracticeMember& member : team.members) {
    if (!putPracticeMember(id, member)) return std::nullopt;
  }
  for (const PracticeCell& cell : team.cells) {
    if (!Statement(db_, "INSERT INTO practice_cells (team, position, player, rid) VALUES (?, ?, ?, ?)")
             .bind(1, id)
             .bind(2, cell.position)
             .bind(3, cell.player)
             .bind(4, cell.roleId)
             .run(*this)) {
      return std::nullopt;
    }
  }
  return id;
}

bool WorldStore::putPracticeMember(std::int64_t team, const PracticeMember& member) {
  return Statement(
             db_,
             "INSERT INTO practice_members (team, player, name, rid, level, col) VALUES (?, ?, ?, ?, ?, ?) "
             "ON CONFLICT (team, player) DO UPDATE SET name = excluded.name, rid = excluded.rid, "
             "level = excluded.level, col = excluded.col")
      .bind(1, team)
      .bind(2, member.player)
      .bind(3, member.name)
      .bind(4, member.roleId)
      .bind(5, member.level)
      .bind(6, member.column)
      .run(*this);
}

bool WorldStore::removePracticeMember(std::int64_t team, std::int64_t player) {
  return Statement(db_, "DELETE FROM practice_cells WHERE team = ? AND player = ?")
             .bind(1, team)
             .bind(2, player)
             .run(*this) &&
         Statement(db_, "DELETE FROM practice_members WHERE team = ? AND player = ?")
             .bind(1, team)
             .bind(2, player)
             .run(*this);
}

bool WorldStore::setPracticeCells(std::int64_t team, std::int64_t player,
                                  const std::vector<PracticeCell>& cells) {
  if (!Statement(db_, "DELETE FROM practice_cells WHERE team = ? AND player = ?")
           .bind(1, team)
           .bind(2, player)
           .run(*this)) {
    return false;
  }
  for (const PracticeCell& cell : cells) {
    if (!Statement(db_, "INSERT INTO practice_cells (team, position, player, rid) VALUES (?, ?, ?, ?)")
             .bind(1, team)
             .bind(2, cell.position)
             .bind(3, player)
             .bind(4, cell.roleId)
             .run(*this)) {
      return false;
    }
  }
  return true;
}

bool WorldStore::removePracticeTeam(std::int64_t id) {
  for (const char* sql :
       {"DELETE FROM practice_cells WHERE team = ?", "DELETE FROM practice_members WHERE team = ?",
        "DELETE FROM practice_teams WHERE id = ?"}) {
    if (!Statement(db_, sql).bind(1, id).run(*this)) return false;
  }
  return true;
}

// ---- Boss events ----

namespace {

constexpr const char* kBossEventColumns = "kind, guild, starts, ends, blid, hp, mhp";
constexpr const char* kBossFighterColumns =
    "kind, guild, starts, player, name, hurt, cool_until, cool_total, buffs";

BossEvent bossEventAt(const Statement& row) {
  return BossEvent{row.integer(0), row.integer(1), row.integer(2), row.integer(3),
                   row.integer(4), row.integer(5), row.integer(6)};
}

BossFighter bossFighterAt(const Statement& row) {
  return BossFighter{row.integer(0), row.integer(1), row.integer(2), row.integer(3), row.text(4),
                     row.integer(5), row.integer(6), row.integer(7), row.integer(8)};
}

}  // namespace

std::optional<BossEvent> WorldStore::bossEvent(std::int64_t kind, std::int64_t guild, std::int64_t starts) {
  auto found = rows<BossEvent>(std::string("SELECT ") + kBossEventColumns +
                                   " FROM boss_events WHERE kind = ? AND guild = ? AND starts = ?",
                               {kind, guild, starts}, bossEventAt);
  if (found.empty()) return std::nullopt;
  return found.front();
}

std::optional<BossEvent> WorldStore::latestBossEvent(std::int64_t kind, std::int64_t guild) {
  auto found =
      rows<BossEvent>(std::string("SELECT ") + kBossEventColumns +
                          " FROM boss_events WHERE kind = ? AND guild = ? ORDER BY starts DESC LIMIT 1",
                      {kind, guild}, bossEventAt);
  if (found.empty()) return std::nullopt;
  return found.front();
}

bool WorldStore::putBossEvent(const BossEvent& event) {
  return Statement(
             db_,
             "INSERT INTO boss_events (kind, guild, starts, ends, blid, hp, mhp) VALUES (?, ?, ?, ?, ?, ?, "
             "?) "
             "ON CONFLICT (kind, guild, starts) DO UPDATE SET ends = excluded.ends, blid = excluded.blid, "
             "hp = excluded.hp, mhp = excluded.mhp")
      .bind(1, event.kind)
      .bind(2, event.guild)
      .bind(3, event.starts)
      .bind(4, event.ends)
      .bind(5, event.bossLevel)
      .bind(6, event.hp)
      .bind(7, event.maxHp)
      .run(*this);
}

std::optional<BossFighter> WorldStore::bossFighter(const BossEvent& event, std::int64_t player) {
  auto found =
      rows<BossFighter>(std::string("SELECT ") + kBossFighterColumns +
                            " FROM boss_fighters WHERE kind = ? AND guild = ? AND starts = ? AND player = ?",
                        {event.kind, event.guild, event.starts, player}, bossFighterAt);
  if (found.empty()) return std::nullopt;
  return found.front();
}

std::vector<BossFighter> WorldStore::bossFighters(const BossEvent& event) {
  return rows<BossFighter>(std::string("SELECT ") + kBossFighterColumns +
                               " FROM boss_fighters WHERE kind = ? AND guild = ? AND starts = ? "
                               "ORDER BY hurt DESC, rowid",
                           {event.kind, event.guild, event.starts}, bossFighterAt);
}

bool WorldStore::putBossFighter(const BossFighter& fighter) {
  return Statement(
             db_,
             "INSERT INTO boss_fighters (kind, guild, starts, player, name, hurt, cool_until, cool_total, "
             "buffs) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (kind, guild, starts, player) DO UPDATE "
             "SET name = excluded.name, hurt = excluded.hurt, cool_until = excluded.cool_until, "
             "cool_total = excluded.cool_total, buffs = excluded.buffs")
      .bind(1, fighter.kind)
      .bind(2, fighter.guild)
      .bind(3, fighter.starts)
      .bind(4, fighter.player)
      .bind(5, fighter.name)
      .bind(6, fighter.hurt)
      .bind(7, fighter.coolUntil)
      .bind(8, fighter.coolTotal)
      .bind(9, fighter.buffs)
      .run(*this);
}

std::optional<GuildBossTime> WorldStore::guildBossTime(std::int64_t guild) {
  auto found =
      rows<GuildBossTime>("SELECT guild, time, since_week, earlier FROM guild_boss_times WHERE guild = ?",
                          {guild}, [](const Statement& row) {
                            return GuildBossTime{row.integer(0), row.text(1), row.integer(2), row.text(3)};
                          });
  if (found.empty()) return std::nullopt;
  return found.front();
}

bool WorldStore::putGuildBossTime(const GuildBossTime& time) {
  return Statement(
             db_,
             "INSERT INTO guild_boss_times (guild, time, since_week, earlier) VALUES (?, ?, ?, ?) "
             "ON CONFLICT (guild) DO UPDATE SET time = excluded.time, since_week = excluded.since_week, "
             "earlier = excluded.earlier")
      .bind(1, time.guild)
      .bind(2, time.time)
      .bind(3, time.sinceWeek)
      .bind(4, time.earlier)
      .run(*this);
}

std::vector<ChallengeRank> WorldStore::challengeRanks(std::int64_t box) {
  const auto read = [](const Statement& row) {
    return ChallengeRank{row.integer(0), row.integer(1), row.text(2),
                         row.integer(3), row.text(4),    row.integer(5)};
  };
  constexpr const char* kColumns = "SELECT box, player, name, power, record, at FROM challenge_ranks ";
  if (box == 0)
    return rows<ChallengeRank>(std::string(kColumns) + "ORDER BY box, power, at, player", {}, read);
  return rows<ChallengeRank>(std::string(kColumns) + "WHERE box = ? ORDER BY power, at, player", {box}, read);
}

bool WorldStore::putChallengeRank(const ChallengeRank& rank) {
  return Statement(
             db_,
             "INSERT INTO challenge_ranks (box, player, name, power, record, at) VALUES (?, ?, ?, ?, ?, ?) "
             "ON CONFLICT (box, player) DO UPDATE SET name = excluded.name, power = excluded.power, "
             "record = excluded.record, at = excluded.at")
      .bind(1, rank.box)
      .bind(2, rank.player)
      .bind(3, rank.name)
      .bind(4, rank.power)
      .bind(5, rank.record)
      .bind(6, rank.at)
      .run(*this);
}

bool WorldStore::removeChallengeRank(std::int64_t box, std::int64_t player) {
  return Statement(db_, "DELETE FROM challenge_ranks WHERE box = ? AND player = ?")
      .bind(1, box)
      .bind(2, player)
      .run(*this);
}

}  // namespace standin

/*
 * Keeps the world in one SQLite database: accounts, characters and their JSON records, player
 * lists, guilds, practice teams, the arena, challenge ranks and boss events. open() checks the
 * schema version, sets up the connection and creates the tables before it hands out a store;
 * load() reads accounts, characters, records and player lists in one go, while the other tables
 * are queried when asked for. write() runs one statement and each() feeds rows to a callback, with
 * rows() and firstRow() built on top. Methods made of several writes open no transaction of their
 * own, so a caller who needs all or nothing wraps them in begin() and commit() or in
 * transaction().
 */
#include "tools/standin/WorldStore.h"

#include <sqlite3.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "tools/standin/World.h"

namespace standin {

namespace {

// Must match the user_version set at the end of both scripts below. If they wrote 5 while this
// stayed 4, a new file would open once and be refused the next time, because open() would read 5 >
// 4.
constexpr int kSchemaVersion = 4;

// Run at each open, so every statement has to tolerate a table that is already there. Such a table
// keeps the columns it has: a column added here reaches new files but not old ones. Several rules
// live in the keys: a player has one row in guild_members and so one guild, and the UNIQUE player
// in practice_members allows one team. The REFERENCES clauses make parents go in before children
// and out after them.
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

// A table name cannot be a bound parameter, so it is joined into the SQL text; it comes from these
// two literals and not from input. Both tables have the same columns, which lets one statement
// text serve either list.
const char* tableOf(Relation list) { return list == Relation::Friend ? "friends" : "blacklists"; }

}  // namespace

// A prepared statement, finalised when it goes.
class StoreStatement {
 public:
  // A statement that fails to compile leaves statement_ null. bind() then does nothing and step()
  // returns SQLITE_ERROR, so callers learn of it in the same place as of a failed run.
  StoreStatement(sqlite3* db, const std::string& sql) {
    sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement_, nullptr);
  }
  ~StoreStatement() { sqlite3_finalize(statement_); }
  // A copy would finalise the same handle a second time.
  StoreStatement(const StoreStatement&) = delete;
  StoreStatement& operator=(const StoreStatement&) = delete;

  // Binds `values` to the parameters 1, 2, ... in order.
  void bind(std::initializer_list<WorldStore::Value> values) {
    if (!statement_) return;
    int index = 0;
    for (const WorldStore::Value& value : values) {
      ++index;
      if (const auto* number = std::get_if<std::int64_t>(&value)) {
        sqlite3_bind_int64(statement_, index, *number);
      } else if (const auto* text = std::get_if<std::string_view>(&value)) {
        // The length is passed because a string_view need not end in a zero byte. SQLITE_TRANSIENT
        // makes SQLite take its own copy, so the viewed text need not outlive this call.
        sqlite3_bind_text(statement_, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
      } else {
        // The remaining alternative, nullptr, becomes SQL NULL; idOrNull() uses it to let the
        // database choose an id.
        sqlite3_bind_null(statement_, index);
      }
    }
  }
  // SQLITE_ROW, SQLITE_DONE or an error.
  int step() { return statement_ ? sqlite3_step(statement_) : SQLITE_ERROR; }
  // Columns count from 0, whereas bind() numbers its parameters from 1. Reading is valid after
  // step() has returned SQLITE_ROW and until the next step.
  std::int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
  std::string text(int column) const {
    // The text is fetched before its length is asked for, since this call may convert the column
    // and sqlite3_column_bytes() then counts the converted bytes. SQL NULL comes back as an empty
    // string.
    const auto* bytes = sqlite3_column_text(statement_, column);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes),
                               static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                 : std::string();
  }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

namespace {

using Statement = StoreStatement;

}  // namespace

// Gives a store that is ready for use, or null with the reason in `error` if the caller passed
// one. The order matters: the version is checked before anything in the file is changed, and the
// old tables are dropped before the schema is created again.
std::unique_ptr<WorldStore> WorldStore::open(const std::string& file, bool fresh, std::string* error) {
  sqlite3* db = nullptr;
  // NOMUTEX leaves out SQLite's own locking of the connection, so callers must see to it that two
  // threads do not use one store at the same time.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    if (error) *error = file + ": " + (db ? sqlite3_errmsg(db) : "cannot be opened");
    // SQLite usually hands out a handle even when opening fails, and it has to be closed. The
    // message belongs to the handle, so it is copied first.
    sqlite3_close(db);
    return nullptr;
  }
  // From here the store owns the connection, and each failing return below closes it through the
  // destructor.
  std::unique_ptr<WorldStore> store(new WorldStore(db));
  auto fail = [&](const std::string& why) {
    if (error) *error = file + ": " + why;
    return nullptr;
  };
  // A write waits a little for another process's.
  sqlite3_busy_timeout(db, 2000);
  // This setting belongs to the connection, not to the file, and SQLite ignores it inside a
  // transaction, so it is made at each open and before the first one.
  if (!store->execute("PRAGMA foreign_keys = ON;")) return fail(store->lastError());
  std::int64_t version = 0;
  {
    // The enclosing block finalises this statement before the journal mode is changed; SQLite
    // refuses to switch to the write-ahead log while another statement is still reading.
    Statement reading(db, "PRAGMA user_version");
    if (reading.step() != SQLITE_ROW) return fail(sqlite3_errmsg(db));
    version = reading.integer(0);
  }
  // A new file reads 0 and passes, as does anything up to 4. A file marked 5 is refused, even when
  // `fresh` asks for its contents to be dropped.
  if (version > kSchemaVersion) {
    return fail("its world was written by a newer stand-in (schema " + std::to_string(version) + ")");
  }
  // A file keeps a write-ahead log, with synchronous = NORMAL: a commit
  // appends its pages to the log with write() before COMMIT returns, so that
  // once the answer leaves the change is with the operating system and
  // outlasts the process however it ends (kill -9 included); the log is
  // synced at each checkpoint only, not at each commit, so that a power cut
  // may take the latest commits but never leaves the file broken. Where the
  // log cannot be kept (the database in memory, a file system without shared
  // memory), every commit is synced in full.
  {
    Statement journal(db, "PRAGMA journal_mode = WAL");
    const bool logged = journal.step() == SQLITE_ROW && journal.text(0) == "wal";
    if (!store->execute(logged ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL")) {
      return fail(store->lastError());
    }
  }
  if (fresh && !store->execute("DROP TABLE IF EXISTS boss_fighters; DROP TABLE IF EXISTS boss_events;"
                               "DROP TABLE IF EXISTS guild_boss_times;")) {
    return fail(store->lastError());
  }
  // Children go before the tables they refer to. With foreign keys on, dropping a table first
  // deletes its rows, and that fails while others still point at them: practice cells and members
  // before teams, teams before guilds, records and player lists before characters, characters
  // before accounts.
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

// sqlite3_close() refuses while a statement is still open. Statements here are locals of the
// methods that use them, so none is left by now.
WorldStore::~WorldStore() { sqlite3_close(db_); }

// Runs a script of one or more statements and stops at the first that fails; those before it stay
// done unless a transaction surrounds them. It takes no parameters, so values go through write()
// instead.
bool WorldStore::execute(const char* sql) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  lastError_ = sqlite3_errmsg(db_);
  return false;
}

// The level this connection runs with, as SQLite numbers it: open() leaves 1 (NORMAL) with the
// write-ahead log and 2 (FULL) without it.
std::optional<std::int64_t> WorldStore::synchronous() {
  Statement reading(db_, "PRAGMA synchronous");
  if (reading.step() != SQLITE_ROW) return std::nullopt;
  return reading.integer(0);
}

// The text of the latest failure. Success does not clear it, so it has meaning just after a call
// has reported one.
std::string WorldStore::lastError() const { return lastError_; }

bool WorldStore::succeeded(int rc) {
  if (rc == SQLITE_DONE || rc == SQLITE_ROW || rc == SQLITE_OK) return true;
  lastError_ = sqlite3_errmsg(db_);
  return false;
}

// The reads are chained, so the first that fails ends the load and nothing partial is returned.
// One unreadable record is enough to refuse the whole world.
std::optional<WorldStore::Contents> WorldStore::load(std::string* error) {
  Contents contents;
  std::string why;
  const bool read =
      each("SELECT uid, sns, sid FROM accounts ORDER BY uid", {},
           [&](const Statement& row) {
             contents.accounts.push_back(Account{row.integer(0), row.text(1), row.text(2)});
             return true;
           }) &&
      each(
          "SELECT uid, id, name, rid, level, t_logout, battle_power FROM characters ORDER BY id", {},
          [&](const Statement& row) {
            // Grouped by account. The query runs in order of character id, so each account's list
            // is ascending by id too.
            contents.characters[row.integer(0)].push_back(Character{
                row.integer(1), row.text(2), row.integer(3), row.integer(4), row.integer(5), row.integer(6)});
            return true;
          }) &&
      each("SELECT character_id, data FROM records", {}, [&](const Statement& row) {
        // With an error code given, malformed text is reported through it instead of by an
        // exception thrown through each().
        boost::system::error_code ec;
        boost::json::value record = boost::json::parse(row.text(1), ec);
        if (ec || !record.is_object()) {
          why = "the record of character " + std::to_string(row.integer(0)) + " is not a JSON object";
          return false;
        }
        contents.records.emplace(row.integer(0), std::move(record.get_object()));
        return true;
      });
  if (!read) {
    // each() also returns false when the callback stops it, and lastError_ then says nothing about
    // the cause. A bad record therefore leaves its own text in `why`, which goes first.
    if (error) *error = why.empty() ? lastError_ : why;
    return std::nullopt;
  }
  for (Relation list : {Relation::Friend, Relation::Blacklist}) {
    auto& lists = list == Relation::Friend ? contents.friends : contents.blacklists;
    // The row id keeps the order in which players were put on a list. putListed() updates an
    // existing row in place, so a changed name or level does not move a player.
    if (!each(std::string("SELECT owner, member, name, rid, level FROM ") + tableOf(list) + " ORDER BY rowid",
              {}, [&](const Statement& row) {
                lists[row.integer(0)].push_back(
                    ListedPlayer{row.integer(1), row.text(2), row.integer(3), row.integer(4)});
                return true;
              })) {
      if (error) *error = lastError_;
      return std::nullopt;
    }
  }
  return contents;
}

// Runs `writes` as one unit and returns true once they have succeeded and been committed or, when
// nested, released. A false from `writes` undoes what it wrote, so the callback must pass on the
// result of each write.
bool WorldStore::transaction(const std::function<bool()>& writes) {
  // Inside a request's transaction, a savepoint: its writes go (and the
  // request's stay) when one fails; they are committed with the request's.
  const bool nested = !sqlite3_get_autocommit(db_);
  // IMMEDIATE takes the write lock at once. The wait for another process then happens here, before
  // anything has been read or written, and not halfway through at the first write.
  if (!execute(nested ? "SAVEPOINT writes" : "BEGIN IMMEDIATE")) return false;
  if (writes() && execute(nested ? "RELEASE writes" : "COMMIT")) return true;
  // ROLLBACK TO undoes the writes but leaves the savepoint open, so it is released as well.
  // execute() sets lastError_ on failure alone, so a rollback that works keeps the text of the
  // original error.
  execute(nested ? "ROLLBACK TO writes; RELEASE writes" : "ROLLBACK");
  return false;
}

bool WorldStore::begin() {
  if (!execute("BEGIN IMMEDIATE")) return false;
  // Counts the rows changed since the connection was opened; rollback() compares against it.
  changesAtBegin_ = sqlite3_total_changes64(db_);
  return true;
}

// With no transaction open there is nothing to commit, and that counts as success.
bool WorldStore::commit() { return sqlite3_get_autocommit(db_) || execute("COMMIT"); }

// Returns whether any row was written since begin(), not whether the rollback worked. With a count
// of 40 at begin() and 42 now it returns true. SQLite does not lower the count when writes are
// undone, so those of a nested transaction that was rolled back count too.
bool WorldStore::rollback() {
  // A commit that failed may have been rolled back by SQLite already.
  const bool changed = sqlite3_total_changes64(db_) != changesAtBegin_;
  if (!sqlite3_get_autocommit(db_)) execute("ROLLBACK");
  return changed;
}

// One step is enough for a statement that returns no rows. True means that it ran, not that it
// touched anything: an UPDATE or DELETE that matches no row succeeds as well.
bool WorldStore::write(const std::string& sql, std::initializer_list<Value> values) {
  Statement statement(db_, sql);
  statement.bind(values);
  return succeeded(statement.step());
}

// Calls `row` for each result row until it returns false. The result is true when the rows were
// read to the end; false means either an error, with lastError_ set, or a stop by the callback,
// which leaves lastError_ alone. The statement passed in moves on after each call, so the callback
// copies what it needs.
bool WorldStore::each(const std::string& sql, std::initializer_list<Value> values,
                      const std::function<bool(const Statement&)>& row) {
  Statement statement(db_, sql);
  statement.bind(values);
  int rc = SQLITE_ERROR;
  while ((rc = statement.step()) == SQLITE_ROW) {
    if (!row(statement)) return false;
  }
  return succeeded(rc);
}

// A plain insert: a uid already taken, or a pair of sns and sid that another account has, makes it
// fail.
bool WorldStore::addAccount(const Account& account) {
  return write("INSERT INTO accounts (uid, sns, sid) VALUES (?, ?, ?)",
               {account.uid, account.sns, account.sid});
}

// Updates the row in place when the id exists, and leaves its uid alone, so a character stays with
// its account. The conflict clause covers the id only: a name held by another character still
// fails. Deleting and inserting again would not do, because records and player lists refer to the
// row.
bool WorldStore::putCharacter(std::int64_t uid, const Character& character) {
  return write(
      "INSERT INTO characters (id, uid, name, rid, level, t_logout, battle_power) "
      "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (id) DO UPDATE SET "
      "name = excluded.name, rid = excluded.rid, level = excluded.level, "
      "t_logout = excluded.t_logout, battle_power = excluded.battle_power",
      {character.id, uid, character.name, character.roleId, character.level, character.tLogout,
       character.battlePower});
}

// Replaces the whole record. The character's row has to exist first, since the record refers to
// it.
bool WorldStore::putRecord(std::int64_t characterId, const boost::json::object& record) {
  return write(
      "INSERT INTO records (character_id, data) VALUES (?, ?) "
      "ON CONFLICT (character_id) DO UPDATE SET data = excluded.data",
      {characterId, boost::json::serialize(record)});
}

// The owner must be a stored character, but the member is not tied to that table. That is why
// name, role and level are kept here: a listed player may have no row in characters.
bool WorldStore::putListed(Relation list, std::int64_t owner, const ListedPlayer& player) {
  return write(std::string("INSERT INTO ") + tableOf(list) +
                   " (owner, member, name, rid, level) VALUES (?, ?, ?, ?, ?) "
                   "ON CONFLICT (owner, member) DO UPDATE SET "
                   "name = excluded.name, rid = excluded.rid, level = excluded.level",
               {owner, player.id, player.name, player.roleId, player.level});
}

bool WorldStore::removeListed(Relation list, std::int64_t owner, std::int64_t playerId) {
  return write(std::string("DELETE FROM ") + tableOf(list) + " WHERE owner = ? AND member = ?",
               {owner, playerId});
}

// ---- Guilds ----

namespace {

// The readers below fetch columns by position, so these lists and their readers must change
// together. In guild_members the guild comes first here although the table itself starts with the
// player.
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

// Collects the rows through `read`. If an error cuts the query short, the rows found so far are
// dropped, so a caller gets the full result or an empty one; an empty list may thus also mean a
// failure, which lastError_ describes.
template <typename Row, typename Read>
std::vector<Row> WorldStore::rows(const std::string& sql, std::initializer_list<Value> arguments,
                                  Read&& read) {
  std::vector<Row> found;
  if (!each(sql, arguments, [&](const Statement& row) {
        found.push_back(read(row));
        return true;
      })) {
    found.clear();
  }
  return found;
}

template <typename Row, typename Read>
std::optional<Row> WorldStore::firstRow(const std::string& sql, std::initializer_list<Value> arguments,
                                        Read&& read) {
  std::optional<Row> found;
  // The callback returns false to stop after one row, so each() reports false on a hit too and its
  // result says nothing here. No row and a failed query both give nullopt.
  each(sql, arguments, [&](const Statement& row) {
    found = read(row);
    return false;
  });
  return found;
}

// The highest level comes first, then the most exp, then the lowest id: level 3 with 10 exp stands
// before level 2 with 900.
std::vector<Guild> WorldStore::guilds() {
  return rows<Guild>(
      std::string("SELECT ") + kGuildColumns + " FROM guilds ORDER BY level DESC, exp DESC, id", {}, guildAt);
}

std::optional<Guild> WorldStore::guild(std::int64_t id) {
  return firstRow<Guild>(std::string("SELECT ") + kGuildColumns + " FROM guilds WHERE id = ?", {id}, guildAt);
}

std::optional<Guild> WorldStore::guildNamed(const std::string& name) {
  return firstRow<Guild>(std::string("SELECT ") + kGuildColumns + " FROM guilds WHERE name = ?", {name},
                         guildAt);
}

std::optional<GuildMember> WorldStore::membership(std::int64_t player) {
  return firstRow<GuildMember>(
      std::string("SELECT ") + kMemberColumns + " FROM guild_members WHERE player = ?", {player}, memberAt);
}

// Ordered by ascending duty number, then by time of joining. In this table the player is the
// integer primary key and so also the row id, which means that remaining ties go by player id and
// not by order of entry.
std::vector<GuildMember> WorldStore::members(std::int64_t guild) {
  return rows<GuildMember>(std::string("SELECT ") + kMemberColumns +
                               " FROM guild_members WHERE guild = ? ORDER BY duty, joined, rowid",
                           {guild}, memberAt);
}

// The oldest application comes first. Unlike in guild_members, the row id here is separate from
// the key and follows the order of insertion.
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

// Newest first, at most `most` entries; arenaLog() by contrast returns its lines oldest first.
std::vector<GuildLogEntry> WorldStore::guildLog(std::int64_t guild, std::size_t most) {
  return rows<GuildLogEntry>(
      "SELECT id, guild, type, name1, name2, value1, at FROM guild_log WHERE guild = ? ORDER BY id DESC "
      "LIMIT ?",
      {guild, static_cast<std::int64_t>(most)}, [](const Statement& row) {
        return GuildLogEntry{row.integer(0), row.integer(1), row.integer(2), row.text(3),
                             row.text(4),    row.integer(5), row.integer(6)};
      });
}

namespace {

// An id to insert: NULL (the database chooses) when not positive.
WorldStore::Value idOrNull(std::int64_t id) {
  // Both arms are spelled out as Value because a number and nullptr have no common type.
  return id > 0 ? WorldStore::Value(id) : WorldStore::Value(nullptr);
}

}  // namespace

// Returns the id the guild was stored under, be it the given one or, for 0 or less, one chosen by
// SQLite: with 7 as the highest id in the table, that is 8. A name already in use makes it fail.
std::optional<std::int64_t> WorldStore::addGuild(const Guild& guild) {
  if (!write(
          "INSERT INTO guilds (id, name, level, exp, post, info, created) VALUES (?, ?, ?, ?, ?, ?, ?)",
          {idOrNull(guild.id), guild.name, guild.level, guild.exp, guild.post, guild.info, guild.created})) {
    return std::nullopt;
  }
  return sqlite3_last_insert_rowid(db_);
}

// Writes level, exp, post and info; the name and the time of creation stay as they were stored.
bool WorldStore::putGuild(const Guild& guild) {
  if (!write("UPDATE guilds SET level = ?, exp = ?, post = ?, info = ? WHERE id = ?",
             {guild.level, guild.exp, guild.post, guild.info, guild.id})) {
    return false;
  }
  // SQL treats an update that matches no row as a success, so the count is what reveals a missing
  // guild. SQLite has no error text for that case, hence the one written here. A row set to the
  // values it already had still counts as 1.
  if (sqlite3_changes(db_) == 1) return true;
  lastError_ = "no guild " + std::to_string(guild.id);
  return false;
}

// Cells and members are found through practice_teams, so they go before the teams, and the guild
// goes last because others refer to it. The boss tables have no foreign key, so nothing would
// complain if their rows were left. They would pass to a later guild, though: after removing guild
// 7, the highest, the next chosen id is 7 again. Boss rows of other kinds stay.
bool WorldStore::removeGuild(std::int64_t id) {
  for (const char* sql :
       {"DELETE FROM practice_cells WHERE team IN (SELECT id FROM practice_teams WHERE guild = ?)",
        "DELETE FROM practice_members WHERE team IN (SELECT id FROM practice_teams WHERE guild = ?)",
        "DELETE FROM practice_teams WHERE guild = ?", "DELETE FROM guild_log WHERE guild = ?",
        "DELETE FROM guild_applications WHERE guild = ?", "DELETE FROM guild_members WHERE guild = ?",
        "DELETE FROM boss_fighters WHERE kind = 2 AND guild = ?",
        "DELETE FROM boss_events WHERE kind = 2 AND guild = ?",
        "DELETE FROM guild_boss_times WHERE guild = ?", "DELETE FROM guilds WHERE id = ?"}) {
    if (!write(sql, {id})) return false;
  }
  return true;
}

// The player alone is the key, so putting a member with another guild moves him there instead of
// adding a second membership.
bool WorldStore::putMember(const GuildMember& member) {
  return write(
      "INSERT INTO guild_members (guild, player, name, rid, level, duty, contribution, joined, left_at) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (player) DO UPDATE SET "
      "guild = excluded.guild, name = excluded.name, rid = excluded.rid, level = excluded.level, "
      "duty = excluded.duty, contribution = excluded.contribution, joined = excluded.joined, "
      "left_at = excluded.left_at",
      {member.guild, member.player, member.name, member.roleId, member.level, member.duty,
       member.contribution, member.joined, member.leftAt});
}

bool WorldStore::removeMember(std::int64_t player) {
  return write("DELETE FROM guild_members WHERE player = ?", {player});
}

// Applying again refreshes name, role and level but keeps the first `applied` time, and with it
// the place in the order of applications().
bool WorldStore::putApplication(const GuildApplication& application) {
  return write(
      "INSERT INTO guild_applications (guild, player, name, rid, level, applied) "
      "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (guild, player) DO UPDATE SET "
      "name = excluded.name, rid = excluded.rid, level = excluded.level",
      {application.guild, application.player, application.name, application.roleId, application.level,
       application.applied});
}

bool WorldStore::removeApplication(std::int64_t guild, std::int64_t player) {
  return write("DELETE FROM guild_applications WHERE guild = ? AND player = ?", {guild, player});
}

bool WorldStore::removeApplicationsOf(std::int64_t player) {
  return write("DELETE FROM guild_applications WHERE player = ?", {player});
}

// The entry's own id is ignored and the database chooses one. The insert comes first so that the
// new entry counts among those kept. With a limit of 3 and entries 4, 5 and 6 stored, adding 7
// leaves 5, 6 and 7.
bool WorldStore::addLogEntry(const GuildLogEntry& entry) {
  return write("INSERT INTO guild_log (guild, type, name1, name2, value1, at) VALUES (?, ?, ?, ?, ?, ?)",
               {entry.guild, entry.type, entry.name1, entry.name2, entry.value1, entry.at}) &&
         write(
             "DELETE FROM guild_log WHERE guild = ? AND id NOT IN "
             "(SELECT id FROM guild_log WHERE guild = ? ORDER BY id DESC LIMIT ?)",
             {entry.guild, entry.guild, static_cast<std::int64_t>(kMostLogEntries)});
}

// ---- Practice teams ----

namespace {

// Unlike the column lists above, this holds the whole start of the query, with a space at the end
// for the WHERE that callers append.
constexpr const char* kTeamColumns = "SELECT id, guild, box, chapter, leader, created FROM practice_teams ";

PracticeTeam teamAt(const Statement& row) {
  return PracticeTeam{
      row.integer(0), row.integer(1), row.integer(2), row.integer(3), row.integer(4), row.integer(5), {}, {}};
}

}  // namespace

// Fills in the two lists that teamAt() leaves empty. Members come in the order they were added,
// which an update by putPracticeMember() does not change; cells come by position.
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
  auto teams = rows<PracticeTeam>(std::string(kTeamColumns) + "WHERE guild = ? ORDER BY id", {guild}, teamAt);
  for (PracticeTeam& team : teams) readPracticeTeam(team);
  return teams;
}

std::vector<std::int64_t> WorldStore::arenaLadder() {
  return rows<std::int64_t>("SELECT player FROM arena_ladder ORDER BY place", {},
                            [](const Statement& row) { return row.integer(0); });
}

// Replaces the whole ladder, numbering places from 1: players 30, 10, 20 get the places 1, 2, 3.
// The old rows go first, because both place and player are unique and the new rows would collide
// with them. A player listed twice makes it fail.
bool WorldStore::putArenaLadder(const std::vector<std::int64_t>& players) {
  if (!execute("DELETE FROM arena_ladder")) return false;
  std::int64_t place = 0;
  for (std::int64_t player : players) {
    if (!write("INSERT INTO arena_ladder (place, player) VALUES (?, ?)", {++place, player})) return false;
  }
  return true;
}

// Keeps the newest lines per player, trimmed as in addLogEntry(); other players' lines are
// untouched.
bool WorldStore::addArenaLogLine(const ArenaLogLine& line) {
  return write("INSERT INTO arena_log (player, at, other, kind, record, place) VALUES (?, ?, ?, ?, ?, ?)",
               {line.player, line.at, line.other, line.kind, line.record, line.place}) &&
         write(
             "DELETE FROM arena_log WHERE player = ? AND id NOT IN "
             "(SELECT id FROM arena_log WHERE player = ? ORDER BY id DESC LIMIT ?)",
             {line.player, line.player, static_cast<std::int64_t>(kMostArenaLogLines)});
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
  std::optional<PracticeTeam> team =
      firstRow<PracticeTeam>(std::string(kTeamColumns) + "WHERE id = ?", {id}, teamAt);
  if (team) readPracticeTeam(*team);
  return team;
}

// The UNIQUE player column allows one row at most, so the first row is the whole answer.
std::optional<std::int64_t> WorldStore::practiceTeamOf(std::int64_t player) {
  return firstRow<std::int64_t>("SELECT team FROM practice_members WHERE player = ?", {player},
                                [](const Statement& row) { return row.integer(0); });
}

// The team's row goes in first because members and cells refer to it. If one of those fails the
// result is nullopt, but the rows already written remain until the caller rolls back.
std::optional<std::int64_t> WorldStore::addPracticeTeam(const PracticeTeam& team) {
  if (!write(
          "INSERT INTO practice_teams (id, guild, box, chapter, leader, created) VALUES (?, ?, ?, ?, ?, ?)",
          {idOrNull(team.id), team.guild, team.box, team.chapter, team.leader, team.created})) {
    return std::nullopt;
  }
  // Taken before the loops, since the inserts they make would change the last row id.
  const std::int64_t id = sqlite3_last_insert_rowid(db_);
  for (const PracticeMember& member : team.members) {
    if (!putPracticeMember(id, member)) return std::nullopt;
  }
  for (const PracticeCell& cell : team.cells) {
    if (!putPracticeCell(id, cell.player, cell)) return std::nullopt;
  }
  return id;
}

// Stores the `player` argument and not the player named in the cell. It is a plain insert, so a
// position already filled in the team is an error and never overwrites another member's hero.
bool WorldStore::putPracticeCell(std::int64_t team, std::int64_t player, const PracticeCell& cell) {
  return write("INSERT INTO practice_cells (team, position, player, rid) VALUES (?, ?, ?, ?)",
               {team, cell.position, player, cell.roleId});
}

// The conflict clause covers the same player in the same team. A player who is in another team
// breaks the UNIQUE rule and the write fails, so he has to be removed there first.
bool WorldStore::putPracticeMember(std::int64_t team, const PracticeMember& member) {
  return write(
      "INSERT INTO practice_members (team, player, name, rid, level, col) VALUES (?, ?, ?, ?, ?, ?) "
      "ON CONFLICT (team, player) DO UPDATE SET name = excluded.name, rid = excluded.rid, "
      "level = excluded.level, col = excluded.col",
      {team, member.player, member.name, member.roleId, member.level, member.column});
}

// Cells do not refer to members in the schema, so they must be deleted explicitly. The team's row
// stays, even if the player was its leader or its last member.
bool WorldStore::removePracticeMember(std::int64_t team, std::int64_t player) {
  return write("DELETE FROM practice_cells WHERE team = ? AND player = ?", {team, player}) &&
         write("DELETE FROM practice_members WHERE team = ? AND player = ?", {team, player});
}

// Replaces the cells of one player and leaves the others' alone; an empty list just clears his.
// The old cells go first so that he can keep a position, while one held by another member makes
// the insert fail.
bool WorldStore::setPracticeCells(std::int64_t team, std::int64_t player,
                                  const std::vector<PracticeCell>& cells) {
  if (!write("DELETE FROM practice_cells WHERE team = ? AND player = ?", {team, player})) return false;
  for (const PracticeCell& cell : cells) {
    if (!putPracticeCell(team, player, cell)) return false;
  }
  return true;
}

bool WorldStore::removePracticeTeam(std::int64_t id) {
  for (const char* sql :
       {"DELETE FROM practice_cells WHERE team = ?", "DELETE FROM practice_members WHERE team = ?",
        "DELETE FROM practice_teams WHERE id = ?"}) {
    if (!write(sql, {id})) return false;
  }
  return true;
}

// ---- Boss events ----

namespace {

// As with the guild tables, the readers below depend on the order of these columns.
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
  return firstRow<BossEvent>(std::string("SELECT ") + kBossEventColumns +
                                 " FROM boss_events WHERE kind = ? AND guild = ? AND starts = ?",
                             {kind, guild, starts}, bossEventAt);
}

// Picks the greatest start time and does not compare it with the clock, so the event returned may
// be over or still to come.
std::optional<BossEvent> WorldStore::latestBossEvent(std::int64_t kind, std::int64_t guild) {
  return firstRow<BossEvent>(
      std::string("SELECT ") + kBossEventColumns +
          " FROM boss_events WHERE kind = ? AND guild = ? ORDER BY starts DESC LIMIT 1",
      {kind, guild}, bossEventAt);
}

// Stores hp as given and subtracts nothing, so the caller works out what is left before writing
// it.
bool WorldStore::putBossEvent(const BossEvent& event) {
  return write(
      "INSERT INTO boss_events (kind, guild, starts, ends, blid, hp, mhp) VALUES (?, ?, ?, ?, ?, ?, ?) "
      "ON CONFLICT (kind, guild, starts) DO UPDATE SET ends = excluded.ends, blid = excluded.blid, "
      "hp = excluded.hp, mhp = excluded.mhp",
      {event.kind, event.guild, event.starts, event.ends, event.bossLevel, event.hp, event.maxHp});
}

std::optional<BossFighter> WorldStore::bossFighter(const BossEvent& event, std::int64_t player) {
  return firstRow<BossFighter>(
      std::string("SELECT ") + kBossFighterColumns +
          " FROM boss_fighters WHERE kind = ? AND guild = ? AND starts = ? AND player = ?",
      {event.kind, event.guild, event.starts, player}, bossFighterAt);
}

// The most damage comes first; equal amounts go by row id, so the fighter entered earlier stands
// higher.
std::vector<BossFighter> WorldStore::bossFighters(const BossEvent& event) {
  return rows<BossFighter>(std::string("SELECT ") + kBossFighterColumns +
                               " FROM boss_fighters WHERE kind = ? AND guild = ? AND starts = ? "
                               "ORDER BY hurt DESC, rowid",
                           {event.kind, event.guild, event.starts}, bossFighterAt);
}

// `hurt` replaces the stored figure and is not added to it: putting 120 over 300 leaves 120, so
// the caller passes the new total. Nothing in the schema requires the event's own row to exist.
bool WorldStore::putBossFighter(const BossFighter& fighter) {
  return write(
      "INSERT INTO boss_fighters (kind, guild, starts, player, name, hurt, cool_until, cool_total, "
      "buffs) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (kind, guild, starts, player) DO UPDATE "
      "SET name = excluded.name, hurt = excluded.hurt, cool_until = excluded.cool_until, "
      "cool_total = excluded.cool_total, buffs = excluded.buffs",
      {fighter.kind, fighter.guild, fighter.starts, fighter.player, fighter.name, fighter.hurt,
       fighter.coolUntil, fighter.coolTotal, fighter.buffs});
}

std::optional<GuildBossTime> WorldStore::guildBossTime(std::int64_t guild) {
  return firstRow<GuildBossTime>(
      "SELECT guild, time, since_week, earlier FROM guild_boss_times WHERE guild = ?", {guild},
      [](const Statement& row) {
        return GuildBossTime{row.integer(0), row.text(1), row.integer(2), row.text(3)};
      });
}

bool WorldStore::putGuildBossTime(const GuildBossTime& time) {
  return write(
      "INSERT INTO guild_boss_times (guild, time, since_week, earlier) VALUES (?, ?, ?, ?) "
      "ON CONFLICT (guild) DO UPDATE SET time = excluded.time, since_week = excluded.since_week, "
      "earlier = excluded.earlier",
      {time.guild, time.time, time.sinceWeek, time.earlier});
}

// Box 0 asks for the ranks of all boxes, grouped by box. Within a box the lowest power comes
// first, then the earliest time: of two entries with power 500, the one at time 10 stands before
// the one at time 20.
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

// Overwrites the player's entry for the box without comparing the two; whether the new one
// deserves the place is for the caller to decide.
bool WorldStore::putChallengeRank(const ChallengeRank& rank) {
  return write(
      "INSERT INTO challenge_ranks (box, player, name, power, record, at) VALUES (?, ?, ?, ?, ?, ?) "
      "ON CONFLICT (box, player) DO UPDATE SET name = excluded.name, power = excluded.power, "
      "record = excluded.record, at = excluded.at",
      {rank.box, rank.player, rank.name, rank.power, rank.record, rank.at});
}

bool WorldStore::removeChallengeRank(std::int64_t box, std::int64_t player) {
  return write("DELETE FROM challenge_ranks WHERE box = ? AND player = ?", {box, player});
}

}  // namespace standin

#include "tools/standin/WorldStore.h"

#include <sqlite3.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "tools/standin/World.h"

namespace standin {

namespace {

constexpr int kSchemaVersion = 2;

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
PRAGMA user_version = 2;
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
  if (fresh && !store->execute("DROP TABLE IF EXISTS friends; DROP TABLE IF EXISTS blacklists;"
                               "DROP TABLE IF EXISTS records; DROP TABLE IF EXISTS characters;"
                               "DROP TABLE IF EXISTS accounts;")) {
    return fail(store->lastError());
  }
  // An older file gets the tables it lacks, all at once or not at all.
  if (!store->transaction([&] { return store->execute(kSchema); })) return fail(store->lastError());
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

}  // namespace standin

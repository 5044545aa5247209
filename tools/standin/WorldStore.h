#pragma once
// Where the stand-in's world lasts: accounts, their characters and each
// character's record, in one SQLite database (a file, or in memory for
// tests). The world writes each change through a transaction of its own and
// answers only once it is committed, so that a stand-in killed at any moment
// has kept everything it confirmed. Login keys and sessions are never
// stored: they end with the process. Not thread-safe: the world calls it
// under its own lock.
//
// Schema (version 2):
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
//   PRAGMA user_version = 2
// A file of version 1 gets the two lists (empty) when it is opened.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/json/object.hpp>

struct sqlite3;

namespace standin {

struct Character;

// The two lists a character keeps of other players.
enum class Relation { Friend, Blacklist };

// A player on a character's list, as last seen.
struct ListedPlayer {
  std::int64_t id = 0;
  std::string name;
  std::int64_t roleId = 0;
  std::int64_t level = 1;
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
  // rolled back) when a write or the commit fails.
  bool transaction(const std::function<bool()>& writes);

  // Writes, for use inside transaction(); false when SQLite refuses.
  bool addAccount(const Account& account);
  bool putCharacter(std::int64_t uid, const Character& character);
  bool putRecord(std::int64_t characterId, const boost::json::object& record);
  // Puts `player` last on `owner`'s list (a player listed already keeps his
  // place, with the new name, role and level).
  bool putListed(Relation list, std::int64_t owner, const ListedPlayer& player);
  bool removeListed(Relation list, std::int64_t owner, std::int64_t playerId);

  // The last SQLite error, for a log line.
  std::string lastError() const;
  // True for a result code of success; else keeps its message for lastError.
  bool succeeded(int rc);

 private:
  explicit WorldStore(sqlite3* db) : db_(db) {}
  bool execute(const char* sql);

  sqlite3* db_;
  std::string lastError_;
};

}  // namespace standin

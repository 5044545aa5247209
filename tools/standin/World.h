#pragma once
// The stand-in's accounts and characters, and the login and game actions
// that read and change them. An account is made the first time a channel
// user signs in ("loginSNS"); each sign-in gives it a new random login key
// that "login1" on the game endpoint must show. A client's session (which
// account, which character) belongs to its connection. A character's record
// ("init" data) is made when it is first entered and kept: the actions that
// change it (RecordActions.h) change the stored record, and a later "enter"
// or "init" sends it as it stands. Accounts, characters and records are kept
// in a WorldStore (in memory unless load() gives another). Each request on
// the endpoints it serves is handled under the world's lock in one
// transaction of the store, committed before its answer is made; a request
// refused (or whose handler throws) is rolled back, so that it changes
// nothing stored, and the world's copy is read again from the store when the
// rollback undid a change. A change the database refuses is answered with
// an error and not made. Login keys and sessions live in memory only. Safe
// to use from any thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "tools/standin/GameEndpoint.h"
#include "tools/standin/MapGrid.h"
#include "tools/standin/SampleWorld.h"
#include "tools/standin/WorldStore.h"

namespace standin {

struct Character {
  std::int64_t id = 0;
  std::string name;
  std::int64_t roleId = 0;  // "rid": the row of the role table
  std::int64_t level = 1;
  std::int64_t tLogout = 0;  // seconds since 1970 of the last leaving
  std::int64_t battlePower = 0;  // the last "CBE" the client reported
};

// A player the stand-in plays itself (SimulatedPlayers.h): on a map like a
// character, but with no account, connection or stored record.
struct SimulatedPlayer {
  std::int64_t id = 0;
  std::string name;
  std::int64_t level = 1;
  std::int64_t roleId = 1;
  std::int64_t suitId = 0;  // equipment id of the worn suit, 0: none
  std::int64_t carId = 0;   // mount id, 0: on foot
  std::int64_t mapId = 0;
  Tile tile;
  std::int64_t state = 0;  // 1: sitting
  std::string guildName;
};

// The battle power of a hero of `roleId` at `level` standing alone in the
// middle cell of the first formation with its weapon at its first level and
// the suit `suitId` (0: none) on, reckoned from `tables` as a client reckons
// a character's, with the role's highest level row up to `level`
// (WorldBattle.cpp); 0 without the role's rows.
std::int64_t loneHeroPower(const SampleWorld* tables, std::int64_t roleId, std::int64_t level,
                           std::int64_t suitId);

// Sends a push (name and data) to one connection.
using PushSink = std::function<void(std::uint64_t connection, const std::string& name, boost::json::value data)>;
// Sends one push (name and data) to each of many connections, in their order.
using PushEachSink = std::function<void(const std::vector<std::uint64_t>& connections,
                                        const std::string& name, boost::json::value data)>;

// "lookPlayer" asked on a connection without an entered character ("error"
// table: please log in first).
inline constexpr int kErrorNotEntered = 3;

// What "lookPlayer" answers of a player's record ("init" data): "player"
// (id, name, level, rid, vip), "roles", the worn entries of "ilist" "equip"
// and "fate", and "CBE" {"CBE": `power`, "CBES": `heroPowers`, rid as
// decimal text -> power}.
boost::json::object lookPlayerData(const boost::json::object& record, std::int64_t power,
                                   const boost::json::object& heroPowers);

class World {
 public:
  // A character's name passes the client's rules (PlayerNames.h).
  // The most characters an account holds.
  static constexpr std::size_t kMaxCharacters = 3;

  // The first account's uid and the first character's id.
  static constexpr std::int64_t kFirstUid = 10001;
  static constexpr std::int64_t kFirstCharacterId = 101;

  // An empty world kept in memory.
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Answers "loginSNS" on `login` with the game endpoint's address (and
  // refuses every other action there), and the game actions on `game`
  // ("login1", "players", "new", "enter", "leave", "logout"), where every
  // action but "login1" is refused until the connection has logged in. A character entered is then pushed its "init" record, which
  // "init" also answers while it stays entered. "CBEUpdate" keeps the
  // battle power the client reports, and the actions of recordActions()
  // change the entered character's record; "move" and "mapPlayers" are
  // answered as below, and the map's pushes go out on `game`. A connection
  // that closes ends its session as "logout" does.
  // Takes what `store` holds as the whole world (sessions end) and keeps
  // changes there from now on; false, with `error` set and nothing changed,
  // when it does not read.
  bool load(std::unique_ptr<WorldStore> store, std::string* error);

  void serveLogin(GameEndpoint& login, const std::string& gameHost, std::uint16_t gamePort);
  void serveGame(GameEndpoint& game);

  // The characters of the channel user (channel number, user id) as the
  // player list sends them; empty for an unknown user.
  boost::json::array playersOf(const std::string& sns, const std::string& sid) const;

  // The actions, also callable directly.
  Reply loginSNS(const boost::json::object& data, const std::string& gameHost, std::uint16_t gamePort);
  Reply login1(std::uint64_t connection, const boost::json::object& data);
  Reply players(std::uint64_t connection);
  Reply create(std::uint64_t connection, const boost::json::object& data);
  // `first` (when given) tells whether this entry made the character's
  // record: its first entry ever.
  Reply enter(std::uint64_t connection, const boost::json::object& data, bool* first = nullptr);
  Reply leave(std::uint64_t connection);
  Reply logout(std::uint64_t connection);
  // "CBEUpdate" {"CBE", "cbes"}: keeps the entered character's battle power.
  // Refused without an entered character or without an integer "CBE" and a
  // dictionary "cbes".
  Reply updateCBE(std::uint64_t connection, const boost::json::object& data);
  // The last battle power reported for the character; nothing for an
  // unknown character.
  std::optional<std::int64_t> battlePowerOf(std::int64_t characterId) const;
  // Whether a character is entered on the connection.
  bool entered(std::uint64_t connection) const;
  // The "init" data of the character entered on the connection; nothing
  // when none is.
  std::optional<boost::json::object> enteredRecord(std::uint64_t connection) const;
  // An action of recordActions() on the record of the character entered on
  // the connection; refused without one. Nothing for another action.
  std::optional<Reply> act(std::uint64_t connection, const std::string& action, const boost::json::object& data);
  // Changes the stored record of a character (made first when it has none);
  // false for an unknown character. For tests and scripts that need a
  // character with more than a new one has. `edit` runs under the world's
  // lock and must not call the world.
  bool editRecord(std::int64_t characterId, const std::function<void(boost::json::object&)>& edit);
  // A payment of the channel site for top-up order `gorder` (TopupActions.h):
  // credits its owner's record once and pushes "goodsGive" to the
  // connection the owner is entered on. False for an order unknown, already
  // paid or paid another amount, and when the record cannot be stored.
  bool payTopupOrder(const std::string& gorder, std::int64_t amount);

  // The static tables the actions read; none until given. The world must
  // outlive this one.
  void setSampleWorld(const SampleWorld* tables);
  // Whether a character's record, when it is made, gets the showcase bag
  // (ShowcaseBag.h) from the static tables, after the hero company, filling
  // the bag around what the company put in it; off until set.
  void setShowcaseBag(bool on);
  // Whether a character's record, when it is made, gets the hero company
  // (HeroCompany.h); off until set.
  void setHeroCompany(bool on);
  // Whether a character's record, when it is made, gets every feature open
  // (AllFeatures.h: every function, the level every feature asks for),
  // after the company and the showcase; off until set.
  void setAllFeatures(bool on);

  // ---- Players on the maps ----
  //
  // A character is on the map of its record ("player"."mapId") while it is
  // entered on a connection. Its tile there is the record's "pos" when that
  // is an open tile of the map, else the map's start tile. The players on a
  // map see each other through "mapPlayers" and the push "mapChange"
  // {"mid", "enters", "leaves", "moves", "up"}, which every connection whose
  // character is on that map gets (its own character left out) when a player
  // enters or leaves the map (entering or leaving the game, "enterMap"),
  // walks ("move") or changes level, suit, mount, sitting or guild ("up"). A player
  // there is the list of nine values
  //   [id, name, level, hero (role) id, suit equipment id, mount id,
  //    tile as "{x, y}", state (1 sitting), guild name].

  // Where a figure may stand on each map, by map id; "move" is refused on a
  // map without one.
  void setMapGrids(std::map<std::int64_t, MapGrid> grids);
  // The grid of a map; null when none was given. It lasts until the next
  // setMapGrids.
  const MapGrid* mapGrid(std::int64_t mapId) const;
  // The clock a won battle's reward is paced by ("fightWin", RecordActions.h),
  // milliseconds since 1970; none: the system's. A test whose client plays
  // battles on a virtual clock gives the stand-in the same clock.
  void setBattleClock(std::function<std::int64_t()> clock);
  // Where pushes go (serveGame sends them on its endpoint); none: nowhere.
  void setPushSink(PushSink sink);
  // Where one push to many connections goes at once (serveGame: written
  // once for all of them); none: to the push sink, once per connection.
  void setPushEachSink(PushEachSink sink);
  // Called by serveGame's "enter" for a character's first entry
  // (World::enter's `first`), with the connection and the character's id,
  // before the entry's record is read and pushed as "init": what the hook
  // adds to the record comes with that "init". It may call the world. None:
  // nothing is called.
  void onFirstEnter(std::function<void(std::uint64_t connection, std::int64_t characterId)> hook);
  // Counts the sitting of every entered character that sits (as
  // "onlineSitExp" does: a character whose day's sit time is used up stands)
  // and pushes it "addSitExp" {"exp"}, the experience its sitting has earned
  // so far. The servers call it once a minute.
  void pushSittingExperience();

  // "move" {"pos": "{x, y}"}: the entered character's tile on its map
  // becomes `pos`, and the map's other players are told. Refused with a text
  // for a text that is no tile, a map without a grid, or a tile outside the
  // map or closed on it.
  Reply move(std::uint64_t connection, const boost::json::object& data);
  // "mapPlayers": the other players on the entered character's map.
  Reply mapPlayers(std::uint64_t connection);
  // The entry of a player on the map, as above.
  static boost::json::array entryOf(const SimulatedPlayer& player);

  // ---- Other players in battle ----
  //
  // The battles against other players take those players' data from the
  // world: {"player", "position", "roles", "ilist": {"equip", "fate"}} of a
  // character's stored record (made when it has none), or the same made for
  // a simulated player or one of the rankings' generated players
  // (RankActions.h; its hero alone in the middle cell of formation 1, a
  // simulated player's suit worn). The arena ranks every character,
  // simulated player and generated player by level, then battle power, then
  // id (rank 1 first) until the arena's battles change places
  // (ArenaActions.h), so that a new character finds the players the
  // rankings show above him there too. A practice team
  // (GuildPractice.h) is its members, each with the data above, and the
  // figures they placed, its formation's positions 0-8 being the battle's.
  //
  // Each is refused with a text without an entered character or for a rank,
  // player or team that is not there.

  // "arenaStart" {"rk"}: the data of the player with that id, who stands on
  // the arena's ladder (not the asker).
  Reply arenaStart(std::uint64_t connection, const boost::json::object& data);
  // "socialFight" {"pid"}: the data of that player (not the asker).
  Reply socialFight(std::uint64_t connection, const boost::json::object& data);
  // "TeamFight" {"tid"}: the practice team {"players": each member's data,
  // "mb": position -> {"pid", "rid"}, "lid": the leader}, for its members
  // alone.
  Reply teamFight(std::uint64_t connection, const boost::json::object& data);
  // "lookPlayer" {"pid", "name"}: the character or simulated player with
  // that id (or, without an id, that name) as another player's panel shows
  // it (lookPlayerData). Refused with an error code for an unknown player, a
  // request naming neither, or without an entered character.
  Reply lookPlayer(std::uint64_t connection, const boost::json::object& data);
  // The arena's ranking, the ids of rank 1, 2, ...
  std::vector<std::int64_t> arenaRanking() const;
  // "rankEnter" {"t", "p"}: a page of a ranking of the characters and the
  // generated players (RankActions.h). Refused with kErrorNotEntered without
  // an entered character.
  Reply rankEnter(std::uint64_t connection, const boost::json::object& data);

  // A simulated player enters its map, or changes there (the map's players
  // are told as for a character); false for an id that a character has.
  bool putSimulated(const SimulatedPlayer& player);
  // A simulated player leaves; false when there is none with that id.
  bool removeSimulated(std::int64_t id);

 private:
  // The chat, mail and friends' actions work on the sessions, records and
  // lists under the world's lock.
  friend class SocialActions;
  // The guilds (GuildActions.h) and their practice teams (GuildPractice.h)
  // work on the sessions, records and database under the world's lock too.
  friend class GuildActions;
  // The arena's actions (ArenaActions.h) keep its ladder in the database.
  friend class ArenaActions;
  friend class GuildPractice;
  // So do the boss events (BossEvents.h).
  friend class BossEvents;
  // The chapter challenge (ChapterChallenge.h) keeps its rankings in the
  // database and its state in the records, under the world's lock.
  friend class ChapterChallenge;

  struct Account {
    std::int64_t uid = 0;
    std::string key;  // the login key of the latest sign-in
    std::vector<Character> characters;
  };
  struct Session {
    std::int64_t uid = 0;
    std::int64_t entered = 0;  // character id, 0 when none
  };

  static boost::json::object toJson(const Character& character);
  // Runs a request's `handle` in one transaction of the store, as above.
  std::optional<Reply> inTransaction(const std::function<std::optional<Reply>()>& handle);
  // Takes the store's accounts, characters, records and lists as the
  // world's; the login keys stay with their accounts and the sessions with
  // theirs (a session whose account or character is gone ends, or leaves).
  void adoptLocked(WorldStore::Contents contents);
  // The stored record of a character of account `uid`, made (and stored)
  // when missing; null when the database refuses it.
  boost::json::object* recordLocked(const Character& character, std::int64_t uid);
  // Applies `change` to that record and stores the result; false (the record
  // unchanged) when the database refuses it.
  bool changeRecordLocked(const Character& character, std::int64_t uid,
                          const std::function<void(boost::json::object&)>& change);
  // Logs the database's refusal and answers the refusal of the change.
  Reply storeFailed() const;
  Account* sessionAccount(std::uint64_t connection);
  void leaveLocked(std::uint64_t connection);
  // The character entered on the connection (and its account's uid); null
  // when none is.
  const Character* enteredLocked(std::uint64_t connection, std::int64_t* uid = nullptr);
  // A player as the map's others see it: the entered character with that id
  // or the simulated player; nothing when it is on no map.
  std::optional<SimulatedPlayer> presenceLocked(std::int64_t id) const;
  // The map of entered character `characterId` (as presenceLocked gives it,
  // read without making the player); nothing when it is on no map.
  std::optional<std::int64_t> mapOfLocked(std::int64_t characterId) const;
  // Tells the players on the maps what changed between `before` and `after`
  // of one player (nothing: not on a map).
  void announceLocked(const std::optional<SimulatedPlayer>& before, const std::optional<SimulatedPlayer>& after);
  // Runs `change` and announces what it changed of player `id`.
  template <typename Change>
  auto announcingLocked(std::int64_t id, Change&& change) {
    std::optional<SimulatedPlayer> before = presenceLocked(id);
    auto result = change();
    announceLocked(before, presenceLocked(id));
    return result;
  }

  // The battle data of the character, simulated or generated player `id`;
  // nothing when there is none (or its record cannot be stored).
  std::optional<boost::json::object> battleDataLocked(std::int64_t id);
  // The battle power of a player: a character's last reported, a generated
  // player's own, a simulated player's reckoned for his lone hero
  // (loneHeroPower), 0 for anyone else.
  std::int64_t arenaPowerLocked(std::int64_t id) const;
  // The arena's ranking: the stored ladder, then the others.
  std::vector<std::int64_t> rankingLocked() const;
  // Every character and generated player by level, battle power and id.
  std::vector<std::int64_t> levelRankingLocked() const;

  // Recursive: a request's transaction holds it around handlers that take it.
  mutable std::recursive_mutex mutex_;
  std::map<std::pair<std::string, std::string>, std::int64_t> uidOfUser_;  // (sns, sid) -> uid
  std::map<std::int64_t, Account> accounts_;
  std::map<std::uint64_t, Session> sessions_;
  std::map<std::int64_t, boost::json::object> records_;  // character id -> "init" data
  const SampleWorld* tables_ = nullptr;
  bool showcaseBag_ = false;
  bool heroCompany_ = false;
  bool allFeatures_ = false;
  std::map<std::int64_t, MapGrid> grids_;
  std::function<std::int64_t()> battleClock_;
  std::map<std::int64_t, SimulatedPlayer> simulated_;
  // The heroes' powers ("cbes") each character reported last, by character id.
  std::map<std::int64_t, boost::json::object> heroPowers_;
  PushSink pushSink_;
  PushEachSink pushEachSink_;
  std::function<void(std::uint64_t, std::int64_t)> firstEnter_;
  // Each character's friends and blacklist, by its id, in the order added.
  std::map<std::int64_t, std::vector<ListedPlayer>> friends_;
  std::map<std::int64_t, std::vector<ListedPlayer>> blacklists_;
  std::unique_ptr<WorldStore> store_;
  std::int64_t lastUid_ = kFirstUid - 1;
  std::int64_t lastCharacterId_ = kFirstCharacterId - 1;
};

}  // namespace standin

/*
 * Plays the login server and the game server over one world in memory that is written through to a
 * WorldStore. A login hands out a key, login1 trades it for a session on a connection, and enter
 * puts one of the account's characters into that session, which requests acting on a character
 * need. Both endpoints run their requests through inTransaction, where a refusal or a failed
 * commit rolls the store back. One mutex guards the state; nested calls take it again on the same
 * thread, so it must stay recursive. Methods ending in Locked expect the caller to hold it.
 */
#include "tools/standin/World.h"

#include <openssl/rand.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "tools/standin/ActivityLog.h"
#include "tools/standin/AllFeatures.h"
#include "tools/standin/HeroCompany.h"
#include "tools/standin/PlayerNames.h"
#include "tools/standin/PlayerRecord.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/RecordJson.h"
#include "tools/standin/ShowcaseBag.h"
#include "tools/standin/TopupActions.h"

namespace standin {

namespace {

std::int64_t now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Status 0 marks a refusal, and inTransaction undoes the writes of a reply whose status is not 1.
Reply refuse(const std::string& message) { return Reply{0, boost::json::value(message)}; }

// The answer to a change the database did not take.
Reply notStored() { return refuse("服务器存储失败"); }

// The text under `key`, or nothing when it is absent or not text.
std::optional<std::string> text(const boost::json::object& data, const char* key) {
  auto found = data.find(key);
  if (found == data.end() || !found->value().is_string()) return std::nullopt;
  return std::string(found->value().get_string());
}

// The integer under `key` (a number, or text holding one), or nothing.
std::optional<std::int64_t> integer(const boost::json::object& data, const char* key) {
  auto found = data.find(key);
  if (found == data.end()) return std::nullopt;
  const boost::json::value& value = found->value();
  if (value.is_int64()) return value.get_int64();
  // A value above INT64_MAX would not survive the cast, so it counts as absent.
  if (value.is_uint64() && value.get_uint64() <= INT64_MAX) return static_cast<std::int64_t>(value.get_uint64());
  if (value.is_string()) {
    try {
      std::size_t used = 0;
      std::string s(value.get_string());
      // stoll stops at the first character that does not fit, so the whole text must have been
      // used: "12" gives 12, while "12x" uses two of its three characters and gives nothing. The
      // exceptions for empty or too large text end as nothing too.
      long long parsed = std::stoll(s, &used);
      if (used == s.size()) return parsed;
    } catch (...) {
    }
  }
  return std::nullopt;
}

const boost::json::object* objectAt(const boost::json::object& o, const char* key) {
  auto found = o.find(key);
  return found != o.end() && found->value().is_object() ? &found->value().get_object() : nullptr;
}

const boost::json::array* arrayAt(const boost::json::object& o, const char* key) {
  auto found = o.find(key);
  return found != o.end() && found->value().is_array() ? &found->value().get_array() : nullptr;
}

// The equipment id of the suit the character's own hero wears: the hero's
// "eq2" names an entry of the bag's equipment, whose "eid" it is; 0 without.
std::int64_t suitOf(const boost::json::object& record, std::int64_t roleId) {
  const boost::json::array* heroes = arrayAt(record, "roles");
  const boost::json::object* bag = objectAt(record, "ilist");
  const boost::json::array* equipment = bag ? arrayAt(*bag, "equip") : nullptr;
  if (!heroes || !equipment) return 0;
  for (const boost::json::value& hero : *heroes) {
    if (!hero.is_object() || jsonField(hero.get_object(), "rid") != roleId) continue;
    // A value below 1 means no suit, and a value that matches no entry gives 0 as well. With "eq2"
    // 7 and a bag entry of "id" 7 and "eid" 310, the result is 310.
    const std::int64_t worn = jsonField(hero.get_object(), "eq2");
    if (worn < 1) return 0;
    for (const boost::json::value& piece : *equipment) {
      if (piece.is_object() && jsonField(piece.get_object(), "id") == worn)
        return jsonField(piece.get_object(), "eid");
    }
    return 0;
  }
  return 0;
}

// The character's entry of a player list, at the level its record has
// reached (the record, once made, holds the level experience raises).
boost::json::object listedAtRecordLevel(boost::json::object entry, std::int64_t characterId,
                                        const std::map<std::int64_t, boost::json::object>& records) {
  auto stored = records.find(characterId);
  const boost::json::object* player = stored != records.end() ? objectAt(stored->second, "player") : nullptr;
  if (player && jsonField(*player, "level") >= 1) entry["level"] = jsonField(*player, "level");
  return entry;
}

std::string randomKey() {
  static constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  unsigned char bytes[16];
  // Without random bytes the key could be foreseen, so the process ends rather than hand one out.
  if (RAND_bytes(bytes, sizeof bytes) != 1) std::abort();
  std::string key;
  for (unsigned char byte : bytes) key += kAlphabet[byte % 36];
  return key;
}

}  // namespace

boost::json::object World::toJson(const Character& character) {
  return {{"id", character.id},
          {"name", character.name},
          {"rid", character.roleId},
          {"level", character.level},
          {"tLogout", character.tLogout}};
}

void World::serveLogin(GameEndpoint& login, const std::string& gameHost, std::uint16_t gamePort) {
  // The scope runs a request inside inTransaction, so a handler may refuse halfway and leave
  // nothing it wrote behind in the store.
  login.setScope([this](const Request&, const auto& handle) { return inTransaction(handle); });
  login.onAction("loginSNS", [this, gameHost, gamePort](const std::string&, const boost::json::object& data) {
    return std::optional<Reply>(loginSNS(data, gameHost, gamePort));
  });
  login.onOtherActions([](const Request&) {
    return std::optional<Reply>(Reply{0, boost::json::value(kErrorUnknownAction)});
  });
}

void World::serveGame(GameEndpoint& game) {
  game.setScope([this](const Request&, const auto& handle) { return inTransaction(handle); });
  // login1 has to pass without a session, as it is what makes one. The gate asks for no more than
  // a session; whether a character is entered is left to the handlers.
  game.setGate([this](const Request& r) -> std::optional<Reply> {
    if (r.action == "login1") return std::nullopt;
    std::lock_guard lock(mutex_);
    if (sessions_.contains(r.connection)) return std::nullopt;
    return refuse("未登录");
  });
  game.onRequest("login1", [this](const Request& r) { return std::optional<Reply>(login1(r.connection, r.data)); });
  game.onRequest("players", [this](const Request& r) { return std::optional<Reply>(players(r.connection)); });
  game.onRequest("new", [this](const Request& r) { return std::optional<Reply>(create(r.connection, r.data)); });
  game.onRequest("enter", [this, &game](const Request& r) {
    bool first = false;
    Reply reply = enter(r.connection, r.data, &first);
    if (reply.status == 1) {
      // The hook runs before the record is read, so that what it adds (the
      // welcome mail) comes with this entry's "init": the client reads its
      // mail from the record and hears pushes only once its game has started.
      std::function<void(std::uint64_t, std::int64_t)> hook;
      {
        std::lock_guard lock(mutex_);
        hook = firstEnter_;
      }
      if (first && hook) hook(r.connection, reply.data.as_object().at("id").as_int64());
      if (std::optional<boost::json::object> record = enteredRecord(r.connection)) {
        game.pushTo(r.connection, "init", std::move(*record));
      }
    }
    return std::optional<Reply>(std::move(reply));
  });
  // The record asked for again (after a chapter ends or is skipped).
  game.onRequest("init", [this](const Request& r) {
    std::optional<boost::json::object> record = enteredRecord(r.connection);
    return std::optional<Reply>(record ? Reply{1, std::nullopt, std::move(*record)} : refuse("未进入游戏"));
  });
  game.onRequest("leave", [this](const Request& r) { return std::optional<Reply>(leave(r.connection)); });
  game.onRequest("logout", [this](const Request& r) { return std::optional<Reply>(logout(r.connection)); });
  game.onRequest("CBEUpdate", [this](const Request& r) { return std::optional<Reply>(updateCBE(r.connection, r.data)); });
  game.onRequest("move", [this](const Request& r) { return std::optional<Reply>(move(r.connection, r.data)); });
  game.onRequest("mapPlayers", [this](const Request& r) { return std::optional<Reply>(mapPlayers(r.connection)); });
  game.onRequest("arenaStart",
                 [this](const Request& r) { return std::optional<Reply>(arenaStart(r.connection, r.data)); });
  game.onRequest("socialFight", [this](const Request& r) {
    return std::optional<Reply>(socialFight(r.connection, r.data));
  });
  game.onRequest("TeamFight",
                 [this](const Request& r) { return std::optional<Reply>(teamFight(r.connection, r.data)); });
  game.onRequest("lookPlayer",
                 [this](const Request& r) { return std::optional<Reply>(lookPlayer(r.connection, r.data)); });
  game.onRequest("rankEnter",
                 [this](const Request& r) { return std::optional<Reply>(rankEnter(r.connection, r.data)); });
  // An action the stand-in does not know is refused, never answered with a
  // success that hides it; the endpoint's log names it.
  game.onOtherActions([](const Request& r) {
    std::cerr << "standin: unknown action \"" << ActivityLog::printable(r.action) << "\" refused\n";
    return std::optional<Reply>(Reply{0, boost::json::value(kErrorUnknownAction)});
  });
  // Both sinks hold the endpoint by reference, so it must outlive their last use. A second
  // serveGame call would point them at the newer endpoint.
  setPushSink([&game](std::uint64_t connection, const std::string& name, boost::json::value data) {
    game.pushTo(connection, name, std::move(data));
  });
  setPushEachSink([&game](const std::vector<std::uint64_t>& connections, const std::string& name,
                          boost::json::value data) { game.pushToEach(connections, name, std::move(data)); });
  for (std::string_view action : recordActions()) {
    game.onRequest(std::string(action), [this](const Request& r) { return act(r.connection, r.action, r.data); });
  }
  // A connection that goes without "logout" ends its session all the same.
  game.onClose([this](std::uint64_t connection) { logout(connection); });
}

Reply World::loginSNS(const boost::json::object& data, const std::string& gameHost, std::uint16_t gamePort) {
  std::optional<std::int64_t> sns = integer(data, "t");
  std::optional<std::string> sid = text(data, "sid");
  if (!sns || !sid || sid->empty() || !text(data, "session")) return refuse("渠道账号未登录");
  std::lock_guard lock(mutex_);
  // The number is turned back into text, so that "t" sent as 7 or as "7" leads to the same
  // account.
  auto user = std::make_pair(std::to_string(*sns), *sid);
  auto found = uidOfUser_.find(user);
  std::int64_t uid = 0;
  if (found != uidOfUser_.end()) {
    uid = found->second;
  } else {
    // The counter moves only after the store has the account, so a refused write uses up no id.
    uid = lastUid_ + 1;
    if (!store_->transaction([&] { return store_->addAccount({uid, user.first, user.second}); })) {
      return storeFailed();
    }
    lastUid_ = uid;
    uidOfUser_[user] = uid;
  }
  Account& account = accounts_[uid];
  account.uid = uid;
  // Each login makes a fresh key in place of the one before, so login1 refuses the older key from
  // here on.
  account.key = randomKey();
  return Reply{1, std::nullopt,
               boost::json::object{
                   {"uid", uid}, {"key", account.key}, {"ip", gameHost}, {"port", gamePort}, {"time", now()}}};
}

Reply World::login1(std::uint64_t connection, const boost::json::object& data) {
  std::optional<std::int64_t> uid = integer(data, "user");
  std::optional<std::string> key = text(data, "key");
  std::lock_guard lock(mutex_);
  auto account = uid ? accounts_.find(*uid) : accounts_.end();
  // An account read from the store has no key until loginSNS gives it one, so an empty key must be
  // refused, or it would match such an account.
  if (account == accounts_.end() || !key || key->empty() || *key != account->second.key) {
    return refuse("登录验证失败");
  }
  // A connection that logs in again may still have a character entered. Leaving first stores its
  // logout time and tells its map before the session is overwritten.
  leaveLocked(connection);
  sessions_[connection] = Session{*uid, 0};
  return Reply{};
}

// The pointer reaches into accounts_, so it holds only while the mutex is kept and adoptLocked has
// not run. A result that is not null also proves that the session exists, and callers then read
// their own session iterator without comparing it with end.
World::Account* World::sessionAccount(std::uint64_t connection) {
  auto session = sessions_.find(connection);
  if (session == sessions_.end()) return nullptr;
  auto account = accounts_.find(session->second.uid);
  return account == accounts_.end() ? nullptr : &account->second;
}

Reply World::players(std::uint64_t connection) {
  std::lock_guard lock(mutex_);
  Account* account = sessionAccount(connection);
  if (!account) return refuse("未登录");
  boost::json::array list;
  for (const Character& character : account->characters) {
    list.push_back(listedAtRecordLevel(toJson(character), character.id, records_));
  }
  return Reply{1, std::nullopt, std::move(list)};
}

Reply World::create(std::uint64_t connection, const boost::json::object& data) {
  std::optional<std::string> name = text(data, "name");
  std::optional<std::int64_t> roleId = integer(data, "rid");
  std::lock_guard lock(mutex_);
  Account* account = sessionAccount(connection);
  if (!account) return refuse("未登录");
  if (account->characters.size() >= kMaxCharacters) return refuse("角色数量已达上限");
  if (!name) return refuse("请输入角色名");
  if (std::optional<std::string> refusal = nameRefusal(*name)) return refuse(*refusal);
  if (!roleId || *roleId <= 0) return refuse("请选择角色");
  // The whole world is searched, not just this account, since a name may be used once across all
  // accounts. The comparison is exact.
  for (const auto& [uid, other] : accounts_) {
    for (const Character& character : other.characters) {
      if (character.name == *name) return refuse("名字已被使用");
    }
  }
  Character character{lastCharacterId_ + 1, *name, *roleId, 1, 0};
  if (!store_->transaction([&] { return store_->putCharacter(account->uid, character); })) return storeFailed();
  lastCharacterId_ = character.id;
  account->characters.push_back(character);
  return Reply{1, std::nullopt, toJson(character)};
}

Reply World::enter(std::uint64_t connection, const boost::json::object& data, bool* first) {
  std::optional<std::int64_t> id = integer(data, "id");
  std::lock_guard lock(mutex_);
  Account* account = sessionAccount(connection);
  if (!account) return refuse("未登录");
  auto& characters = account->characters;
  if (!id || std::none_of(characters.begin(), characters.end(), [&](const auto& c) { return c.id == *id; })) {
    return refuse("角色不存在");
  }
  Session& session = sessions_[connection];
  if (session.entered != 0) return refuse("请先离开当前角色");
  for (const Character& character : characters) {
    if (character.id != *id) continue;
    // This must come before recordLocked, which makes the record and would leave the answer false
    // at every entry.
    if (first) *first = !records_.contains(character.id);
    if (!recordLocked(character, account->uid)) return storeFailed();
    // The day's free battle speed-ups come with the record.
    const std::int64_t day = currentDay();
    if (!changeRecordLocked(character, account->uid,
                            [day](boost::json::object& r) { refreshDailyVip(r, day); })) {
      return notStored();
    }
  }
  // The session is marked last, when the record is stored and refreshed, so that the map hears of
  // the character only once there is a finished record to describe it from.
  announcingLocked(*id, [&] { return session.entered = *id; });
  return Reply{1, std::nullopt, boost::json::object{{"id", *id}}};
}

void World::leaveLocked(std::uint64_t connection) {
  auto session = sessions_.find(connection);
  if (session == sessions_.end() || session->second.entered == 0) return;
  const std::int64_t id = session->second.entered;
  // Taken while the session still counts as entered: after the reset below, presenceLocked could
  // no longer describe the one who leaves.
  std::optional<SimulatedPlayer> before = presenceLocked(id);
  if (Account* account = sessionAccount(connection)) {
    for (Character& character : account->characters) {
      if (character.id != session->second.entered) continue;
      // The session ends even when the time of leaving cannot be stored.
      Character left = character;
      left.tLogout = now();
      if (store_->transaction([&] { return store_->putCharacter(account->uid, left); })) {
        character = left;
      } else {
        storeFailed();
      }
    }
  }
  session->second.entered = 0;
  announceLocked(before, presenceLocked(id));
}

Reply World::leave(std::uint64_t connection) {
  std::lock_guard lock(mutex_);
  if (!sessionAccount(connection)) return refuse("未登录");
  leaveLocked(connection);
  return Reply{};
}

// A connection without a session is accepted, so the close that follows an explicit "logout" does
// nothing more.
Reply World::logout(std::uint64_t connection) {
  std::lock_guard lock(mutex_);
  leaveLocked(connection);
  sessions_.erase(connection);
  return Reply{};
}

Reply World::updateCBE(std::uint64_t connection, const boost::json::object& data) {
  std::optional<std::int64_t> power = integer(data, "CBE");
  auto powers = data.find("cbes");
  std::lock_guard lock(mutex_);
  auto session = sessions_.find(connection);
  Account* account = sessionAccount(connection);
  if (!account || session->second.entered == 0) return refuse("未进入游戏");
  if (!power || powers == data.end() || !powers->value().is_object()) return refuse("战斗力数据不对");
  for (Character& character : account->characters) {
    if (character.id != session->second.entered) continue;
    // The battle power is changed on a copy and taken over once it is stored. The powers of the
    // single heroes are kept in memory, with no store call of their own.
    Character reported = character;
    reported.battlePower = *power;
    if (!store_->transaction([&] { return store_->putCharacter(account->uid, reported); })) return storeFailed();
    character = reported;
    heroPowers_[character.id] = powers->value().get_object();
  }
  return Reply{1, std::nullopt, boost::json::object{{"CBE", *power}}};
}

std::optional<std::int64_t> World::battlePowerOf(std::int64_t characterId) const {
  std::lock_guard lock(mutex_);
  for (const auto& [uid, account] : accounts_) {
    for (const Character& character : account.characters) {
      if (character.id == characterId) return character.battlePower;
    }
  }
  return std::nullopt;
}

// The record is made at its first use and stored before it is kept, so a record the database
// refused never gets into the map. The pointer stays good while other records are added, as
// std::map does not move its entries, but not past adoptLocked, which replaces the map.
boost::json::object* World::recordLocked(const Character& character, std::int64_t uid) {
  auto found = records_.find(character.id);
  if (found != records_.end()) return &found->second;
  boost::json::object made = playerRecord(character, uid);
  // The company first: the showcase fills the bag around what it put there.
  if (heroCompany_ && tables_) addHeroCompany(made, *tables_);
  if (showcaseBag_ && tables_) addShowcaseBag(made, *tables_);
  if (allFeatures_ && tables_) openAllFeatures(made, *tables_);
  if (!store_->transaction([&] { return store_->putRecord(character.id, made); })) {
    storeFailed();
    return nullptr;
  }
  return &records_.emplace(character.id, std::move(made)).first->second;
}

// The callback runs at most once, and not at all when the record cannot be made, so results it
// passes out by reference may stay empty. It works on a copy and must not keep a reference to it.
// True also covers a change that altered nothing, which is then not written.
bool World::changeRecordLocked(const Character& character, std::int64_t uid,
                               const std::function<void(boost::json::object&)>& change) {
  boost::json::object* stored = recordLocked(character, uid);
  if (!stored) return false;
  // Changed on a copy, which replaces the record once the database has it.
  boost::json::object changed = *stored;
  change(changed);
  if (changed == *stored) return true;
  if (!store_->transaction([&] { return store_->putRecord(character.id, changed); })) {
    storeFailed();
    return false;
  }
  *stored = std::move(changed);
  return true;
}

// Gives a copy, so the caller can go on using it after the lock is released. A character without a
// stored record gets one built for this answer alone, which is not kept.
std::optional<boost::json::object> World::enteredRecord(std::uint64_t connection) const {
  std::lock_guard lock(mutex_);
  auto session = sessions_.find(connection);
  if (session == sessions_.end() || session->second.entered == 0) return std::nullopt;
  auto account = accounts_.find(session->second.uid);
  if (account == accounts_.end()) return std::nullopt;
  for (const Character& character : account->second.characters) {
    if (character.id == session->second.entered) {
      auto stored = records_.find(character.id);
      return stored != records_.end() ? stored->second : playerRecord(character, account->second.uid);
    }
  }
  return std::nullopt;
}

std::optional<Reply> World::act(std::uint64_t connection, const std::string& action,
                                const boost::json::object& data) {
  auto known = recordActions();
  if (std::find(known.begin(), known.end(), action) == known.end()) return std::nullopt;
  std::lock_guard lock(mutex_);
  auto session = sessions_.find(connection);
  Account* account = sessionAccount(connection);
  if (!account || session->second.entered == 0) return refuse("未进入游戏");
  for (const Character& character : account->characters) {
    if (character.id == session->second.entered) {
      std::optional<Reply> reply;
      std::vector<ActionPush> pushes;
      // Three layers wrap the answer: answerActionOnRecord works on a copy of the record and fills
      // reply and pushes, changeRecordLocked keeps that copy once it is stored, and
      // announcingLocked tells the map what others can see of the change. The lambdas may hold
      // locals by reference because all of this runs before the call returns.
      bool stored = announcingLocked(character.id, [&] {
        return changeRecordLocked(character, account->uid, [&](boost::json::object& record) {
          const ActionGround ground{
              &grids_, battleClock_ ? std::optional<std::int64_t>(battleClock_()) : std::nullopt};
          reply = answerActionOnRecord(action, data, record, tables_, &pushes, ground);
        });
      });
      if (!stored) return notStored();
      // Sent once the change is kept; they follow the reply on the link.
      if (pushSink_) {
        for (ActionPush& push : pushes) pushSink_(connection, push.name, std::move(push.data));
      }
      return reply;
    }
  }
  return refuse("未进入游戏");
}

// Runs the "onlineSitExp" action for entered characters whose record says they sit, much as act
// does for a request. There is no request to reply to, so the outcome goes out as pushes.
void World::pushSittingExperience() {
  std::lock_guard lock(mutex_);
  for (const auto& [connection, session] : sessions_) {
    if (session.entered == 0) continue;
    Account* account = sessionAccount(connection);
    if (!account) continue;
    for (const Character& character : account->characters) {
      if (character.id != session.entered) continue;
      boost::json::object* record = recordLocked(character, account->uid);
      // Asked of the stored record first, so that a character who is not sitting costs no copy of
      // it.
      if (!record || !isSitting(*record)) break;
      std::optional<Reply> counted;
      std::vector<ActionPush> pushes;
      announcingLocked(character.id, [&] {
        return changeRecordLocked(character, account->uid, [&](boost::json::object& changed) {
          counted = answerActionOnRecord("onlineSitExp", {}, changed, tables_, &pushes);
        });
      });
      if (counted && counted->status == 1 && pushSink_) {
        // An accepted count must carry "addExp", as at throws without it; the client gets the
        // number under the name "exp".
        pushSink_(connection, "addSitExp", boost::json::object{{"exp", counted->data.at("addExp")}});
        // A level the sitting has reached.
        for (ActionPush& push : pushes) pushSink_(connection, push.name, std::move(push.data));
      }
      break;
    }
  }
}

// Reaches a character by id whether it is entered or not, and makes its record if there is none.
// False means an unknown id or a refused write; an edit that changes nothing gives true.
bool World::editRecord(std::int64_t characterId, const std::function<void(boost::json::object&)>& edit) {
  std::lock_guard lock(mutex_);
  for (const auto& [uid, account] : accounts_) {
    for (const Character& character : account.characters) {
      if (character.id == characterId) {
        return announcingLocked(characterId, [&] { return changeRecordLocked(character, uid, edit); });
      }
    }
  }
  return false;
}

bool World::payTopupOrder(const std::string& gorder, std::int64_t amount) {
  // The order text itself leads to the character it belongs to, so no list of orders is searched;
  // a text without an owner ends here.
  const std::optional<std::int64_t> owner = topupOrderOwner(gorder);
  if (!owner) return false;
  std::lock_guard lock(mutex_);
  for (const auto& [uid, account] : accounts_) {
    for (const Character& character : account.characters) {
      if (character.id != *owner) continue;
      std::optional<boost::json::object> push;
      const bool stored = announcingLocked(character.id, [&] {
        return changeRecordLocked(character, uid, [&](boost::json::object& record) {
          // The qualifier is needed: inside the class the bare name means this method, which does
          // not take a record.
          push = standin::payTopupOrder(record, tables_, gorder, amount);
        });
      });
      if (!stored || !push) return false;
      if (pushSink_) {
        // A character nobody has entered is paid as well: no push goes out, and the answer is
        // still true.
        for (const auto& [connection, session] : sessions_)
          if (session.entered == character.id) pushSink_(connection, "goodsGive", *push);
      }
      return true;
    }
  }
  return false;
}

World::World() {
  std::string error;
  store_ = WorldStore::open(kInMemory, false, &error);
  if (!store_) throw std::runtime_error("the world's database cannot be made in memory: " + error);
}

World::~World() = default;

bool World::load(std::unique_ptr<WorldStore> store, std::string* error) {
  // The new store is read before anything is touched, so a failed load leaves the running world as
  // it was.
  std::optional<WorldStore::Contents> contents = store->load(error);
  if (!contents) return false;
  std::lock_guard lock(mutex_);
  store_ = std::move(store);
  // Emptying accounts_ before adoptLocked drops the login keys, and emptying sessions_ logs out
  // the connections, so after a load clients start again at loginSNS. A rollback calls adoptLocked
  // without these two lines and keeps both where it can.
  accounts_.clear();
  sessions_.clear();
  adoptLocked(std::move(*contents));
  return true;
}

// Replaces the copy in memory with what the store holds, so pointers and references into accounts_
// or records_ are dead afterwards. The old accounts are set aside first, because the login keys
// are carried over from them and not from the store.
void World::adoptLocked(WorldStore::Contents contents) {
  std::map<std::int64_t, Account> before = std::move(accounts_);
  uidOfUser_.clear();
  accounts_.clear();
  records_ = std::move(contents.records);
  friends_ = std::move(contents.friends);
  blacklists_ = std::move(contents.blacklists);
  // The counters start one below the first id, because a new id is the counter plus one. With the
  // uids kFirstUid and kFirstUid + 4 stored, the counter ends at the higher one and the next new
  // account gets kFirstUid + 5; the gap is not filled. An empty store begins at kFirstUid.
  lastUid_ = kFirstUid - 1;
  lastCharacterId_ = kFirstCharacterId - 1;
  for (const WorldStore::Account& stored : contents.accounts) {
    uidOfUser_[{stored.sns, stored.sid}] = stored.uid;
    Account& account = accounts_[stored.uid];
    account.uid = stored.uid;
    if (auto kept = before.find(stored.uid); kept != before.end()) account.key = kept->second.key;
    account.characters = std::move(contents.characters[stored.uid]);
    lastUid_ = std::max(lastUid_, stored.uid);
    for (const Character& character : account.characters) {
      lastCharacterId_ = std::max(lastCharacterId_, character.id);
    }
  }
  // Sessions outlive the reload where they can: one whose account is gone is ended, and one whose
  // character is gone stays logged in with nothing entered. The erasing must come first, as
  // accounts_.at below throws for an unknown uid.
  std::erase_if(sessions_, [&](const auto& each) { return !accounts_.contains(each.second.uid); });
  for (auto& [connection, session] : sessions_) {
    const auto& characters = accounts_.at(session.uid).characters;
    if (std::none_of(characters.begin(), characters.end(),
                     [&](const Character& c) { return c.id == session.entered; })) {
      session.entered = 0;
    }
  }
}

std::optional<Reply> World::inTransaction(const std::function<std::optional<Reply>()>& handle) {
  // Held from begin to commit, so that a change made through this world on another thread cannot
  // slip into the request's transaction.
  std::lock_guard lock(mutex_);
  // Without a transaction (the database would not start one), each change
  // commits on its own as outside a request.
  if (!store_->begin()) {
    storeFailed();
    return handle();
  }
  // Undoes the request's writes; the world's copy follows the store again
  // when they had changed it.
  auto rollBack = [this] {
    if (!store_->rollback()) return;
    std::string error;
    if (std::optional<WorldStore::Contents> contents = store_->load(&error)) {
      adoptLocked(std::move(*contents));
    } else {
      std::cerr << "standin: the world could not be read again after a rollback: " << error << '\n';
    }
  };
  std::optional<Reply> reply;
  try {
    reply = handle();
  } catch (...) {
    rollBack();
    throw;
  }
  // A status other than 1 undoes the request, even the writes of steps that went well. No reply at
  // all is not a refusal, and goes on to the commit.
  if (reply && reply->status != 1) {
    rollBack();
    return reply;
  }
  if (!store_->commit()) {
    std::cerr << "standin: the world's database refused a request's commit: " << store_->lastError() << '\n';
    rollBack();
    // The handler's success is replaced here, for the client must not be told of a change the
    // database did not keep. A request without a reply has nothing to replace.
    if (reply) return notStored();
  }
  return reply;
}

Reply World::storeFailed() const {
  std::cerr << "standin: the world's database refused a change: " << store_->lastError() << '\n';
  return notStored();
}

// Only the pointer is kept, so the tables must outlive the world's use of them. While it is null,
// new records are made without the company, the showcase and the opened features.
void World::setSampleWorld(const SampleWorld* tables) {
  std::lock_guard lock(mutex_);
  tables_ = tables;
}

// Like the two switches after it, this is read only when recordLocked makes a record; characters
// who already have one keep it as it is.
void World::setShowcaseBag(bool on) {
  std::lock_guard lock(mutex_);
  showcaseBag_ = on;
}

void World::setHeroCompany(bool on) {
  std::lock_guard lock(mutex_);
  heroCompany_ = on;
}

void World::setAllFeatures(bool on) {
  std::lock_guard lock(mutex_);
  allFeatures_ = on;
}

void World::setMapGrids(std::map<std::int64_t, MapGrid> grids) {
  std::lock_guard lock(mutex_);
  grids_ = std::move(grids);
}

// act calls the clock with the mutex held, so it must not wait for another thread that needs the
// world.
void World::setBattleClock(std::function<std::int64_t()> clock) {
  std::lock_guard lock(mutex_);
  battleClock_ = std::move(clock);
}

// The pointer may be used after the lock is released, but only until setMapGrids replaces the
// grids. An unknown map gives null.
const MapGrid* World::mapGrid(std::int64_t mapId) const {
  std::lock_guard lock(mutex_);
  auto found = grids_.find(mapId);
  return found == grids_.end() ? nullptr : &found->second;
}

// Without this sink announceLocked says nothing at all, even when the sink for many connections is
// set. Both are called with the mutex held.
void World::setPushSink(PushSink sink) {
  std::lock_guard lock(mutex_);
  pushSink_ = std::move(sink);
}

void World::setPushEachSink(PushEachSink sink) {
  std::lock_guard lock(mutex_);
  pushEachSink_ = std::move(sink);
}

void World::onFirstEnter(std::function<void(std::uint64_t, std::int64_t)> hook) {
  std::lock_guard lock(mutex_);
  firstEnter_ = std::move(hook);
}

// Null covers a missing session, a missing account and a session with nothing entered, so callers
// need one test. The pointer reaches into the account's list of characters, which create may move,
// so it is not to be kept after the lock.
const Character* World::enteredLocked(std::uint64_t connection, std::int64_t* uid) {
  auto session = sessions_.find(connection);
  Account* account = sessionAccount(connection);
  if (!account || session->second.entered == 0) return nullptr;
  for (const Character& character : account->characters) {
    if (character.id != session->second.entered) continue;
    if (uid) *uid = account->uid;
    return &character;
  }
  return nullptr;
}

// Simulated players are looked up first; others count as present only while a session has them
// entered. That is how a character who leaves becomes nothing here and a "leaves" in
// announceLocked.
std::optional<SimulatedPlayer> World::presenceLocked(std::int64_t id) const {
  if (auto simulated = simulated_.find(id); simulated != simulated_.end()) return simulated->second;
  for (const auto& [connection, session] : sessions_) {
    if (session.entered != id) continue;
    auto account = accounts_.find(session.uid);
    if (account == accounts_.end()) continue;
    for (const Character& character : account->second.characters) {
      if (character.id != id) continue;
      // The stored record, read in place (a record not yet stored is made).
      auto stored = records_.find(id);
      // Holds a record built on the spot, so that the reference below has something to refer to
      // until the function returns.
      std::optional<boost::json::object> made;
      const boost::json::object& record =
          stored != records_.end() ? stored->second : made.emplace(playerRecord(character, account->second.uid));
      static const boost::json::object kNone;
      const boost::json::object* player = objectAt(record, "player");
      if (!player) player = &kNone;
      SimulatedPlayer presence;
      presence.id = id;
      auto name = text(*player, "name");
      presence.name = name ? *name : character.name;
      presence.level = jsonField(*player, "level");
      presence.roleId = jsonField(*player, "rid");
      presence.suitId = suitOf(record, presence.roleId);
      presence.carId = jsonField(*player, "car");
      presence.mapId = jsonField(*player, "mapId");
      presence.state = jsonField(*player, "state");
      if (const boost::json::object* guild = objectAt(record, "ally")) {
        presence.guildName = text(*guild, "n").value_or("");
      }
      auto pos = text(*player, "pos");
      std::optional<Tile> tile = pos ? tileFromText(*pos) : std::nullopt;
      // On a map with a known grid the tile must be open, so a blocked, unreadable or absent "pos"
      // becomes the grid's start. Without a grid the tile is taken as written, or as 0, 0 when
      // there is none.
      if (auto grid = grids_.find(presence.mapId); grid != grids_.end()) {
        presence.tile = tile && grid->second.open(*tile) ? *tile : grid->second.start();
      } else {
        presence.tile = tile.value_or(Tile{0, 0});
      }
      return presence;
    }
  }
  return std::nullopt;
}

// announceLocked asks this for the entered sessions at each change, so it reads the one field it
// needs instead of building a whole presence with suit and tile.
std::optional<std::int64_t> World::mapOfLocked(std::int64_t characterId) const {
  // The stored record read in place: an entered character always has one.
  if (auto stored = records_.find(characterId); stored != records_.end()) {
    const boost::json::object* player = objectAt(stored->second, "player");
    return player ? jsonField(*player, "mapId") : 0;
  }
  std::optional<SimulatedPlayer> presence = presenceLocked(characterId);
  return presence ? std::optional<std::int64_t>(presence->mapId) : std::nullopt;
}

bool World::entered(std::uint64_t connection) const {
  std::lock_guard lock(mutex_);
  auto session = sessions_.find(connection);
  return session != sessions_.end() && session->second.entered != 0;
}

// The order is the format: the nine fields are told apart by position alone. The map is not among
// them, as "mapChange" names it in "mid" and mapPlayers lists a single map.
boost::json::array World::entryOf(const SimulatedPlayer& player) {
  return boost::json::array{player.id,     player.name,  player.level,         player.roleId,  player.suitId,
                            player.carId,  tileText(player.tile), player.state, player.guildName};
}

// Turns the presence before and after a change into pushes for the other characters on the maps
// concerned. Going from map 1 to map 2 sends "leaves" with the id to map 1 and "enters" with the
// full entry to map 2; a plain step within one map sends "moves" alone. The character itself is
// told nothing here.
void World::announceLocked(const std::optional<SimulatedPlayer>& before,
                           const std::optional<SimulatedPlayer>& after) {
  if (!pushSink_ || (!before && !after)) return;
  const std::int64_t id = before ? before->id : after->id;
  auto tell = [&](std::int64_t mapId, const char* key, boost::json::value item, const char* otherKey = nullptr,
                  boost::json::value otherItem = nullptr) {
    boost::json::object push{{"mid", mapId},
                             {"enters", boost::json::array()},
                             {"leaves", boost::json::array()},
                             {"moves", boost::json::array()},
                             {"up", boost::json::array()}};
    push[key].as_array().push_back(std::move(item));
    if (otherKey) push[otherKey].as_array().push_back(std::move(otherItem));
    std::vector<std::uint64_t> listeners;
    for (const auto& [connection, session] : sessions_) {
      if (session.entered == 0 || session.entered == id) continue;
      if (mapOfLocked(session.entered) == mapId) listeners.push_back(connection);
    }
    if (listeners.empty()) return;
    if (pushEachSink_) {
      pushEachSink_(listeners, "mapChange", std::move(push));
      return;
    }
    for (std::uint64_t connection : listeners) pushSink_(connection, "mapChange", push);
  };
  const bool sameMap = before && after && before->mapId == after->mapId;
  if (before && !sameMap) tell(before->mapId, "leaves", before->id);
  if (after && !sameMap) tell(after->mapId, "enters", entryOf(*after));
  // Past this line both presences exist, which the comparisons below rely on.
  if (!sameMap) return;
  const bool moved = !(before->tile == after->tile);
  const bool changed = before->level != after->level || before->suitId != after->suitId ||
                       before->carId != after->carId || before->state != after->state ||
                       before->guildName != after->guildName;
  boost::json::array step{id, tileText(after->tile)};
  if (moved && changed) {
    tell(after->mapId, "moves", std::move(step), "up", entryOf(*after));
  } else if (moved) {
    tell(after->mapId, "moves", std::move(step));
  } else if (changed) {
    tell(after->mapId, "up", entryOf(*after));
  }
}

Reply World::move(std::uint64_t connection, const boost::json::object& data) {
  std::optional<std::string> pos = text(data, "pos");
  std::optional<Tile> tile = pos ? tileFromText(*pos) : std::nullopt;
  std::lock_guard lock(mutex_);
  std::int64_t uid = 0;
  const Character* character = enteredLocked(connection, &uid);
  if (!character) return refuse("未进入游戏");
  if (!tile) return refuse("位置不对");
  const boost::json::object* record = recordLocked(*character, uid);
  if (!record) return storeFailed();
  const boost::json::object* player = objectAt(*record, "player");
  // The map comes from the character's own record, not from the request, and a map without a grid
  // refuses the move.
  auto grid = grids_.find(player ? jsonField(*player, "mapId") : 0);
  if (grid == grids_.end()) return refuse("地图不存在");
  if (!grid->second.inside(*tile)) return refuse("位置在地图之外");
  if (!grid->second.open(*tile)) return refuse("该位置不能行走");
  // A "pos" equal to the stored one leaves the record unchanged, so it is neither written nor
  // announced, yet the move still succeeds.
  const bool stored = announcingLocked(character->id, [&] {
    return changeRecordLocked(*character, uid, [&](boost::json::object& changed) {
      boost::json::value& fields = changed["player"];
      // A record without a "player" object gets an empty one first, or as_object would throw.
      if (!fields.is_object()) fields = boost::json::object();
      fields.as_object()["pos"] = tileText(*tile);
    });
  });
  return stored ? Reply{} : notStored();
}

Reply World::mapPlayers(std::uint64_t connection) {
  std::lock_guard lock(mutex_);
  const Character* character = enteredLocked(connection);
  if (!character) return refuse("未进入游戏");
  std::optional<SimulatedPlayer> me = presenceLocked(character->id);
  // As a set it lists a character entered on two connections once, and gives the list in order of
  // id.
  std::set<std::int64_t> others;
  for (const auto& [id, session] : sessions_) {
    if (session.entered != 0 && session.entered != character->id) others.insert(session.entered);
  }
  for (const auto& [id, player] : simulated_) others.insert(id);
  boost::json::array list;
  for (std::int64_t id : others) {
    std::optional<SimulatedPlayer> other = presenceLocked(id);
    if (other && me && other->mapId == me->mapId) list.push_back(entryOf(*other));
  }
  return Reply{1, std::nullopt, std::move(list)};
}

// A simulated player may not take the id of a real character: presenceLocked looks at the
// simulated ones first and would show it in the character's place. Putting the same id again
// replaces the player, and the map hears the difference as a step, a changed entry or a change of
// map.
bool World::putSimulated(const SimulatedPlayer& player) {
  std::lock_guard lock(mutex_);
  for (const auto& [uid, account] : accounts_) {
    for (const Character& character : account.characters) {
      if (character.id == player.id) return false;
    }
  }
  return announcingLocked(player.id, [&] {
    simulated_[player.id] = player;
    return true;
  });
}

// An unknown id gives false and is announced to no one, as there is no presence before or after.
bool World::removeSimulated(std::int64_t id) {
  std::lock_guard lock(mutex_);
  return announcingLocked(id, [&] { return simulated_.erase(id) > 0; });
}

// Finds the account by the same two values a PlayerLister gets, so no session is needed. An
// unknown account gives an empty list rather than an error, and the entries are built as in
// players.
boost::json::array World::playersOf(const std::string& sns, const std::string& sid) const {
  std::lock_guard lock(mutex_);
  boost::json::array list;
  auto user = uidOfUser_.find({sns, sid});
  if (user == uidOfUser_.end()) return list;
  auto account = accounts_.find(user->second);
  if (account == accounts_.end()) return list;
  for (const Character& character : account->second.characters) {
    list.push_back(listedAtRecordLevel(toJson(character), character.id, records_));
  }
  return list;
}

}  // namespace standin

/*
 * Serves chat, mail and the friend and black lists on top of the World's own state. Each request
 * takes the world's lock once, finds the character entered on the connection, checks the request
 * and then changes the record or the store; the helpers ending in Locked expect that lock to be
 * held. Pushes go out under the same lock, and those that report a change go out after the change
 * is known to be kept. Refusals are replies with status 0 and an error code.
 */
#include "tools/standin/SocialActions.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <utility>

#include <boost/json/serialize.hpp>

#include "tools/standin/RecordActions.h"
#include "tools/standin/RecordJson.h"

namespace standin {

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;

Reply socialRefusal(int code) { return Reply{0, value(code)}; }

std::int64_t socialNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The text under `key`; nothing when absent or not text.
std::optional<std::string> socialText(const object& data, std::string_view key) {
  const value* found = data.if_contains(key);
  if (!found || !found->is_string()) return std::nullopt;
  return std::string(found->get_string());
}

// The text without control characters (below a space, and DEL) and without
// the characters of the chat's markup ("|" cuts segments, "#" their colour
// and size fields, "*" and ":" mark links and speakers), as the client's own
// sending drops them. UTF-8 keeps every byte of a longer character above
// 0x7f, so bytes are looked at alone.
std::string cleanedChatText(const std::string& text) {
  std::string kept;
  kept.reserve(text.size());
  for (char c : text) {
    // A plain char may be signed. Without the cast the bytes of Chinese text would be negative,
    // compare as below a space and be dropped.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f || c == '|' || c == '*' || c == '#' || c == ':') continue;
    kept.push_back(c);
  }
  return kept;
}

// The guild a record's character belongs to ("ally" "n"); empty for none.
std::string socialGuildOf(const object& record) {
  const value* guild = record.if_contains("ally");
  if (!guild || !guild->is_object()) return {};
  return socialText(guild->get_object(), "n").value_or("");
}

std::int64_t socialRecordLevel(const object& record, std::int64_t otherwise) {
  const value* player = record.if_contains("player");
  const std::int64_t level = player && player->is_object() ? jsonField(player->get_object(), "level") : 0;
  // A record without a player, or with a level below 1, falls back on the level the caller knows.
  return level >= 1 ? level : otherwise;
}

// Takes one item `iid` out of the first stack that listHolds it, noting the
// change in `delta` ({"item": [the stack], "delIids": [its id when
// emptied]}); false when no stack listHolds it.
bool takeOneSocialItem(object& record, std::int64_t iid, object& delta) {
  array& items = jsonList(jsonObject(record, "ilist"), "item");
  for (auto it = items.begin(); it != items.end(); ++it) {
    if (!it->is_object() || jsonField(it->as_object(), "iid") != iid ||
        jsonField(it->as_object(), "count") < 1)
      continue;
    object& stack = it->as_object();
    // A stack of 3 becomes 2 and is listed under "item" with its new count. A stack of 1 is erased
    // and its id listed under "delIids". Both keys are set each time, one of them with an empty
    // list.
    const std::int64_t left = jsonField(stack, "count") - 1;
    array changed;
    array emptied;
    if (left == 0) {
      // The id is read before the erase, since `stack` refers into the array. The loop's iterator
      // is not used after the erase either, as the function returns at once.
      emptied.push_back(jsonField(stack, "id"));
      items.erase(it);
    } else {
      stack["count"] = left;
      changed.push_back(stack);
    }
    delta["item"] = std::move(changed);
    delta["delIids"] = std::move(emptied);
    return true;
  }
  return false;
}

bool listHolds(const std::vector<ListedPlayer>& list, std::int64_t id) {
  return std::any_of(list.begin(), list.end(), [id](const ListedPlayer& p) { return p.id == id; });
}

}  // namespace

std::size_t utf16Units(const std::string& text) {
  // Counts the first byte of each character: "青a" is four bytes but 2 units, while a character of
  // four bytes counts 2 by itself. The text is taken to be valid UTF-8.
  std::size_t units = 0;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xc0) == 0x80) continue;  // a continuation byte
    units += byte >= 0xf0 ? 2 : 1;        // four bytes: beyond the basic plane, a surrogate pair
  }
  return units;
}

SocialActions::SocialActions(World& world) : world_(world) {}

void SocialActions::serve(GameEndpoint& game) {
  // The handlers keep a pointer to this object, so it must live as long as the endpoint may call
  // them.
  game.onRequest("chatSend",
                 [this](const Request& r) { return std::optional<Reply>(chatSend(r.connection, r.data)); });
  game.onRequest("mail", [this](const Request& r) { return std::optional<Reply>(mail(r.connection)); });
  game.onRequest("mailReceive", [this](const Request& r) {
    return std::optional<Reply>(mailReceive(r.connection, r.data));
  });
  game.onRequest("socialGetInfo", [this](const Request& r) {
    return std::optional<Reply>(socialGetInfo(r.connection, r.data));
  });
  const std::pair<const char*, ListChange> changes[] = {{"socialAddFriend", ListChange::AddFriend},
                                                        {"socialDelFriend", ListChange::DelFriend},
                                                        {"socialAddBlack", ListChange::AddBlack},
                                                        {"socialDelBlack", ListChange::DelBlack}};
  for (auto [action, change] : changes) {
    // The change is copied into the handler, because the table it comes from is gone once serve
    // returns.
    game.onRequest(action, [this, change = change](const Request& r) {
      return std::optional<Reply>(changeList(r.connection, change, r.data));
    });
  }
}

// ---- Under the world's lock.

std::optional<ListedPlayer> SocialActions::livePlayerLocked(std::int64_t id) const {
  if (id <= 0) return std::nullopt;
  // Simulated players are looked up first and by id; characters need a walk through all accounts.
  // An id of 0 or less is refused above, as 0 stands for a session nobody has entered.
  if (auto simulated = world_.simulated_.find(id); simulated != world_.simulated_.end()) {
    const SimulatedPlayer& p = simulated->second;
    return ListedPlayer{p.id, p.name, p.roleId, p.level};
  }
  for (const auto& [uid, account] : world_.accounts_) {
    for (const Character& character : account.characters) {
      if (character.id != id) continue;
      auto record = world_.records_.find(id);
      // The level in the character's record goes before the one in the account's list, which
      // serves when the record is not loaded or has no level.
      const std::int64_t level = record != world_.records_.end()
                                     ? socialRecordLevel(record->second, character.level)
                                     : character.level;
      return ListedPlayer{character.id, character.name, character.roleId, level};
    }
  }
  return std::nullopt;
}

std::optional<ListedPlayer> SocialActions::livePlayerLocked(const std::string& name) const {
  if (name.empty()) return std::nullopt;
  // Characters are searched before simulated players, so when both have the same name, the
  // character is found. The match is exact, and the lookup by id then fills in the present level.
  for (const auto& [uid, account] : world_.accounts_) {
    for (const Character& character : account.characters) {
      if (character.name == name) return livePlayerLocked(character.id);
    }
  }
  for (const auto& [id, player] : world_.simulated_) {
    if (player.name == name) return livePlayerLocked(id);
  }
  return std::nullopt;
}

bool SocialActions::onLineLocked(std::int64_t id) const {
  // A simulated player counts as on line for as long as he is in the world; a character needs a
  // session that has entered with him.
  if (world_.simulated_.contains(id)) return true;
  return std::any_of(world_.sessions_.begin(), world_.sessions_.end(),
                     [id](const auto& session) { return session.second.entered == id; });
}

object SocialActions::memberRecordLocked(const ListedPlayer& player) const {
  // Lists keep a player as he was when added, so name, role and level are taken afresh. For a
  // player who has left the world the kept values are shown, with "st" 0.
  const ListedPlayer now = livePlayerLocked(player.id).value_or(player);
  return object{{"id", now.id},
                {"rid", now.roleId},
                {"name", now.name},
                {"level", now.level},
                {"st", onLineLocked(now.id) ? 1 : 0}};
}

std::vector<ListedPlayer>& SocialActions::listLocked(Relation list, std::int64_t owner) {
  // Asking for a list creates an empty one for an owner who has none, so callers always get a list
  // they can add to.
  return list == Relation::Friend ? world_.friends_[owner] : world_.blacklists_[owner];
}

void SocialActions::pushLocked(std::uint64_t connection, const std::string& name, value data) const {
  // Without a sink the push is dropped. The sink is called with the world's lock held, so it must
  // not wait for that lock.
  if (world_.pushSink_) world_.pushSink_(connection, name, std::move(data));
}

template <typename Accepts>
void SocialActions::relayLocked(const array& line, Accepts&& to) const {
  // The push holds a list of lines, here with one line in it: [[channel, text, speaker]]. The
  // inner value keeps the line from being taken for the list itself.
  const value push = array{value(line)};
  for (const auto& [connection, session] : world_.sessions_) {
    // Connections that have not entered with a character get nothing. The speaker's own session is
    // asked like the others, so on the world channel he receives his own line.
    if (session.entered != 0 && to(session.entered)) pushLocked(connection, "chatMsg", push);
  }
}

// ---- Chat.

Reply SocialActions::chatSend(std::uint64_t connection, const object& data) {
  const std::int64_t channel = jsonField(data, "t");
  const std::optional<std::string> written = socialText(data, "m");
  std::lock_guard lock(world_.mutex_);
  std::int64_t uid = 0;
  const Character* me = world_.enteredLocked(connection, &uid);
  if (!me) return socialRefusal(kErrorNotEntered);
  if (channel != kChatWorld && channel != kChatHorn && channel != kChatGuild && channel != kChatPrivate) {
    return socialRefusal(kErrorBadRequest);
  }
  if (!written) return socialRefusal(kErrorBadRequest);
  const std::string text = cleanedChatText(*written);
  // Emptiness and length are judged on the cleaned text: "||" or a few spaces are refused as a bad
  // request, and dropped characters do not count towards the limit.
  if (text.find_first_not_of(' ') == std::string::npos) return socialRefusal(kErrorBadRequest);
  if (utf16Units(text) > kMostChatUnits) return socialRefusal(kErrorChatTooLong);
  const object* record = world_.recordLocked(*me, uid);
  if (!record) return socialRefusal(kErrorNotKept);
  const array line{channel, value(text), value(me->name)};

  switch (channel) {
    case kChatHorn: {
      object delta;
      bool paid = false;
      // The horn is taken and the change kept before anyone hears the line, so a line that could
      // not be paid for is not relayed. `paid` tells a missing horn from a record that could not
      // be saved, and is therefore looked at first.
      const bool kept = world_.changeRecordLocked(
          *me, uid, [&](object& changed) { paid = takeOneSocialItem(changed, kHornItemId, delta); });
      if (!paid) return socialRefusal(kErrorNoHorn);
      if (!kept) return socialRefusal(kErrorNotKept);
      // The horn's cost reaches the client's bag as other spends do.
      pushLocked(connection, "update", delta);
      relayLocked(line, [](std::int64_t) { return true; });
      return Reply{1, std::nullopt, std::move(delta)};
    }
    case kChatGuild: {
      const std::string guild = socialGuildOf(*record);
      if (guild.empty()) return socialRefusal(kErrorNoGuild);
      // Guilds are compared by the name in each record. A session whose character has no loaded
      // record is passed over.
      relayLocked(line, [&](std::int64_t id) {
        auto other = world_.records_.find(id);
        return other != world_.records_.end() && socialGuildOf(other->second) == guild;
      });
      return Reply{};
    }
    case kChatPrivate: {
      const std::int64_t partner = jsonField(data, "id");
      if (partner <= 0 || partner == me->id) return socialRefusal(kErrorNoPartner);
      // A line to a simulated player is answered as sent, but goes nowhere. This must come before
      // the check below, which would otherwise take him as on line and relay to a session he does
      // not have.
      if (world_.simulated_.contains(partner)) return Reply{};
      if (!onLineLocked(partner)) return socialRefusal(kErrorPartnerOffline);
      // What counts is the partner's blacklist, not the speaker's own.
      if (listHolds(world_.blacklists_[partner], me->id)) return socialRefusal(kErrorPartnerRefuses);
      // The speaker gets no push of his own line here, just the reply.
      relayLocked(line, [partner](std::int64_t id) { return id == partner; });
      return Reply{};
    }
    default:
      relayLocked(line, [](std::int64_t) { return true; });
      return Reply{};
  }
}

void SocialActions::announce(int channel, const std::string& text, const std::string& sender) {
  // Takes the world's lock itself, so it must not be called from code that holds it already.
  std::lock_guard lock(world_.mutex_);
  relayLocked(array{channel, value(text), value(sender)}, [](std::int64_t) { return true; });
}

// ---- Mail.

Reply SocialActions::mail(std::uint64_t connection) {
  std::lock_guard lock(world_.mutex_);
  std::int64_t uid = 0;
  const Character* me = world_.enteredLocked(connection, &uid);
  if (!me) return socialRefusal(kErrorNotEntered);
  const object* record = world_.recordLocked(*me, uid);
  if (!record) return socialRefusal(kErrorNotKept);
  const value* mails = record->if_contains("mail");
  // A record without a mail list answers with an empty array, not with null.
  return Reply{1, std::nullopt, mails && mails->is_array() ? *mails : value(array())};
}

Reply SocialActions::mailReceive(std::uint64_t connection, const object& data) {
  const std::int64_t id = jsonField(data, "id");
  std::lock_guard lock(world_.mutex_);
  std::int64_t uid = 0;
  const Character* me = world_.enteredLocked(connection, &uid);
  if (!me) return socialRefusal(kErrorNotEntered);
  if (id <= 0) return socialRefusal(kErrorBadRequest);
  std::optional<Reply> reply;
  std::vector<ActionPush> pushes;
  // The result is carried out through `reply` and `pushes`, since the change itself returns
  // nothing. The reply given inside is final just when the record is also kept.
  const bool kept = world_.changeRecordLocked(*me, uid, [&](object& record) {
    // The mail's place is looked up again after each change of the record:
    // a key added to it may move the others.
    auto mailAt = [&record, id]() {
      array& mails = jsonList(record, "mail");
      return std::pair(&mails, std::find_if(mails.begin(), mails.end(), [id](const value& m) {
        return m.is_object() && jsonField(m.as_object(), "id") == id;
      }));
    };
    auto [mails, found] = mailAt();
    if (found == mails->end()) {
      reply = socialRefusal(kErrorNoSuchMail);
      return;
    }
    const std::int64_t waiting = jsonField(found->as_object(), "wid");
    const array& entries = jsonList(record, "iwait");
    // A mail may name goods that are no longer waiting. It is then removed like a mail without
    // goods, with an empty delta, so it does not stay in the list for good.
    const bool goodsWait =
        waiting > 0 && std::any_of(entries.begin(), entries.end(), [waiting](const value& e) {
          return e.is_object() && jsonField(e.as_object(), "id") == waiting &&
                 jsonField(e.as_object(), "type") == 4;
        });
    value delta = object();
    if (goodsWait) {
      // The goods come from the stand-in's own entry, never from the request.
      std::optional<Reply> fetched = answerActionOnRecord("waitFetch", object{{"type", 4}, {"id", waiting}},
                                                          record, world_.tables_, &pushes);
      // A refused fetch returns before the mail is erased, so the mail stays and its goods can be
      // asked for again.
      if (!fetched || fetched->status != 1) {
        reply = fetched ? *fetched : socialRefusal(kErrorBadRequest);
        pushes.clear();
        return;
      }
      delta = std::move(fetched->data);
    }
    auto [left, at] = mailAt();
    left->erase(at);
    reply = Reply{1, std::nullopt, std::move(delta)};
  });
  // No reply means that the change was not run at all. A refusal made inside it goes before a
  // failure to save, because it names the real reason.
  if (!reply) return socialRefusal(kErrorBadRequest);
  if (reply->status != 1) return *reply;
  if (!kept) return socialRefusal(kErrorNotKept);
  // The pushes wait until the record is kept, so the client is not told of goods the character
  // does not have.
  for (ActionPush& push : pushes) pushLocked(connection, push.name, std::move(push.data));
  return *reply;
}

bool SocialActions::sendMail(std::int64_t characterId, const std::vector<MailDraft>& drafts, bool push) {
  std::lock_guard lock(world_.mutex_);
  for (const auto& [uid, account] : world_.accounts_) {
    for (const Character& character : account.characters) {
      if (character.id != characterId) continue;
      array mails;
      array waiting;
      const std::int64_t now = socialNow();
      // All drafts go into one change of the record, so they are kept or lost together. When they
      // are not kept, the function returns before any push.
      const bool kept = world_.changeRecordLocked(character, uid, [&](object& record) {
        for (const MailDraft& draft : drafts) {
          std::int64_t wid = 0;
          if (!draft.goods.empty()) {
            array goods;
            for (const value& good : draft.goods) {
              object entry = good.is_object() ? good.as_object() : object();
              // Goods without a "tr" get 0; one that a draft sets is left as it is. The entry is a
              // copy, so the draft stays unchanged.
              if (!entry.contains("tr")) entry["tr"] = 0;
              goods.push_back(std::move(entry));
            }
            array& entries = jsonList(record, "iwait");
            // With waiting entries 3 and 7 the new one is 8. A mail without goods keeps `wid` at
            // 0, which mailReceive reads as nothing waiting.
            wid = jsonLargestId(entries) + 1;
            // The goods are stored as JSON text inside the entry, not as a nested array. Type 4 is
            // what mailReceive looks for, so the two must stay the same.
            object entry{{"id", wid}, {"type", 4}, {"items", boost::json::serialize(goods)}};
            entries.push_back(entry);
            waiting.push_back(std::move(entry));
          }
          // Mail ids count on and are never given twice, deleted mails' too.
          const std::int64_t mailId =
              std::max(jsonField(record, "mailSeq"), jsonLargestId(jsonList(record, "mail"))) + 1;
          // The sequence is kept in the record because the list alone forgets: if mail 5 was the
          // newest and has been deleted, the largest id left may be 3, but the next mail still
          // gets 6.
          record["mailSeq"] = mailId;
          object made{{"id", mailId},
                      {"t", draft.type},
                      {"title", draft.title},
                      {"content", draft.content},
                      {"param", draft.param},
                      {"ct", now},
                      {"wid", wid}};
          jsonList(record, "mail").push_back(made);
          mails.push_back(std::move(made));
        }
      });
      if (!kept) return false;
      if (push && !mails.empty()) {
        // Mails and their waiting entries travel in one push, so each "wid" that is not 0 has its
        // goods beside it. The push is a copy of what was stored, and an empty list of drafts
        // sends none.
        const value pushed = object{{"mail", std::move(mails)}, {"wait", std::move(waiting)}};
        for (const auto& [connection, session] : world_.sessions_) {
          if (session.entered == characterId) pushLocked(connection, "mailPush", pushed);
        }
      }
      return true;
    }
  }
  return false;
}

// Only drafts are made here; sendMail gives them ids and files their goods. A mail of type 1 has
// its words in `content`, while type 2 has a number there and its words in `param`. The last one
// brings three horns, enough for three lines on the horn channel.
std::vector<MailDraft> SocialActions::welcomeMails() {
  std::vector<MailDraft> mails;
  MailDraft welcome;
  welcome.type = 1;
  welcome.title = "欢迎来到青石镇";
  welcome.content = "少侠一路辛苦！青石镇虽小，却是闯荡江湖的起点。{!01}\n镇长就在镇中，有事不妨去问问他。";
  mails.push_back(std::move(welcome));
  MailDraft fight;
  fight.type = 2;
  fight.title = "首战嘉奖";
  fight.content = 1;  // a fight reward
  fight.param = "初入江湖便显身手，特此嘉奖。";
  fight.goods =
      array{value(object{{"t", "i"}, {"i", 1}, {"c", 5000}}), value(object{{"t", "e"}, {"i", 1}, {"c", 1}}),
            value(object{{"t", "f"}, {"i", 1}, {"c", 1}})};
  mails.push_back(std::move(fight));
  MailDraft gift;
  gift.type = 2;
  gift.title = "新手礼包";
  gift.content = 3;  // a gift
  gift.param = "江湖路远，备些薄礼：喇叭可在世界喊话。";
  gift.goods = array{value(object{{"t", "i"}, {"i", kHornItemId}, {"c", 3}}),
                     value(object{{"t", "i"}, {"i", 101}, {"c", 5}})};
  mails.push_back(std::move(gift));
  return mails;
}

// ---- Friends.

Reply SocialActions::socialGetInfo(std::uint64_t connection, const object& data) {
  const std::int64_t type = jsonField(data, "t");
  const std::int64_t page = jsonField(data, "page");
  std::lock_guard lock(world_.mutex_);
  const Character* me = world_.enteredLocked(connection);
  if (!me) return socialRefusal(kErrorNotEntered);
  if (type < 1 || type > 3 || page < 1) return socialRefusal(kErrorBadRequest);
  std::vector<ListedPlayer> players;
  if (type == 1 || type == 2) {
    players = listLocked(type == 1 ? Relation::Friend : Relation::Blacklist, me->id);
  } else {
    const std::vector<ListedPlayer>& friends = listLocked(Relation::Friend, me->id);
    const std::vector<ListedPlayer>& blacklist = listLocked(Relation::Blacklist, me->id);
    // The set drops doubles, as one character may be entered on two connections, and gives the ids
    // in rising order, so that pages follow each other the same way from request to request.
    std::set<std::int64_t> online;
    for (const auto& [id, player] : world_.simulated_) online.insert(id);
    for (const auto& [c, session] : world_.sessions_) {
      if (session.entered != 0) online.insert(session.entered);
    }
    for (std::int64_t id : online) {
      if (id == me->id || listHolds(friends, id) || listHolds(blacklist, id)) continue;
      // An id in a session whose character can no longer be found is left out instead of giving an
      // empty row.
      if (std::optional<ListedPlayer> player = livePlayerLocked(id)) players.push_back(*player);
    }
  }
  array rows;
  // The page is capped before it is multiplied, so a huge number cannot overflow. Page 1 starts at
  // index 0, and a page past the end gives an empty list, not a refusal.
  const std::size_t first =
      static_cast<std::size_t>(std::min<std::int64_t>(page - 1, 1 << 20)) * kMembersPerPage;
  for (std::size_t i = first; i < players.size() && i < first + kMembersPerPage; ++i) {
    rows.push_back(memberRecordLocked(players[i]));
  }
  return Reply{1, std::nullopt, object{{"rl", std::move(rows)}}};
}

Reply SocialActions::changeList(std::uint64_t connection, ListChange change, const object& data) {
  const std::int64_t pid = jsonField(data, "pid");
  const std::string name = socialText(data, "name").value_or("");
  std::lock_guard lock(world_.mutex_);
  const Character* me = world_.enteredLocked(connection);
  if (!me) return socialRefusal(kErrorNotEntered);
  if (pid <= 0 && name.empty()) return socialRefusal(kErrorBadRequest);
  const bool adding = change == ListChange::AddFriend || change == ListChange::AddBlack;
  const Relation list = change == ListChange::AddFriend || change == ListChange::DelFriend
                            ? Relation::Friend
                            : Relation::Blacklist;
  const Relation other = list == Relation::Friend ? Relation::Blacklist : Relation::Friend;
  std::vector<ListedPlayer>& listed = listLocked(list, me->id);

  // An id goes before a name when the request has both.
  std::optional<ListedPlayer> player = pid > 0 ? livePlayerLocked(pid) : livePlayerLocked(name);
  if (!player && !adding) {
    // A player who has gone (a simulated one) is still taken off a list.
    auto found = std::find_if(listed.begin(), listed.end(),
                              [&](const ListedPlayer& p) { return pid > 0 ? p.id == pid : p.name == name; });
    if (found != listed.end()) player = *found;
  }
  // This check stands after the lookup, so that a character who names himself is caught as well as
  // one who gives his own id.
  if (player && player->id == me->id) return socialRefusal(kErrorListsSelf);
  if (!player) return socialRefusal(kErrorNoSuchPlayer);
  const std::int64_t id = player->id;

  if (!adding) {
    if (!listHolds(listed, id))
      return socialRefusal(list == Relation::Friend ? kErrorNotFriend : kErrorNotBlacklisted);
    // The store is changed first and the list in memory after it. If the store fails, the list
    // still matches what was kept.
    if (!world_.store_->transaction([&] { return world_.store_->removeListed(list, me->id, id); })) {
      return socialRefusal(kErrorNotKept);
    }
    std::erase_if(listed, [id](const ListedPlayer& p) { return p.id == id; });
    return Reply{};
  }
  if (listHolds(listed, id))
    return socialRefusal(list == Relation::Friend ? kErrorFriendAlready : kErrorBlacklistedAlready);
  // A player already listed is refused above with his own code, even when the list is full.
  if (listed.size() >= kMostListed) return socialRefusal(kErrorListFull);
  std::vector<ListedPlayer>& otherList = listLocked(other, me->id);
  const bool onOther = listHolds(otherList, id);
  if (!world_.store_->transaction([&] {
        // A player is on one of the two lists at most, so adding a friend takes him off the
        // blacklist and the other way round. Both changes go into one transaction and either
        // failing refuses the whole; the removal is skipped when there is nothing to remove.
        return world_.store_->putListed(list, me->id, *player) &&
               (!onOther || world_.store_->removeListed(other, me->id, id));
      })) {
    return socialRefusal(kErrorNotKept);
  }
  // The lists in memory follow once the store has both changes. The new player goes to the end,
  // and so onto the last page of the list.
  listed.push_back(*player);
  std::erase_if(otherList, [id](const ListedPlayer& p) { return p.id == id; });
  return Reply{1, std::nullopt, memberRecordLocked(*player)};
}

}  // namespace standin

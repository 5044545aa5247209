#pragma once
// The players' life together on the stand-in: chat, mail and each
// character's friends and blacklist. Every action wants an entered character
// and answers "s" 1 with the "d" below, or refuses with "s" 0 and an "error"
// code as "m", changing nothing.
//
// Chat. "chatSend" {"t": channel, "m": text[, "id": player]} is pushed to
// its listeners as "chatMsg" [[channel, text, sender's name]], the text as
// the sender wrote it but for control characters (line breaks and the
// like) and the markup characters "|", "*", "#" and ":", which are dropped
// as the client drops them before it sends: a line of another client cannot
// colour, size or link what the listeners see (faces such as {!01} stay). A
// text must hold something besides spaces and at most kMostChatUnits UTF-16
// units. Channels:
//   1 world    every entered character, the sender too;
//   3 horn     the same, paid with one horn (item kHornItemId) of the
//              sender's bag: "d" is the bag's delta {"item", "delIids"},
//              also pushed to the sender as "update" (the client takes the
//              bag's changes from that push, not from the reply);
//   4 guild    the entered characters of the sender's guild (the record's
//              "ally" "n"), the sender too; refused without a guild;
//   5 private  the entered character "id" alone (the sender shows his own
//              line himself); refused without a partner or to oneself, when
//              the partner is not on line or keeps the sender on his
//              blacklist. A simulated player takes the line and says
//              nothing.
//
// Mail. A character's mails are its record's "mail" list ({"id", "t" 1
// message or 2 reward mail, "title", "content", "param", "ct", "wid"}); a
// reward mail's goods wait as a type-4 entry "wid" of the record's "iwait".
// "mail" answers the list; "mailReceive" {"id"} deletes a mail, first moving
// the goods of its waiting entry into the bag (as "waitFetch" does: "d" is
// the bag's delta with "delWids"); a mail whose goods the bag cannot take
// stays. sendMail() delivers mails, pushing "mailPush" {"mail", "wait"} to
// the character when it is entered.
//
// Friends. "socialGetInfo" {"t": 1 friends, 2 blacklist, 3 strangers,
// "page": 1, 2, ...} answers {"rl": [member records]}, kMembersPerPage a
// page (empty past the end); a member record is {"id", "rid", "name",
// "level", "st": 1 on line, 0 not}. Friends and the blacklist come in the
// order they were added; strangers are the players on line (entered
// characters and simulated players) on neither list, by id. The four list
// changes name the player by "pid" or, without one, by "name":
//   "socialAddFriend", "socialAddBlack": "d" is the member record; adding to
//       one list takes the player off the other; refused for oneself, a
//       player that does not exist (characters and the simulated players on
//       line) and one on the list already;
//   "socialDelFriend", "socialDelBlack": refused for a player not on the list.
// The lists are kept in the world's database (WorldStore.h).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "tools/standin/GameEndpoint.h"
#include "tools/standin/World.h"

namespace standin {

// Error codes ("error" table) of the social refusals (and kErrorBadRequest,
// kErrorNotEntered, kErrorNoGuild). The chat's -1 and -3 are the codes the
// client shows for its own checks of the same faults.
inline constexpr int kErrorNoPartner = -1;
inline constexpr int kErrorNoHorn = -3;
inline constexpr int kErrorNotKept = 1;  // the database did not take the change
inline constexpr int kErrorChatTooLong = 91;
inline constexpr int kErrorPartnerOffline = 92;
inline constexpr int kErrorPartnerRefuses = 93;
inline constexpr int kErrorListsSelf = 94;
inline constexpr int kErrorNoSuchPlayer = 95;
inline constexpr int kErrorFriendAlready = 96;
inline constexpr int kErrorBlacklistedAlready = 97;
inline constexpr int kErrorNotFriend = 98;
inline constexpr int kErrorNotBlacklisted = 99;
inline constexpr int kErrorListFull = 100;
inline constexpr int kErrorNoSuchMail = 101;

// The horn, the item a horn line costs.
inline constexpr std::int64_t kHornItemId = 10002;
// The longest chat text, in UTF-16 units.
inline constexpr std::size_t kMostChatUnits = 150;
// Member records in a page of "socialGetInfo".
inline constexpr std::size_t kMembersPerPage = 15;
// The most players on each of a character's lists.
inline constexpr std::size_t kMostListed = 500;

// The chat channels a player sends on.
inline constexpr int kChatWorld = 1;
inline constexpr int kChatHorn = 3;
inline constexpr int kChatGuild = 4;
inline constexpr int kChatPrivate = 5;

// A mail to deliver.
struct MailDraft {
  int type = 1;  // 1 message, 2 reward mail
  std::string title;
  boost::json::value content;  // a message's text; a reward mail's reward kind
  std::string param;           // a reward mail's description
  boost::json::array goods;    // {"t", "i", "c"} each; none: no waiting entry
};

// The changes of a character's lists.
enum class ListChange { AddFriend, DelFriend, AddBlack, DelBlack };

class SocialActions {
 public:
  // Works on `world`, which must outlive it.
  explicit SocialActions(World& world);

  // Answers "chatSend", "mail", "mailReceive", "socialGetInfo" and the four
  // list changes on `game`; the world's pushes go wherever it sends them.
  void serve(GameEndpoint& game);

  // The actions, also callable directly.
  Reply chatSend(std::uint64_t connection, const boost::json::object& data);
  Reply mail(std::uint64_t connection);
  Reply mailReceive(std::uint64_t connection, const boost::json::object& data);
  Reply socialGetInfo(std::uint64_t connection, const boost::json::object& data);
  Reply changeList(std::uint64_t connection, ListChange change, const boost::json::object& data);

  // A line said by nobody's connection (a simulated player) on the world or
  // horn channel, pushed to every entered character.
  void announce(int channel, const std::string& text, const std::string& sender);

  // Delivers `mails` to the character `characterId`: each gets a new id, the
  // time and, with goods, a waiting entry of type 4; pushed as "mailPush" when
  // the character is entered, unless `push` is false (the mails then reach
  // the client with the next record it reads). False, nothing delivered, for
  // an unknown character or a change the database refuses.
  bool sendMail(std::int64_t characterId, const std::vector<MailDraft>& mails, bool push = true);

  // What a character finds on its first entry when the stand-in is asked
  // for it (vexgame-standin --welcome-mail): a message and two reward mails,
  // a fight reward and a gift, in the record of that first entry.
  static std::vector<MailDraft> welcomeMails();

 private:
  // Under the world's lock.
  // The character or simulated player on line `id` as it is now.
  std::optional<ListedPlayer> livePlayerLocked(std::int64_t id) const;
  std::optional<ListedPlayer> livePlayerLocked(const std::string& name) const;
  bool onLineLocked(std::int64_t id) const;
  // The member record of a listed player, with what is known of him now.
  boost::json::object memberRecordLocked(const ListedPlayer& player) const;
  std::vector<ListedPlayer>& listLocked(Relation list, std::int64_t owner);
  void pushLocked(std::uint64_t connection, const std::string& name, boost::json::value data) const;
  // `line` as "chatMsg" to the sessions whose character `to` accepts.
  template <typename Accepts>
  void relayLocked(const boost::json::array& line, Accepts&& to) const;

  World& world_;
};

// The UTF-16 units of a UTF-8 text (a character beyond the basic plane
// counts two).
std::size_t utf16Units(const std::string& text);

}  // namespace standin

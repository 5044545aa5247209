#pragma once
// The friends client: the one place that talks to the server about the
// player's relationships. It keeps three member stores (friends, the
// blacklist and strangers, the players offered under the friends window's
// "online" tab), loads them a page at a time, sends the requests that add
// and remove friends and blacklist entries, and announces every change by
// notification (the relationship list view, SocialityManager, observes all
// seven). It also looks another player up and opens that player's panel.
//
// One instance from the first shared() to stopAll() (the game's end); it
// takes the replies of its own requests, and none reaches it after stopAll.
//
// List types select the store, the page counter, the reply handler and the
// update notification: 1 friends, 2 blacklist, 3 strangers. At most one page
// request of each list is in flight: asking again while one waits sends
// nothing, and a page asked for before freeMembers() is dropped when it
// comes. A page that comes back empty changes nothing (the next request
// asks for the same page again); friends and blacklist pages are merged into
// their stores, a strangers page replaces the strangers store.
//
// Actions (socialAction): 1 add a friend, 2 delete a friend, 3 add to the
// blacklist, 4 remove from the blacklist. A player is never both a friend
// and blacklisted after a successful add: adding to one list takes the
// player off the other, announced after the add. An add reply whose member
// record has no id above 0 changes no store and posts nothing.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "social/socialMembers.h"

// Notifications, posted synchronously while a reply is handled.
// The new member record.
inline constexpr std::string_view kPost_socialHelper_add_friends = "Post_socialHelper_add_friends";
// {"id"} after a delete, the member record after a blacklisting.
inline constexpr std::string_view kPost_socialHelper_del_friends = "Post_socialHelper_del_friends";
// The new member record.
inline constexpr std::string_view kPost_socialHelper_add_enemies = "Post_socialHelper_add_enemies";
// {"id"} after a removal, the member record after an add-friend.
inline constexpr std::string_view kPost_socialHelper_del_enemies = "Post_socialHelper_del_enemies";
// No object: a page with at least one member was stored.
inline constexpr std::string_view kSocialHelper_update_friends = "SocialHelper_update_friends";
inline constexpr std::string_view kSocialHelper_update_enemies = "SocialHelper_update_enemies";
inline constexpr std::string_view kSocialHelper_update_strangers = "SocialHelper_update_strangers";

class SocialHelper : public platform::Object {
 public:
  // List types.
  static constexpr std::int32_t kFriends = 1;
  static constexpr std::int32_t kBlacklist = 2;
  static constexpr std::int32_t kStrangers = 3;
  // Action codes.
  static constexpr std::int32_t kAddFriend = 1;
  static constexpr std::int32_t kDelFriend = 2;
  static constexpr std::int32_t kAddBlack = 3;
  static constexpr std::int32_t kDelBlack = 4;
  // The server's page size.
  static constexpr std::int32_t kPageSize = 15;

  // The instance, made on first use.
  static SocialHelper* shared();
  // The instance, or null before the first shared() and after stopAll().
  static SocialHelper* existing();
  // Drops the instance with its stores and counters; its requests still in
  // flight no longer reach it. The next shared() makes a fresh one.
  static void stopAll();

  // Sends the action's request for the player. Nothing for an id of 0 or
  // below or a code outside 1..4.
  void socialAction(std::int32_t playerId, std::int32_t action);
  // Adds a friend by name: only code 1 with a name that is not empty.
  void socialActionWithName(const std::string& name, std::int32_t action);
  // Asks for the player's heroes ("lookPlayer") and opens the other player's
  // panel on the answer; every call asks again. Nothing for an id of 0 or below.
  void socialGetInfo(std::int32_t playerId, const std::string& name);
  // Asks for the next page of the list (1..3); nothing while that list's
  // page request is in flight or for another type.
  void socialRelationmembers(std::int32_t type);
  // Empties the three stores and sets the three page counters back to 1.
  void freeMembers();

  const platform::Dict& friends() const { return friends_; }
  const platform::Dict& blacklists() const { return blacklists_; }
  const platform::Dict& otherMembers() const { return otherMembers_; }
  // The store of a list type; null for another type.
  const platform::Dict* membersOfType(std::int32_t type) const;
  // The page the next request of the list asks for; 0 for another type.
  std::int32_t pageOfType(std::int32_t type) const;
  // A page request of the list waits for its reply.
  bool isLoadingType(std::int32_t type) const;

  // Reply handlers (the requests' calls): the reply and the request's
  // argument ({"id"} for the actions by id, {"name"} for an add by name).
  void doAddFriend(const platform::Value& reply, const platform::Value& arg);
  void doDelFriend(const platform::Value& reply, const platform::Value& arg);
  void doAddBlack(const platform::Value& reply, const platform::Value& arg);
  void doDelBlack(const platform::Value& reply, const platform::Value& arg);
  void doGetInfo(const platform::Value& reply, const platform::Value& arg);
  void doForMoreFriend(const platform::Value& reply, const platform::Value& arg);
  void doForMoreEnemy(const platform::Value& reply, const platform::Value& arg);
  void doForMoreStranger(const platform::Value& reply, const platform::Value& arg);

 private:
  // Step 4 and 5 of an add: into `into`, out of `other`.
  void addedMember(const platform::Value& reply, platform::Dict& into, std::string_view addPost,
                   platform::Dict& other, std::string_view otherDelPost, std::string_view toastKey);
  void deletedMember(const platform::Value& reply, const platform::Value& arg, platform::Dict& from,
                     std::string_view delPost, std::string_view toastKey);
  void pageArrived(std::int32_t type, const platform::Value& reply, const platform::Value& arg);

  platform::Dict friends_;
  platform::Dict blacklists_;
  platform::Dict otherMembers_;
  // Next page and in-flight flag per list type (index type - 1).
  std::array<std::int32_t, 3> pages_{1, 1, 1};
  std::array<bool, 3> loading_{false, false, false};
  // Counts freeMembers() calls: a page reply asked for in an earlier round
  // is dropped.
  std::int32_t round_ = 0;
};

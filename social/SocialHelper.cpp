/*
 * Turns relationship actions and page loads into server requests, and their replies into store
 * changes, toasts and notifications. A request method picks the reply handler and, where the reply
 * alone would not be enough, an argument that comes back with it. The thin handlers pass both on
 * to addedMember, deletedMember or pageArrived, together with the store and the notification names
 * of their case. A store is changed before its notification goes out, so an observer can read the
 * new content at once. Request and reply of a page share the page counter, the in-flight flag and
 * the round number.
 */
#include "social/SocialHelper.h"

#include <utility>

#include "heroes/OtherPlayerPanel.h"
#include "net/GameConnection.h"
#include "ui/ShowItem.h"
#include "ui/localizedFormat.h"

namespace {

using platform::Dict;
using platform::Value;

// The static holds a strong reference, so the helper lives until stopAll() clears it, whoever else
// uses it.
Ref<SocialHelper>& socialHelperInstance() {
  static Ref<SocialHelper> helper;
  return helper;
}

bool socialReplySucceeded(const Value& reply) { return platform::intValue(platform::get(reply, "s")) == 1; }

void socialShowError(const Value& reply) { gameui::ShowItem::showErrorAct(platform::get(reply, "m")); }

bool socialListType(std::int32_t type) {
  return type >= SocialHelper::kFriends && type <= SocialHelper::kStrangers;
}

// The request argument's key that ties a page reply to the stores it was
// asked for: a page asked for before freeMembers() is not merged after it.
constexpr std::string_view kSocialPageRound = "round";

}  // namespace

SocialHelper* SocialHelper::shared() {
  Ref<SocialHelper>& helper = socialHelperInstance();
  if (!helper) helper = platform::make<SocialHelper>();
  return helper.get();
}

SocialHelper* SocialHelper::existing() { return socialHelperInstance().get(); }

// The instance is moved out of the static first: existing() is already null while the requests are
// cancelled, and the local reference keeps the object alive until freeRequest() has used its
// pointer.
void SocialHelper::stopAll() {
  const Ref<SocialHelper> dropped = std::move(socialHelperInstance());
  socialHelperInstance() = nullptr;
  // Replies still on their way no longer reach a client that has gone.
  if (dropped) GameConnection::freeRequest(dropped.get());
}

// The player's id travels twice: as "pid" in the data for the server and as "id" in the argument
// handed back with the reply. The delete handlers need the second one, because they take the
// player to remove from the argument and not from the reply.
void SocialHelper::socialAction(std::int32_t playerId, std::int32_t action) {
  if (playerId <= 0) return;
  const char* request = nullptr;
  GameReplyCall call;
  switch (action) {
    case kAddFriend:
      request = "socialAddFriend";
      call = VX_SEL(SocialHelper::doAddFriend);
      break;
    case kDelFriend:
      request = "socialDelFriend";
      call = VX_SEL(SocialHelper::doDelFriend);
      break;
    case kAddBlack:
      request = "socialAddBlack";
      call = VX_SEL(SocialHelper::doAddBlack);
      break;
    case kDelBlack:
      request = "socialDelBlack";
      call = VX_SEL(SocialHelper::doDelBlack);
      break;
    default:
      return;
  }
  GameConnection::request(request, socialmembers::dictionaryWithInt(playerId, "pid"), this, std::move(call),
                          socialmembers::dictionaryWithInt(playerId, "id"));
}

void SocialHelper::socialActionWithName(const std::string& name, std::int32_t action) {
  if (action != kAddFriend || name.empty()) return;
  Dict data{{"name", name}};
  GameConnection::request("socialAddFriend", data, this, VX_SEL(SocialHelper::doAddFriend), data);
}

void SocialHelper::socialGetInfo(std::int32_t playerId, const std::string& name) {
  if (playerId <= 0) return;
  GameConnection::request("lookPlayer", Dict{{"pid", playerId}, {"name", name}}, this,
                          VX_SEL(SocialHelper::doGetInfo));
}

// The page counter is read here but moved on in pageArrived(), so a failed page is asked for again
// under the same number.
void SocialHelper::socialRelationmembers(std::int32_t type) {
  if (!socialListType(type)) return;
  const std::size_t i = static_cast<std::size_t>(type - 1);
  if (loading_[i]) return;
  GameReplyCall call = type == kFriends     ? VX_SEL(SocialHelper::doForMoreFriend)
                       : type == kBlacklist ? VX_SEL(SocialHelper::doForMoreEnemy)
                                            : VX_SEL(SocialHelper::doForMoreStranger);
  // Set before the request goes out, so that the reply handler is what clears it, however soon it
  // runs.
  loading_[i] = true;
  GameConnection::request("socialGetInfo", Dict{{"t", type}, {"page", pages_[i]}}, this, std::move(call),
                          Dict{{kSocialPageRound, round_}});
}

// Clearing the flags lets a new page 1 request leave while an old one is still under way. The
// higher round number is what tells the two replies apart; without it the old page would be merged
// into the emptied stores and would clear the new request's flag.
void SocialHelper::freeMembers() {
  friends_.clear();
  blacklists_.clear();
  otherMembers_.clear();
  pages_ = {1, 1, 1};
  // Pages asked for until now belong to the stores just emptied.
  loading_ = {false, false, false};
  ++round_;
}

const platform::Dict* SocialHelper::membersOfType(std::int32_t type) const {
  switch (type) {
    case kFriends:
      return &friends_;
    case kBlacklist:
      return &blacklists_;
    case kStrangers:
      return &otherMembers_;
    default:
      return nullptr;
  }
}

std::int32_t SocialHelper::pageOfType(std::int32_t type) const {
  return socialListType(type) ? pages_[static_cast<std::size_t>(type - 1)] : 0;
}

bool SocialHelper::isLoadingType(std::int32_t type) const {
  return socialListType(type) && loading_[static_cast<std::size_t>(type - 1)];
}

void SocialHelper::doAddFriend(const Value& reply, const Value& /*arg*/) {
  addedMember(reply, friends_, kPost_socialHelper_add_friends, blacklists_, kPost_socialHelper_del_enemies,
              "social_helper_add_ok");
}

void SocialHelper::doAddBlack(const Value& reply, const Value& /*arg*/) {
  addedMember(reply, blacklists_, kPost_socialHelper_add_enemies, friends_, kPost_socialHelper_del_friends,
              "social_helper_add_blacklist_ok");
}

void SocialHelper::doDelFriend(const Value& reply, const Value& arg) {
  deletedMember(reply, arg, friends_, kPost_socialHelper_del_friends, "social_helper_del_ok");
}

void SocialHelper::doDelBlack(const Value& reply, const Value& arg) {
  deletedMember(reply, arg, blacklists_, kPost_socialHelper_del_enemies, "social_helper_del_blacklist_ok");
}

// Shared by both adds: `into` is the store that gains the player, `other` the one that must lose
// him. The toast reports the server's success, so it shows even when the record has no usable id
// and nothing is stored.
void SocialHelper::addedMember(const Value& reply, Dict& into, std::string_view addPost, Dict& other,
                               std::string_view otherDelPost, std::string_view toastKey) {
  if (!socialReplySucceeded(reply)) {
    socialShowError(reply);
    return;
  }
  gameui::ShowItem::showItemAct(gameui::localizedText(toastKey));
  // A record that names no player could be neither stored nor shown.
  const Value record = platform::get(reply, "d");
  const std::int32_t id = socialmembers::memberId(record);
  if (id <= 0) return;
  into[socialmembers::memberKey(id)] = record;
  // Observers run inside this call, and at that moment the player is still in `other`; the removal
  // and its own notification follow.
  GameConnection::post(addPost, record);
  // The second notification goes out only when the player was really in the other store, so a
  // plain add posts once and a move between the lists posts twice.
  if (socialmembers::removeMember(other, record)) GameConnection::post(otherDelPost, record);
}

// Works from the request's argument, {"id"}, and hands the same shape to the observers. A player
// who is not in the loaded pages still gets the success toast, but there is no removal to
// announce.
void SocialHelper::deletedMember(const Value& reply, const Value& arg, Dict& from, std::string_view delPost,
                                 std::string_view toastKey) {
  if (!socialReplySucceeded(reply)) {
    socialShowError(reply);
    return;
  }
  gameui::ShowItem::showItemAct(gameui::localizedText(toastKey));
  const std::int32_t id = socialmembers::memberId(arg);
  if (socialmembers::removeMember(from, arg)) {
    GameConnection::post(delPost, Value(socialmembers::dictionaryWithInt(id, "id")));
  }
}

void SocialHelper::doGetInfo(const Value& reply, const Value& /*arg*/) {
  if (!socialReplySucceeded(reply)) {
    socialShowError(reply);
    return;
  }
  OtherPlayerPanel::show(platform::get(reply, "d"));
}

void SocialHelper::doForMoreFriend(const Value& reply, const Value& arg) {
  pageArrived(kFriends, reply, arg);
}

void SocialHelper::doForMoreEnemy(const Value& reply, const Value& arg) {
  pageArrived(kBlacklist, reply, arg);
}

void SocialHelper::doForMoreStranger(const Value& reply, const Value& arg) {
  pageArrived(kStrangers, reply, arg);
}

// Common end of the three page handlers. The steps are ordered: the round check comes before the
// flag is touched, the flag is cleared before the success check so that a failed request can be
// repeated, and the counter moves only after a page with members was stored.
void SocialHelper::pageArrived(std::int32_t type, const Value& reply, const Value& arg) {
  // A page asked for before the stores were emptied is dropped; the request
  // asked for since then is the one in flight.
  if (platform::intValue(platform::get(arg, kSocialPageRound)) != round_) return;
  const std::size_t i = static_cast<std::size_t>(type - 1);
  loading_[i] = false;
  if (!socialReplySucceeded(reply)) {
    socialShowError(reply);
    return;
  }
  const Value& list = platform::get(platform::get(reply, "d"), "rl");
  // An empty page changes nothing: the next request asks for it again.
  if (!list.is_array() || list.get_array().empty()) return;
  std::string_view update;
  // The default branch is the strangers list, since the handlers pass no type but the three list
  // types. It empties the store first, so that a new page takes the old one's place.
  switch (type) {
    case kFriends:
      socialmembers::addMembersWithArray(friends_, list);
      update = kSocialHelper_update_friends;
      break;
    case kBlacklist:
      socialmembers::addMembersWithArray(blacklists_, list);
      update = kSocialHelper_update_enemies;
      break;
    default:
      otherMembers_.clear();
      socialmembers::addMembersWithArray(otherMembers_, list);
      update = kSocialHelper_update_strangers;
      break;
  }
  // Counted up before the post, so an observer that asks for more already gets the next page:
  // after friends page 1, pages_[0] is 2 when the update is announced.
  ++pages_[i];
  GameConnection::post(update);
}

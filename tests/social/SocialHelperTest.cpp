// The friends client against fake replies: the member stores, the requests
// each call sends (and those it refuses to send), the order and payloads of
// its notifications, add replies that name no player, list pages (empty,
// repeated, replaced, one in flight, after a reset), the player lookup and
// the client's end.

#include "social/SocialHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "heroes/OtherPlayerPanel.h"
#include "social/ListenChatData.h"
#include "social/installSocialUiHooks.h"
#include "tests/social/FriendsFixture.h"
#include "world/WorldHooks.h"

namespace friendstest {
namespace {

using Names = std::vector<std::string>;

// Seven records go in and two come out: the ids 0 and -2, the record without an id and the bare
// string are skipped, which leaves 5 and 9. The repeated 5 overwrites the first one's data but
// keeps its place.
TEST(SocialMembersTest, StoresOnlyPlayersWithAnIdAboveZeroAndLaterRecordsReplaceInPlace) {
  Dict store;
  socialmembers::addMembersWithArray(
      store, Value(List{Value(Dict{{"id", 5}, {"name", "甲"}}), Value(Dict{{"id", 0}, {"name", "零"}}),
                        Value(Dict{{"id", -2}}), Value(Dict{{"name", "无号"}}), Value("7"),
                        Value(Dict{{"id", 9}}), Value(Dict{{"id", 5}, {"name", "甲二"}})}));
  // Fatal on failure, because the next lines read the first entry and look up "5" without checking
  // that they exist.
  ASSERT_EQ(store.size(), 2u);
  // Keys are the ids as decimal text. "5" is still first although its record was written last, so
  // a player who is updated does not jump to the end of a list drawn in store order.
  EXPECT_EQ(store.begin()->key(), "5");
  EXPECT_EQ(platform::stringValue(platform::get(store.at("5"), "name")), "甲二");
  EXPECT_TRUE(store.contains("9"));

  // Anything but a list is ignored whole: the dictionary holds a valid id 3 yet is not taken as a
  // single member, and the text "[]" is not parsed.
  for (const Value& notAList : {Value(), Value(Dict{{"id", 3}}), Value("[]"), Value(4)}) {
    socialmembers::addMembersWithArray(store, notAList);
  }
  EXPECT_EQ(store.size(), 2u);
}

// Four members with the second removed is the smallest useful shape here: closing the gap gives 1,
// 3, 4, while filling it with the last entry would give 1, 4, 3.
TEST(SocialMembersTest, RemoveAnswersWhetherThePlayerWasThereAndKeepsTheOthersInOrder) {
  Dict store;
  socialmembers::addMembersWithArray(store, Value(List{Value(Dict{{"id", 1}}), Value(Dict{{"id", 2}}),
                                                       Value(Dict{{"id", 3}}), Value(Dict{{"id", 4}})}));
  struct RemoveCase {
    Value member;
    bool removed;
  };
  // The cases share one store and run in order: removing 2 answers true the first time and false
  // the second, since it has already gone. A null value or a record without an id matches nobody.
  for (const RemoveCase& c :
       {RemoveCase{Value(Dict{{"id", 2}}), true}, RemoveCase{Value(Dict{{"id", 2}}), false},
        RemoveCase{Value(Dict{{"id", 8}}), false}, RemoveCase{Value(), false},
        RemoveCase{Value(Dict{{"name", "x"}}), false}}) {
    EXPECT_EQ(socialmembers::removeMember(store, c.member), c.removed) << platform::toJson(c.member);
  }
  std::vector<std::string> keys;
  for (const auto& entry : store) keys.emplace_back(entry.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"1", "3", "4"}));
  // The value comes first and the key second, the reverse of how the resulting pair reads.
  EXPECT_EQ(platform::toJson(Value(socialmembers::dictionaryWithInt(42, "pid"))), R"({"pid":42})");
}

// Each test starts from a running pad scene, so toasts can be read back as label texts and
// requests as what was written to the fake socket.
class SocialHelperTest : public FriendsFixture {
 protected:
  void SetUp() override {
    FriendsFixture::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the scene would be started on a half-built fixture.
    if (HasFatalFailure()) return;
    start(Idiom::Pad);
  }

  // Returns the keys in store order, so comparing the result checks the order of the members as
  // well as who is there.
  static std::vector<std::string> keysOf(const Dict& store) {
    std::vector<std::string> out;
    for (const auto& entry : store) out.emplace_back(entry.key());
    return out;
  }
};

TEST_F(SocialHelperTest, EachActionSendsItsRequestByPlayerIdAndBadCallsSendNothing) {
  struct ActionCase {
    std::int32_t code;
    const char* request;
  };
  for (const ActionCase& c : {ActionCase{SocialHelper::kAddFriend, "socialAddFriend"},
                              ActionCase{SocialHelper::kDelFriend, "socialDelFriend"},
                              ActionCase{SocialHelper::kAddBlack, "socialAddBlack"},
                              ActionCase{SocialHelper::kDelBlack, "socialDelBlack"}}) {
    // Forgets the previous case's request, so that the count of one below belongs to this call
    // alone.
    socket_.writes.clear();
    helper().socialAction(77, c.code);
    ASSERT_EQ(sent().size(), 1u) << c.request;
    EXPECT_EQ(platform::toJson(sent()[0]), std::string(R"({"f":")") + c.request + R"(","d":{"pid":77}})");
  }
  socket_.writes.clear();
  // Refused calls: player ids of 0 or below, action codes 0 and 5, an empty name, list types 0 and
  // 4. Blacklisting by name is refused even with a good name; the same kind of call goes out
  // further down when it adds a friend.
  helper().socialAction(0, SocialHelper::kAddFriend);
  helper().socialAction(-4, SocialHelper::kDelBlack);
  helper().socialAction(77, 0);
  helper().socialAction(77, 5);
  helper().socialActionWithName("", SocialHelper::kAddFriend);
  helper().socialActionWithName("阿乙", SocialHelper::kAddBlack);
  helper().socialGetInfo(0, "阿乙");
  helper().socialRelationmembers(0);
  helper().socialRelationmembers(4);
  EXPECT_TRUE(sent().empty());
  // Gives a toast time to appear before looking for one: a refused call is silent on the screen as
  // well as on the link.
  advance(0.1);
  EXPECT_TRUE(sceneLabelTexts().empty());

  // The separators in the name go out untouched, and the request carries "name" in place of "pid".
  helper().socialActionWithName("阿乙|x:1", SocialHelper::kAddFriend);
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(platform::toJson(sent()[0]), R"({"f":"socialAddFriend","d":{"name":"阿乙|x:1"}})");
}

// A player is in one of the two lists at a time, so a successful add to one also takes the player
// out of the other. Listeners hear of the add first and the removal second.
TEST_F(SocialHelperTest, AddingABlacklistedFriendPostsTheAddThenTheRemovalWithTheSameRecord) {
  loadPage(SocialHelper::kBlacklist, List{member(8), member(9)});
  clearNotes();
  helper().socialAction(8, SocialHelper::kAddFriend);
  ASSERT_TRUE(answer("socialAddFriend", memberReply(member(8, 0, 4, "阿丙"))));
  EXPECT_EQ(noteNames(), (Names{"Post_socialHelper_add_friends", "Post_socialHelper_del_enemies"}));
  // The removal carries the full record from the reply, new name included, unlike a plain delete,
  // which posts the id alone.
  for (const platform::Notification& note : notes()) {
    EXPECT_EQ(platform::stringValue(platform::get(note.value, "name")), "阿丙") << note.name;
  }
  EXPECT_EQ(keysOf(helper().friends()), (std::vector<std::string>{"8"}));
  EXPECT_EQ(keysOf(helper().blacklists()), (std::vector<std::string>{"9"}));

  // And the other way round: a friend blacklisted.
  clearNotes();
  // Player 8 left the blacklist earlier and now returns as a new entry, so it stands after 9
  // instead of in its old first place.
  helper().socialAction(8, SocialHelper::kAddBlack);
  ASSERT_TRUE(answer("socialAddBlack", memberReply(member(8))));
  EXPECT_EQ(noteNames(), (Names{"Post_socialHelper_add_enemies", "Post_socialHelper_del_friends"}));
  EXPECT_TRUE(helper().friends().empty());
  EXPECT_EQ(keysOf(helper().blacklists()), (std::vector<std::string>{"9", "8"}));
}

// Three deletes succeed on the server, but 5 was in no list: two notifications and two toasts come
// from three replies.
TEST_F(SocialHelperTest, APlainDeletePostsOnlyTheIdAndOnlyWhenThePlayerWasListed) {
  loadPage(SocialHelper::kFriends, List{member(3), member(4)});
  loadPage(SocialHelper::kBlacklist, List{member(6)});
  clearNotes();
  helper().socialAction(3, SocialHelper::kDelFriend);
  // The reply names nobody, so the id in the notification has to come from the request. The next
  // reply does carry a record, and its name is still left out of what is posted.
  ASSERT_TRUE(answer("socialDelFriend", R"({"s":1})"));
  helper().socialAction(6, SocialHelper::kDelBlack);
  ASSERT_TRUE(answer("socialDelBlack", R"({"s":1,"d":{"id":6,"name":"x"}})"));
  helper().socialAction(5, SocialHelper::kDelFriend);
  ASSERT_TRUE(answer("socialDelFriend", R"({"s":1})"));
  ASSERT_EQ(noteNames(), (Names{"Post_socialHelper_del_friends", "Post_socialHelper_del_enemies"}));
  EXPECT_EQ(platform::toJson(notes()[0].value), R"({"id":3})");
  EXPECT_EQ(platform::toJson(notes()[1].value), R"({"id":6})");
  EXPECT_EQ(keysOf(helper().friends()), (std::vector<std::string>{"4"}));
  EXPECT_TRUE(helper().blacklists().empty());
  advance(0.1);
  const std::vector<std::string> shown = sceneLabelTexts();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), gameui::localizedText("social_helper_del_ok")), 2);
}

// An add needs a dictionary with an id above zero in its reply. Here the request's own id is no
// substitute, unlike in a delete: the request names 8, yet 8 neither becomes a friend nor leaves
// the blacklist.
TEST_F(SocialHelperTest, AnAddReplyThatNamesNoPlayerChangesNothing) {
  loadPage(SocialHelper::kBlacklist, List{member(8)});
  const std::vector<std::string> replies = {
      R"({"s":1})",
      R"({"s":1,"d":{"name":"无号"}})",
      R"({"s":1,"d":{"id":0,"name":"零"}})",
      R"({"s":1,"d":{"id":-8,"name":"负"}})",
      R"({"s":1,"d":[8]})",
      R"({"s":1,"d":"8"})",
  };
  for (const char* request : {"socialAddFriend", "socialAddBlack"}) {
    for (const std::string& reply : replies) {
      clearNotes();
      // Compared as a string view, so the text decides and not the pointer.
      if (std::string_view(request) == "socialAddFriend") {
        helper().socialAction(8, SocialHelper::kAddFriend);
      } else {
        helper().socialAction(8, SocialHelper::kAddBlack);
      }
      ASSERT_TRUE(answer(request, reply));
      EXPECT_TRUE(notes().empty()) << request << " " << reply;
      EXPECT_TRUE(helper().friends().empty()) << request << " " << reply;
      EXPECT_EQ(keysOf(helper().blacklists()), (std::vector<std::string>{"8"})) << request << " " << reply;
    }
  }
  // The server said yes: the toast still shows.
  advance(0.1);
  const std::vector<std::string> shown = sceneLabelTexts();
  EXPECT_NE(std::find(shown.begin(), shown.end(), gameui::localizedText("social_helper_add_ok")),
            shown.end());
}

// The failed replies carry usable data on purpose: if the status were ignored, 3 would move to the
// blacklist and 5 would join the friends. The error code comes both as text and as a number.
TEST_F(SocialHelperTest, AFailedReplyShowsTheErrorAndChangesNothing) {
  loadPage(SocialHelper::kFriends, List{member(3)});
  clearNotes();
  helper().socialAction(3, SocialHelper::kDelFriend);
  ASSERT_TRUE(answer("socialDelFriend", R"({"s":0,"m":"12"})"));
  helper().socialAction(3, SocialHelper::kAddBlack);
  ASSERT_TRUE(answer("socialAddBlack", R"({"s":0,"m":12,"d":{"id":3}})"));
  helper().socialRelationmembers(SocialHelper::kFriends);
  ASSERT_TRUE(answer("socialGetInfo", R"({"s":0,"m":"12","d":{"rl":[{"id":5}]}})", SocialHelper::kFriends));
  EXPECT_TRUE(notes().empty());
  EXPECT_EQ(keysOf(helper().friends()), (std::vector<std::string>{"3"}));
  EXPECT_TRUE(helper().blacklists().empty());
  // The failed page is asked for again, and a new request may go.
  EXPECT_FALSE(helper().isLoadingType(SocialHelper::kFriends));
  helper().socialRelationmembers(SocialHelper::kFriends);
  // Page 1 was loaded, page 2 failed and page 2 is asked for again: a failure ends the wait
  // without moving the page counter.
  EXPECT_EQ(pagesAsked(SocialHelper::kFriends), (std::vector<int>{1, 2, 2}));
}

// Four shapes count as empty: an empty list, data without the list, no data, and a dictionary
// where the list should be.
TEST_F(SocialHelperTest, AnEmptyPageChangesNothingAndTheSamePageIsAskedForAgain) {
  for (const std::string& empty :
       {std::string(R"({"s":1,"d":{"rl":[]}})"), std::string(R"({"s":1,"d":{}})"), std::string(R"({"s":1})"),
        std::string(R"({"s":1,"d":{"rl":{"id":4}}})")}) {
    helper().socialRelationmembers(SocialHelper::kFriends);
    ASSERT_TRUE(answer("socialGetInfo", empty, SocialHelper::kFriends));
  }
  helper().socialRelationmembers(SocialHelper::kFriends);
  EXPECT_TRUE(notes().empty());
  EXPECT_TRUE(helper().friends().empty());
  // Five requests, all for page 1. That the later ones went out at all shows that an empty answer
  // also ends the wait, since a list still waiting sends nothing.
  EXPECT_EQ(pagesAsked(SocialHelper::kFriends), (std::vector<int>{1, 1, 1, 1, 1}));
}

// Friends accumulate: pages {1, 2} and {2, 3} give 1, 2, 3 with the newer record for 2. Strangers
// keep just the latest page, yet their page counter still climbs to 3.
TEST_F(SocialHelperTest, FriendsPagesMergeAndEachStrangersPageReplacesTheLast) {
  loadPage(SocialHelper::kFriends, List{member(1), member(2, 0)});
  loadPage(SocialHelper::kFriends, List{member(2, 1, 1, "新名"), member(3)});
  EXPECT_EQ(keysOf(helper().friends()), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(platform::stringValue(platform::get(helper().friends().at("2"), "name")), "新名");

  loadPage(SocialHelper::kStrangers, List{member(20), member(21)});
  loadPage(SocialHelper::kStrangers, List{member(30)});
  EXPECT_EQ(keysOf(helper().otherMembers()), (std::vector<std::string>{"30"}));
  helper().socialRelationmembers(SocialHelper::kStrangers);
  EXPECT_EQ(pagesAsked(SocialHelper::kStrangers), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(noteNames(), (Names{"SocialHelper_update_friends", "SocialHelper_update_friends",
                                "SocialHelper_update_strangers", "SocialHelper_update_strangers"}));
  // Page notifications carry no data, so a listener has to read the new members from the client's
  // store.
  for (const platform::Notification& note : notes()) EXPECT_TRUE(note.value.is_null()) << note.name;
}

// The wait is kept per list: a second call for friends is dropped while page 1 is out, but the
// blacklist may still ask for its own first page.
TEST_F(SocialHelperTest, OnePageRequestPerListIsInFlight) {
  helper().socialRelationmembers(SocialHelper::kFriends);
  helper().socialRelationmembers(SocialHelper::kFriends);
  helper().socialRelationmembers(SocialHelper::kBlacklist);
  helper().socialRelationmembers(SocialHelper::kBlacklist);
  EXPECT_EQ(pagesAsked(SocialHelper::kFriends), (std::vector<int>{1}));
  EXPECT_EQ(pagesAsked(SocialHelper::kBlacklist), (std::vector<int>{1}));
  EXPECT_TRUE(helper().isLoadingType(SocialHelper::kFriends));
  ASSERT_TRUE(answer("socialGetInfo", pageReply(members(1, 15)), SocialHelper::kFriends));
  helper().socialRelationmembers(SocialHelper::kFriends);
  EXPECT_EQ(pagesAsked(SocialHelper::kFriends), (std::vector<int>{1, 2}));

  // A page that never comes ends with the link's failure reply: the list may ask again.
  link().socketDidDisconnect(&socket_, true);
  advance(0.1);
  // Both lists were waiting when the link broke, friends for page 2 and the blacklist for page 1,
  // and both must be released.
  EXPECT_FALSE(helper().isLoadingType(SocialHelper::kFriends));
  EXPECT_FALSE(helper().isLoadingType(SocialHelper::kBlacklist));
}

// Each list counts its own pages, so a visit to the blacklist in between does not send the friends
// back to page 1.
TEST_F(SocialHelperTest, TabsFriendsBlacklistFriendsAskForPagesOneOneTwo) {
  loadPage(SocialHelper::kFriends, members(1, 3));
  loadPage(SocialHelper::kBlacklist, members(50, 2));
  helper().socialRelationmembers(SocialHelper::kFriends);
  std::vector<int> asked;
  // Collects the pages over all lists in sending order, where pagesAsked looks at one list at a
  // time.
  for (const Value& data : sentOf("socialGetInfo")) {
    asked.push_back(platform::intValue(platform::get(data, "page")));
  }
  EXPECT_EQ(asked, (std::vector<int>{1, 1, 2}));
  EXPECT_EQ(platform::toJson(sentOf("socialGetInfo")[2]), R"({"t":1,"page":2})");
}

TEST_F(SocialHelperTest, AfterAResetEveryListStartsAtPageOneAndAPageAskedBeforeIsDropped) {
  loadPage(SocialHelper::kFriends, members(1, 15));
  loadPage(SocialHelper::kBlacklist, members(40, 15));
  helper().socialRelationmembers(SocialHelper::kFriends);  // page 2, in flight
  // The reset has to clear the stores, the page counters and the waiting marks together. If the
  // friends' mark stayed, the request for page 1 below would be dropped, because page 2 is still
  // unanswered.
  helper().freeMembers();
  EXPECT_TRUE(helper().friends().empty());
  EXPECT_TRUE(helper().blacklists().empty());
  for (std::int32_t type : {SocialHelper::kFriends, SocialHelper::kBlacklist, SocialHelper::kStrangers}) {
    EXPECT_EQ(helper().pageOfType(type), 1);
    helper().socialRelationmembers(type);
    // The friends have asked for 1, 2 and now 1 again, so the latest entry is the one that tells.
    EXPECT_EQ(pagesAsked(type).back(), 1) << type;
  }
  clearNotes();
  // The old page 2 comes first: it belongs to the stores just emptied.
  ASSERT_TRUE(answer("socialGetInfo", pageReply(members(16, 15)), SocialHelper::kFriends));
  EXPECT_TRUE(notes().empty());
  EXPECT_TRUE(helper().friends().empty());
  // The dropped page must not end the wait either: the mark now belongs to the new request for
  // page 1, and clearing it would let a second request out beside it.
  EXPECT_TRUE(helper().isLoadingType(SocialHelper::kFriends));
  ASSERT_TRUE(answer("socialGetInfo", pageReply(members(1, 2)), SocialHelper::kFriends));
  EXPECT_EQ(keysOf(helper().friends()), (std::vector<std::string>{"1", "2"}));
  // One accepted page moves the counter from 1 to 2; had the old page counted too, it would be 3.
  EXPECT_EQ(helper().pageOfType(SocialHelper::kFriends), 2);
}

// Lookups have no in-flight guard, unlike list pages: the same player asked for twice gives two
// requests. The first is answered with a failure and opens nothing, the second opens the panel.
TEST_F(SocialHelperTest, EachLookupAsksAgainAndItsAnswerOpensTheOtherPlayersPanel) {
  helper().socialGetInfo(31, "阿丁");
  helper().socialGetInfo(31, "阿丁");
  ASSERT_EQ(sentOf("lookPlayer").size(), 2u);
  EXPECT_EQ(platform::toJson(sentOf("lookPlayer")[0]), R"({"pid":31,"name":"阿丁"})");
  ASSERT_TRUE(answer("lookPlayer", R"({"s":0,"m":"3"})"));
  EXPECT_EQ(OtherPlayerPanel::shown(), nullptr);
  ASSERT_TRUE(answer("lookPlayer", R"({"s":1,"d":{"name":"阿丁","roles":[]}})"));
  EXPECT_NE(OtherPlayerPanel::shown(), nullptr);
}

TEST_F(SocialHelperTest, TheGamesEndDropsTheClientAndItsRepliesReachNothing) {
  gameworld::ScopedWorldHooks hooks;
  installSocialUiHooks();
  gameui::Window::clearPanelMakers();
  ListenChatData::stop();
  // Checks that installing the hooks filled in this one, so that the call further down really ends
  // the client.
  ASSERT_TRUE(hooks->stopSocial);
  loadPage(SocialHelper::kFriends, members(1, 15));
  // Leaves two requests unanswered, this add and the friends' page 2, so that the client ends with
  // replies still due.
  helper().socialAction(9, SocialHelper::kAddFriend);
  helper().socialRelationmembers(SocialHelper::kFriends);
  gameworld::callHook(gameworld::worldHooks().stopSocial);
  // Must be read before helper() is used again, since that makes a new client.
  EXPECT_EQ(SocialHelper::existing(), nullptr);
  clearNotes();
  // Requests can outlive the client that sent them. Each must have lost its target by now, or a
  // late reply would be delivered to an object that has gone.
  for (const Ref<GameConnectionRequest>& request : GameConnectionRequest::liveRequests()) {
    EXPECT_EQ(request->target(), nullptr);
  }
  // A fresh client starts empty at page 1.
  EXPECT_TRUE(helper().friends().empty());
  // The old client had reached page 2 and was waiting for it; neither the counter nor the wait
  // carries over to the new one.
  EXPECT_EQ(helper().pageOfType(SocialHelper::kFriends), 1);
  EXPECT_FALSE(helper().isLoadingType(SocialHelper::kFriends));
}

}  // namespace
}  // namespace friendstest

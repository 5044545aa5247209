// The mail store: loading from the record or with "mail", pushes (type 3
// dropped, a held mail not added twice, the attachment line from the push's
// own waiting rewards), reading by type, index and id, and removing on the
// server one "mailReceive" at a time: the queue appends without duplicates,
// a failure puts the mails back once and empties the queue, a collect after
// a failure goes out again.

#include "social/GameMail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "net/gameNotifications.h"
#include "tests/social/MailFixture.h"
#include "world/WorldHooks.h"

namespace {

using mailtest::Dict;
using mailtest::json;
using mailtest::List;
using mailtest::Value;

class GameMailTest : public mailtest::MailFixture {
 protected:
  // A push of these mails and waiting rewards, as the link posts it.
  static void push(const List& mails, const Value& waits = Value()) {
    Dict data{{"mail", mails}};
    if (!waits.is_null()) data["wait"] = waits;
    GameConnection::post(kConnPost_MailPush, Value(std::move(data)));
  }
  static constexpr const char* kOk = R"({"s":1,"d":{}})";
};

TEST_F(GameMailTest, StartLoadsTheRecordsMailsOrAsksForThem) {
  // From the record, formatted with its type-4 waiting rewards.
  enter(json(R"([{"id": 50, "type": 4, "items": "[{\"t\":\"i\",\"i\":11,\"c\":3}]"}])").get_array(),
        Value(List{message(1), reward(2, 1, 50, "首胜"), json(R"({"id": 3, "t": 3})")}));
  store().start();
  EXPECT_EQ(heldIds(), (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(platform::get(store().getMailById(2), "param"), Value("首胜|金疮药x3#0694D8|"));
  EXPECT_TRUE(sent().empty()) << "mails in the record need no request";
  GameMail::stopAll();

  // Without "mail" in the record: one "mail" request; a refusal loads nothing.
  enter();
  store().start();
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(platform::get(sent()[0], "f"), Value("mail"));
  answer(R"({"s":0,"m":"#ERROR 1"})");
  EXPECT_EQ(store().count(), 0);
  GameMail::stopAll();

  store().start();
  answer(R"({"s":1,"d":[{"id":7,"t":1,"title":"a","content":"b"},{"id":8,"t":2,"content":4}]})");
  EXPECT_EQ(heldIds(), (std::vector<std::int64_t>{7, 8}));
  // A stopped store hears no more pushes; a new one starts empty.
  GameMail::stopAll();
  push(List{message(9)});
  EXPECT_EQ(store().count(), 0);
}

TEST_F(GameMailTest, PushesAddTheirMailsOnceWithTheirOwnWaitingRewards) {
  enter({}, Value(List{}));
  store().start();
  push(List{message(1), message(2), json(R"({"id": 3, "t": 3})")});
  EXPECT_EQ(heldIds(), (std::vector<std::int64_t>{1, 2})) << "two messages and a type-3 mail: two held";
  // The push's "wait" gives the line; the record's entries are not read.
  push(List{reward(4, 3, 60, "")}, json(R"([{"id": 60, "items": "[{\"t\":\"i\",\"i\":5,\"c\":3}]"}])"));
  EXPECT_EQ(platform::get(store().getMailById(4), "param"), Value("|经验x150#31B652|"));
  // A held mail is not added again, within a push or across pushes.
  push(List{message(1), message(5), message(5)});
  EXPECT_EQ(heldIds(), (std::vector<std::int64_t>{1, 2, 4, 5}));
  // Pushes without a list change nothing and are still answered.
  GameConnection::post(kConnPost_MailPush, json(R"({"mail": "x"})"));
  GameConnection::post(kConnPost_MailPush, Value());
  EXPECT_EQ(store().count(), 4);
}

TEST_F(GameMailTest, ReadingByTypeIndexAndId) {
  enter({}, Value(List{message(1), reward(2, 9), message(3), reward(4, 5), reward(5, 2), reward(6, 3)}));
  store().start();
  EXPECT_EQ(store().count(), 6);
  EXPECT_EQ(store().getCountByType(1), 2);
  EXPECT_EQ(store().getCountByType(2), 4);
  EXPECT_EQ(store().getCountByType(3), 0);
  EXPECT_EQ(store().getMailsByType(2).size(), 4u);
  EXPECT_EQ(platform::intValue(platform::get(store().getMailByIndex(1, 1), "id")), 3);
  EXPECT_TRUE(store().getMailByIndex(2, 1).is_null()) << "an index equal to the count is past the end";
  EXPECT_TRUE(store().getMailByIndex(-1, 1).is_null());
  EXPECT_EQ(platform::intValue(platform::get(store().getMailByIndex(5), "id")), 6);
  EXPECT_TRUE(store().getMailByIndex(6).is_null());
  EXPECT_TRUE(store().getMailById(42).is_null());
  // Kind 9 is neither; 5 is the first other reward; 2 the first fight reward.
  EXPECT_EQ(platform::intValue(platform::get(store().checkRewardTypeByFight(), "id")), 5);
  EXPECT_EQ(platform::intValue(platform::get(store().checkRewardTypeByReward(), "id")), 4);
}

TEST_F(GameMailTest, CollectingAllSendsOneRequestAfterAnother) {
  enter({}, Value(List{reward(1, 1), message(2), reward(3, 3), reward(4, 5)}));
  store().start();
  store().removeAllMailByType(2);
  EXPECT_EQ(heldIds(), (std::vector<std::int64_t>{2}));
  EXPECT_EQ(receiveIds(), (std::vector<std::int64_t>{1})) << "one request at a time";
  EXPECT_EQ(store().removeQueue(), (std::vector<std::int64_t>{3, 4}));
  answer(kOk);
  EXPECT_EQ(receiveIds(), (std::vector<std::int64_t>{1, 3}));
  answer(kOk);
  answer(kOk);
  EXPECT_EQ(receiveIds(), (std::vector<std::int64_t>{1, 3, 4}));
  EXPECT_EQ(waiting(), 0);
  EXPECT_FALSE(store().isRemoving());
  // The parameter is the mail's id as a number.
  EXPECT_EQ(platform::get(sent().back(), "d"), json(R"({"id":4})"));
}

TEST_F(GameMailTest, QuickCollectsAppendToTheQueueOnceEach) {
  enter({}, Value(List{reward(1, 1), reward(2, 3), reward(3, 5), message(4)}));
  store().start();
  store().removeMailById(1);
  store().removeMailById(2);
  store().removeMailById(3);
  store().removeMailById(3);  // no longer held: nothing
  store().removeMailById(99);
  EXPECT_EQ(store().inRemoveId(), 1);
  EXPECT_EQ(store().removeQueue(), (std::vector<std::int64_t>{2, 3})) << "a later removal is not lost";
  // A removal of everything of a type while others wait appends behind them.
  store().removeAllMailByType(1);
  EXPECT_EQ(store().removeQueue(), (std::vector<std::int64_t>{2, 3, 4}));
  for (int n = 0; n < 4; ++n) answer(kOk);
  EXPECT_EQ(receiveIds(), (std::vector<std::int64_t>{1, 2, 3, 4}));
  EXPECT_EQ(store().count(), 0);
}

TEST_F(GameMailTest, AFailedCollectPutsTheMailsBackOnceAndEmptiesTheQueue) {
  gameui::ShowItem::stopAll();
  enter({}, Value(List{reward(1, 1), reward(2, 3), message(3), reward(4, 5)}));
  store().start();
  store().removeAllMailByType(2);
  EXPECT_EQ(heldIds(), (std::vector<std::int64_t>{3}));
  answer(R"({"s":0,"m":"#ERROR 1"})");
  EXPECT_FALSE(store().isRemoving());
  EXPECT_TRUE(store().removeQueue().empty());
  EXPECT_EQ(heldIds(), (std::vector<std::int64_t>{3, 1, 2, 4})) << "at the end, in order, once each";
  EXPECT_EQ(receiveIds(), (std::vector<std::int64_t>{1})) << "nothing is retried";
  // A collect after the failure goes out again.
  store().removeMailById(2);
  EXPECT_EQ(receiveIds(), (std::vector<std::int64_t>{1, 2}));
  answer(kOk);
  EXPECT_EQ(heldIds(), (std::vector<std::int64_t>{3, 1, 4}));
  // A failure while a pushed copy of the mail is held again adds no second one.
  store().removeMailById(4);
  GameConnection::post(kConnPost_MailPush, Value(Dict{{"mail", List{reward(4, 5)}}}));
  answer(R"({"s":0,"m":"3"})");
  EXPECT_EQ(heldIds(), (std::vector<std::int64_t>{3, 1, 4}));
}

TEST_F(GameMailTest, ACollectedRewardReachesTheRecordAndTheAlert) {
  start(Idiom::Pad);  // the alert's toasts show on the running scene
  enter({}, Value(List{reward(1, 1)}));
  store().start();
  store().removeMailById(1);
  answer(R"({"s":1,"d":{"coin1":5000,"item":[{"id":301,"iid":11,"count":3}]}})");
  EXPECT_EQ(GameConfigure::shared().getPlayerMoney(), 5000);
  EXPECT_EQ(GameConfigure::shared().getPlayerItemCountByIid(11), 3);
  EXPECT_FALSE(store().isRemoving());
  // The alert of received items shows the three 金疮药 (quality 2).
  advance(0.05);
  const std::vector<std::string> toasts = toastTexts();
  const std::string gained =
      gameui::AlertManager::receiveItemText(Dict{{"name", "金疮药"}, {"count", 3}, {"quality", 2}});
  EXPECT_NE(std::find(toasts.begin(), toasts.end(), gained), toasts.end()) << gained;
}

TEST_F(GameMailTest, TheBadgeCountsHeldRewardMailsAndStoppingFreesTheRequest) {
  enter({}, Value(List{reward(1, 1), reward(2, 3), message(3)}));
  store().start();
  EXPECT_EQ(store().getCountByType(2), 2) << "the reward badge's count";
  store().removeMailById(1);
  EXPECT_EQ(store().getCountByType(2), 1);
  // Stopping frees the request in flight: its reply reaches no store.
  ASSERT_EQ(waiting(), 1);
  GameMail::stopAll();
  EXPECT_EQ(GameMail::existing(), nullptr);
  EXPECT_EQ(waiting(), 0);
}

}  // namespace

// The top-up shop against the sample world's packages: the list, orders
// and their refusals, and a paid order credited once.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/PlayerRecord.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/SampleWorld.h"
#include "tools/standin/TopupActions.h"

namespace {

using boost::json::object;

// Gives each caller its own fresh record. The id 301 becomes the first half of order numbers such
// as 301-1, and the 5 coin2 is the balance that later totals build on.
object topupRecord() {
  return standintest::characterRecord(standin::Character{301, "充值客", 1, 12, 0, 0}, 30001, {{"coin2", 5}});
}

// Runs one action on the record in place, so orders made by one call are there for the next. The
// data text must be a JSON object, since as_object throws on any other kind.
standin::Reply topupAct(object& record, const char* action, const char* data = "{}") {
  std::optional<standin::Reply> reply = standin::answerActionOnRecord(
      action, boost::json::parse(data).as_object(), record, &standintest::sampleTables(), nullptr);
  // An action that nobody answers comes back as status -1, which is neither the 1 of success nor
  // the 0 of a refusal, so the checks on either fail.
  return reply.value_or(standin::Reply{-1});
}

TEST(StandinTopup, TheListIsThePackagesAndAnOrderNamesItsOwnerAndPrice) {
  object record = topupRecord();
  const standin::Reply list = topupAct(record, "goodsList");
  ASSERT_EQ(list.status, 1);
  ASSERT_EQ(list.data.as_array().size(), 6u);
  // The list is in id order here: index 1 holds package 2, the one ordered below for 30.
  EXPECT_EQ(list.data.at(1),
            boost::json::parse(R"({"id":2,"coin":300,"freeCoin":30,"name":"一袋元宝","price":30})"));

  // An order number is the character's id, a dash and a count that goes up with each order
  // whatever the package, so the two calls give 301-1 and 301-2.
  const standin::Reply first = topupAct(record, "goodsBuy", R"({"t": 8, "gid": 2})");
  const standin::Reply second = topupAct(record, "goodsBuy", R"({"t": 8, "gid": 1})");
  ASSERT_EQ(first.status, 1);
  EXPECT_EQ(first.data, boost::json::parse(R"({"gorder":"301-1","price":30})"));
  EXPECT_EQ(second.data, boost::json::parse(R"({"gorder":"301-2","price":6})"));
  // The owner is read from the number alone; no record is passed in.
  EXPECT_EQ(standin::topupOrderOwner("301-2"), 301);
}

TEST(StandinTopup, RefusedOrdersChangeNothing) {
  struct Case {
    const char* action;
    const char* data;
    int code;
  };
  // A missing channel is refused with the same code as a wrong one. A gid that is unknown, zero or
  // a string gives the package code, not an exception.
  const Case cases[] = {
      {"goodsBuy", R"({"t": 7, "gid": 1})", standin::kErrorTopupChannel},
      {"goodsBuy", R"({"gid": 1})", standin::kErrorTopupChannel},
      {"goodsBuy", R"({"t": 8, "gid": 99})", standin::kErrorTopupNoPackage},
      {"goodsBuy", R"({"t": 8, "gid": 0})", standin::kErrorTopupNoPackage},
      {"goodsBuy", R"({"t": 8, "gid": "1; drop"})", standin::kErrorTopupNoPackage},
      {"goodsPay", R"({"gorder": "301-1", "pid": "receipt"})", standin::kErrorTopupNoCheck},
  };
  for (const Case& c : cases) {
    // Each case gets a new record, so a change made by one refusal cannot hide in the starting
    // state of the next.
    object record = topupRecord();
    const object before = record;
    const standin::Reply reply = topupAct(record, c.action, c.data);
    EXPECT_EQ(reply.status, 0) << c.data;
    // A refusal carries its code as a JSON number in the message.
    EXPECT_EQ(reply.message, boost::json::value(c.code)) << c.data;
    EXPECT_EQ(record, before) << c.data;
  }
}

TEST(StandinTopup, APaidOrderIsCreditedOnceForItsPriceOnly) {
  object record = topupRecord();
  ASSERT_EQ(topupAct(record, "goodsBuy", R"({"t": 8, "gid": 4})").status, 1);  // 1980 + 300 for 198
  // Copied after the order is made, because goodsBuy itself changes the record by adding the open
  // order.
  const object unpaid = record;
  // Nothing for another amount, another order or a number of another form.
  for (auto [order, amount] :
       {std::pair{"301-1", 98}, {"301-2", 198}, {"302-1", 198}, {"301-01", 198}, {"x", 198}}) {
    // In turn: a wrong amount, an order not made yet, another character's order, a number that
    // equals 301-1 only if its count is read as an integer, and one with no dash at all.
    EXPECT_FALSE(standin::payTopupOrder(record, &standintest::sampleTables(), order, amount))
        << order << " " << amount;
    EXPECT_EQ(record, unpaid);
  }

  const std::optional<object> push =
      standin::payTopupOrder(record, &standintest::sampleTables(), "301-1", 198);
  ASSERT_TRUE(push);
  // The push carries new balances, not amounts added: 5 held plus 1980 bought makes 1985 coin2.
  // The 300 free coins go to coin3.
  EXPECT_EQ(push->at("data"), boost::json::parse(R"({"coin2":1985,"coin3":300})"));
  const object& player = push->at("player").as_object();
  EXPECT_EQ(player.at("coin2"), 1985);
  // vipCoin grows by the price paid, 198, not by the coins received; the vip level below follows
  // from it.
  EXPECT_EQ(player.at("vipCoin"), 198);
  EXPECT_EQ(player.at("vip"), 1) << "198 paid passes the threshold 100 of level 1, not 500 of level 2";
  EXPECT_EQ(player.at("Payed"), 1);
  EXPECT_EQ(player, record.at("player")) << "the whole player: the client's record takes it as it is";
  EXPECT_EQ(player.at("name"), "充值客");
  EXPECT_TRUE(push->contains("vipData"));
  EXPECT_EQ(record.at("player").at("coin2"), 1985);

  // Taken after the credit, so the comparison shows that a repeated payment leaves balances,
  // vipCoin and order untouched.
  const object paid = record;
  EXPECT_FALSE(standin::payTopupOrder(record, &standintest::sampleTables(), "301-1", 198))
      << "one credit an order";
  EXPECT_EQ(record, paid);
}

TEST(StandinTopup, TheOldestUnpaidOrderGoesWhenTooManyAreOpen) {
  object record = topupRecord();
  // The loop runs once more than the bound allows, so exactly one order has to go: the first,
  // 301-1.
  for (std::size_t i = 0; i <= standin::kTopupOpenOrders; ++i)
    ASSERT_EQ(topupAct(record, "goodsBuy", R"({"t": 8, "gid": 1})").status, 1);
  const object& orders = record.at("topup").at("orders").as_object();
  EXPECT_EQ(orders.size(), standin::kTopupOpenOrders);
  EXPECT_FALSE(orders.contains("301-1"));
  // This literal needs a bound of at least 20; with a smaller one the loop would end before order
  // 301-21 is made.
  EXPECT_TRUE(orders.contains("301-21"));
}

// Paid orders are kept for the newest kTopupKeptPaidOrders only; the open
// orders stay however many were paid, and a forgotten order is never paid
// twice.
TEST(StandinTopup, TheRecordKeepsTheNewestPaidOrdersAndEveryOpenOne) {
  object record = topupRecord();
  // Ten payments past the bound, so ten paid orders are dropped by the end.
  const std::size_t payments = standin::kTopupKeptPaidOrders + 10;
  // Two open orders first, then one order paid after another.
  for (int i = 0; i < 2; ++i) ASSERT_EQ(topupAct(record, "goodsBuy", R"({"t": 8, "gid": 1})").status, 1);
  for (std::size_t i = 0; i < payments; ++i) {
    const standin::Reply order = topupAct(record, "goodsBuy", R"({"t": 8, "gid": 1})");
    ASSERT_EQ(order.status, 1);
    // The amount 6 is the price of package 1; any other would be refused and end the test here.
    ASSERT_TRUE(
        standin::payTopupOrder(record, &standintest::sampleTables(), order.data.at("gorder").as_string(), 6));
    // After each payment: every paid order up to the bound, then the bound.
    std::size_t paidKept = 0;
    for (const auto& entry : record.at("topup").at("orders").as_object()) {
      // An order is marked as paid by having a "paid" member; an open order has none.
      if (entry.value().as_object().contains("paid")) ++paidKept;
    }
    EXPECT_EQ(paidKept, std::min(i + 1, standin::kTopupKeptPaidOrders)) << "after payment " << i + 1;
  }
  const object& orders = record.at("topup").at("orders").as_object();
  // The two extra entries are the open orders, which do not count towards the bound on paid ones.
  EXPECT_EQ(orders.size(), standin::kTopupKeptPaidOrders + 2);
  EXPECT_TRUE(orders.contains("301-1"));
  EXPECT_TRUE(orders.contains("301-2"));
  EXPECT_FALSE(orders.at("301-1").as_object().contains("paid"));
  const std::size_t newest = payments + 2;
  // The two open orders took counts 1 and 2, so the paid ones run from 3 to payments + 2. With a
  // bound of K the newest is K + 12 and the oldest kept is 13, whatever K is; 301-3 to 301-12 are
  // gone.
  const std::size_t oldestKept = newest - standin::kTopupKeptPaidOrders + 1;
  EXPECT_FALSE(orders.contains("301-" + std::to_string(oldestKept - 1)));
  EXPECT_TRUE(orders.contains("301-" + std::to_string(oldestKept)));
  EXPECT_TRUE(orders.contains("301-" + std::to_string(newest)));
  // The total covers each payment, including those whose orders were dropped.
  EXPECT_EQ(record.at("player").at("vipCoin"), static_cast<std::int64_t>(6 * payments));

  // A forgotten order is unknown: paying it again credits nothing.
  const object before = record;
  // 301-3 was the first order paid and so among those dropped; with its "paid" mark gone, the
  // refusal has to come from the order being absent.
  EXPECT_FALSE(standin::payTopupOrder(record, &standintest::sampleTables(), "301-3", 6));
  EXPECT_EQ(record, before);
  // The open orders are still paid.
  EXPECT_TRUE(standin::payTopupOrder(record, &standintest::sampleTables(), "301-1", 6));
}

}  // namespace

// The cash cow's and the fish market's stand-in actions against the sample
// world ("c2toc1" 10:5000, five exchanges a day from level 12; fish 341-346
// opening into reward rows 51-56): what each answers, that the n-th exchange
// of a day costs n times the first, that a refusal changes nothing, that the
// day's count starts again the next day and survives a restart.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "tests/support/TempDir.h"
#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/CashCowActions.h"
#include "tools/standin/PlayerRecord.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/World.h"

namespace {

using boost::json::object;

// The tests hand the day over as a plain number instead of reading a clock, so adding 1 is enough
// to reach the next day.
constexpr std::int64_t kCashCowDay = 20000;

// Every record has 30 bound ingots in coin3, which lets the tests show that they never count
// towards an exchange.
object cashCowRecord(std::int64_t level, std::int64_t ingots) {
  return standintest::characterRecord(standin::Character{101, "林动", 2, level, 0, 0}, 10001,
                                      {{"coin1", 1000}, {"coin2", ingots}, {"coin3", 30}});
}

// The reply is dereferenced unchecked, so this may be called only with actions the cash cow
// answers; an unknown one gives an empty optional.
standin::Reply cashCowAct(const char* action, object& record, std::int64_t day = kCashCowDay) {
  return *standin::answerCashCowAction(action, record, &standintest::sampleTables(), day);
}

// Each reply quotes the price of the next exchange, so the test follows price, purse and remaining
// count together through the day.
TEST(StandinCashCow, EachExchangeOfTheDayCostsMoreUntilNoneIsLeft) {
  object record = cashCowRecord(12, 1000);
  standin::Reply enter = cashCowAct("ctreeEnter", record);
  ASSERT_EQ(enter.status, 1);
  EXPECT_EQ(enter.data, boost::json::parse(R"({"num":5,"c2toc1":"10:5000"})"));

  std::int64_t paid = 0;
  // The n-th exchange costs 10 x n ingots and always brings 5,000 silver. After the third, 10 + 20
  // + 30 = 60 are paid: coin2 is 940, coin1 is 16000, the next price is "40:5000" and 2 exchanges
  // remain.
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    standin::Reply exchange = cashCowAct("ctreeExchange", record);
    ASSERT_EQ(exchange.status, 1);
    paid += 10 * n;
    const object expected{{"items", object{{"coin1", 1000 + 5000 * n}, {"coin2", 1000 - paid}}},
                          {"c2toc1", std::to_string(10 * (n + 1)) + ":5000"},
                          {"num", 5 - n}};
    EXPECT_EQ(exchange.data, expected) << boost::json::serialize(exchange.data);
  }
  EXPECT_EQ(record.at("player").at("coin3"), 30) << "bound ingots are not spent";

  const object before = record;
  // 850 ingots are left, far more than the 60 a sixth would cost, so the refusal comes from the
  // day's count and not from the purse.
  standin::Reply sixth = cashCowAct("ctreeExchange", record);
  EXPECT_EQ(sixth.status, 0);
  EXPECT_EQ(sixth.message, boost::json::value(413));
  EXPECT_EQ(record, before);
  EXPECT_EQ(cashCowAct("ctreeEnter", record).data, boost::json::parse(R"({"num":0,"c2toc1":"60:5000"})"));

  // The next day counts from the first exchange again.
  EXPECT_EQ(cashCowAct("ctreeEnter", record, kCashCowDay + 1).data,
            boost::json::parse(R"({"num":5,"c2toc1":"10:5000"})"));
}

TEST(StandinCashCow, RefusalsChangeNothing) {
  struct Case {
    const char* what;
    const char* action;
    std::int64_t level;
    std::int64_t ingots;
    bool tables;
    int code;
  };
  // The levels and ingots lie one below the limit: level 11 against 12, and 9 ingots against a
  // first price of 10. The 30 bound ingots do not fill that gap.
  const Case cases[] = {
      {"below the level, entering", "ctreeEnter", 11, 100, true, standin::kErrorCashCowLevel},
      {"below the level, exchanging", "ctreeExchange", 11, 100, true, standin::kErrorCashCowLevel},
      {"fewer ingots than the price", "ctreeExchange", 12, 9, true, standin::kErrorNoIngot},
      {"no setting rows", "ctreeEnter", 12, 100, false, standin::kErrorCashCowClosed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    object record = cashCowRecord(c.level, c.ingots);
    const object before = record;
    // A default-made world has no rows, which stands for a world whose settings lack the cash cow.
    const standin::SampleWorld none;
    std::optional<standin::Reply> reply = standin::answerCashCowAction(
        c.action, record, c.tables ? &standintest::sampleTables() : &none, kCashCowDay);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 0);
    EXPECT_EQ(reply->message, boost::json::value(c.code));
    EXPECT_EQ(record, before);
  }
  // An action that is not the cash cow's gives no reply at all, which a caller can tell apart from
  // a refusal with status 0.
  object record = cashCowRecord(12, 100);
  EXPECT_FALSE(standin::answerCashCowAction("ctreeOther", record, &standintest::sampleTables(), kCashCowDay));
}

// Opening a fish: its reward row's goods for one fish; a fish whose reward
// row is gone is refused, the bag as it was.
TEST(StandinCashCow, AFishOpensIntoItsRewardRow) {
  object record = cashCowRecord(12, 100);
  // The two ids differ: "id" 1 names this stack in the bag and is what useItem is given, while
  // "iid" 343 is the kind of fish. As the third of 341-346, it opens into reward row 53.
  record["ilist"].as_object()["item"] = boost::json::parse(R"([{"id": 1, "iid": 343, "count": 2}])");
  std::optional<standin::Reply> reply =
      standin::answerActionOnRecord("useItem", object{{"id", 1}}, record, &standintest::sampleTables());
  ASSERT_TRUE(reply);
  ASSERT_EQ(reply->status, 1);
  EXPECT_EQ(reply->data.at("coin1"), 1500);
  const auto& items = record.at("ilist").at("item").as_array();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0], boost::json::parse(R"({"id": 1, "iid": 343, "count": 1})"));
  EXPECT_EQ(items[1].at("iid"), 203);
  EXPECT_EQ(items[1].at("count"), 2);

  // The same world with reward row 53 taken out.
  vxtest::TempDir folder;
  // The sample world is copied so that the row can be removed without touching the files other
  // tests load.
  std::filesystem::copy(standin::SampleWorld::defaultFolder(), folder.path(),
                        std::filesystem::copy_options::recursive);
  {
    std::ifstream in(folder / "reward.json");
    boost::json::array rows =
        boost::json::parse(std::string(std::istreambuf_iterator<char>(in), {})).as_array();
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [](const boost::json::value& row) { return row.at("id") == 53; }),
               rows.end());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the folder is loaded.
    std::ofstream(folder / "reward.json") << boost::json::serialize(rows);
  }
  const std::optional<standin::SampleWorld> broken = standin::SampleWorld::load(folder.path().string());
  ASSERT_TRUE(broken);
  // Taken after the first opening: one fish is still in the stack, and a refusal must leave it
  // there.
  const object before = record;
  reply = standin::answerActionOnRecord("useItem", object{{"id", 1}}, record, &*broken);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 0);
  EXPECT_EQ(reply->message, boost::json::value(standin::kErrorOpenNoReward));
  EXPECT_EQ(record, before);
}

// The day's count is the record's: it outlives leaving and a restart of the
// stand-in over the same database.
class StandinCashCowRecordTest : public ::testing::Test, public standintest::WorldBench {};

TEST_F(StandinCashCowRecordTest, TheDaysExchangesAreKeptAcrossARestart) {
  vxtest::TempDir folder;
  const std::string file = (folder / "world.sqlite3").string();
  std::int64_t id = 0;
  {
    // The first world lives only in this block. It is destroyed before the second opens the same
    // file, so what the second sees must have come from the database.
    std::unique_ptr<standin::World> w = openWorld(file);
    id = enter(*w, "c", "阿丙", 1, 1);
    // Level 20 passes the level check and 100 ingots cover the first exchange, so no play is
    // needed to get there.
    ASSERT_TRUE(w->editRecord(id, [](object& r) {
      r["player"].as_object()["level"] = 20;
      r["player"].as_object()["coin2"] = 100;
    }));
    ASSERT_EQ(w->act(1, "ctreeExchange", object{})->status, 1);
  }
  std::unique_ptr<standin::World> w = openWorld(file);
  enter(*w, "c", "阿丙", 1, 1);
  ASSERT_EQ(w->enter(1, object{{"id", id}}).status, 1);
  const standin::Reply entered = *w->act(1, "ctreeEnter", object{});
  ASSERT_EQ(entered.status, 1);
  // One exchange is used, so 4 remain and the next costs 2 x 10 = 20; the 90 ingots below show
  // that the first price of 10 was stored too.
  EXPECT_EQ(entered.data, boost::json::parse(R"({"num":4,"c2toc1":"20:5000"})"));
  EXPECT_EQ(w->enteredRecord(1)->at("player").at("coin2"), 90);
}

}  // namespace

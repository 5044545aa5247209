// The counts a client names that the stand-in adds or multiplies (hits of a
// dig, pieces of a fusion or a sale, baits, ranking pages), each at the edges
// of a whole number: refused with the record left as it was, or accepted only
// within what the action can hold.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/FishingActions.h"
#include "tools/standin/MiningActions.h"
#include "tools/standin/PlayerRecord.h"
#include "tools/standin/RankActions.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/RecordJson.h"
#include "tools/standin/SampleWorld.h"

namespace {

using boost::json::object;
using boost::json::value;

// A character at the mine's level with VIP 3, money, and the material of the
// first fusion row.
object countsRecord() {
  object record = standintest::characterRecord(
      standin::Character{31, "数客", 2, 20, 0, 0}, 30001,
      {{"coin1", 1000000}, {"coin2", 1000}, {"coin3", 100}, {"vip", 3}, {"level", 20}});
  record["ilist"].as_object()["item"] =
      boost::json::array{object{{"id", 1}, {"iid", 211}, {"count", 30}, {"isTrade", 0}}};
  return record;
}

constexpr std::int64_t kHuge = 1000000000000000;
constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kSmallest = std::numeric_limits<std::int64_t>::min();

TEST(StandinClientCounts, CountsAtTheEdgesAreRefusedAndChangeNothing) {
  struct Action {
    const char* action;
    const char* field;
    object data;  // a request that is served with the field's count at 1
    int refusal;  // the code of a count out of bounds
  };
  const Action actions[] = {
      // A batch of ten taps, one of each grade: the other two counts are 1,
      // so that a huge count would overflow their sum.
      {"mine", "hit", object{{"type", 1}, {"isbatch", 1}, {"hit3", 1}, {"hit5", 1}}, 0},
      {"mine", "hit3", object{{"type", 1}, {"isbatch", 1}, {"hit", 1}, {"hit5", 1}}, 0},
      {"mine", "hit5", object{{"type", 2}, {"isbatch", 1}, {"hit", 1}, {"hit3", 1}}, 0},
      {"mergeItem", "count", object{{"desId", 212}, {"srcId", 211}}, standin::kErrorBadRequest},
      {"dshopBuy", "c", object{{"id", 1}}, standin::kErrorDirectSaleCount},
      {"fishUp", "num", object{{"iid", standin::kFishFreeBait}, {"qt", 1}}, standin::kErrorFishBatch},
  };
  const std::int64_t edges[] = {0, -1, kHuge, kLargest, kSmallest};
  for (const Action& a : actions) {
    {
      SCOPED_TRACE(std::string(a.action) + " with " + a.field + " 1");
      object record = countsRecord();
      object data = a.data;
      data[a.field] = 1;
      const std::optional<standin::Reply> served =
          standin::answerActionOnRecord(a.action, data, record, &standintest::sampleTables(), nullptr);
      ASSERT_TRUE(served);
      EXPECT_EQ(served->status, 1) << boost::json::serialize(served->message.value_or(value()));
    }
    for (const std::int64_t edge : edges) {
      SCOPED_TRACE(std::string(a.action) + " with " + a.field + " " + std::to_string(edge));
      object record = countsRecord();
      const object before = record;
      object data = a.data;
      data[a.field] = edge;
      const std::optional<standin::Reply> reply =
          standin::answerActionOnRecord(a.action, data, record, &standintest::sampleTables(), nullptr);
      ASSERT_TRUE(reply);
      if (std::string_view(a.action) == "mine" && edge == 0) {
        // No hit of that grade is a plain dig: its price, and ore for ten taps.
        EXPECT_EQ(reply->status, 1);
        continue;
      }
      EXPECT_EQ(reply->status, 0);
      if (std::string_view(a.action) == "mine") {
        const int code = edge < 0 ? standin::kErrorMineBadDig : standin::kErrorMineTooManyHits;
        EXPECT_EQ(reply->message, value(code));
      } else {
        EXPECT_EQ(reply->message, value(a.refusal));
      }
      EXPECT_EQ(record, before);
    }
  }
}

TEST(StandinClientCounts, ARankingPageAtTheEdgesIsRefused) {
  const std::vector<standin::RankedPlayer> none;
  ASSERT_EQ(
      standin::answerRankEnter(object{{"t", 1}, {"p", 1}}, 0, none, &standintest::sampleTables()).status, 1);
  for (const std::int64_t page : {std::int64_t{0}, std::int64_t{-1}, kHuge, kLargest, kSmallest}) {
    SCOPED_TRACE(page);
    const standin::Reply reply =
        standin::answerRankEnter(object{{"t", 1}, {"p", page}}, 0, none, &standintest::sampleTables());
    EXPECT_EQ(reply.status, 0);
    EXPECT_EQ(reply.message, value(standin::kErrorBadRequest));
  }
}

}  // namespace

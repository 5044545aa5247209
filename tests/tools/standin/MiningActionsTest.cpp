// The stand-in's mine: what a dig costs and gives, batches and their VIP
// level, the refusals (which change nothing) and the digs kept by a world
// that is opened again.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/MiningActions.h"
#include "tools/standin/PlayerRecord.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/RecordJson.h"
#include "tools/standin/World.h"
#include "tools/standin/WorldStore.h"

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;
using standin::Reply;

// A character at the mine's level with money, VIP and nothing in the bag.
object mineRecord(std::int64_t silver = 100000, std::int64_t coin2 = 500, std::int64_t coin3 = 50,
                  std::int64_t vip = 3, std::int64_t level = 20) {
  return standintest::characterRecord(
      standin::Character{7, "侠客", 2, 3, 0, 0}, 70001,
      {{"coin1", silver}, {"coin2", coin2}, {"coin3", coin3}, {"vip", vip}, {"level", level}});
}

// The record is taken by reference because a paid dig writes its price and its ore into it, and
// the callers compare it afterwards.
Reply mineAct(object& record, object data) {
  // The optional is empty when the action name is not one the mine answers, which differs from a
  // refusal: that is a reply with status 0.
  std::optional<Reply> reply =
      standin::answerMiningAction("mine", data, record, &standintest::sampleTables());
  EXPECT_TRUE(reply);
  // An empty answer has already failed the expectation above; the placeholder with status 0 only
  // spares the caller from dereferencing nothing.
  return reply ? *reply : Reply{0, value(-99)};
}

// The ore units a reply brought, over every stack.
std::int64_t mineUnits(const Reply& reply) {
  std::int64_t units = 0;
  // Throws when the data is not an object, so call this only for a reply whose status was checked
  // to be 1.
  const object& d = reply.data.as_object();
  if (!d.contains("item")) return 0;
  for (const value& stack : d.at("item").as_array()) units += standin::jsonField(stack.as_object(), "count");
  return units;
}

TEST(StandinMiningActions, ADigIsPaidAndGivesOreByItsGradedHits) {
  struct Case {
    const char* what;
    object data;
    std::int64_t silver;
    std::int64_t coin2;
    std::int64_t coin3;
    std::int64_t units;
  };
  // A silver dig costs 3500 and a batch is ten digs, so 100000 falls to 96500 or 65000. An ingot
  // dig costs 20, a batch 200: "coin3" pays its 50 first and "coin2" the other 150, leaving 350.
  // Each miss gives one ore, "hit" two, "hit3" three and "hit5" five; a batch counts the digs
  // without a hit as misses, here 10 - 4 = 6.
  const Case cases[] = {
      {"a missed silver dig", object{{"type", 1}, {"isbatch", 0}}, 96500, 500, 50, 1},
      {"a plain hit", object{{"type", 1}, {"isbatch", 0}, {"hit", 1}}, 96500, 500, 50, 2},
      {"a third-zone hit in text", object{{"type", "1"}, {"isbatch", "0"}, {"hit5", "1"}}, 96500, 500, 50, 5},
      {"a silver batch: six misses and three grades",
       object{{"type", 1}, {"isbatch", 1}, {"hit", 2}, {"hit3", 1}, {"hit5", 1}}, 65000, 500, 50,
       6 + 4 + 3 + 5},
      {"an ingot dig takes the gift ingots first", object{{"type", 2}, {"isbatch", 0}}, 100000, 500, 30, 1},
      {"an ingot batch", object{{"type", 2}, {"isbatch", 1}, {"hit3", 10}}, 100000, 350, 0, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh record for each case, so that prices and ore do not add up from one case to the
    // next.
    object record = mineRecord();
    const Reply reply = mineAct(record, c.data);
    // Stops the test on a refusal, since the checks below read the reply's data as a dug result.
    ASSERT_EQ(reply.status, 1);
    const object& player = record.at("player").as_object();
    EXPECT_EQ(standin::jsonField(player, "coin1"), c.silver);
    EXPECT_EQ(standin::jsonField(player, "coin2"), c.coin2);
    EXPECT_EQ(standin::jsonField(player, "coin3"), c.coin3);
    EXPECT_EQ(mineUnits(reply), c.units);
    // The ore is in the bag, every stack of a "mine_rate" item.
    std::int64_t bagged = 0;
    // Counted from the record and not the reply, so ore that is reported but never stored, or
    // stored twice, shows up. The bag starts empty, so the sum is this dig's ore alone.
    for (const value& stack : record.at("ilist").at("item").as_array()) {
      const std::int64_t iid = standin::jsonField(stack.as_object(), "iid");
      EXPECT_TRUE(iid == 204 || iid == 205) << iid;
      bagged += standin::jsonField(stack.as_object(), "count");
    }
    EXPECT_EQ(bagged, c.units);
  }
}

TEST(StandinMiningActions, RefusalsChangeNothing) {
  struct Case {
    const char* what;
    object record;
    object data;
    int code;
  };
  // The limits are tried just past their edge: 1 + 1 hits for one dig, 6 + 5 for ten, 3499 silver
  // against 3500, and 149 + 50 = 199 ingots against 200.
  const Case cases[] = {
      {"an unknown type", mineRecord(), object{{"type", 3}, {"isbatch", 0}}, standin::kErrorMineBadDig},
      {"an unknown batch flag", mineRecord(), object{{"type", 1}, {"isbatch", 2}}, standin::kErrorMineBadDig},
      {"a count that is no number", mineRecord(), object{{"type", 1}, {"isbatch", 0}, {"hit", "x"}},
       standin::kErrorMineBadDig},
      {"a negative count", mineRecord(), object{{"type", 1}, {"isbatch", 1}, {"hit", -1}},
       standin::kErrorMineBadDig},
      {"two hits for one tap", mineRecord(), object{{"type", 1}, {"isbatch", 0}, {"hit", 1}, {"hit3", 1}},
       standin::kErrorMineTooManyHits},
      {"eleven hits for a batch", mineRecord(), object{{"type", 1}, {"isbatch", 1}, {"hit", 6}, {"hit5", 5}},
       standin::kErrorMineTooManyHits},
      {"below the mine's level", mineRecord(100000, 100, 50, 3, 14), object{{"type", 1}, {"isbatch", 0}},
       standin::kErrorMineLevel},
      {"a batch below its VIP level", mineRecord(100000, 100, 50, 2), object{{"type", 1}, {"isbatch", 1}},
       standin::kErrorMineBatchVip},
      {"one silver short", mineRecord(3499), object{{"type", 1}, {"isbatch", 0}}, standin::kErrorNoSilver},
      {"one ingot short of a batch", mineRecord(100000, 149, 50), object{{"type", 2}, {"isbatch", 1}},
       standin::kErrorNoIngot},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The dig works on a copy, which leaves the case's own record as the state before it for the
    // whole-record comparison below.
    object record = c.record;
    const Reply reply = mineAct(record, c.data);
    EXPECT_EQ(reply.status, 0);
    EXPECT_EQ(reply.message, value(c.code));
    EXPECT_EQ(record, c.record);
  }
  // An action that is not the mine's gets no reply at all. The parameter is a non-const reference,
  // so the throwaway record is a dereferenced pointer, alive until the call ends.
  EXPECT_FALSE(standin::answerMiningAction("mineX", object{}, *std::make_unique<object>(),
                                           &standintest::sampleTables()));
}

TEST(StandinMiningActions, AWorldOpenedAgainKeepsThePaidDigAndDrawsAnew) {
  vxtest::TempDir folder;
  const std::string file = (folder / "world.sqlite3").string();
  const auto openWorld = [&file] { return standintest::worldOnFile(file, &standintest::sampleTables()); };
  const object dig{{"type", 1}, {"isbatch", 0}, {"hit5", 1}};
  std::int64_t id = 0;
  std::int64_t silver = 0;
  {
    // This world lives only in the inner block: it is destroyed before the same file is opened
    // again, so what the second one knows comes from the file.
    auto world = openWorld();
    id = standintest::enterNew(*world, "a", "林动", 1);
    ASSERT_NE(id, 0);
    // A new character is raised past the mine's level and given silver for two digs: 10000 - 3500
    // - 3500 = 3000.
    ASSERT_TRUE(world->editRecord(id, [](object& record) {
      object& player = record["player"].as_object();
      player["level"] = 20;
      player["coin1"] = 10000;
    }));
    std::optional<Reply> first = world->act(1, "mine", dig);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 1);
    // The reply's "coin1" is the balance left after paying, not the price.
    silver = standin::jsonField(first->data.as_object(), "coin1");
    EXPECT_EQ(silver, 6500);
  }
  auto world = openWorld();
  // The new world knows nothing of connection 1, so it signs in and enters by the kept id before
  // it can act.
  standintest::signIn(*world, "a", 1);
  ASSERT_EQ(world->enter(1, object{{"id", id}}).status, 1);
  std::optional<Reply> second = world->act(1, "mine", dig);
  ASSERT_TRUE(second);
  ASSERT_EQ(second->status, 1);
  // Holds only if the first payment was stored: 6500 - 3500 = 3000, where a lost one would leave
  // 6500 again.
  EXPECT_EQ(standin::jsonField(second->data.as_object(), "coin1"), silver - 3500);
}

}  // namespace

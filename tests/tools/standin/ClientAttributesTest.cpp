// The stand-in keeps a character's client attributes ("cliAttrSet"): the
// tutorial's "introstep", sent as a number by the record's own report and as
// text by a finished step, is in the record "init" answers and still there
// after leaving and entering again. What a client may keep there is
// bounded, and the map it reports leaving ("preMapUpdate") is one of the
// table's.

#include <gtest/gtest.h>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/World.h"

namespace {

using boost::json::object;

class StandinClientAttributesTest : public ::testing::Test, public standintest::WorldBench {};

TEST_F(StandinClientAttributesTest, TheTutorialStepIsKeptInTheRecordAcrossInitAndReentry) {
  const std::int64_t id = enter("a", "阿甲", 1);
  ASSERT_NE(id, 0);
  ASSERT_EQ(world.act(1, "cliAttrSet", object{{"key", "introstep"}, {"value", 6}})->status, 1);
  EXPECT_EQ(world.enteredRecord(1)->at("cliAttr").at("introstep"), 6);
  ASSERT_EQ(world.act(1, "cliAttrSet", object{{"key", "introstep"}, {"value", "7"}})->status, 1);
  ASSERT_EQ(world.act(1, "cliAttrSet", object{{"key", "worldMap"}, {"value", "1:1001"}})->status, 1);
  EXPECT_EQ(world.enteredRecord(1)->at("cliAttr").at("introstep"), "7") << "the last report wins";

  // Refused without a key or a value; nothing changes.
  for (const object& bad :
       {object{{"value", 9}}, object{{"key", ""}, {"value", 9}}, object{{"key", "introstep"}}}) {
    EXPECT_NE(world.act(1, "cliAttrSet", bad)->status, 1);
  }
  EXPECT_EQ(world.enteredRecord(1)->at("cliAttr").at("introstep"), "7");

  ASSERT_EQ(world.leave(1).status, 1);
  ASSERT_EQ(world.enter(1, object{{"id", id}}).status, 1);
  const object again = *world.enteredRecord(1);
  EXPECT_EQ(again.at("cliAttr").at("introstep"), "7");
  EXPECT_EQ(again.at("cliAttr").at("worldMap"), "1:1001");
}

// A client keeps small things there: short keys, numbers and short texts,
// a bounded number of keys. Anything else is refused and nothing is stored.
TEST_F(StandinClientAttributesTest, OnlySmallAttributesOfTheClientsKindsAreStored) {
  ASSERT_NE(enter("a", "阿甲", 1), 0);
  const std::string worldMap = "1:1|2:2|3:3";
  for (const object& good :
       {object{{"key", "World--map"}, {"value", worldMap}}, object{{"key", "introstep"}, {"value", 12}},
        object{{"key", "introstep"}, {"value", 12.5}},
        object{{"key", std::string(standin::kMaxClientAttributeKey, 'k')},
               {"value", std::string(standin::kMaxClientAttributeText, 'v')}}}) {
    EXPECT_EQ(world.act(1, "cliAttrSet", good)->status, 1) << boost::json::serialize(good);
  }
  const object before = world.enteredRecord(1)->at("cliAttr").as_object();
  struct Case {
    object data;
    const char* why;
  };
  const Case refused[] = {
      {object{{"key", "World--map"}, {"value", std::string(20u << 20, 'x')}}, "a 20 MiB text"},
      {object{{"key", "World--map"}, {"value", std::string(standin::kMaxClientAttributeText + 1, 'x')}},
       "a text one byte too long"},
      {object{{"key", std::string(standin::kMaxClientAttributeKey + 1, 'k')}, {"value", 1}}, "a long key"},
      {object{{"key", "introstep"}, {"value", object{{"a", 1}}}}, "an object"},
      {object{{"key", "introstep"}, {"value", boost::json::array{1, 2}}}, "a list"},
      {object{{"key", "introstep"}, {"value", true}}, "a truth value"},
      {object{{"key", "introstep"}, {"value", nullptr}}, "null"},
      {object{{"key", 7}, {"value", 1}}, "a key that is no text"},
  };
  for (const Case& c : refused) {
    const std::optional<standin::Reply> reply = world.act(1, "cliAttrSet", c.data);
    EXPECT_EQ(reply->status, 0) << c.why;
    EXPECT_EQ(reply->message, boost::json::value(standin::kErrorBadRequest)) << c.why;
  }
  EXPECT_EQ(world.enteredRecord(1)->at("cliAttr").as_object(), before);

  // New keys up to the bound; past it only the keys there change.
  for (std::size_t i = before.size(); i < standin::kMaxClientAttributes; ++i) {
    ASSERT_EQ(world.act(1, "cliAttrSet", object{{"key", "k" + std::to_string(i)}, {"value", 1}})->status, 1);
  }
  EXPECT_EQ(world.act(1, "cliAttrSet", object{{"key", "one-more"}, {"value", 1}})->status, 0);
  EXPECT_EQ(world.act(1, "cliAttrSet", object{{"key", "introstep"}, {"value", 13}})->status, 1);
  EXPECT_EQ(world.enteredRecord(1)->at("cliAttr").as_object().size(), standin::kMaxClientAttributes);
}

// "preMapUpdate" names a map of the "map" table, or nothing is stored.
TEST_F(StandinClientAttributesTest, TheMapLeftIsAMapOfItsTable) {
  ASSERT_NE(enter("a", "阿甲", 1), 0);
  ASSERT_EQ(world.act(1, "preMapUpdate", object{{"pmid", 2}})->status, 1);
  for (const object& bad : {object{{"pmid", 999999}}, object{{"pmid", 0}}, object{{"pmid", -1}}, object{}}) {
    EXPECT_EQ(world.act(1, "preMapUpdate", bad)->status, 0) << boost::json::serialize(bad);
  }
  EXPECT_EQ(world.enteredRecord(1)->at("player").at("preMId"), 2);
}

}  // namespace

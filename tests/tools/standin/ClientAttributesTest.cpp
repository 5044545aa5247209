// The stand-in keeps a character's client attributes ("cliAttrSet"): the
// tutorial's "introstep", sent as a number by the record's own report and as
// text by a finished step, is in the record "init" answers and still there
// after leaving and entering again.

#include <gtest/gtest.h>

#include <boost/json/object.hpp>

#include <cstdint>

#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/World.h"

namespace {

using boost::json::object;

class StandinClientAttributesTest : public ::testing::Test, public standintest::WorldBench {};

TEST_F(StandinClientAttributesTest, TheTutorialStepIsKeptInTheRecordAcrossInitAndReentry) {
  const std::int64_t id = enter("a", "甲", 1);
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

}  // namespace

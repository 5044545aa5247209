// The stand-in's stage progress: "stageUpdate" checked against its own data
// (known stages, counts within the stage's monsters, a count rising by one
// only after the battle of that monster was rewarded), and stored in the
// record.

#include <gtest/gtest.h>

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

class StandinStageActionsTest : public ::testing::Test, public standintest::WorldBench {
 protected:
  // The character plays on the field, where the stage stands.
  void SetUp() override {
    ASSERT_NE(enter("a", "闯关", 1, 1), 0);
    goToMap(1, 2);
  }
  std::string storedStage() {
    const object record = *world.enteredRecord(1);
    return std::string(record.at("player").at("stage").as_string());
  }
  int update(const std::string& text) { return world.act(1, "stageUpdate", object{{"stage", text}})->status; }
  int win(int fightId) { return winFight(1, fightId).status; }
};

// The sample stage 1 holds monsters whose battles are fights 1, 2 and 4.
TEST_F(StandinStageActionsTest, ACountRisesByOneOnlyAfterThatMonstersBattleWasRewarded) {
  ASSERT_EQ(update("1:0:1"), 1);
  EXPECT_EQ(storedStage(), "1:0:1");
  EXPECT_EQ(update("1:1:1"), 0) << "no battle rewarded";
  ASSERT_EQ(win(2), 1);
  EXPECT_EQ(update("1:1:1"), 0) << "the battle of another monster";
  ASSERT_EQ(win(1), 1);
  // The client drops the entry first, then writes it back with the new count.
  ASSERT_EQ(update(""), 1);
  ASSERT_EQ(update("1:1:1"), 1);
  EXPECT_EQ(storedStage(), "1:1:1");
  EXPECT_EQ(update("1:1:1"), 1) << "the same count again";
  EXPECT_EQ(update("1:3:1"), 0) << "two at once";
  ASSERT_EQ(update("1:2:1"), 1) << "the earlier win of fight 2 counts once";
  EXPECT_EQ(update(""), 1);
  EXPECT_EQ(update("1:3:1"), 0) << "fight 2's win is spent; fight 4 was not won";
  ASSERT_EQ(win(4), 1);
  EXPECT_EQ(update("1:3:1"), 1);
  EXPECT_EQ(update(""), 1) << "the stage is over";
  EXPECT_EQ(update("1:0:1"), 1) << "played again from the start";
  EXPECT_EQ(update("1:1:1"), 0) << "a new round needs new wins";
}

// The bandit chief (monster 303, the stage's third, fight 4) beaten on his
// stage counts for the lasting achievement 2 (名扬江湖 击败山贼头目), from the
// stand-in's own count: a refused count adds nothing, a stage played again
// takes nothing away.
TEST_F(StandinStageActionsTest, TheChiefBeatenOnHisStageCountsForHisAchievement) {
  auto chiefAchievement = [this] {
    const std::optional<standin::Reply> entry = world.act(1, "achiEnter", object{});
    EXPECT_TRUE(entry && entry->status == 1);
    return entry && entry->data.is_object() ? boost::json::serialize(entry->data.at("ever").at("2")) : "";
  };
  EXPECT_EQ(chiefAchievement(), R"({"c":0,"n":1,"s":0})");
  ASSERT_EQ(update("1:0:1"), 1);
  ASSERT_EQ(win(1), 1);
  ASSERT_EQ(update("1:1:1"), 1);
  ASSERT_EQ(win(2), 1);
  ASSERT_EQ(update("1:2:1"), 1);
  EXPECT_EQ(chiefAchievement(), R"({"c":0,"n":1,"s":0})") << "the wolf and the bandit are not the chief";
  EXPECT_EQ(update("1:3:1"), 0) << "his battle not rewarded";
  EXPECT_EQ(chiefAchievement(), R"({"c":0,"n":1,"s":0})");
  ASSERT_EQ(win(4), 1);
  ASSERT_EQ(update("1:3:1"), 1);
  EXPECT_EQ(chiefAchievement(), R"({"c":1,"n":1,"s":1})");
  ASSERT_EQ(update(""), 1);
  ASSERT_EQ(update("1:0:1"), 1);
  EXPECT_EQ(chiefAchievement(), R"({"c":1,"n":1,"s":1})") << "the stage played again";
}

TEST_F(StandinStageActionsTest, MalformedOrUnknownStagesAreRefusedAndNothingIsKept) {
  ASSERT_EQ(update("1:0:1"), 1);
  const char* refused[] = {"1:0",   "1:0:2",       "1:a:1",  "1:0:1|1:0:0", "9:0:1",
                           "0:0:1", "1:-1:1",      "1:4:1",  "1:0:1|",      "1::1",
                           "1:0:1:1", "1:99999999999:1"};
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    const auto reply = world.act(1, "stageUpdate", object{{"stage", text}});
    EXPECT_EQ(reply->status, 0);
    EXPECT_EQ(reply->message, boost::json::value(standin::kErrorBadRequest));
    EXPECT_EQ(storedStage(), "1:0:1");
  }
  EXPECT_EQ(world.act(1, "stageUpdate", object{{"stage", 12}})->status, 0);
  EXPECT_EQ(world.act(1, "stageUpdate", object{})->status, 0);
  EXPECT_EQ(storedStage(), "1:0:1");
}

}  // namespace

// The stand-in's switch that makes characters with every feature open
// (vexgame-standin --all-features): a character made with it meets every
// feature's condition, the function of each "funcs" row and of each feature
// the client checks, and each level a "setting" row names; the stand-in's
// own gates let it in; characters made without it, or before it, keep what
// a new player has.

#include <cstdint>
#include <optional>
#include <string_view>

#include <gtest/gtest.h>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/AllFeatures.h"
#include "tools/standin/CashCowActions.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/RecordJson.h"

namespace {

using boost::json::object;
using boost::json::value;

// The functions the client opens features by: the main menu's buttons
// (formations 1, recruitment 2, strengthening 3, weapons 6, star-gazing 7,
// chapter challenge 8, friends 9, guild 12, sitting 13, arena 21), the daily
// panel's rows (food hall 4, fishing 10, mining 14) and its button (11).
constexpr std::int64_t kClientFunctions[] = {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 21};

class StandinAllFeaturesTest : public ::testing::Test, public standintest::WorldBench {
 protected:
  static bool functionOpen(const object& record, std::int64_t function) {
    const auto mask =
        static_cast<std::uint32_t>(standin::jsonField(record.at("player").as_object(), "funcs"));
    return (mask >> function & 1u) != 0;
  }
  std::int64_t settingLevel(std::string_view key) const {
    return standin::textWhole(standin::worldSetting(&tables, key)).value_or(-1);
  }
};

TEST_F(StandinAllFeaturesTest, ACharacterMadeWithTheSwitchMeetsEveryFeaturesFunctionAndLevel) {
  // Before the switch: a new player's record.
  const std::int64_t before = enter("a", "阿甲", 1);
  ASSERT_GT(before, 0);
  const object plain = *world.enteredRecord(1);
  EXPECT_EQ(standin::jsonField(plain.at("player").as_object(), "level"), 1);
  EXPECT_EQ(standin::jsonField(plain.at("player").as_object(), "funcs"), 0);

  world.setAllFeatures(true);
  enter("b", "阿乙", 2);
  const object record = *world.enteredRecord(2);
  const object& player = record.at("player").as_object();

  for (const value& row : tables.table("funcs")->as_array()) {
    const std::int64_t function = standin::jsonField(row.as_object(), "id");
    EXPECT_TRUE(functionOpen(record, function)) << "function " << function << " of the \"funcs\" rows";
  }
  for (const std::int64_t function : kClientFunctions) {
    EXPECT_TRUE(functionOpen(record, function)) << "function " << function << " the client checks";
  }
  EXPECT_FALSE(functionOpen(record, 0)) << "bit 0 is no function";

  // Every level a feature waits for; the sample world's highest is the abyss
  // tower's 20.
  const std::int64_t level = standin::jsonField(player, "level");
  for (std::string_view key : standin::kFeatureLevelSettings) {
    ASSERT_GE(settingLevel(key), 1) << key << ": the sample world names no level";
    EXPECT_GE(level, settingLevel(key)) << key;
  }
  EXPECT_EQ(level, settingLevel("abyssLevel"));
  EXPECT_EQ(standin::allFeaturesLevel(tables), 20);

  // The stand-in's own gates: the cash cow answers its exchanges, the mine's
  // level is met.
  EXPECT_TRUE(standin::cashCowExchangesLeft(record, &tables, standin::currentDay()));
  EXPECT_FALSE(standin::cashCowExchangesLeft(plain, &tables, standin::currentDay()));
  EXPECT_GE(level, settingLevel("mineEnterLevel"));

  // The story is left as it is: the first quest still waits.
  const auto& quests = record.at("task").at("tasks").as_array();
  ASSERT_EQ(quests.size(), 1u);
  EXPECT_EQ(standin::jsonField(quests[0].as_object(), "tid"), 1);

  // The character made before the switch keeps his record.
  object kept;
  ASSERT_TRUE(world.editRecord(before, [&](object& r) { kept = r; }));
  EXPECT_EQ(standin::jsonField(kept.at("player").as_object(), "funcs"), 0);
  EXPECT_EQ(standin::jsonField(kept.at("player").as_object(), "level"), 1);
}

}  // namespace

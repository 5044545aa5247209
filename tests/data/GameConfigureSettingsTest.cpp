// The arena's error texts and the settings the store keeps per player.

#include <gtest/gtest.h>

#include "data/GameConfigure.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/net/GameLinkTestSupport.h"

namespace gamelinktest {
namespace {

// Works on the shared store, so the record is freed both before and after each test.
class GameConfigureSettingsTest : public ::testing::Test {
 protected:
  // Another test may have left a player entered.
  void SetUp() override { store().freeRecord(); }
  void TearDown() override { store().freeRecord(); }
  static GameConfigure& store() { return GameConfigure::shared(); }
  // A record with nothing but an id is enough, as the id is what keeps one player's settings from
  // another's.
  static void enter(int playerId) { store().initPlayerData(Dict{{"player", Dict{{"id", playerId}}}}); }
};

// A code may be a number or its text. A code without a text, a null and a dictionary all give no
// message instead of an empty one.
TEST_F(GameConfigureSettingsTest, ErrorCodesReadTheBundlesTexts) {
  Dict table = store().initErrorMessage();
  EXPECT_EQ(table.size(), 45u);
  EXPECT_EQ(store().getErrorMessage(Value(125)), "功能暂未开放");
  EXPECT_EQ(store().getErrorMessage(Value("125")), "功能暂未开放");
  EXPECT_EQ(store().getErrorMessage(Value(5)), store().getErrorMessage(Value("5")));
  for (const Value& missing : {Value(15), Value("15"), Value(0), Value(-1), Value(), Value(Dict{})}) {
    EXPECT_FALSE(store().getErrorMessage(missing).has_value()) << missing;
  }
}

TEST_F(GameConfigureSettingsTest, SettingsArePerPlayer) {
  // Before any player is entered, settings belong to player 0.
  store().recordPlayerSetting("no.remind.fusion", Value(true));
  // The stored key is the setting's name, a plus sign and the player id, which is 0 while no
  // record is loaded.
  EXPECT_EQ(platform::UserDefaults::standard().objectForKey("no.remind.fusion+0"), Value(true));

  enter(1024);
  EXPECT_TRUE(store().getPlayerRecord("no.remind.fusion").is_null());
  store().recordPlayerSetting("no.remind.fusion", Value(true));
  store().recordPlayerSetting("IS_BATCH_FISH", Value(3));
  enter(2048);
  EXPECT_TRUE(store().getPlayerRecord("no.remind.fusion").is_null());
  EXPECT_TRUE(store().getPlayerRecord("IS_BATCH_FISH").is_null());
  // Entering replaces the record, so finding the values again shows that they are kept outside it.
  enter(1024);
  EXPECT_EQ(store().getPlayerRecord("no.remind.fusion"), Value(true));
  EXPECT_EQ(store().getPlayerRecord("IS_BATCH_FISH"), Value(3));

  // A player's own error table replaces the built one.
  store().recordPlayerSetting("error", Value(Dict{{"15", "自定义"}}));
  // The player's table is used instead of the built one and not merged with it: 15 gains a text
  // and 125 loses its own.
  EXPECT_EQ(store().getErrorMessage(Value(15)), "自定义");
  EXPECT_FALSE(store().getErrorMessage(Value(125)).has_value());
  enter(2048);
  // Player 2048 has no table and still gets the built texts.
  EXPECT_EQ(store().getErrorMessage(Value(125)), "功能暂未开放");
}

}  // namespace
}  // namespace gamelinktest

// The smaller fields of the player record: waiting rewards, buffs, the
// union, VIP data and the first top-up flag.

#include <gtest/gtest.h>

#include "tests/data/StoreTestSupport.h"

namespace storetest {
namespace {

using GameConfigureFieldsTest = StoreTest;

// Here "items" is text that itself holds JSON, not a list, and it has to come back unparsed.
constexpr std::string_view kWaiting = R"({
  "player": {"id": 5},
  "iwait": [{"id": 1, "pid": 5, "type": 1, "items": "[]"}, {"id": 2, "pid": 5, "type": 4, "items": "[]"},
            {"id": 3, "pid": 5, "type": 1, "items": "[{\"t\":\"i\",\"i\":8,\"c\":1}]"}]
})";

TEST_F(GameConfigureFieldsTest, WaitingRewardsAreFoundByTypeAndId) {
  enter(kWaiting);
  EXPECT_EQ(Value(*store->getPlayerWaitItemListByType(1)),
            json(R"([{"id": 1, "pid": 5, "type": 1, "items": "[]"},
                     {"id": 3, "pid": 5, "type": 1, "items": "[{\"t\":\"i\",\"i\":8,\"c\":1}]"}])"));
  // A valid type with nothing waiting gives an empty list, while 0 and 5 are no valid types and
  // give no list at all. Callers have to check for the latter before dereferencing.
  EXPECT_EQ(store->getPlayerWaitItemListByType(2), List());
  EXPECT_EQ(store->getPlayerWaitItemListByType(0), std::nullopt);
  EXPECT_EQ(store->getPlayerWaitItemListByType(5), std::nullopt);

  // The entry itself, or nothing.
  EXPECT_EQ(store->getPlayerWaitItemInfoById(2), json(R"({"id": 2, "pid": 5, "type": 4, "items": "[]"})"));
  EXPECT_TRUE(store->getPlayerWaitItemInfoById(9).is_null());

  // Ids match by integer value, so "3" removes entry 3; 42 is not there and is passed over.
  store->removePlayerWaitItem(json(R"([1, "3", 42])").as_array());
  // The 4 is no dictionary and is skipped, while the entry beside it is still added at the end.
  store->addPlayerWaitItem(json(R"([{"id": 6, "pid": 5, "type": 3, "items": "[]"}, 4])").as_array());
  EXPECT_EQ(
      Value(store->getPlayerWaitItemList()),
      json(
          R"([{"id": 2, "pid": 5, "type": 4, "items": "[]"}, {"id": 6, "pid": 5, "type": 3, "items": "[]"}])"));
}

TEST_F(GameConfigureFieldsTest, ABuffOfATypeReplacesTheLastOfThatType) {
  enter(R"({"player": {"id": 5}, "buff": [{"t": 3, "et": 100, "n": 1}, {"t": 1, "et": 100},
                                          {"t": 3, "et": 200, "n": 2}]})");
  // Of the two buffs of type 3 the later one, ending at 200, is replaced in its place; the earlier
  // one stays, so a type can have several entries.
  store->setPlayerBuff(json(R"({"t": 3, "et": 300, "n": 3})").as_object(), 3);
  EXPECT_EQ(record("buff"),
            json(R"([{"t": 3, "et": 100, "n": 1}, {"t": 1, "et": 100}, {"t": 3, "et": 300, "n": 3}])"));

  // A buff lasts until the second before its end time.
  store->setTime(99);
  // At 99 both buffs of type 3 still run, and the first in list order is given.
  EXPECT_EQ(store->getPlayerBuffByType(3), json(R"({"t": 3, "et": 100, "n": 1})"));
  store->setTime(100);
  // At 100 the first has ended, since its end time must be greater than the current time, so the
  // search goes on to the one ending at 300.
  EXPECT_EQ(store->getPlayerBuffByType(3), json(R"({"t": 3, "et": 300, "n": 3})"));
  // The only buff of type 1 ended at 100 too, and type 2 was never entered; both answer null.
  EXPECT_TRUE(store->getPlayerBuffByType(1).is_null());
  EXPECT_TRUE(store->getPlayerBuffByType(2).is_null());
}

TEST_F(GameConfigureFieldsTest, TheUnionIsMergedAndKeepsItsNameUnderN) {
  enter(R"({"player": {"id": 5}, "ally": {"id": 9, "name": "Old", "level": 2}})");
  // Only the given keys are overwritten, so id and level stay. The name is also written to "n",
  // which is still there after the next merge, one without a name.
  store->setPlayerAlly(json(R"({"name": "New"})"));
  EXPECT_EQ(store->getPlayerAlly(), json(R"({"id": 9, "name": "New", "level": 2, "n": "New"})"));
  store->setPlayerAlly(json(R"({"level": 3})"));
  EXPECT_EQ(store->getPlayerAlly(), json(R"({"id": 9, "name": "New", "level": 3, "n": "New"})"));
  // A value that is no dictionary is ignored; it neither clears the union nor changes its level.
  // Clearing takes removePlayerAlly().
  store->setPlayerAlly(json("null"));
  store->setPlayerAlly(json("\"x\""));
  EXPECT_EQ(platform::get(store->getPlayerAlly(), "level"), Value(3));

  store->removePlayerAlly();
  EXPECT_TRUE(store->getPlayerAlly().is_null());
  EXPECT_FALSE(record("player").is_null());
}

TEST_F(GameConfigureFieldsTest, VipDataAndTheFirstTopUp) {
  // Before any player is entered there is no first top-up to offer.
  EXPECT_FALSE(store->checkPlayerIsFirstRecharge());
  // Closing the offer without a player must not create a "player" entry that holds nothing but the
  // flag.
  store->closePlayerFirstRecharge();
  EXPECT_TRUE(record("player").is_null());

  enter(R"({"player": {"id": 5, "vip": "3"}, "mail": [1, 2]})");
  EXPECT_EQ(store->getPlayerVipLevel(), 3);
  EXPECT_EQ(store->getPlayerMails(), json("[1, 2]"));
  EXPECT_TRUE(store->getVipConfig().empty());
  store->updateVipConfig(json(R"({"lv": 3})"));
  // Neither null nor a list replaces the stored configuration.
  store->updateVipConfig(json("null"));
  store->updateVipConfig(json("[1]"));
  EXPECT_EQ(Value(store->getVipConfig()), json(R"({"lv": 3})"));

  // The offer stands as long as the entered player has no "Payed" field; closing it sets that
  // field to 1.
  EXPECT_TRUE(store->checkPlayerIsFirstRecharge());
  store->closePlayerFirstRecharge();
  EXPECT_FALSE(store->checkPlayerIsFirstRecharge());
  // The other fields are untouched: the VIP level is read as 3 but remains the text "3" in the
  // record.
  EXPECT_EQ(record("player"), json(R"({"id": 5, "vip": "3", "Payed": 1})"));
}

}  // namespace
}  // namespace storetest

// The bag's lists: getters, lookups by id, counts and whole-list edits.

#include <gtest/gtest.h>

#include "tests/data/StoreTestSupport.h"

namespace storetest {
namespace {

using GameConfigureBagTest = StoreTest;

// The odd entries matter: piece 2 has its id as text, stack 3 its count as text, pieces 1 and 3
// share static id 11, and "junk" is no dictionary.
constexpr std::string_view kBag = R"({
  "player": {"id": 5},
  "roles": [{"id": 1, "rid": 41}],
  "ilist": {
    "equip": [{"id": 1, "eid": 11, "level": 3}, {"id": "2", "eid": 12}, {"id": 3, "eid": 11, "level": 1}],
    "item": [{"id": 1, "iid": 1001, "count": 99}, {"id": 2, "iid": 301, "count": 2},
             {"id": 3, "iid": 1001, "count": "5"}, {"id": 4, "iid": 555, "count": 1}, "junk"],
    "fate": [{"id": 1, "fid": 21}],
    "car": [{"id": 1, "cid": 31}],
    "gem": [{"id": 1, "gid": 51}]
  }
})";

TEST_F(GameConfigureBagTest, ARecordWithoutABagHasNothingInIt) {
  // The bag is missing, then a list instead of a dictionary, then a dictionary whose "item" is no
  // list. Lists come back empty, single lookups null and counts 0.
  for (const char* record : {R"({"player": {"id": 5}})", R"({"player": {"id": 5}, "ilist": [1]})",
                             R"({"player": {"id": 5}, "ilist": {"item": {"id": 1}}})"}) {
    SCOPED_TRACE(record);
    enter(record);
    EXPECT_TRUE(store->getPlayerEquipmentList().empty());
    EXPECT_TRUE(store->getPlayerItemList().empty());
    EXPECT_TRUE(store->getPlayerFateList().empty());
    EXPECT_TRUE(store->getPlayerCarList().empty());
    EXPECT_TRUE(store->getPlayerJewels().empty());
    EXPECT_TRUE(store->getPlayerItemInfoById(1).is_null());
    EXPECT_TRUE(store->getPlayerEquipInfoWithBaseId(11).is_null());
    EXPECT_EQ(store->getPlayerItemCountByIid(1001), 0);
    EXPECT_TRUE(store->getPlayerItemByType(2).empty());
  }
}

TEST_F(GameConfigureBagTest, LooksUpEntriesByIdAndByStaticId) {
  enter(kBag);
  const Value bag = json(kBag).at("ilist");
  EXPECT_EQ(Value(store->getPlayerEquipmentList()), bag.at("equip"));
  // The getter hands the list out as stored, with "junk" still in it; the lookups below have to
  // step over that entry.
  EXPECT_EQ(Value(store->getPlayerItemList()), bag.at("item"));
  EXPECT_EQ(Value(store->getPlayerJewels()), bag.at("gem"));

  // Ids match by their integer value, first entry in list order.
  EXPECT_EQ(store->getPlayerEquipInfoById(2), json(R"({"id": "2", "eid": 12})"));
  EXPECT_EQ(store->getPlayerEquipInfoWithBaseId(11), json(R"({"id": 1, "eid": 11, "level": 3})"));
  EXPECT_EQ(store->getPlayerFateInfoById(1), json(R"({"id": 1, "fid": 21})"));
  EXPECT_EQ(store->getPlayerCarInfoById(1), json(R"({"id": 1, "cid": 31})"));
  EXPECT_EQ(store->getPlayerJewelInfoById(1), json(R"({"id": 1, "gid": 51})"));
  EXPECT_TRUE(store->getPlayerItemInfoById(9).is_null());
  EXPECT_TRUE(store->getPlayerCarInfoById(2).is_null());

  // Stacks 1 and 3 add up to 99 + 5 = 104, the text "5" being read as a number.
  EXPECT_EQ(store->getPlayerItemCountByIid(1001), 104);
  EXPECT_EQ(store->getPlayerItemCountByIid(7), 0);
  EXPECT_EQ(Value(store->getPlayerItemListByIid(1001)),
            json(R"([{"id": 1, "iid": 1001, "count": 99}, {"id": 3, "iid": 1001, "count": "5"}])"));
  // Stack 4's item has no static row.
  EXPECT_EQ(Value(store->getPlayerItemByType(2)),
            json(R"([{"id": 1, "iid": 1001, "count": 99}, {"id": 3, "iid": 1001, "count": "5"}])"));
  // Stack 2 is of item 301, the one item here that the static rows give type 3.
  EXPECT_EQ(Value(store->getPlayerItemByType(3)), json(R"([{"id": 2, "iid": 301, "count": 2}])"));
}

TEST_F(GameConfigureBagTest, ItemCountsSaturate) {
  enter(
      R"({"ilist": {"item": [{"id": 1, "iid": 8, "count": 2147483647}, {"id": 2, "iid": 8, "count": 9}]}})");
  // 2147483647 + 9 does not fit in 32 bits; the sum stays at the largest value instead of turning
  // negative.
  EXPECT_EQ(store->getPlayerItemCountByIid(8), 2147483647);
}

TEST_F(GameConfigureBagTest, FindsItemIdsByTheirExactName) {
  enter(kBag);
  const int potion = store->getItemIdByName("Potion");
  // Either id is accepted for this name, so callers must not count on which one they get.
  EXPECT_TRUE(potion == 1001 || potion == 2001) << potion;
  EXPECT_EQ(store->getItemIdByName("Iron ore"), 301);
  // Case and trailing spaces count, and an empty name finds nothing. The answer for no match is
  // -1, not 0.
  for (const char* name : {"iron ore", "Iron ore ", "", "Nothing"})
    EXPECT_EQ(store->getItemIdByName(name), -1) << name;
  // With no static rows set, the lookup still answers -1.
  store->setStaticRows({});
  EXPECT_EQ(store->getItemIdByName("Iron ore"), -1);
}

TEST_F(GameConfigureBagTest, EditsStoreTheWholeListAndKeepTheOthers) {
  enter(kBag);
  // Parsed from the text rather than read from the store, so the edits below cannot change what
  // they are compared with.
  const Value before = json(kBag).at("ilist");

  // Removal goes by the entry's own id: piece 3 has the same static id 11 and stays, and the
  // remaining order is kept.
  store->removeEquipment(1);
  EXPECT_EQ(Value(store->getPlayerEquipmentList()),
            json(R"([{"id": "2", "eid": 12}, {"id": 3, "eid": 11, "level": 1}])"));
  store->removeItem(42);  // not owned: the list is stored as it was
  EXPECT_EQ(Value(store->getPlayerItemList()), before.at("item"));
  store->removeFate(1);
  EXPECT_TRUE(store->getPlayerFateList().empty());
  EXPECT_EQ(Value(store->getPlayerCarList()), before.at("car"));

  // The same fate is tried without "isTrade" and then complete. One missing field is enough to
  // have it refused, and so is a value that is no dictionary.
  const Value fate = json(R"({"id": 7, "pid": 5, "fid": 21, "level": 1, "exp": 0, "used": 0, "isTrade": 1})");
  Value partial = fate;
  partial.as_object().erase("isTrade");
  store->addFate(partial);
  store->addFate(json("[1]"));
  // The list was emptied by removeFate above, so an entry here would be one of the two refused
  // values.
  EXPECT_TRUE(store->getPlayerFateList().empty());
  store->addFate(fate);
  EXPECT_EQ(Value(store->getPlayerFateList()), Value(List{fate}));

  store->updateJewelArray(json(R"([{"id": 4, "gid": 51}])").as_array());
  // An empty list is stored as an empty list; the "item" key stays in the bag.
  store->updateItemArray({});
  store->updateRoleArray(json(R"([{"id": 2, "rid": 42}])").as_array());
  // Comparing the whole bag shows that an edit writes its own list only: "car" was never edited
  // and is as entered. The roles lie outside the bag and are checked separately.
  EXPECT_EQ(record("ilist"), json(R"({
    "equip": [{"id": "2", "eid": 12}, {"id": 3, "eid": 11, "level": 1}],
    "item": [],
    "fate": [{"id": 7, "pid": 5, "fid": 21, "level": 1, "exp": 0, "used": 0, "isTrade": 1}],
    "car": [{"id": 1, "cid": 31}],
    "gem": [{"id": 4, "gid": 51}]
  })"));
  EXPECT_EQ(record("roles"), json(R"([{"id": 2, "rid": 42}])"));
}

TEST_F(GameConfigureBagTest, BagEditsWithoutAPlayerRecordAreDropped) {
  store->removeItem(1);
  store->addFate(json(R"({"id": 7, "pid": 5, "fid": 21, "level": 1, "exp": 0, "used": 0, "isTrade": 1})"));
  // The package has both a coin and an item, so it could create either "player" or "ilist";
  // neither may appear without an entered record.
  store->updatePackage(json(R"({"coin1": 5, "item": [{"id": 1}]})"));
  EXPECT_TRUE(record("ilist").is_null());
  EXPECT_TRUE(record("player").is_null());
}

}  // namespace
}  // namespace storetest

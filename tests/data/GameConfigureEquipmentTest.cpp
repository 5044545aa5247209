// Hero equipment and fate slots: both sides of the link, level swaps and the
// search for a better piece.

#include <gtest/gtest.h>

#include "tests/data/StoreTestSupport.h"

namespace storetest {
namespace {

// Equipment rows: part, set and level limit; sets with "lv" and "quality".
const Value& equipmentTables() {
  static const Value tables = json(R"({
    "equip": {
      "3001": {"id": 3001, "part": 1, "sid": 1, "limit": 1},
      "3002": {"id": 3002, "part": 2, "sid": 1, "limit": 1},
      "3003": {"id": 3003, "part": 3, "sid": 1, "limit": 1},
      "3004": {"id": 3004, "part": 4, "sid": 1, "limit": 1},
      "3006": {"id": 3006, "part": 6, "sid": 1, "limit": 1},
      "3101": {"id": 3101, "part": 1, "sid": 2, "limit": 20},
      "3102": {"id": 3102, "part": 1, "sid": 3, "limit": 20},
      "3103": {"id": 3103, "part": 1, "sid": 4, "limit": 40},
      "3104": {"id": 3104, "part": 1, "sid": 3, "limit": 30}
    },
    "equip_set": {
      "1": {"id": 1, "lv": 10, "quality": 2},
      "2": {"id": 2, "lv": 20, "quality": 2},
      "3": {"id": 3, "lv": 20, "quality": 3},
      "4": {"id": 4, "lv": 40, "quality": 5}
    }
  })");
  return tables;
}

class GameConfigureEquipmentTest : public StoreTest {
 protected:
  GameConfigureEquipmentTest() {
    GameConfigure::StaticRows rows = staticRows();
    rows.equipment = datatest::tableRows(equipmentTables(), "equip");
    rows.equipmentSet = datatest::tableRows(equipmentTables(), "equip_set");
    store->setStaticRows(std::move(rows));
  }

  void enterRecord(const datatest::PlayerRecordBuilder& builder) { store->initPlayerData(builder.build()); }

  Value hero(std::int32_t id) const { return store->getRoleById(id); }
  Value piece(std::int32_t id) const { return store->getPlayerEquipInfoById(id); }
  Value fate(std::int32_t id) const { return store->getPlayerFateInfoById(id); }
  static std::int32_t field(const Value& entry, std::string_view key) {
    return platform::intValue(platform::get(entry, key));
  }
  std::int32_t lastId(std::string_view key) const {
    return field(platform::listValue(record(key)).back(), "id");
  }
  std::int32_t lastBagId(std::string_view list) const {
    return field(platform::listValue(platform::get(record("ilist"), list)).back(), "id");
  }
};

// Sample record: hero 1 wears pieces 501-504 (parts 1-4) and fate 601 in
// slot 1; piece 505 (part 1) and fate 603 lie in the bag.
TEST_F(GameConfigureEquipmentTest, AnEquipmentActionTakesOffAndPutsOn) {
  enterRecord(datatest::sampleRecord());
  store->doEquipmentAction(1, 501, 505);
  EXPECT_EQ(field(hero(1), "eq1"), 505);
  EXPECT_EQ(field(piece(501), "used"), 0);
  EXPECT_EQ(field(piece(505), "used"), 1);
  EXPECT_EQ(lastId("roles"), 1);
  EXPECT_EQ(lastBagId("equip"), 505);

  // Only off: the slot empties.
  store->doEquipmentAction(1, 502, 0);
  EXPECT_EQ(field(hero(1), "eq2"), 0);
  EXPECT_EQ(field(piece(502), "used"), 0);

  // Nothing to do: nothing changes.
  const Value before = store->getDataBykey("roles");
  const Value bagBefore = store->getDataBykey("ilist");
  for (auto [heroId, off, on] :
       {std::tuple{1, 0, 0}, std::tuple{0, 503, 505}, std::tuple{9, 503, 505}, std::tuple{1, 999, 998}}) {
    store->doEquipmentAction(heroId, off, on);
  }
  EXPECT_EQ(record("roles"), before);
  EXPECT_EQ(record("ilist"), bagBefore);
}

TEST_F(GameConfigureEquipmentTest, LevelSwapsCompareThePartsOnlyWhereTheyShould) {
  enterRecord(datatest::sampleRecord().equipment(510, 3006, 9));
  // Part 1 at level 5 and part 6 at level 9.
  store->moveLevelPlayerEquipmentEid1(501, 510);
  EXPECT_EQ(field(piece(501), "level"), 5);
  EXPECT_EQ(field(piece(510), "level"), 9);
  store->doEquipmentMoveLevel(501, 510);
  EXPECT_EQ(field(piece(501), "level"), 9);
  EXPECT_EQ(field(piece(510), "level"), 5);
  EXPECT_EQ(lastBagId("equip"), 510);

  // Same part: swapped, first then second at the end.
  store->moveLevelPlayerEquipmentEid1(501, 505);
  EXPECT_EQ(field(piece(501), "level"), 1);
  EXPECT_EQ(field(piece(505), "level"), 9);
  EXPECT_EQ(lastBagId("equip"), 505);

  // Upgrades stop at 12.
  store->upgradePlayerEquipment(505);
  store->upgradePlayerEquipment(505);
  store->upgradePlayerEquipment(505);
  store->upgradePlayerEquipment(505);
  EXPECT_EQ(field(piece(505), "level"), 12);
}

TEST_F(GameConfigureEquipmentTest, TakingOffByRidRemovesTheKeyButByIdLeavesZero) {
  enterRecord(datatest::sampleRecord());
  store->tackOffEquipment("eq2", 11);
  EXPECT_FALSE(hero(1).get_object().contains("eq2"));
  EXPECT_EQ(field(piece(502), "used"), 0);
  EXPECT_EQ(lastId("roles"), 1);

  store->tackOffEquipmentWithID(503, 1);
  ASSERT_TRUE(hero(1).get_object().contains("eq3"));
  EXPECT_EQ(field(hero(1), "eq3"), 0);
  EXPECT_EQ(field(piece(503), "used"), 0);

  // An unowned rid changes nothing.
  const Value before = record("roles");
  store->tackOffEquipment("eq1", 77);
  EXPECT_EQ(record("roles"), before);
}

TEST_F(GameConfigureEquipmentTest, WearingPutsThePieceInThePartOfItsRow) {
  enterRecord(datatest::sampleRecord());
  store->wearEquipment(2, 505);
  EXPECT_EQ(field(hero(2), "eq1"), 505);
  EXPECT_EQ(field(piece(505), "used"), 1);
  EXPECT_EQ(lastId("roles"), 2);

  // An invalid part changes nothing.
  const Value before = record("roles");
  store->wearEquipment(2, 7, 501);
  store->wearEquipment(2, 0);
  EXPECT_EQ(record("roles"), before);

  // Moving: 501 (worn) and 505 (worn) flip to unworn, and as 505 was worn
  // nothing more happens.
  store->movePlayerEquipment(501, 505, 3, 1);
  EXPECT_EQ(field(piece(501), "used"), 0);
  EXPECT_EQ(field(piece(505), "used"), 0);
  EXPECT_EQ(field(hero(3), "eq1"), 0);
  // Now 505 is unworn: it flips to used, then is worn by hero 3.
  store->movePlayerEquipment(501, 505, 3, 1);
  EXPECT_EQ(field(hero(3), "eq1"), 505);
  EXPECT_EQ(field(piece(505), "used"), 1);
}

TEST_F(GameConfigureEquipmentTest, FatesMoveBetweenSlots) {
  enterRecord(datatest::sampleRecord().wearFate(3, 2, 603));
  store->wearFate(603, 5, 3);
  EXPECT_EQ(field(hero(3), "fate2"), 0);
  EXPECT_EQ(field(hero(3), "fate5"), 603);
  EXPECT_EQ(field(fate(603), "used"), 1);
  EXPECT_EQ(lastId("roles"), 3);
  EXPECT_EQ(lastBagId("fate"), 603);

  store->tackOffFate(603, 3);
  EXPECT_EQ(field(hero(3), "fate5"), 0);
  EXPECT_EQ(field(fate(603), "used"), 0);

  // Not worn: nothing is stored.
  const Value roles = record("roles");
  store->tackOffFate(603, 3);
  EXPECT_EQ(record("roles"), roles);

  // By slot: emptied whatever it held.
  store->tackOffFate(601, 1, 1);
  EXPECT_EQ(field(hero(1), "fate1"), 0);
  EXPECT_EQ(field(fate(601), "used"), 0);
  store->wearFate(601, 7, 1);
  store->tackOffFate(601, 0, 1);
  EXPECT_EQ(field(fate(601), "used"), 0);
}

TEST_F(GameConfigureEquipmentTest, ReplacingByDictionaryNeedsAnOwnedId) {
  enterRecord(datatest::sampleRecord());
  const Value before = record("roles");
  store->updateRoleByDict(json(R"({"id": 0, "rid": 11})"));
  store->updateRoleByDict(json(R"({"id": 55, "rid": 11})"));
  store->updateRoleByDict(json("null"));
  EXPECT_EQ(record("roles"), before);
  store->updateRoleByDict(json(R"({"id": 2, "rid": 12, "status": 0})"));
  EXPECT_EQ(hero(2), json(R"({"id": 2, "rid": 12, "status": 0})"));
  EXPECT_EQ(lastId("roles"), 2);
}

TEST_F(GameConfigureEquipmentTest, TheBetterPieceIsOfTheHighestSetThePlayerMayWear) {
  // Worn piece 501 of set 1 (lv 10, quality 2), part 1. Unworn part-1
  // candidates: 520 (set 2: lv 20 q 2), 521 (set 3: lv 20 q 3), 522 (set
  // 3 again), 523 (set 4, limit 40: too high), 524 (set 3, limit 30).
  const auto sample = [] {
    return datatest::sampleRecord().equipment(520, 3101).equipment(521, 3102).equipment(522, 3102).equipment(
        523, 3103);
  };
  enterRecord(sample());
  EXPECT_EQ(field(store->compareEqiutForShift(piece(501)), "id"), 521);

  // The stronger piece needs level 40.
  enterRecord(sample().player("level", 40));
  EXPECT_EQ(field(store->compareEqiutForShift(piece(501)), "id"), 523);

  // Nothing for a part without candidates.
  enterRecord(sample());
  EXPECT_TRUE(store->compareEqiutForShift(piece(502)).is_null());
}

}  // namespace
}  // namespace storetest

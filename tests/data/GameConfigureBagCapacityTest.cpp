// How many bag slots the player's VIP level allows ("vipLvBags") and how many
// are in use.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/GameConfigure.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/data/StoreTestSupport.h"

namespace storetest {
namespace {

using datatest::PlayerRecordBuilder;

class GameConfigureBagCapacityTest : public StoreTest {
 protected:
  // The "vipLvBags" setting the store reads; null for none.
  void setBagSizes(Value sizes) {
    GameConfigure::StaticRows rows = staticRows();
    rows.setting = [sizes = std::move(sizes)](std::string_view key) {
      return key == "vipLvBags" ? sizes : Value();
    };
    store->setStaticRows(std::move(rows));
  }
};

TEST_F(GameConfigureBagCapacityTest, TheFirstEntryReachingTheVipLevelGivesTheCapacity) {
  struct Case {
    Value sizes;
    std::int32_t vip;
    std::int32_t capacity;
  };
  const Value sample("0:60|3:84|6:120");
  const Case cases[] = {
      {sample, 0, 60},
      {sample, 2, 84},
      {sample, 3, 84},
      {sample, 6, 120},
      {sample, 9, 120},  // past the last level: the last size
      {Value(), 0, 0},   // no setting
      {Value(""), 0, 0},
      {Value("|"), 0, 0},
      {Value("60"), 0, 0},               // a size without a level
      {Value(60), 0, 0},                 // not text
      {Value("0:60|3:84|junk"), 9, 84},  // the last valid entry, not the last one
      {Value("x|3:84"), 0, 84},          // "x" has no size
      {Value("0:60|bad|6:120"), 1, 120},
      {Value("0:60:spare|5:90"), 0, 60},  // three parts are enough
      {Value("2:x|5:90"), 1, 0},          // an unreadable size reads 0
      {Value(" 3:84"), 3, 84},
  };
  for (const Case& c : cases) {
    setBagSizes(c.sizes);
    enter(platform::toJson(PlayerRecordBuilder().player("vip", c.vip).value()));
    EXPECT_EQ(store->getPlayerPackageMaxCapacity(), c.capacity)
        << platform::toJson(c.sizes) << " at VIP " << c.vip;
  }

  // Without "player" the VIP level is 0.
  setBagSizes(sample);
  enter(R"({"ilist": {}})");
  EXPECT_EQ(store->getPlayerPackageMaxCapacity(), 60);
}

TEST_F(GameConfigureBagCapacityTest, UnwornEquipmentAndFatesAndEveryStackTakeASlot) {
  struct Case {
    const char* why;
    std::string record;
    std::int32_t slots;
  };
  const Case cases[] = {
      {"two unworn pieces, one worn and one unworn fate, three stacks", R"({"ilist": {
         "equip": [{"id": 1, "used": 0}, {"id": 2, "used": 0}],
         "fate": [{"id": 3, "used": 1}, {"id": 4, "used": 0}],
         "item": [{"id": 5}, {"id": 6}, {"id": 7}]}})",
       6},
      {"worn pieces, mounts and jewels take none", R"({"ilist": {
         "equip": [{"id": 1, "used": 1}],
         "car": [{"id": 2}],
         "gem": [{"id": 3, "used": 0}]}})",
       0},
      {"an entry without \"used\" (or a null one) takes none", R"({"ilist": {
         "equip": [{"id": 1}, {"id": 2, "used": null}, {"id": 3, "used": false}],
         "fate": [{"id": 4}]}})",
       1},
      {"entries that are no dictionary take none", R"({"ilist": {
         "equip": [0, "x"], "fate": [[]], "item": [7, {"id": 8}]}})",
       1},
      {"no bag", R"({"player": {"vip": 3}})", 0},
      {"a bag that is no dictionary", R"({"ilist": [1, 2]})", 0},
  };
  for (const Case& c : cases) {
    enter(c.record);
    EXPECT_EQ(store->getPlayerPackageItemCount(), c.slots) << c.why;
  }

  // The whole sample player: piece 505, fate 603 and two stacks.
  enter(platform::toJson(datatest::sampleRecord().value()));
  EXPECT_EQ(store->getPlayerPackageItemCount(), 4);
}

}  // namespace
}  // namespace storetest

// The hero model over the sample world's tables: a new player's main
// character in the eye-side cell of its first formation.

#include <gtest/gtest.h>

#include "data/GameConfigure.h"
#include "data/PlayerDataHelper.h"
#include "platform/foundation/RunLoop.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/net/GameLinkTestSupport.h"
#include "tools/standin/SampleWorld.h"

namespace gamelinktest {
namespace {

// Static rows read straight from the sample world's tables.
GameConfigure::StaticRows worldRows(const standin::SampleWorld& world) {
  // The table is looked up once, when the reader is made, and kept in it along with the name. The
  // name is a view, so it has to outlive the reader; the string literals passed below do.
  const auto plain = [&world](std::string_view name) {
    return [table = world.table(name), name](std::int64_t id) -> Value {
      // A table that is absent or not an array gives null for any id, the same answer as an id
      // without a row.
      if (!table || !table->is_array()) return nullptr;
      const std::string_view key = name == "str_eq" ? "level" : "id";
      for (const Value& row : table->get_array()) {
        // A linear search that returns the first row whose key matches, so with duplicate ids the
        // earlier row wins.
        if (platform::int64Value(platform::get(row, key)) == id) return row;
      }
      return nullptr;
    };
  };
  // These tables are objects keyed by the group id in decimal, each holding a list of level rows.
  // Group 1 at level 1 is looked for under "1".
  const auto grouped = [&world](std::string_view name) {
    return [table = world.table(name)](std::int64_t group, std::int64_t level) -> Value {
      if (!table) return nullptr;
      for (const Value& row : platform::listValue(platform::get(*table, std::to_string(group)))) {
        // The level is compared with the row's own field, not with its place in the list, so the
        // rows of a group may stand in any order.
        if (platform::int64Value(platform::get(row, "level")) == level) return row;
      }
      return nullptr;
    };
  };
  // Field names and table names differ in places (equipment reads "equip", jewel reads "gem").
  // Readers not set here, such as those for chapters, maps and cars, stay unset, so a test on this
  // fixture must not depend on them.
  GameConfigure::StaticRows rows;
  rows.role = plain("role");
  rows.arm = plain("arm");
  rows.skill = plain("skill");
  rows.equipment = plain("equip");
  rows.equipmentSet = plain("eq_set");
  rows.fate = plain("fate");
  rows.item = plain("item");
  rows.jewel = plain("gem");
  rows.position = plain("position");
  rows.roleLevel = grouped("role_level");
  rows.armLevel = grouped("arm_level");
  rows.equipmentLevel = grouped("eq_level");
  rows.fateLevel = grouped("fate_level");
  rows.positionLevel = grouped("pos_level");
  return rows;
}

// The world is declared before the store and so is destroyed after it, which keeps the tables in
// place for as long as the store and its row readers exist.
class SampleWorldHeroTest : public GameLinkTest {
 protected:
  void SetUp() override {
    GameLinkTest::SetUp();
    std::string error;
    std::optional<standin::SampleWorld> loaded =
        standin::SampleWorld::load(standin::SampleWorld::defaultFolder(), &error);
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(loaded) << error;
    world = std::move(*loaded);
    // worldRows looks its tables up at once, so this must follow the move that gives the world its
    // loaded content, and must come before the player is entered.
    store->setStaticRows(worldRows(world));
    // Role 1 at level 1, weapon level 1, in cell 8 of formation row 1 at
    // level 1 ("HP:5|HP_P:5|CENTER_SPD_P:5").
    datatest::PlayerRecordBuilder builder(1024);
    builder.player("rid", 1).player("posId", 1).hero(1, 1).formation(1, 1, 1, {{8, 1}});
    store->initPlayerData(builder.build());
  }
  void TearDown() override {
    // The helper was started with a reference to the store, so it is stopped while the store still
    // exists.
    PlayerDataHelper::stopAll();
    GameLinkTest::TearDown();
  }

  standin::SampleWorld world;
  Ref<GameConfigure> store = make<GameConfigure>();
};

TEST_F(SampleWorldHeroTest, TheMainCharactersAttributesAndPower) {
  const BaseAttribute a = store->getRoleAttribute(1, true);
  // 12 VIT x 15 + 5, then 5 %: 194.25.
  EXPECT_EQ(a.HP, 194);
  EXPECT_EQ(a.DEF, 6);
  EXPECT_EQ(a.ATK, 54);  // 14 STR x 3 + the weapon's 12
  EXPECT_EQ(a.STK, 61);
  EXPECT_EQ(a.SPD, 10);  // 10 + 5 % = 10.5, truncated
  EXPECT_EQ(a.HIT, 96);
  // Unlike HP and SPD, COT keeps its fraction, hence the floating-point comparison.
  EXPECT_FLOAT_EQ(a.COT, 1.4f);
  EXPECT_EQ(BaseAttributePower(a), 167);
  // The formation holds one hero, so the total equals that hero's own power.
  EXPECT_EQ(store->getTotalPowerResult(), 167);

  // Registered before the helper starts, so that a note posted during the start is not missed.
  GameConnection::addPost(kPlayerDataHelper_Event_Update_Power, recorder.get(), VX_SEL(Recorder::onNote));
  PlayerDataHelper::start(*store);
  // The run loop is turned until the note arrives or the time limit of 10.0 passes. The assertion
  // ends the test there, before the helper's results are read.
  ASSERT_TRUE(platform::RunLoop::main().runUntil([this] { return !recorder->notes.empty(); }, 10.0));
  EXPECT_EQ(PlayerDataHelper::shared()->getTotalPower(), 167);
  EXPECT_EQ(platform::get(Value(*PlayerDataHelper::shared()->getRoleDescribetion(1)), "HP"), Value(194));
}

}  // namespace
}  // namespace gamelinktest

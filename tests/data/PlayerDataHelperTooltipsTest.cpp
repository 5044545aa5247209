// The detail texts of owned equipment, jewels, items and fates, as exact
// markup on the pad and with the phone's larger sizes.

#include <string>

#include <gtest/gtest.h>

#include "data/GameConfigure.h"
#include "data/PlayerDataHelper.h"
#include "platform/foundation/RunLoop.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/net/GameLinkTestSupport.h"

namespace gamelinktest {
namespace {

// Parsed once and kept for the rest of the run, because the row functions from datatest::tableRows
// hold these tables by reference. Keys of the level tables join two numbers: "1_5" serves the
// helm, which has part 1 and is owned at level 5, and "51_10" is jewel row 51 at level 10.
const Value& tooltipTables() {
  static const Value tables = json(R"({
    "equip": {
      "3001": {"id": 3001, "name": "Iron helm", "part": 1, "sid": 7, "limit": 10, "price": 120, "STR": 5,
               "HIT": 1.5, "MP": 0},
      "3002": {"id": 3002, "name": "Iron mail", "part": 2, "sid": 7, "limit": 10, "price": 150},
      "3003": {"id": 3003, "name": "Iron boots", "part": 3, "sid": 7, "limit": 10, "price": 90},
      "3004": {"id": 3004, "name": "Iron chain", "part": 4, "sid": 7, "limit": 10, "price": 90},
      "3005": {"id": 3005, "name": "Spirit ring", "part": 6, "sid": 8, "limit": 1, "price": 10}
    },
    "equip_set": {"7": {"id": 7, "quality": 3, "effect2": "STR:10|HP:20", "effect4": "DEF:30", "effect6": "ATK:40"},
                  "8": {"id": 8, "quality": 1, "effect2": "MPS:5|MP:3", "effect4": "HP:1*#", "effect6": ""}},
    "eq_level": {"1_5": {"STR": 2.5}},
    "gem": {"51": {"id": 51, "name": "Ruby", "quality": 4, "parts": "1|4|9", "price": 30}},
    "gem_level": {"51_10": {"HP": 100, "hurt_p": 4, "addHp": 9}},
    "item": {"41": {"id": 41, "name": "Potion", "quality": 3, "info": "Heals", "price": 0},
             "42": {"id": 42, "name": "Ore", "quality": 9, "info": "Ore|*", "price": 8}},
    "fate": {"21": {"id": 21, "name": "Swift wind", "quality": 3, "price": 0},
             "37": {"id": 37, "name": "Star", "quality": 4, "info": "Rare|star", "price": 5}},
    "fate_level": {"37_1": {"MIS": 2, "exp": 0}, "37_2": {"MIS": 3, "exp": 100}}
  })");
  return tables;
}

// Looks rows up under "group_level", so levelRows("gem_level")(51, 11) asks for "51_11" and finds
// no row. The lambda keeps only a view of the table name, so pass a literal or a string that
// outlives it.
std::function<Value(std::int64_t, std::int64_t)> levelRows(std::string_view table) {
  return [table](std::int64_t group, std::int64_t level) {
    return platform::get(platform::get(tooltipTables(), table),
                         std::to_string(group) + "_" + std::to_string(level));
  };
}

// Gives each test its own store and a freshly started helper. The texts come from three sources
// joined here: the static rows, the player record and the pad-or-phone answer.
class PlayerDataHelperTooltipsTest : public GameLinkTest {
 protected:
  void SetUp() override {
    GameLinkTest::SetUp();
    GameConfigure::StaticRows rows;
    rows.equipment = datatest::tableRows(tooltipTables(), "equip");
    rows.equipmentSet = datatest::tableRows(tooltipTables(), "equip_set");
    rows.jewel = datatest::tableRows(tooltipTables(), "gem");
    rows.item = datatest::tableRows(tooltipTables(), "item");
    rows.fate = datatest::tableRows(tooltipTables(), "fate");
    rows.equipmentLevel = levelRows("eq_level");
    rows.jewelLevel = levelRows("gem_level");
    rows.fateLevel = levelRows("fate_level");
    // Only qualities 3 and 4 have a colour here. Quality 9 of the ore is left out on purpose, to
    // reach the white fallback.
    rows.setting = [](std::string_view key) {
      return key == "qcolors" ? Value("3:ff00ff|4:00ffff") : Value();
    };
    // In the record that follows, heroField fills only hero 2's slots, so hero 1 keeps wearing
    // 501-503 as well and one piece can be asked about for either hero. Jewel 803 and fates 605
    // and 606 get levels without a row in the level tables.
    store->setStaticRows(std::move(rows));
    // Hero 2 (role 12) wears three pieces of set 7.
    store->initPlayerData(datatest::sampleRecord()
                              .heroField(2, "eq1", 501)
                              .heroField(2, "eq2", 502)
                              .heroField(2, "eq3", 503)
                              .equipment(509, 3005)
                              .jewel(802, 51, 10)
                              .jewel(803, 51, 11)
                              .item(703, 42, 1)
                              .fate(604, 37, 1)
                              .fate(605, 37, 0)
                              .fate(606, 37, 11)
                              .build());
    PlayerDataHelper::setIsPad([] { return true; });
    PlayerDataHelper::start(*store);
    // The helper isn't usable straight after start(), so the main loop is run until it is ready
    // and no longer checking. If the wait runs out, the fatal assertion keeps the test body from
    // running on a half-started helper.
    ASSERT_TRUE(platform::RunLoop::main().runUntil(
        [] { return PlayerDataHelper::shared()->isReady() && !PlayerDataHelper::shared()->isChecking(); },
        10.0));
  }
  // The helper stops while the store it was started with still exists, and the pad answer is
  // cleared so it can't carry over into another test.
  void TearDown() override {
    PlayerDataHelper::stopAll();
    PlayerDataHelper::setIsPad({});
    GameLinkTest::TearDown();
  }
  // Valid only between start() and stopAll(), as the shared pointer is dereferenced unchecked.
  static PlayerDataHelper& helper() { return *PlayerDataHelper::shared(); }

  Ref<GameConfigure> store = make<GameConfigure>();
};

// Each run is text, colour and size, with "|" joining a label to its amount. The equipment row has
// no quality, so the name's colour comes from set 7 (quality 3). STR 5 and HIT 1.5 each give a
// row, MP 0 gives none, and the last row is the 2.5 from "1_5".
constexpr std::string_view kHelm =
    "^1*Iron helm#ff00ff#20#0*^4*"
    "可交易#00ee00#16#0*"
    "需要等级: 10#eeeeee#16#0*^4*"
    "装备部位: 头部#eeeeee#16#0*"
    "力量 #eeeeee#16#0|+5#00ee00#16#0*"
    "命中 #eeeeee#16#0|+1.5%#00ee00#16#0*"
    "强化+5 力量 #eeeeee#16#0|+2.5#00ee00#16#0*";
// Kept apart from kHelm because the set section goes between the two.
constexpr std::string_view kHelmSale = "^4*出售价格: 120 银币#eeeeee#16#0*^4*";

TEST_F(PlayerDataHelperTooltipsTest, EquipmentWithAndWithoutTheSetSection) {
  // The second argument is a role id, not a hero id: 12 below means hero 2. With 0 the set section
  // is left out.
  EXPECT_EQ(helper().getEquipDescribe(501, 0), std::string(kHelm) + std::string(kHelmSale));
  EXPECT_EQ(helper().getDescribetion(501, 1), helper().getEquipDescribe(501, 0));
  // Three pieces: the two-piece row is white, the others grey.
  EXPECT_EQ(helper().getEquipDescribe(501, 12), std::string(kHelm) +
                                                    "^10*套装效果 (已装备3件)#ffcc00#16#0*"
                                                    "2件: 力量+10 生命+20#ffffff#14#0*"
                                                    "4件: 防御+30#888888#14#0*"
                                                    "6件: 攻击+40#888888#14#0*" +
                                                    std::string(kHelmSale));
  // Four pieces (hero 1); none (hero 3): the one-piece heading, all grey.
  const std::string four = *helper().getEquipDescribe(501, 11);
  // With four pieces worn, both the two-piece and four-piece rows turn white; only the six-piece
  // row stays grey.
  EXPECT_NE(
      four.find("(已装备4件)#ffcc00#16#0*2件: 力量+10 生命+20#ffffff#14#0*4件: 防御+30#ffffff#14#0*6件: "
                "攻击+40#888888#14#0*"),
      std::string::npos);
  const std::string none = *helper().getEquipDescribe(501, 13);
  EXPECT_NE(none.find("(已装备0件)#888888#16#0*2件: 力量+10 生命+20#888888#14#0*"), std::string::npos);
  EXPECT_EQ(helper().getEquipDescribe(0, 0), std::nullopt);
  EXPECT_EQ(helper().getEquipDescribe(999, 0), std::nullopt);
  // Piece 501 exists, but 5 isn't a kind that has a text; the kinds used in these tests are 1 for
  // equipment, 2 for fates and 3 for items.
  EXPECT_EQ(helper().getDescribetion(501, 5), std::nullopt);
}

TEST_F(PlayerDataHelperTooltipsTest, SetEffectsNameWholeAttributeKeysOnly) {
  // "MP" inside "MPS" stays part of it; markup in the effect text is dropped.
  const std::string ring = *helper().getEquipDescribe(509, 13);
  // "HP:1*#" must come out as +1, since a stray "*" or "#" would break the markup. The empty
  // effect6 still gets its row, with nothing after the label.
  EXPECT_NE(ring.find("2件: 初始士气+5 士气+3#888888#14#0*4件: 生命+1#888888#14#0*6件: #888888#14#0*"),
            std::string::npos)
      << ring;
}

// Part 9 of the jewel's "1|4|9" has no name, so only two parts are listed.
TEST_F(PlayerDataHelperTooltipsTest, JewelsItemsAndFates) {
  // Level 10: the current level only (the table stops there); level 11:
  // nothing. The damage bonus and the recovery are read by the rows' own keys.
  EXPECT_EQ(helper().getJewelDescribe(802),
            "Ruby 10级#00ffff#20#0*^4*可交易#00ee00#16#0*可镶嵌部位:#eeeeee#16#0*头部,项链*"
            "^4*效果:#eeeeee#16#0*生命 #eeeeee#16#0|+100#00ee00#16#0*"
            "伤害加成 #eeeeee#16#0|+4.0%#00ee00#16#0*生命回复 #eeeeee#16#0|+9#00ee00#16#0*"
            "^8*出售价格: 30 银币#eeeeee#16#0*^4*");
  EXPECT_EQ(helper().getJewelDescribe(803), std::nullopt);

  // No price: no sale rows. A description holding markup is escaped; a
  // quality without a colour shows white.
  EXPECT_EQ(helper().getDescribetion(701, 3),
            "^2*Potion#ff00ff#20#0*^8*可交易#00ee00#16#0*^5*用途:#eeeeee#16#0*Heals#eeeeee#16#0*^5*");
  EXPECT_EQ(helper().getItemDescribe(703),
            "^2*Ore#ffffff#20#0*^8*可交易#00ee00#16#0*^5*用途:#eeeeee#16#0*Ore#eeeeee#16#0*^5*"
            "^5*出售价格: 8 银币#eeeeee#16#0*^5*");

  // The 100 in 0/100 is the exp of the level 2 row, the same row that supplies the next level's
  // 3.0%.
  EXPECT_EQ(helper().getDescribetion(604, 2),
            "Star 1级#00ffff#20#0*^5*可交易#00ee00#16#0*经验: 0/100#eeeeee#16#0*"
            "^5*效果:#eeeeee#16#0*闪避 #eeeeee#16#0|+2.0%#00ee00#16#0*"
            "^5*下一级效果:#eeeeee#16#0*闪避 #eeeeee#16#0|+3.0%#00ee00#16#0*"
            "^5*说明:#eeeeee#16#0*Rarestar#eeeeee#16#0*"
            "^10*出售价格: 5 银币#eeeeee#16#0*^5*");
  // Only fate 37 carries the description; levels 0 and 11 have no text.
  EXPECT_EQ(helper().getFateDescribe(601),
            "Swift wind 2级#ff00ff#20#0*^5*可交易#00ee00#16#0*^10*出售价格: 0 银币#eeeeee#16#0*^5*");
  // Fate 601 above has no level rows either, yet it gets a text without effects; here the levels
  // themselves, 0 and 11, rule the text out.
  EXPECT_EQ(helper().getFateDescribe(605), std::nullopt);
  EXPECT_EQ(helper().getFateDescribe(606), std::nullopt);
}

TEST_F(PlayerDataHelperTooltipsTest, ThePhoneGetsLargerSizes) {
  // Replaces the answer given in SetUp after the helper has started, so the size must not be fixed
  // at start().
  PlayerDataHelper::setIsPad([] { return false; });
  const std::string phone = *helper().getEquipDescribe(501, 12);
  EXPECT_EQ(phone.find("#14#"), std::string::npos);
  EXPECT_EQ(phone.find("#16#"), std::string::npos);
  EXPECT_EQ(phone.find("#20#"), std::string::npos);
  // The 28 bytes cover the name row and the "^4*" after it; they are all ASCII, so the cut can't
  // split a Chinese character.
  EXPECT_EQ(phone.substr(0, 28), "^1*Iron helm#ff00ff#22#0*^4*");
  // Sizes 14 and 16 both become 18 on the phone: this row is 14 on the pad, the next one 16.
  EXPECT_NE(phone.find("4件: 防御+30#888888#18#0*"), std::string::npos);
  EXPECT_NE(phone.find("可交易#00ee00#18#0*"), std::string::npos);
}

}  // namespace
}  // namespace gamelinktest

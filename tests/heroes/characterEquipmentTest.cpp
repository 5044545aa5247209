// The older character panel's equipment data: the order of the sorted lists,
// the lists built from a snapshot (unknown rows and parts left out, ties kept
// in order), the upgrade decision, a hero's set counts and the description
// text of a worn piece (attributes with and without a percentage, the
// strengthening rows, set rows with one and four pieces worn, escaped names,
// the "qcolors" colour or the fixed one).

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/GameConfigure.h"
#include "heroes/characterEquipment.h"
#include "tests/items/ItemsFixture.h"

namespace {

using characterequipment::EquipmentSnapshot;
using characterequipment::EquipRecord;
using characterequipment::SortedEquipLists;
using platform::Dict;
using platform::List;
using platform::Value;

// Checks the equipment functions from two sides. The order, list, decision and colour tests pass
// in hand-made values and need no store, while the tests on the fixture class further down write
// table rows and a player record into the store and read the results back through it. Both sides
// rely on the lists being indexed by part minus one and on a nonzero "used" marking a worn piece.
// This helper builds the records for the first side: it gives quality the same value as setQuality
// and leaves eid, sid and name as the struct sets them.
EquipRecord equipRecordOf(std::int32_t uid, std::int32_t limit, std::int32_t setQuality,
                          std::int32_t setLevel, std::int32_t level, std::int32_t used = 0) {
  EquipRecord record;
  record.uid = uid;
  record.limitLevel = limit;
  record.setQuality = setQuality;
  record.quality = setQuality;
  record.setLevel = setLevel;
  record.level = level;
  record.used = used;
  return record;
}

// The limit counts only as "wearable at level 30 or not". The last case shows it: limits 5 and 9
// differ, yet neither piece comes first. A limit equal to the player's level is still wearable,
// which the first case needs for its limit of 30.
TEST(CharacterEquipmentOrderTest, FirstDifferenceOfLevelLimitSetQualitySetLevelAndLevelWins) {
  struct Case {
    const char* what;
    EquipRecord a, b;
    bool aFirst, bFirst;
  };
  // The player is at level 30.
  const Case cases[] = {
      {"a wearable piece beats a better one above the level", equipRecordOf(1, 30, 1, 1, 0),
       equipRecordOf(2, 31, 5, 90, 12), true, false},
      {"higher set quality", equipRecordOf(1, 1, 3, 1, 0), equipRecordOf(2, 1, 4, 1, 0), false, true},
      {"same quality, higher set level", equipRecordOf(1, 1, 3, 20, 0), equipRecordOf(2, 1, 3, 10, 9), true,
       false},
      {"same set, higher strengthening", equipRecordOf(1, 1, 3, 10, 2), equipRecordOf(2, 1, 3, 10, 5), false,
       true},
      {"both above the level still compare by set", equipRecordOf(1, 40, 2, 1, 0),
       equipRecordOf(2, 50, 4, 1, 0), false, true},
      {"equal in all four", equipRecordOf(1, 5, 3, 10, 2), equipRecordOf(2, 9, 3, 10, 2), false, false},
  };
  for (const Case& c : cases) {
    // Both directions are asked because a sort needs a strict order: two equal pieces must give
    // false each way, and no pair may give true both ways.
    EXPECT_EQ(characterequipment::equipRecordComesFirst(c.a, c.b, 30), c.aFirst) << c.what;
    EXPECT_EQ(characterequipment::equipRecordComesFirst(c.b, c.a, 30), c.bFirst) << c.what;
  }
}

TEST(CharacterEquipmentListsTest, BuildsOneSortedListPerPartFromTheSnapshot) {
  EquipmentSnapshot snapshot;
  snapshot.playerLevel = 30;
  const auto piece = [](std::int32_t id, std::int32_t eid, std::int32_t level, std::int32_t used) {
    return Value(Dict{{"id", id}, {"eid", eid}, {"level", level}, {"used", used}});
  };
  // 101 and 108 are the same item at the same strengthening, so only their order here tells them
  // apart. 104 is that item again, at level 5.
  snapshot.equipment =
      List{piece(101, 1, 2, 0), piece(102, 2, 9, 0), piece(103, 3, 0, 1), piece(104, 1, 5, 0),
           piece(105, 4, 1, 0), piece(106, 5, 1, 0), piece(107, 6, 1, 1), piece(108, 1, 2, 0)};
  // Row 5 is absent on purpose, row 4 names a part outside 1 to 6, and row 6 names set 77, which
  // has no set row. Each gap tests a different path: the first two drop the piece, the third keeps
  // it.
  snapshot.equipRows = {
      {1, Value(Dict{{"part", 1}, {"sid", 1}, {"limit", 1}, {"name", "Helm"}})},
      {2, Value(Dict{{"part", 1}, {"sid", 2}, {"limit", 50}, {"name", "Crown"}})},
      {3, Value(Dict{{"part", 1}, {"sid", 3}, {"limit", 30}, {"name", "Hood"}})},
      {4, Value(Dict{{"part", 9}, {"sid", 1}, {"limit", 1}})},
      {6, Value(Dict{{"part", 6}, {"sid", 77}, {"limit", 1}, {"name", "Ring"}})},
  };
  snapshot.setRows = {{1, Value(Dict{{"quality", 3}, {"lv", 10}})},
                      {2, Value(Dict{{"quality", 5}, {"lv", 40}})},
                      {3, Value(Dict{{"quality", 3}, {"lv", 20}})}};

  const SortedEquipLists lists = characterequipment::makeSortEqList(snapshot);

  std::vector<std::int32_t> head;
  // At player level 30 the set level puts 103 (20) before the pieces of set 1 (10), then
  // strengthening orders 104 (5) before 101 and 108 (2 each). 102 has the best set but needs level
  // 50, so it goes last in spite of its strengthening of 9.
  for (const EquipRecord& record : lists[0]) head.push_back(record.uid);
  // 105 names part 9 and 106 has no row: both are left out.
  EXPECT_EQ(head, (std::vector<std::int32_t>{103, 104, 101, 108, 102}));
  // These are list indexes, one less than the part: index 0 holds part 1 and index 5 holds part 6.
  for (std::size_t part : {1u, 2u, 3u, 4u}) EXPECT_TRUE(lists[part].empty()) << part;
  ASSERT_EQ(lists[5].size(), 1u);

  const EquipRecord& hood = lists[0][0];
  EXPECT_EQ(hood.eid, 3);
  EXPECT_EQ(hood.level, 0);
  EXPECT_EQ(hood.sid, 3);
  EXPECT_EQ(hood.setId, 3);
  // The equipment row has no quality of its own; the value 3 comes from the row of set 3, as does
  // setQuality.
  EXPECT_EQ(hood.quality, 3);
  EXPECT_EQ(hood.setQuality, 3);
  EXPECT_EQ(hood.setLevel, 20);
  EXPECT_EQ(hood.name, "Hood");
  EXPECT_EQ(hood.limitLevel, 30);
  EXPECT_EQ(hood.used, 1);
  // A set row that is missing reads as quality and level 0.
  EXPECT_EQ(lists[5][0].setQuality, 0);
  EXPECT_EQ(lists[5][0].setLevel, 0);
  EXPECT_EQ(lists[5][0].used, 1);
}

// Expected actions: 0 does nothing, 1 wears the free piece and 2 offers the level move. A free
// piece of a better set gives 1 only if it is at least as strengthened as the worn one: against a
// worn piece at 3, a free one at 3 gives 1 and one at 2 gives 2. Within the same set it must be
// more strengthened, and a worse set gives 0 even at strengthening 12.
TEST(CharacterEquipmentDecisionTest, UpgradeButtonWearsOrOffersALevelMove) {
  struct Case {
    const char* what;
    std::vector<EquipRecord> head;  // the part-1 list, already in sorted order
    std::int32_t part;
    std::int32_t worn;
    int action;
  };
  // The worn piece of most cases: uid 1, set quality 3, set level 10, strengthening 3, marked
  // used.
  const EquipRecord worn33 = equipRecordOf(1, 1, 3, 10, 3, 1);
  const Case cases[] = {
      {"part 0", {worn33}, 0, 1, 0},
      {"part 7", {worn33}, 7, 1, 0},
      {"no piece of the part", {}, 1, 0, 0},
      {"nothing worn, any piece", {worn33}, 1, 0, 1},
      {"worn piece not in the list", {equipRecordOf(2, 1, 4, 10, 0)}, 1, 99, 0},
      {"no piece free", {worn33, equipRecordOf(2, 1, 2, 1, 0, 1)}, 1, 1, 0},
      {"better set, not more strengthened", {equipRecordOf(2, 1, 4, 10, 3), worn33}, 1, 1, 1},
      {"better set, less strengthened", {equipRecordOf(2, 1, 4, 10, 2), worn33}, 1, 1, 2},
      {"same quality, higher set level, less strengthened", {equipRecordOf(2, 1, 3, 20, 0), worn33}, 1, 1, 2},
      {"same set, more strengthened", {equipRecordOf(2, 1, 3, 10, 4), worn33}, 1, 1, 1},
      {"same set, as strengthened", {worn33, equipRecordOf(2, 1, 3, 10, 3)}, 1, 1, 0},
      {"the free piece is worse", {worn33, equipRecordOf(2, 1, 2, 90, 12)}, 1, 1, 0},
      {"same quality, lower set level", {worn33, equipRecordOf(2, 1, 3, 5, 12)}, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SortedEquipLists lists;
    // Only part 1 gets pieces. Parts 0 and 7 must be refused before they are turned into an index,
    // as they would fall outside the six lists.
    lists[0] = c.head;
    EXPECT_EQ(characterequipment::checkEquipActionByPart(lists, c.part, c.worn), c.action) << c.what;
  }
}

// The top piece relies on the list being sorted already: it is the first one not in use, so uid 5
// is passed over despite its better set, and 6 wins over its equal 7 by position.
TEST(CharacterEquipmentDecisionTest, TopPieceIsTheFirstFreeOneAndLookupsRefuseOtherParts) {
  SortedEquipLists lists;
  lists[2] = {equipRecordOf(5, 1, 4, 1, 0, 1), equipRecordOf(6, 1, 3, 1, 0), equipRecordOf(7, 1, 3, 1, 0)};
  ASSERT_NE(characterequipment::getTopEquipWithPart(lists, 3), nullptr);
  EXPECT_EQ(characterequipment::getTopEquipWithPart(lists, 3)->uid, 6);
  EXPECT_EQ(characterequipment::getTopEquipWithPart(lists, 1), nullptr);
  EXPECT_EQ(characterequipment::getTopEquipWithPart(lists, 0), nullptr);
  EXPECT_EQ(characterequipment::getTopEquipWithPart(lists, 7), nullptr);
  // Unlike the top piece, the lookup by uid also finds a worn one. The part must match too: uid 5
  // is in the list of part 3, so asking for part 2 finds nothing.
  ASSERT_NE(characterequipment::getEquipInfoWithUserEquipId(lists, 5, 3), nullptr);
  EXPECT_EQ(characterequipment::getEquipInfoWithUserEquipId(lists, 5, 3)->setQuality, 4);
  EXPECT_EQ(characterequipment::getEquipInfoWithUserEquipId(lists, 5, 2), nullptr);
  EXPECT_EQ(characterequipment::getEquipInfoWithUserEquipId(lists, 5, -1), nullptr);
}

// Entries are "quality:colour" joined by "|". The colour is returned in the case it was written
// in. Quality 3 fails on its letters, 4 on having four digits and 5 on the leading "#", which
// makes seven characters; each falls back to its own fixed colour. The stray "x" without a colon
// does no harm to the others.
TEST(CharacterEquipmentColourTest, QcolorsNeedSixHexDigitsElseTheFixedColour) {
  const std::string qcolors = "1:00ff00|2:0099FF|3:zz00ff|4:ff88|5:#ff0000|x";
  EXPECT_EQ(characterequipment::equipNameColor(qcolors, 1), "00ff00");
  EXPECT_EQ(characterequipment::equipNameColor(qcolors, 2), "0099FF");
  EXPECT_EQ(characterequipment::equipNameColor(qcolors, 3), "EF04DE");
  EXPECT_EQ(characterequipment::equipNameColor(qcolors, 4), "F74900");
  EXPECT_EQ(characterequipment::equipNameColor(qcolors, 5), "F70000");
  EXPECT_EQ(characterequipment::equipNameColor(qcolors, 0), "EEE4D0");
  EXPECT_EQ(characterequipment::equipNameColor("", 9), "FEEC82");
}

// Hero 1 (role 11) wears four pieces of set 20 (parts 1-4) and one of set 21
// (part 5); part 6 is empty. Piece 906 is in the bag.
class CharacterEquipmentTextTest : public itemstest::ItemsFixture {
 protected:
  void SetUp() override {
    ItemsFixture::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it is asked for here
    // before the tables are touched.
    if (HasFatalFailure()) return;
    // The helm's name holds "*" and "#", which are separators in the description text and must be
    // stripped there. Its MP of 0 must give no line.
    Dict& equip = equipTables_.as_object()["equip"].emplace_object();
    equip["3301"] = Dict{{"part", 1}, {"sid", 20},  {"limit", 12}, {"price", 80}, {"name", "Iron*Helm#"},
                         {"ATK", 25}, {"HIT", 2.5}, {"MP", 0}};
    equip["3302"] = Dict{{"part", 2}, {"sid", 20}, {"limit", 1}, {"name", "Mail"}};
    equip["3303"] = Dict{{"part", 3}, {"sid", 20}, {"limit", 1}, {"name", "Boots"}};
    equip["3304"] = Dict{{"part", 4}, {"sid", 20}, {"limit", 1}, {"name", "Amulet"}};
    equip["3305"] = Dict{{"part", 5}, {"sid", 21}, {"limit", 1}, {"price", 7}, {"name", "Sash"}, {"DEF", 4}};
    Dict& sets = equipTables_.as_object()["equip_set"].emplace_object();
    // The number in each effect key is how many worn pieces turn that row on. The trailing "*" of
    // effect6 checks that separators are stripped from set rows as well.
    sets["20"] = Dict{{"quality", 4},
                      {"lv", 10},
                      {"effect2", "ATK:10"},
                      {"effect4", "HIT:1|DEF:5"},
                      {"effect6", "HP:100*"}};
    sets["21"] =
        Dict{{"quality", 2}, {"lv", 10}, {"effect2", "DEF:2"}, {"effect4", "DEF:4"}, {"effect6", "DEF:6"}};
    // Keyed by part, then by strengthening level. Only part 1 at level 3 has a row, and its DEF of
    // 0 must not appear in the text.
    equipTables_.as_object()["eq_level"] = Dict{{"1", Dict{{"3", Dict{{"ATK", 6}, {"DEF", 0}}}}}};
    // Level 4 has no row on purpose; the move cost test asks for it.
    equipTables_.as_object()["str_eq"] =
        Dict{{"0", Dict{{"mvCoin1", 0}}}, {"3", Dict{{"mvCoin1", 700}}}, {"5", Dict{{"mvCoin1", 2000}}}};
    // The colour of quality 4 is not valid hex, so pieces of set 20 take the fixed colour, while
    // set 21 with quality 2 takes this one.
    equipTables_.as_object()["setting"] = Dict{{"qcolors", "2:00aa00|4:zz0000"}};

    // Starts from the store's present rows, so the ones not replaced below stay as the base
    // fixture left them.
    GameConfigure::StaticRows rows = store().staticRows();
    rows.equipment = datatest::tableRows(equipTables_, "equip");
    rows.equipmentSet = datatest::tableRows(equipTables_, "equip_set");
    // This lookup and the two below read equipTables_ when called, so a test can change those
    // tables after SetUp and see the effect. They hold the fixture's pointer and must not be
    // called once it is gone.
    rows.equipmentLevel = [this](std::int64_t part, std::int64_t level) {
      return Value(platform::get(platform::get(platform::get(equipTables_, "eq_level"), std::to_string(part)),
                                 std::to_string(level)));
    };
    rows.setting = [this](std::string_view key) {
      return Value(platform::get(platform::get(equipTables_, "setting"), key));
    };
    rows.equipmentStrengTable = [this] {
      return std::make_shared<const Dict>(platform::dictValue(platform::get(equipTables_, "str_eq")));
    };
    store().setStaticRows(rows);

    datatest::PlayerRecordBuilder builder = record(30);
    builder.hero(1, 11).hero(2, 12);
    for (std::int32_t part = 1; part <= 5; ++part) {
      // Part n gets piece 900 + n of item 3300 + n, so part 1 is piece 901 of item 3301. Only the
      // helm is strengthened, to level 3.
      builder.equipment(900 + part, 3300 + part, part == 1 ? 3 : 0)
          .wear(1, static_cast<std::size_t>(part), 900 + part);
    }
    // The same helm item as 901, but at level 5 and not worn.
    builder.equipment(906, 3301, 5);
    store().initPlayerData(builder.build());
  }

  Value equipTables_ = Dict();
};

// The counts of a hero add up to the six slots: 4 + 1 + 1 for role 11, and six empty ones for role
// 12. A role without a hero gives an empty map, not six empty slots.
TEST_F(CharacterEquipmentTextTest, SetCountsPerSetIdWithEmptySlotsUnderZero) {
  EXPECT_EQ(characterequipment::getRoleEquipmentSetInfo(store(), 11),
            (std::map<std::int32_t, std::int32_t>{{0, 1}, {20, 4}, {21, 1}}));
  EXPECT_EQ(characterequipment::getRoleEquipmentSetInfo(store(), 12),
            (std::map<std::int32_t, std::int32_t>{{0, 6}}));
  EXPECT_TRUE(characterequipment::getRoleEquipmentSetInfo(store(), 99).empty());
}

TEST_F(CharacterEquipmentTextTest, DescriptionOfAStrengthenedPieceOfAFourPieceSet) {
  const std::optional<std::string> text = characterequipment::getEquipMessage(store(), 901, 11);
  ASSERT_TRUE(text);
  // Each run is text, colour and two numbers parted by "#"; "|" joins two runs in one line and "*"
  // ends the line. HIT shows a percent sign among the piece's own attributes but not in the set
  // rows. With four pieces worn, the rows for 2 and 4 are white and the row for 6 is grey.
  EXPECT_EQ(*text,
            "IronHelm#F74900#20#0*"
            "^8*"
            "可以交易#eeeeee#16#0*"
            "使用等级: 12#eeeeee#16#0*"
            "^8*"
            "装备类型: 头部#eeeeee#16#0*"
            "攻击 #eeeeee#16#0|+25#00ee00#16#0*"
            "命中 #eeeeee#16#0|+2.5%#00ee00#16#0*"
            "3级强化:攻击 +6#00ff00#16#0*"
            "^10*"
            "套装属性(4/6)#ffffff#14#0*"
            "2件:攻击+10#ffffff#14#0*"
            "4件:命中+1 防御+5#ffffff#14#0*"
            "6件:生命+100#888888#14#0*"
            "^5*"
            "可出售: 80银币#ffff00#16#0*");
}

// The count comes from what the selected hero wears, not from the described piece. Bag piece 906
// therefore shows 4/6, not 5/6, and 905 shows 0/6 for role 12. At 1/6 even the heading is grey,
// since the first row needs two pieces.
TEST_F(CharacterEquipmentTextTest, SetRowsFollowThePiecesTheSelectedHeroWears) {
  struct Case {
    std::int32_t piece;
    std::int32_t roleId;
    const char* setRows;
  };
  const Case cases[] = {
      {905, 11,
       "套装属性(1/6)#888888#14#0*2件:防御+2#888888#14#0*4件:防御+4#888888#14#0*6件:防御+6#888888#14#0*"},
      // The same piece described while another hero is selected counts that hero's pieces.
      {905, 12,
       "套装属性(0/6)#888888#14#0*2件:防御+2#888888#14#0*4件:防御+4#888888#14#0*6件:防御+6#888888#14#0*"},
      {906, 11,
       "套装属性(4/6)#ffffff#14#0*2件:攻击+10#ffffff#14#0*4件:命中+1 "
       "防御+5#ffffff#14#0*6件:生命+100#888888#14#0*"},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> text = characterequipment::getEquipMessage(store(), c.piece, c.roleId);
    ASSERT_TRUE(text) << c.piece;
    // Searching with the "^10*" before and the "^5*" after pins the whole set block, so an extra
    // or missing row fails too.
    EXPECT_NE(text->find(std::string("^10*") + c.setRows + "^5*"), std::string::npos) << *text;
  }
  // The set of quality 2 takes its colour from "qcolors"; without a level no strengthening rows.
  const std::optional<std::string> sash = characterequipment::getEquipMessage(store(), 905, 11);
  ASSERT_TRUE(sash);
  // rfind from position 0 can match only at the start, so this is a prefix check.
  EXPECT_EQ(sash->rfind("Sash#00aa00#20#0*^8*", 0), 0u) << *sash;
  EXPECT_EQ(sash->find("级强化"), std::string::npos);
}

TEST_F(CharacterEquipmentTextTest, NoDescriptionWithoutThePieceOrItsRow) {
  EXPECT_FALSE(characterequipment::getEquipMessage(store(), 999, 11));
  datatest::PlayerRecordBuilder builder = record(30);
  // The piece is owned, but item 4444 has no equipment row; the check above covers a piece that is
  // not owned at all.
  builder.equipment(907, 4444);
  store().initPlayerData(builder.build());
  EXPECT_FALSE(characterequipment::getEquipMessage(store(), 907, 11));
}

TEST_F(CharacterEquipmentTextTest, LevelMoveCostIsTheDifferenceOfTheMoveRows) {
  // The cost is the row of the first level minus the row of the second: 2000 - 700 = 1300.
  // Swapping a lower level in gives a negative result, as 0 - 700 does next.
  EXPECT_EQ(characterequipment::levelMoveCost(store(), 5, 3), 1300);
  EXPECT_EQ(characterequipment::levelMoveCost(store(), 0, 3), -700);
  // A level without a row counts 0, as the server counts it.
  EXPECT_EQ(characterequipment::levelMoveCost(store(), 5, 4), 2000);

  // A table that starts at level 1: a move onto an unstrengthened piece is
  // priced all the same.
  equipTables_.as_object()["str_eq"].as_object().erase("0");
  EXPECT_EQ(characterequipment::levelMoveCost(store(), 5, 0), 2000);
  EXPECT_EQ(characterequipment::levelMoveCost(store(), 0, 0), 0);

  // Without the table there is no price.
  GameConfigure::StaticRows rows = store().staticRows();
  // Without the lookup the result is empty, which differs from the price of 0 checked above.
  rows.equipmentStrengTable = nullptr;
  store().setStaticRows(rows);
  EXPECT_FALSE(characterequipment::levelMoveCost(store(), 5, 3));
}

TEST_F(CharacterEquipmentTextTest, SnapshotOfTheStoreSortsEveryOwnedPiece) {
  const SortedEquipLists lists =
      characterequipment::makeSortEqList(characterequipment::takeEquipmentSnapshot(store()));
  ASSERT_EQ(lists[0].size(), 2u);
  // Both helms are of set 20: the more strengthened bag piece comes first.
  EXPECT_EQ(lists[0][0].uid, 906);
  EXPECT_EQ(lists[0][0].used, 0);
  EXPECT_EQ(lists[0][1].uid, 901);
  // The record keeps the name as the table has it; the separators are stripped only when the
  // description is built.
  EXPECT_EQ(lists[0][1].name, "Iron*Helm#");
  EXPECT_EQ(lists[4].size(), 1u);
  EXPECT_TRUE(lists[5].empty());
  // The worn helm is at level 3, the free one at 5: wear it.
  EXPECT_EQ(characterequipment::checkEquipActionByPart(lists, 1, 901), characterequipment::kEquipActionWear);
}

}  // namespace

// The fates window's data rules: the slot-opening levels of "fateLevels",
// the two fate lists and their order, the level that experience gives, the
// largest experience of a level table, a hero's fate value and the kinds.

#include "heroes/fateRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "items/cardDictionary.h"

namespace {

using platform::Dict;
using platform::List;
using platform::Value;

TEST(FateRulesTest, FateLevelsOpenSlotsByPlayerLevel) {
  struct Case {
    const char* setting;
    std::int32_t level;
    const char* open;  // slots 1 to 6, '1' open
  };
  const Case cases[] = {
      {"10|20|30|40|50|60", 9, "000000"},   // below the first value: all locked
      {"10|20|30|40|50|60", 10, "100000"},  // at a value: open
      {"10|20|30|40|50|60", 30, "111000"},  // at the third value: three open
      {"10|20|30|40|50|60", 99, "111111"},
      {"10|20|30|40|50", 99, "000000"},  // five parts: all closed
      {"10|20|30|40|50|60|70", 99, "000000"},
      {"", 99, "000000"},
      {"1|1|1|1|1|", 99, "111111"},                 // six parts; the empty one reads 0
      {" 5|x|7abc|-1|99999999999|0", 7, "111101"},  // leading numbers, none, negative, saturated
  };
  for (const Case& c : cases) {
    const auto levels = fates::parseFateLevels(c.setting);
    std::string open;
    for (int slot = 1; slot <= 6; ++slot) open += fates::isSlotOpen(levels, c.level, slot) ? '1' : '0';
    EXPECT_EQ(open, c.open) << c.setting << " at level " << c.level;
    EXPECT_FALSE(fates::isSlotOpen(levels, 1000, 0));
    EXPECT_FALSE(fates::isSlotOpen(levels, 1000, 7));
  }
  EXPECT_EQ(fates::slotOpenLevel(fates::parseFateLevels("10|20|30|40|50|60"), 3), 30);
  EXPECT_EQ(fates::slotOpenLevel(fates::parseFateLevels("10|20"), 1), 0);
  EXPECT_EQ(fates::slotOpenLevel(fates::parseFateLevels("99999999999|0|0|0|0|0"), 1), 2147483647);
}

// Static rows: fate 1 quality 5, 2 and 3 quality 4, 4 quality 0, 5 quality
// 9 (out of range), 6 without a row.
Value fateRulesRow(std::int64_t fid) {
  switch (fid) {
    case 1:
      return Dict{{"id", 1}, {"quality", 5}};
    case 2:
      return Dict{{"id", 2}, {"quality", 4}};
    case 3:
      return Dict{{"id", 3}, {"quality", 4}};
    case 4:
      return Dict{{"id", 4}, {"quality", 0}};
    case 5:
      return Dict{{"id", 5}, {"quality", 9}};
    default:
      return Value();
  }
}

Value fateRulesRecord(std::int32_t id, std::int32_t fid, std::int32_t used) {
  return Dict{{"id", id}, {"fid", fid}, {"level", 2}, {"exp", 30}, {"used", used}, {"isTrade", 1}};
}

std::vector<std::int32_t> fateRulesIds(const List& cards) {
  std::vector<std::int32_t> ids;
  for (const Value& card : cards) ids.push_back(platform::intValue(platform::get(card, "id")));
  return ids;
}

TEST(FateRulesTest, ListsOrderUnwornByQualityThenStaticIdAndKeepWornInPassOrder) {
  fates::FateListSnapshot snapshot;
  snapshot.fateRow = fateRulesRow;
  snapshot.fates = fates::fateRecordsOf(
      List{fateRulesRecord(10, 2, 0), fateRulesRecord(11, 4, 0), fateRulesRecord(12, 3, 0),
           fateRulesRecord(13, 1, 0), fateRulesRecord(14, 6, 0), fateRulesRecord(15, 5, 0),
           fateRulesRecord(20, 4, 1), fateRulesRecord(21, 1, 1), fateRulesRecord(22, 2, 1),
           fateRulesRecord(23, 3, 1), Value("not a record")});
  const fates::FateLists lists = fates::buildFateLists(snapshot);
  // Quality 5 before 4; at quality 4 the higher static id (3) first; a fate
  // without a row counts as quality 0; quality 9 is left out.
  EXPECT_EQ(fateRulesIds(lists.unused), (std::vector<std::int32_t>{13, 12, 10, 14, 11}));
  EXPECT_EQ(fateRulesIds(lists.used), (std::vector<std::int32_t>{21, 22, 23, 20}));
  const CardFields first = cardFieldsOf(lists.used.front().as_object());
  EXPECT_EQ(first.itemSystemType, kItemSystemTypeFate);
  EXPECT_EQ(first.bid, 1);
  EXPECT_EQ(first.quality, 5);
  EXPECT_EQ(first.level, 2);
  EXPECT_EQ(first.exp, 30);
  EXPECT_EQ(first.count, 1);
  EXPECT_TRUE(first.used);

  const fates::FateLists onlyUsed = fates::buildFateLists(snapshot, true, false);
  EXPECT_TRUE(onlyUsed.unused.empty());
  EXPECT_EQ(onlyUsed.used.size(), 4u);
}

// A list build reads each record's six fields once, as the card reads them
// from the dictionary: numbers given as text, missing fields as 0, entries
// that are no dictionary left out, and the card the same either way.
TEST(FateRulesTest, RecordFieldsReadAsTheCardReadsThem) {
  const List records{
      Dict{{"id", 31}, {"fid", 2}, {"level", 3}, {"exp", 40}, {"used", 1}, {"isTrade", 1}},
      Value(7),
      Dict{{"id", "32"}, {"fid", "4"}, {"level", "5"}, {"exp", "60"}, {"used", "0"}, {"isTrade", "1"}},
      Dict{{"id", 33}, {"fid", 1}},
      Value(),
      Dict{{"id", 34}, {"fid", 3}, {"used", 2}, {"exp", 2.9}},
  };
  const std::vector<fates::FateRecord> read = fates::fateRecordsOf(records);
  ASSERT_EQ(read.size(), 4u);
  const std::size_t dictionaries[] = {0, 2, 3, 5};
  for (std::size_t k = 0; k < read.size(); ++k) {
    const Value& record = records[dictionaries[k]];
    const std::string context = boost::json::serialize(record);
    EXPECT_EQ(read[k].id, platform::intValue(platform::get(record, "id"))) << context;
    EXPECT_EQ(read[k].fid, platform::intValue(platform::get(record, "fid"))) << context;
    EXPECT_EQ(read[k].level, platform::intValue(platform::get(record, "level"))) << context;
    EXPECT_EQ(read[k].exp, platform::intValue(platform::get(record, "exp"))) << context;
    EXPECT_EQ(read[k].used, platform::intValue(platform::get(record, "used"))) << context;
    EXPECT_EQ(read[k].isTrade, platform::intValue(platform::get(record, "isTrade"))) << context;
    EXPECT_EQ(fates::fateCardDict(read[k], 3), fates::fateCardDict(record, 3)) << context;
  }
  EXPECT_EQ(read[1].id, 32);
  EXPECT_EQ(read[1].exp, 60);
  EXPECT_EQ(read[2].level, 0);
  EXPECT_FALSE(cardFieldsOf(fates::fateCardDict(read[3], 1)).used);  // "used" 2 is not worn

  // The build over them: the worn one in its list, the others by quality.
  fates::FateListSnapshot snapshot{read, fateRulesRow};
  const fates::FateLists lists = fates::buildFateLists(snapshot);
  EXPECT_EQ(fateRulesIds(lists.used), (std::vector<std::int32_t>{31}));
  EXPECT_EQ(fateRulesIds(lists.unused), (std::vector<std::int32_t>{33, 32}));
}

// Level rows of fate 7: levels 1 to 12 at 100 exp a level (1: 100), fate 8
// only levels 1 to 3; fate 9 none.
Value fateRulesLevelRow(std::int64_t fid, std::int64_t level) {
  if (fid == 7 && level >= 1 && level <= 12) return Dict{{"level", level}, {"exp", 100 * level}};
  if (fid == 8 && level >= 1 && level <= 3) return Dict{{"level", level}, {"exp", 50 * level}};
  return Value();
}

TEST(FateRulesTest, ExperienceGivesTheHighestReachedLevelUpToTen) {
  struct Case {
    std::int32_t fid;
    std::int64_t exp;
    std::int32_t level;
  };
  const Case cases[] = {{7, 0, 1},    {7, 99, 1},    {7, 100, 1},
                        {7, 250, 2},  {7, 1000, 10}, {7, 5000, 10},  // rows above 10 are never read
                        {8, 149, 2},  {8, 99999, 3},                 // the highest level that has a row
                        {9, 99999, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(fates::fateLevelForExp(fateRulesLevelRow, c.fid, c.exp), c.level) << c.fid << " " << c.exp;
  }
  EXPECT_EQ(fates::fateLevelForExp({}, 7, 1000), 1);
}

TEST(FateRulesTest, MaxExperienceIsTheLargestThreshold) {
  EXPECT_EQ(fates::fateMaxExp(
                Value(Dict{{"1", Dict{{"exp", 10}}}, {"3", Dict{{"exp", 90}}}, {"2", Dict{{"exp", 40}}}})),
            90);
  EXPECT_EQ(fates::fateMaxExp(Value(Dict{})), 0);
  EXPECT_EQ(fates::fateMaxExp(Value()), 0);
}

TEST(FateRulesTest, FateValueIsTheWornExperienceOverFive) {
  const Value hero =
      Dict{{"id", 3}, {"fate1", 61}, {"fate2", 62}, {"fate3", 0}, {"fate4", 63}, {"fate5", -4}};
  auto exp = [](std::int32_t id) -> std::int64_t {
    switch (id) {
      case 61:
        return 10;
      case 62:
        return 0;
      case 63:
        return 14;
      default:
        return 1000;  // never read: ids below 1 are empty slots
    }
  };
  EXPECT_EQ(fates::fateValue(hero, exp), 4);
  EXPECT_EQ(fates::fateValue(Value(), exp), 0);
}

TEST(FateRulesTest, KindsDifferWhereOneRaisesWhatTheOtherLeavesAtZero) {
  const std::vector<std::string> columns{"STR", "DEX", "VIT"};
  const auto mask = [&](Dict row) { return fates::fateKindMask(Value(std::move(row)), columns); };
  const fates::FateKindMask str = mask(Dict{{"STR", 5}, {"DEX", 0}, {"VIT", 0}});
  const fates::FateKindMask strToo = mask(Dict{{"STR", 9.5}, {"DEX", 0}, {"VIT", 0}});
  const fates::FateKindMask strDex = mask(Dict{{"STR", 5}, {"DEX", 2}, {"VIT", 0}});
  const fates::FateKindMask none = fates::fateKindMask(Value(), columns);
  const fates::FateKindMask negative = mask(Dict{{"STR", 5}, {"DEX", -1}, {"VIT", 0}});
  EXPECT_TRUE(fates::sameFateKind(str, strToo));
  EXPECT_FALSE(fates::sameFateKind(str, strDex));
  EXPECT_FALSE(fates::sameFateKind(strDex, str));
  EXPECT_TRUE(fates::sameFateKind(none, fates::fateKindMask(Value(), columns)));  // two fates without rows
  EXPECT_FALSE(fates::sameFateKind(none, str));
  // A negative value is neither raised nor zero: it tells nothing apart.
  EXPECT_TRUE(fates::sameFateKind(negative, strDex));
  EXPECT_TRUE(fates::sameFateKind(negative, str));
}

TEST(FateRulesTest, KindColumnsComeFromTheAttributeTexts) {
  const std::vector<std::string> columns = fates::fateKindColumns();
  ASSERT_EQ(columns.size(), 24u);
  EXPECT_EQ(columns.front(), "STR");
  EXPECT_EQ(columns[11], "MPT");
  EXPECT_EQ(columns.back(), "addHp_p");
}

}  // namespace

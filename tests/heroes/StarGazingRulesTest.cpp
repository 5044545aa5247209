// The star-gazing room's readings: the daily maxima of the "hitFate*Max"
// settings by VIP level, the ordinal of the day's next draw, wait entries
// into result records (items as JSON text or a list, kinds by letter, what
// is refused), the button slots, the effect of a draw's best quality and
// the fates collecting would add.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "heroes/starGazing.h"

namespace {

using platform::Dict;
using platform::List;
using platform::Value;

TEST(StarGazingRulesTest, DailyMaximumIsThePlayersVipPairElseTheLastVipZeroPairElseZero) {
  const struct {
    const char* setting;
    int vip;
    int max;
  } cases[] = {
      {"0:20|1:25|2:30", 2, 30},    // the player's pair
      {"0:20|1:25|2:30", 1, 25},    //
      {"0:20|1:25|2:30", 7, 20},    // none of his level: VIP 0's
      {"0:20|3:40|0:22", 5, 22},    // the last VIP 0 pair seen
      {"3:40|0:20|3:44", 3, 40},    // the first pair of his level
      {"1:25|2:30", 0, 0},          // neither
      {"", 0, 0},                   // no setting
      {"0|2:30|junk|0:12", 0, 12},  // pairs of one part skipped
      {"2:30:99|0:5", 2, 30},       // a third part is not read
      {"0:20|", 0, 20},             // an empty tail
      {"x:15|0:9", 0, 15},          // a level that is no number reads 0
  };
  for (const auto& c : cases) {
    EXPECT_EQ(stargazing::hitFateMax(c.setting, c.vip), c.max) << c.setting << " vip " << c.vip;
  }
}

TEST(StarGazingRulesTest, NextDrawIsTheDaysOrdinalOfThatCurrency) {
  EXPECT_EQ(stargazing::nextDrawOrdinal(20, 20), 1);
  EXPECT_EQ(stargazing::nextDrawOrdinal(20, 18), 3);
  EXPECT_EQ(stargazing::nextDrawOrdinal(20, 1), 20);
  EXPECT_EQ(stargazing::nextDrawOrdinal(0, 0), 1);
}

TEST(StarGazingRulesTest, WaitEntriesGiveOneRecordPerItemInOrder) {
  const List entries = {
      Dict{{"id", 7},
           {"type", 1},
           {"items", R"([{"t":"f","i":21,"c":2,"tr":1},{"t":"i","i":3,"c":500,"tr":0}])"}},
      Dict{{"id", 8}, {"type", 1}, {"items", List{Dict{{"t", "m"}, {"i", 4}, {"c", 1}}}}},
      Dict{{"id", 9}, {"type", 1}, {"items", "[{\"t\":\"f\""}},  // does not parse
      Dict{{"id", 10}, {"type", 1}},                             // no items
      Value("not an entry"),
      Dict{{"id", 11}, {"type", 1}, {"items", R"([{"t":"z","i":5,"c":1},3,"x",{"t":"e","i":6,"c":1}])"}},
  };
  const List records = stargazing::getItemDictArrayWithArray(entries);
  const List expected = {
      Dict{{"type", 2}, {"id", 7}, {"bid", 21}, {"count", 2}, {"isTrade", 1}},
      Dict{{"type", 0}, {"id", 7}, {"bid", 3}, {"count", 500}, {"isTrade", 0}},
      Dict{{"type", 4}, {"id", 8}, {"bid", 4}, {"count", 1}, {"isTrade", 0}},
      Dict{{"type", -1}, {"id", 11}, {"bid", 5}, {"count", 1}, {"isTrade", 0}},
      Dict{{"type", 1}, {"id", 11}, {"bid", 6}, {"count", 1}, {"isTrade", 0}},
  };
  EXPECT_EQ(Value(records), Value(expected));
}

TEST(StarGazingRulesTest, LettersNameTheKinds) {
  const struct {
    const char* letter;
    int kind;
  } cases[] = {{"i", 0}, {"e", 1}, {"f", 2}, {"c", 3}, {"m", 4}, {"F", -1}, {"", -1}, {"ff", -1}};
  for (const auto& c : cases) EXPECT_EQ(stargazing::getTypeWithString(c.letter), c.kind) << c.letter;
}

TEST(StarGazingRulesTest, ButtonSlotsAreHalfAButtonApartAroundTheCentre) {
  // Pad: w 150 on a 1024-point window; phone: w 97 (halves of 48) on 568.
  EXPECT_EQ(stargazing::buttonSlotX(1024, 150, 0), 362);
  EXPECT_EQ(stargazing::buttonSlotX(1024, 150, 4), 662);
  EXPECT_EQ(stargazing::buttonSlotX(568, 97, 0), 188);
  EXPECT_EQ(stargazing::buttonSlotX(568, 97, 2), 284);
  EXPECT_EQ(stargazing::buttonSlotX(568, 97, 4), 380);
  EXPECT_EQ(stargazing::buttonSlotX(480, 97, 1), 192);
}

TEST(StarGazingRulesTest, EffectFollowsTheBestQualityOfTheDraw) {
  const GameRecord fates = std::make_shared<const Dict>(
      Dict{{"1", Dict{{"quality", 1}}}, {"21", Dict{{"quality", 2}}}, {"31", Dict{{"quality", 3}}}});
  const auto record = [](int kind, int bid) { return Value(Dict{{"type", kind}, {"bid", bid}}); };
  const struct {
    List records;
    int best;
    const char* folder;
  } cases[] = {
      {{record(0, 3)}, 1, "images/ui/panel/uiguanxing-g/"},                 // goods only: green
      {{record(2, 1), record(4, 4)}, 1, "images/ui/panel/uiguanxing-g/"},   //
      {{record(2, 21), record(0, 3)}, 2, "images/ui/panel/uiguanxing-b/"},  // a blue fate among goods
      {{record(2, 1), record(2, 31)}, 3, "images/ui/panel/uiguanxing-r/"},  //
      {{record(2, 99)}, 0, "images/ui/panel/uiguanxing-r/"},                // a fate without row: 0
  };
  for (const auto& c : cases) {
    const int best = stargazing::bestQuality(c.records, fates);
    EXPECT_EQ(best, c.best);
    EXPECT_EQ(stargazing::effectFolder(best), c.folder);
  }
}

TEST(StarGazingRulesTest, CollectingCountsFatesOnlyEachAtLeastOne) {
  EXPECT_EQ(stargazing::fateCountOf(2, 0), 1);
  EXPECT_EQ(stargazing::fateCountOf(2, 1), 1);
  EXPECT_EQ(stargazing::fateCountOf(2, 3), 3);
  EXPECT_EQ(stargazing::fateCountOf(0, 500), 0);
  EXPECT_EQ(stargazing::fateCountOf(4, 2), 0);
}

}  // namespace

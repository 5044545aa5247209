// The recruitment list's rules without a screen: where each card lies on
// the pages, how many pages there are, the seal bar's width, and the
// reading of the "invs" conditions with the lines they give.

#include "heroes/recruitRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/localizedFormat.h"

namespace {

// The first point is the bottom-left card of the lowest page, the second the step between columns
// and rows, then comes the height of one page. The last flag selects the pad layout. Changing a
// number here shifts the expected coordinates written out in the tests below.
recruit::ListGeometry recruitRulesPad() { return {CGPoint{7, 27}, CGPoint{125, 198}, 420, true}; }
recruit::ListGeometry recruitRulesPhone() { return {CGPoint{12, 38}, CGPoint{72, 120}, 278, false}; }

// Indices are 1-based and seven share a page: slots 1-3 fill the upper row, 4-6 the lower, and 7
// stands alone in the fourth column on the lower row. Y grows upwards, so earlier pages have the
// larger y.
TEST(RecruitRulesTest, HeroCardsLieInTwoRowsOfThreeWithTheHiddenHeroInAFourthColumnPageByPage) {
  // Two hero pages above two pages of other heroes: page 0 (indices 1-7)
  // starts three pages up, page 1 (8-14) two.
  struct PlaceCase {
    int index;
    float padX, padY, phoneX, phoneY;
  };
  // These are the lower-row heights of each hero page. Page 0 has 2 + 2 - 1 = 3 pages beneath it,
  // so its pad row lies at 27 + 1260 = 1287; the upper row adds the row step.
  const float pad0 = 27 + 420 * 3, pad1 = 27 + 420 * 2;
  const float phone0 = 38 + 278 * 3, phone1 = 38 + 278 * 2;
  // Index 9 is the second slot of page 1, so on the pad x = 7 + 125 = 132 and y = 867 + 198 =
  // 1065. Index 7 on the phone would fall at 12 + 3 * 72 = 228, but its expected place is 2 left
  // and 7 down from the grid; the pad has no such offset.
  const PlaceCase cases[] = {
      {1, 7, pad0 + 198, 12, phone0 + 120},
      {2, 132, pad0 + 198, 84, phone0 + 120},
      {3, 257, pad0 + 198, 156, phone0 + 120},
      {4, 7, pad0, 12, phone0},
      {5, 132, pad0, 84, phone0},
      {6, 257, pad0, 156, phone0},
      {7, 382, pad0, 226, phone0 - 7},
      {8, 7, pad1 + 198, 12, phone1 + 120},
      {9, 132, pad1 + 198, 84, phone1 + 120},
      {10, 257, pad1 + 198, 156, phone1 + 120},
      {11, 7, pad1, 12, phone1},
      {12, 132, pad1, 84, phone1},
      {13, 257, pad1, 156, phone1},
      {14, 382, pad1, 226, phone1 - 7},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.index);
    const CGPoint pad = recruit::heroCardPosition(recruitRulesPad(), c.index, 2, 2);
    EXPECT_FLOAT_EQ(pad.x, c.padX);
    EXPECT_FLOAT_EQ(pad.y, c.padY);
    const CGPoint phone = recruit::heroCardPosition(recruitRulesPhone(), c.index, 2, 2);
    EXPECT_FLOAT_EQ(phone.x, c.phoneX);
    EXPECT_FLOAT_EQ(phone.y, c.phoneY);
  }
  // Without other heroes the last hero page is the bottom one.
  EXPECT_FLOAT_EQ(recruit::heroCardPosition(recruitRulesPad(), 11, 2, 0).y, 27);
  // Index 4 is on page 0, which has one hero page below it when there are no other heroes, hence a
  // single page height.
  EXPECT_FLOAT_EQ(recruit::heroCardPosition(recruitRulesPad(), 4, 2, 0).y, 27 + 420);
}

// Here j counts from 0, unlike the hero index. The page is j / 8, and within it 0-3 form the upper
// row and 4-7 the lower.
TEST(RecruitRulesTest, OtherHeroesLieEightAPageInTwoRowsOfFourBelowTheHeroes) {
  struct OtherCase {
    int j;
    float x, y;
  };
  // Two pages of other heroes: the first one page up.
  const OtherCase cases[] = {{0, 7, 27 + 420 + 198}, {3, 382, 27 + 420 + 198}, {4, 7, 27 + 420},
                             {7, 382, 27 + 420},     {8, 7, 27 + 198},         {12, 7, 27}};
  for (const OtherCase& c : cases) {
    SCOPED_TRACE(c.j);
    const CGPoint at = recruit::otherHeroCardPosition(recruitRulesPad(), c.j, 2);
    EXPECT_FLOAT_EQ(at.x, c.x);
    EXPECT_FLOAT_EQ(at.y, c.y);
  }
  // With one page there is no page offset: j = 5 is the second card of the lower row, so x = 12 +
  // 72 = 84 and y stays 38.
  const CGPoint phone = recruit::otherHeroCardPosition(recruitRulesPhone(), 5, 1);
  EXPECT_FLOAT_EQ(phone.x, 84);
  EXPECT_FLOAT_EQ(phone.y, 38);
}

// Heroes divide by seven and other heroes by eight, so 8 heroes need a second page while 8 others
// still fit on one. A negative hero index counts as nothing.
TEST(RecruitRulesTest, PageCountsRoundUpAndNothingGivesNoPage) {
  for (const auto& [index, pages] :
       std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {6, 1}, {7, 1}, {8, 2}, {14, 2}, {15, 3}, {-3, 0}}) {
    EXPECT_EQ(recruit::heroPageCount(index), pages) << index;
  }
  for (const auto& [count, pages] :
       std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {8, 1}, {9, 2}, {16, 2}, {17, 3}}) {
    EXPECT_EQ(recruit::otherHeroPageCount(count), pages) << count;
  }
}

// The full width is 251 on the pad and 125.5 on the phone, the least 4 and 2. A fraction of
// exactly 0 gives -1 instead of the least width.
TEST(RecruitRulesTest, SealBarWidthIsTheRealFractionBetweenTheLeastAndTheFullWidth) {
  struct BarCase {
    double fraction;
    float pad, phone;
  };
  // On the pad 0.01 would give 2.51 and is raised to 4, while 2 is cut to 251. One third stays
  // 83.667, which shows that the width is not rounded to whole units.
  for (const BarCase& c : {BarCase{0, -1, -1}, BarCase{0.3, 75.3f, 37.65f}, BarCase{0.01, 4, 2},
                           BarCase{2, 251, 125.5f}, BarCase{1.0 / 3, 251.0f / 3, 125.5f / 3}}) {
    SCOPED_TRACE(c.fraction);
    EXPECT_NEAR(recruit::sealBarWidth(c.fraction, true), c.pad, 1e-4);
    EXPECT_NEAR(recruit::sealBarWidth(c.fraction, false), c.phone, 1e-4);
  }
}

TEST(RecruitRulesTest, ConditionsReadKeyValueAndAnOptionalTextThatMayHoldColons) {
  const std::vector<recruit::Condition> read =
      recruit::readConditions("lv:20|rid:32|tid:77:见:面|junk|vip:x|max:40abc");
  // Six entries go in and five come out, because "junk" has no colon and is dropped. The assertion
  // stops the test here on a wrong size, since the lines below index into the vector.
  ASSERT_EQ(read.size(), 5u);
  EXPECT_EQ(read[0].key, "lv");
  EXPECT_EQ(read[0].value, 20);
  EXPECT_FALSE(read[0].hasText);
  EXPECT_EQ(read[2].key, "tid");
  EXPECT_EQ(read[2].value, 77);
  EXPECT_TRUE(read[2].hasText);
  EXPECT_EQ(read[2].text, "见:面");
  // A value without leading digits reads as 0, and "40abc" keeps the digits before the letters.
  EXPECT_EQ(read[3].value, 0);
  EXPECT_EQ(read[4].value, 40);
  EXPECT_EQ(recruit::ordinaryHeroQuest("tid:77"), 77);
  EXPECT_EQ(recruit::ordinaryHeroQuest("tid:0"), 0);
  EXPECT_EQ(recruit::ordinaryHeroQuest(""), 0);
}

TEST(RecruitRulesTest, HiddenHeroLinesAndWhetherTheyAreMet) {
  recruit::ConditionFacts facts;
  facts.level = 30;
  facts.ownsHero = [](std::int64_t rid) { return rid == 32; };
  facts.heroName = [](std::int64_t rid) { return rid == 32 ? std::string("关:平") : std::string(); };
  facts.questDone = [](std::int64_t quest) { return quest == 5; };
  facts.questName = [](std::int64_t quest) { return quest == 5 ? std::string("初战") : std::string("远征"); };
  // Expected lines go through the same formatter as the real ones, so the test pins key, value and
  // flag but not the localized wording.
  auto line = [](const char* key, gameui::FormatArg value, long long flag) {
    return gameui::localizedFormat(key, {value, flag});
  };

  // A player without VIP: "max" shows (as a level comparison), "vip" not;
  // neither decides.
  recruit::HiddenHeroConditions noVip = recruit::hiddenHeroConditions("lv:20|rid:32|vip:5|max:40", facts);
  EXPECT_EQ(noVip.lines, (std::vector<std::string>{line("recruit_over_level", 20LL, 1),
                                                   line("recruit_is_recruit", std::string("关:平"), 1),
                                                   line("recruit_can_recruit", 40LL, 0)}));
  EXPECT_TRUE(noVip.met);
  facts.vip = 2;
  // With VIP set, the "vip" entry yields the line and "max" yields none; "sex" adds no line. Hero
  // 33 has no name, yet its line still appears with an empty one.
  recruit::HiddenHeroConditions vip = recruit::hiddenHeroConditions("lv:40|rid:33|vip:5|max:40|sex:1", facts);
  EXPECT_EQ(vip.lines, (std::vector<std::string>{line("recruit_over_level", 40LL, 0),
                                                 line("recruit_is_recruit", std::string(), 0),
                                                 line("recruit_can_recruit", 5LL, 1)}));
  EXPECT_FALSE(vip.met);

  // A quest with a text of its own shows the text; without, the quest's name.
  recruit::HiddenHeroConditions quests = recruit::hiddenHeroConditions("tid:5:打:败|tid:6", facts);
  // A condition's own text bypasses the formatter and gets the flag appended after a colon, giving
  // "打:败:1". Quest 6 is not done, and that alone makes the whole set unmet.
  EXPECT_EQ(quests.lines,
            (std::vector<std::string>{"打:败:1", line("recruit_done_task", std::string("远征"), 0)}));
  EXPECT_FALSE(quests.met);
  // No conditions at all count as met.
  EXPECT_TRUE(recruit::hiddenHeroConditions("", facts).met);
}

TEST(RecruitRulesTest, ALevelConditionIsMetFromExactlyTheLevelAsked) {
  // One level short is unmet; the level asked and above are met. The shown
  // level comparison of "max" follows the same boundary.
  struct LevelCase {
    int level;
    bool met;
  };
  for (const LevelCase& c : {LevelCase{29, false}, LevelCase{30, true}, LevelCase{31, true}}) {
    SCOPED_TRACE(c.level);
    recruit::ConditionFacts facts;
    facts.level = c.level;
    // Both entries ask for 30, so one expected flag serves both lines, while the overall result
    // follows "lv".
    const recruit::HiddenHeroConditions got = recruit::hiddenHeroConditions("lv:30|max:30", facts);
    EXPECT_EQ(got.met, c.met);
    EXPECT_EQ(got.lines, (std::vector<std::string>{
                             gameui::localizedFormat("recruit_over_level", {30LL, c.met ? 1LL : 0LL}),
                             gameui::localizedFormat("recruit_can_recruit", {30LL, c.met ? 1LL : 0LL})}));
  }
}

// The part after the last colon is the flag, and just "1" means met. A line without a colon is
// kept whole and counts as unmet.
TEST(RecruitRulesTest, ALineSplitsAtItsLastColonSoNamesMayHoldColons) {
  struct SplitCase {
    const char* line;
    const char* text;
    bool met;
  };
  // "::1" splits at the second colon and leaves ":" as the text; "x:2" loses its flag but is
  // unmet, since 2 is not 1.
  for (const SplitCase& c :
       {SplitCase{"招得关:平:1", "招得关:平", true}, SplitCase{"等级20:0", "等级20", false},
        SplitCase{"no flag", "no flag", false}, SplitCase{"::1", ":", true}, SplitCase{"x:2", "x", false}}) {
    SCOPED_TRACE(c.line);
    const auto [text, met] = recruit::splitConditionLine(c.line);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(met, c.met);
  }
}

}  // namespace

// The guild's elapsed-time text: the span keys at their edges (a month is
// "more than 30 days", a day from 86,400 s), the counts the day, hour and
// minute formats take, a time in the future, and differences too large to
// compute.

#include "guild/unionElapsed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "ui/localizedFormat.h"

namespace {

TEST(UnionElapsedTest, EachSpanHasItsKeyAndCountAtItsEdges) {
  struct Case {
    std::int64_t seconds;
    const char* key;
    std::int64_t count;  // -1: the key takes none
  };
  const Case cases[] = {
      {-5, "union_config_one_minute", -1},
      {0, "union_config_one_minute", -1},
      {59, "union_config_one_minute", -1},
      {60, "union_config_minute", 1},
      {3599, "union_config_minute", 59},
      {3600, "union_config_hour", 1},
      {86399, "union_config_hour", 23},
      {86400, "union_config_day", 1},
      {90000, "union_config_day", 1},
      {2592000, "union_config_day", 30},
      {2592001, "union_config_one_month", -1},
      {5184000, "union_config_one_month", -1},
      {5184001, "union_config_two_month", -1},
      {7776001, "union_config_three_month", -1},
      {15552000, "union_config_three_month", -1},
      {15552001, "union_config_half_year", -1},
      {31536000, "union_config_half_year", -1},
      {31536001, "union_config_one_year", -1},
      {std::numeric_limits<std::int64_t>::max(), "union_config_one_year", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    const UnionElapsed elapsed = unionElapsedOf(c.seconds);
    EXPECT_EQ(elapsed.key, c.key);
    EXPECT_EQ(elapsed.takesCount, c.count >= 0);
    if (c.count >= 0) {
      EXPECT_EQ(elapsed.count, c.count);
      EXPECT_EQ(unionElapsedText(c.seconds),
                gameui::localizedFormat(c.key, {static_cast<long long>(c.count)}));
    } else {
      EXPECT_EQ(unionElapsedText(c.seconds), gameui::localizedText(c.key));
    }
  }
}

TEST(UnionElapsedTest, TheTextSinceATimeIsTheDifferenceEvenWhenItCannotBeComputed) {
  EXPECT_EQ(unionElapsedTextSince(1000, 1000 + 90000), unionElapsedText(90000));
  // A time after now.
  EXPECT_EQ(unionElapsedTextSince(2000, 1000), unionElapsedText(0));
  // Differences that do not fit in 64 bits count as the longest and the
  // shortest span.
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min();
  EXPECT_EQ(unionElapsedTextSince(kLeast, kMost), gameui::localizedText("union_config_one_year"));
  EXPECT_EQ(unionElapsedTextSince(kMost, kLeast), gameui::localizedText("union_config_one_minute"));
}

}  // namespace

/*
 * Checks how a format string and a typed argument list become text: matching conversions are
 * applied, and one that does not fit its argument turns into "(?)" while the rest of the text
 * stays.
 */
#include <gtest/gtest.h>

#include <string>

#include "ui/localizedFormat.h"

namespace {

using gameui::formatText;

struct Case {
  const char* format;
  std::string expected;
};

TEST(LocalizedFormatTest, AppliesMatchingConversions) {
  EXPECT_EQ(formatText("获得%@ x%d", {"金币", 30}), "获得金币 x30");
  EXPECT_EQ(formatText("%@ : %d", {"铜钱", -5}), "铜钱 : -5");
  EXPECT_EQ(formatText("%d%%", {50}), "50%");
  EXPECT_EQ(formatText("%02d:%02d", {3, 7}), "03:07");
  // 2.25 is exact in binary and lies halfway, so it goes to the even digit, 2.2 and not 2.3.
  EXPECT_EQ(formatText("%.1f", {2.25}), "2.2");
  EXPECT_EQ(formatText("%.1f", {2}), "2.0");  // an integer taken as a number
  EXPECT_EQ(formatText("%ld %lld %qd", {1, 2, 3}), "1 2 3");
  EXPECT_EQ(formatText("%@", {42}), "42");  // %@ describes any argument
  EXPECT_EQ(formatText("%2$@%1$@", {"a", "b"}), "ba");
  EXPECT_EQ(formatText("%-4@|", {"ab"}), "ab  |");
  EXPECT_EQ(formatText("%4@|", {"铜钱"}), "  铜钱|");  // widths count characters
  EXPECT_EQ(formatText("%x %X %o %u", {255, 255, 8, 7}), "ff FF 10 7");
  EXPECT_EQ(formatText("no conversion", {}), "no conversion");
}

TEST(LocalizedFormatTest, WrongOrMissingArgumentsGiveThePlaceholder) {
  // A translation that asks for more, or other, than the program gives.
  EXPECT_EQ(formatText("%d", {"text"}), "(?)");
  EXPECT_EQ(formatText("%s", {5}), "(?)");
  EXPECT_EQ(formatText("%d", {1.5}), "(?)");
  // Only the conversion without an argument is replaced; the one before it still gets its text.
  EXPECT_EQ(formatText("%@ and %@", {"one"}), "one and (?)");
  EXPECT_EQ(formatText("%3$@", {"a", "b"}), "(?)");
  // C's %n would write through a pointer; here it gives a placeholder like other unsupported
  // letters.
  EXPECT_EQ(formatText("%n%p%k", {1, 2, 3}), "(?)(?)(?)");
  EXPECT_EQ(formatText("cut %", {1}), "cut (?)");
  EXPECT_EQ(formatText("%99999999999d", {1}).size(), 10000u);  // widths are capped
}

}  // namespace

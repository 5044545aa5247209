// The name check and the ban-word filter.

#include <gtest/gtest.h>

#include "data/GameFilter.h"
#include "platform/foundation/RunLoop.h"

namespace {

TEST(GameFilterTest, NamesThatWouldBreakTheMarkupOrHoldSpecialsAreRefused) {
  // An absent text (nullopt) is refused, while an empty one passes.
  struct Case {
    std::optional<std::string_view> text;
    bool valid;
  };
  // The braces are not treated alike: "{" and "{a" pass, but "x}" is refused even without an
  // opening brace.
  for (const Case& c :
       {Case{std::nullopt, false}, Case{"", true},     Case{"Abc 123", true}, Case{"张三", true},
        Case{"a|b", false},        Case{"a*", false},  Case{"#name", false},  Case{"^3", false},
        Case{"x{!1}", false},      Case{"x}", false},  Case{"{", true},       Case{"{a", true},
        Case{"a:b", false},        Case{"a_b", false}, Case{"a-b", false},    Case{"~", false},
        Case{"!", false},          Case{"@", false},   Case{"$", false},      Case{"%", false},
        Case{"&", false},          Case{"(", false},   Case{")", false},      Case{"+", false},
        Case{"=", false},          Case{"<", false},   Case{">", false},      Case{"?", false},
        Case{"a.b,c", true}}) {
    EXPECT_EQ(GameFilter::validContract(c.text), c.valid) << (c.text ? *c.text : "nil");
  }
}

TEST(GameFilterTest, BanWordsAreMaskedLongestFirstAndFoundInNames) {
  // The filter is shared, so these first checks hold only if no earlier test in the process has
  // loaded words.
  GameFilter& filter = GameFilter::share();
  // Nothing loaded: nothing masked or found.
  EXPECT_EQ(filter.chatFilter("xabx"), "xabx");
  EXPECT_FALSE(filter.nameFilter("ab"));

  GameFilter::setBanWordRows([] {
    return platform::Dict{{"1", platform::Dict{{"banword", "ab"}}},
                          {"2", platform::Dict{{"banword", "q"}}},
                          {"3", platform::Dict{{"banword", "Zz"}}},
                          {"4", platform::Dict{{"banword", "坏"}}}};
  });
  // The row source has to be set before this call; the words arrive through the main loop, so the
  // test turns it until they are there.
  filter.loadKeyword();
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return filter.filterKeyWord().has_value(); }, 10.0));
  // Length counts characters, not bytes: "坏" takes three bytes in UTF-8, yet the longest word is
  // "ab" with 2.
  EXPECT_EQ(GameFilter::maxKeywordLength(), 2u);

  // Each masked character becomes one "$", so "ab" gives two and "坏" one.
  EXPECT_EQ(filter.chatFilter("xabx"), "x$$x");
  EXPECT_EQ(filter.chatFilter("q"), "$");
  EXPECT_EQ(filter.chatFilter("好坏"), "好$");
  EXPECT_EQ(filter.chatFilter("xzzx"), "xzzx");  // a word stored in capitals never matches
  // Capitals in the checked name do not hide a word: "XABY" contains "ab".
  EXPECT_TRUE(filter.nameFilter("XABY"));
  EXPECT_FALSE(filter.nameFilter("xyz"));

  GameFilter::setBanWordRows({});
  GameFilter::stopAll();
}

}  // namespace

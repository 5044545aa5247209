#include "net/gameRequestFormat.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/foundation/Value.h"

namespace {

using platform::Dict;

TEST(GameRequestFormatTest, ParametersOfParameterTexts) {
  struct Case {
    std::string text;
    Dict expected;
  };
  const Case cases[] = {
      {"id::12", Dict{{"id", 12}}},
      {"name:ab|rid::3", Dict{{"name", "ab"}, {"rid", 3}}},
      {"t:12:30", Dict{{"t", 30}}},  // the middle part is not examined
      {"k:a:7", Dict{{"k", 7}}},
      {"n::x", Dict{{"n", 0}}},  // no leading number
      {"n::-5z", Dict{{"n", -5}}},
      {"n::99999999999", Dict{{"n", 2147483647}}},
      {"a", Dict{}},        // one part: ignored
      {"a:b:c:d", Dict{}},  // four parts: ignored
      {"", Dict{}},
      {"k:one|k::2", Dict{{"k", 2}}},  // a later pair replaces an earlier one
      {"k::2|x|k:three", Dict{{"k", "three"}}},
      {"empty:", Dict{{"empty", ""}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(gameParseRequestFormat(c.text), c.expected) << '"' << c.text << '"';
  }
}

// Parameter texts are built from integers only; a text value, which might
// hold "|" or ":", has to go in a parameter dictionary.
template <class T>
constexpr bool formats = requires(T value) {
  gameRequestFormat("name:{}", value);
};

TEST(GameRequestFormatTest, TextsAreBuiltFromIntegersOnly) {
  EXPECT_EQ(gameRequestFormat("user::{}|rid::{}", 7, -3), "user::7|rid::-3");
  EXPECT_EQ(gameParseRequestFormat(gameRequestFormat("id::{}", 12)), (Dict{{"id", 12}}));
  static_assert(formats<int> && formats<std::int64_t>);
  static_assert(!formats<std::string> && !formats<const char*> && !formats<std::string_view>);
  static_assert(!formats<char> && !formats<bool> && !formats<double>);
}

}  // namespace

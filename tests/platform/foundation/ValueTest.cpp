/*
 * Fixes the conversion rules for Value, which may hold null, a bool, a number, text, a list or a
 * dictionary. The converters give a result instead of an error: text is read from its leading
 * part, integers saturate, and kinds without a sensible reading give zero, false or empty. The
 * lookups answer a shared null for missing data, so they can be chained without checks in between.
 * The JSON tests cover strict parsing and writing that parses back.
 */
#include "platform/foundation/Value.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using platform::Dict;
using platform::List;
using platform::Value;

// NaN compares unequal to itself, so a result that should be NaN is checked with isnan and not in
// a table of expected values.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::uint64_t kUint64Max = std::numeric_limits<std::uint64_t>::max();

// A readable label for a failing row.
std::string label(const Value& v) {
  if (v.is_double()) return "double " + std::to_string(v.get_double());
  return std::string(boost::json::to_string(v.kind())) + " " + boost::json::serialize(v);
}

TEST(ValueTest, IntValueCoercesEveryKind) {
  struct Case {
    Value value;
    int expected;
  };
  // Text is read up to the first character that does not fit, so "1e5" gives 1, and a sign must
  // touch its digits, so "- 3" gives 0. Out-of-range input stops at INT_MIN or INT_MAX. For
  // doubles the range has to be settled before the cast, which C++ leaves undefined when the
  // truncated value does not fit.
  const std::vector<Case> cases = {
      // text: leading decimal digits after white space and a sign
      {"12abc", 12}, {"abc", 0}, {" -7x", -7}, {"+5", 5}, {"\t\n 42", 42}, {"3.9", 3}, {"1e5", 1},
      {"", 0}, {"-", 0}, {"- 3", 0}, {"007", 7}, {"\xE4\xB8\x80" "5", 0},
      {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}, {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN}, {"2147483648", INT_MAX},
      {"123456789012345678901234567890", INT_MAX}, {"-123456789012345678901234567890", INT_MIN},
      // numbers: truncation toward zero, saturation
      {3.9, 3}, {-3.9, -3}, {0.5, 0}, {-0.0, 0}, {1e300, INT_MAX}, {-1e300, INT_MIN}, {kNaN, 0},
      {kInf, INT_MAX}, {-kInf, INT_MIN}, {2147483647.9, INT_MAX}, {-2147483648.9, INT_MIN},
      {2147483648.0, INT_MAX}, {std::int64_t{50'000'000'000}, INT_MAX}, {std::int64_t{-50'000'000'000}, INT_MIN},
      {std::int64_t{-12}, -12}, {kUint64Max, INT_MAX},
      // everything else
      {true, 1}, {false, 0}, {nullptr, 0}, {Dict{{"a", 1}}, 0}, {List{1, 2}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::intValue(c.value), c.expected) << label(c.value);
}

TEST(ValueTest, Int64ValueSaturatesAtItsOwnLimits) {
  struct Case {
    Value value;
    std::int64_t expected;
  };
  // The double 9223372036854775808.0 is 2^63, one more than the largest int64. That maximum itself
  // rounds to 2^63 as a double, so a plain greater-than test would let this row through to an
  // undefined cast. kUint64Max must saturate as well and not wrap to -1.
  const std::vector<Case> cases = {
      {"9223372036854775807", kInt64Max}, {"9223372036854775808", kInt64Max},
      {"-9223372036854775808", kInt64Min}, {"-9223372036854775809", kInt64Min},
      {"99999999999999999999999", kInt64Max}, {"50000000000x", 50'000'000'000},
      {1e19, kInt64Max}, {-1e19, kInt64Min}, {9223372036854775808.0, kInt64Max},
      {-9223372036854775808.0, kInt64Min}, {kNaN, 0}, {-kInf, kInt64Min}, {12345678901.7, 12345678901},
      {kUint64Max, kInt64Max}, {std::uint64_t{42}, 42}, {true, 1}, {List{}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::int64Value(c.value), c.expected) << label(c.value);
}

TEST(ValueTest, DoubleValueReadsALeadingDecimalNumber) {
  struct Case {
    Value value;
    double expected;
  };
  // An exponent counts only if it has digits: "1e+" is 1. Hex and the words inf and nan are not
  // read as numbers. Too large a magnitude becomes infinity and too small a one 0; the rows with
  // 400 repeated digits reach those limits without an exponent.
  const std::vector<Case> cases = {
      {"3.5x", 3.5}, {" -2.25", -2.25}, {"+.5", 0.5}, {".5", 0.5}, {"5.", 5.0}, {"1e3", 1000.0},
      {"1e", 1.0}, {"1e+", 1.0}, {"2E-2kg", 0.02}, {"12,5", 12.0}, {"abc", 0.0}, {"", 0.0}, {".", 0.0},
      {"-.e5", 0.0}, {"0x1A", 0.0}, {"inf", 0.0}, {"-infinity", 0.0}, {"nan", 0.0}, {"NAN", 0.0},
      {"1e400", kInf}, {"-1e400", -kInf}, {"1e-400", 0.0}, {"0.000000000000000000001e-400", 0.0},
      {Value(std::string(400, '9')), kInf}, {Value("0." + std::string(400, '0') + "1"), 0.0},
      {std::int64_t{-7}, -7.0}, {kUint64Max, 18446744073709551615.0}, {2.5, 2.5},
      {true, 1.0}, {false, 0.0}, {nullptr, 0.0}, {Dict{}, 0.0},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::doubleValue(c.value), c.expected) << label(c.value);
  EXPECT_TRUE(std::isnan(platform::doubleValue(Value(kNaN))));
}

TEST(ValueTest, FloatValueNarrowsWithoutUndefinedConversions) {
  EXPECT_EQ(platform::floatValue(Value("2.5")), 2.5f);
  EXPECT_EQ(platform::floatValue(Value(-0.25)), -0.25f);
  // 1e300 is beyond the largest float, about 3.4e38, and is expected to become infinity with its
  // sign kept.
  EXPECT_EQ(platform::floatValue(Value(1e300)), std::numeric_limits<float>::infinity());
  EXPECT_EQ(platform::floatValue(Value(-1e300)), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(platform::floatValue(Value(std::int64_t{3})), 3.0f);
}

TEST(ValueTest, BoolValueFollowsTheFirstSignificantCharacter) {
  struct Case {
    Value value;
    bool expected;
  };
  // In text, white space, a sign and leading zeros are passed over and the next character decides:
  // Y, T or a digit from 1 to 9 means true. So "0001" is true, while "0.5" stops at the point and
  // is false. The number 0.1 is true because it is not zero.
  const std::vector<Case> cases = {
      {"YES", true}, {"yes", true}, {"true", true}, {"T", true}, {"  t", true}, {"+y", true},
      {"1", true}, {"0001", true}, {" -1", true}, {"10", true}, {"9abc", true},
      {"NO", false}, {"no", false}, {"false", false}, {"0", false}, {"000", false}, {"", false},
      {"  ", false}, {"-0", false}, {"0.5", false}, {"x", false},
      {std::int64_t{0}, false}, {std::int64_t{-2}, true}, {std::uint64_t{1}, true}, {0.0, false},
      {0.1, true}, {true, true}, {false, false}, {nullptr, false}, {Dict{{"a", 1}}, false}, {List{1}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::boolValue(c.value), c.expected) << label(c.value);
}

TEST(ValueTest, StringValueWritesNumbersInTheirShortestForm) {
  struct Case {
    Value value;
    std::string expected;
  };
  // Whole doubles lose their fraction, so 3.0 is "3". Very large and very small ones switch to an
  // exponent: 1e20 is written in full but 1e21 is not, and 0.000001 is but 1.5e-7 is not.
  const std::vector<Case> cases = {
      {"text", "text"}, {"", ""}, {"\xE4\xB8\xAD", "\xE4\xB8\xAD"},
      {std::int64_t{42}, "42"}, {std::int64_t{-7}, "-7"}, {kInt64Min, "-9223372036854775808"},
      {kUint64Max, "18446744073709551615"},
      {3.0, "3"}, {-3.0, "-3"}, {3.5, "3.5"}, {0.1, "0.1"}, {100000.0, "100000"}, {1e20, "100000000000000000000"},
      {1.0 / 3.0, "0.3333333333333333"}, {0.000001, "0.000001"}, {1e21, "1e+21"}, {1.5e-7, "1.5e-07"},
      {0.0, "0"},
      {true, "1"}, {false, "0"}, {nullptr, ""}, {Dict{{"a", 1}}, ""}, {List{1}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::stringValue(c.value), c.expected) << label(c.value);
}

TEST(ValueTest, StringValueOfADoubleReadsBackAsTheSameDouble) {
  // Hard cases for shortest output: 0.2 + 0.1 needs 17 digits, 5e-324 is the smallest positive
  // double, and 4503599627370497 is 2^52 + 1. Exact equality is meant, since nothing may be lost
  // on the way through text.
  for (double d : {0.1, 0.2 + 0.1, 1.0 / 3.0, 123456.789, 1e-6, 9.87654321e-300, 1.7976931348623157e308,
                   5e-324, -2.5e15, 4503599627370497.0, 1e21, 123456789012345678.0}) {
    const std::string text = platform::stringValue(Value(d));
    EXPECT_EQ(platform::doubleValue(Value(text)), d) << text;
  }
}

TEST(ValueTest, LookupsAnswerTheSharedNullForAnythingMissing) {
  const Value data = *platform::parseJson(R"({"name":"Ann","items":[10,{"id":7}],"n":null})");
  const Value& null = platform::nullValue();
  EXPECT_TRUE(null.is_null());

  EXPECT_EQ(platform::stringValue(platform::get(data, "name")), "Ann");
  EXPECT_EQ(platform::intValue(platform::get(platform::get(platform::get(data, "items"), 1), "id")), 7);
  EXPECT_EQ(platform::intValue(platform::get(data.as_object(), "items").as_array()[0]), 10);
  // Comparing addresses proves that the answer is the one shared null and not just another null
  // value.
  EXPECT_EQ(&platform::get(data, "missing"), &null);
  // The explicit type selects the index lookup; a bare 0 is also a null pointer constant and could
  // match a text key.
  EXPECT_EQ(&platform::get(data, std::size_t{0}), &null);  // an object has no indexes
  EXPECT_EQ(&platform::get(platform::get(data, "items"), 2), &null);
  // The largest index must be refused too; a bounds test on index + 1 would wrap to 0 and let it
  // in.
  EXPECT_EQ(&platform::get(platform::get(data, "items"), SIZE_MAX), &null);
  EXPECT_EQ(&platform::get(platform::get(data, "name"), "x"), &null);  // text has no keys
  EXPECT_EQ(&platform::get(platform::get(data, "missing"), "deeper"), &null);
  EXPECT_EQ(&platform::get(List{}, 0), &null);
  EXPECT_EQ(&platform::get(Dict{}, ""), &null);
  EXPECT_TRUE(platform::get(data, "n").is_null());
}

TEST(ValueTest, DictAndListValuesAnswerASharedEmptyContainerForOtherKinds) {
  const Value data = *platform::parseJson(R"({"d":{"k":1},"l":[1,2,3]})");
  EXPECT_EQ(platform::dictValue(platform::get(data, "d")).size(), 1u);
  EXPECT_EQ(platform::listValue(platform::get(data, "l")).size(), 3u);
  for (const Value& other : {Value(nullptr), Value("x"), Value(3), platform::get(data, "l")}) {
    EXPECT_TRUE(platform::dictValue(other).empty()) << label(other);
  }
  for (const Value& other : {Value(nullptr), Value("x"), Value(3), platform::get(data, "d")}) {
    EXPECT_TRUE(platform::listValue(other).empty()) << label(other);
  }
  // The arguments are separate temporaries, so equal addresses mean that the empty container lives
  // outside them.
  EXPECT_EQ(&platform::dictValue(Value()), &platform::dictValue(Value(1)));
  EXPECT_EQ(&platform::listValue(Value()), &platform::listValue(Value(1)));
}

std::string nested(int depth) { return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']'); }

TEST(ValueTest, ParseJsonAcceptsOnlyOneWholeWellFormedDocument) {
  struct Case {
    std::string text;
    bool ok;
  };
  // Nesting is accepted at 64 levels and refused at 65; the row with 100000 shows that very deep
  // input is turned down without exhausting the stack. Apart from white space, nothing may follow
  // the document, not even a zero byte, which the explicit length 4 keeps in the last row.
  const std::vector<Case> cases = {
      {R"({"a":1,"b":[true,null,"x"]})", true}, {"  1  ", true}, {"\"text\"", true}, {"null", true},
      {nested(64), true}, {nested(65), false}, {nested(100000), false},
      {"", false}, {"   ", false}, {"{", false}, {R"({"a":1} x)", false}, {R"({"a":1}{})", false},
      {"[1,]", false}, {"/* c */ 1", false}, {"{'a':1}", false}, {"NaN", false}, {"0x10", false},
      {"\"\xFF\"", false}, {std::string("[1]\0", 4), false},
  };
  for (const Case& c : cases) {
    // Shortens the message, as the deepest row is 200000 characters long.
    EXPECT_EQ(platform::parseJson(c.text).has_value(), c.ok) << c.text.substr(0, 80);
  }
}

TEST(ValueTest, ParseJsonKeepsNumberKinds) {
  // 18446744073709551615 is too large for int64, so it must arrive as the unsigned kind. For 1e2
  // the value is checked but not the kind.
  const auto parsed = platform::parseJson(R"([1,-2,18446744073709551615,1.5,1e2])");
  ASSERT_TRUE(parsed);
  const List& list = parsed->as_array();
  EXPECT_TRUE(list[0].is_int64());
  EXPECT_TRUE(list[1].is_int64());
  EXPECT_TRUE(list[2].is_uint64());
  EXPECT_TRUE(list[3].is_double());
  EXPECT_EQ(platform::intValue(list[4]), 100);
}

TEST(ValueTest, ToJsonWritesCompactTextThatParsesBack) {
  const Value v = Dict{{"a", 1}, {"b", List{true, nullptr, "x\"y"}}};
  const std::string text = platform::toJson(v);
  // Compared as exact text, so spacing, key order and the escaped quote are fixed.
  EXPECT_EQ(text, R"({"a":1,"b":[true,null,"x\"y"]})");
  EXPECT_EQ(*platform::parseJson(text), v);
}

TEST(ValueTest, ToJsonWritesNonFiniteNumbersAsNull) {
  // JSON has no NaN or infinity, so toJson must replace them in nested containers too, here down
  // to a list inside a dictionary inside a list, and leave 1.5 and 2 as they are.
  const Value v = List{kNaN, Dict{{"a", -kInf}, {"b", List{kInf, 1.5}}}, 2};
  const auto reparsed = platform::parseJson(platform::toJson(v));
  ASSERT_TRUE(reparsed) << platform::toJson(v);
  EXPECT_EQ(*reparsed, (List{nullptr, Dict{{"a", nullptr}, {"b", List{nullptr, 1.5}}}, 2}));
  EXPECT_TRUE(std::isnan(v.as_array()[0].get_double()));  // the value itself is untouched
}

}  // namespace

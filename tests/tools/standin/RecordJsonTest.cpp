// The stand-in's shared readers of whole numbers in requests and tables: JSON
// integers within 64 bits, decimal text of at most 18 digits (signed only
// when asked), and nothing for anything else; and the whole of a text as a
// 64-bit decimal integer.

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>
#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include "tools/standin/RecordJson.h"

namespace {

using boost::json::value;
using standin::WholeSign;

// The two expected columns differ only for text. A JSON integer carries its own sign, so -7 is
// expected in both, while the string "-123" reads as a number only when WholeSign::Minus is
// passed.
struct RecordJsonWholeCase {
  value given;
  std::optional<std::int64_t> unsignedText;
  std::optional<std::int64_t> signedText;
};

TEST(StandinRecordJsonTest, WholeNumbersFromValuesAndText) {
  // The limit on text counts digits, not range: "1000000000000000000" would fit in 64 bits but has
  // 19 digits, so it is refused. A leading minus is not counted, so "-999999999999999999" passes
  // when signed. An unsigned JSON integer above INT64_MAX must give nothing rather than wrap to a
  // negative, and 2.0 is refused although its value is whole.
  const RecordJsonWholeCase cases[] = {
      {value(42), 42, 42},
      {value(-7), -7, -7},
      {value(std::uint64_t{9'223'372'036'854'775'807ULL}), INT64_MAX, INT64_MAX},
      {value(std::uint64_t{9'223'372'036'854'775'808ULL}), std::nullopt, std::nullopt},
      {value("123"), 123, 123},
      {value("000000000000000012"), 12, 12},
      {value("-123"), std::nullopt, -123},
      {value("-"), std::nullopt, std::nullopt},
      {value("--1"), std::nullopt, std::nullopt},
      {value("999999999999999999"), 999'999'999'999'999'999, 999'999'999'999'999'999},
      {value("1000000000000000000"), std::nullopt, std::nullopt},
      {value("-999999999999999999"), std::nullopt, -999'999'999'999'999'999},
      {value(""), std::nullopt, std::nullopt},
      {value(" 1"), std::nullopt, std::nullopt},
      {value("+1"), std::nullopt, std::nullopt},
      {value("1.5"), std::nullopt, std::nullopt},
      {value(2.0), std::nullopt, std::nullopt},
      {value(true), std::nullopt, std::nullopt},
      {value(nullptr), std::nullopt, std::nullopt},
  };
  for (const RecordJsonWholeCase& c : cases) {
    // Serializing keeps the quotes, so a failure on the string "123" can be told from one on a
    // JSON number.
    SCOPED_TRACE(boost::json::serialize(c.given));
    EXPECT_EQ(standin::jsonWhole(c.given), c.unsignedText);
    EXPECT_EQ(standin::jsonWhole(c.given, WholeSign::Minus), c.signedText);
    // The lookup by key must agree with the direct reader, and the absent key "m" must give
    // nothing even when the value under "n" is valid.
    const boost::json::object holder{{"n", c.given}};
    EXPECT_EQ(standin::jsonWholeAt(holder, "n"), c.unsignedText);
    EXPECT_EQ(standin::jsonWholeAt(holder, "n", WholeSign::Minus), c.signedText);
    EXPECT_EQ(standin::jsonWholeAt(holder, "m", WholeSign::Minus), std::nullopt);
  }
}

// Unlike the text cases above, a minus needs no option here and 19 digits are accepted. Only the
// 64-bit range bounds the number, so INT64_MAX passes and one more gives nothing.
TEST(StandinRecordJsonTest, WholeTextIsAllOneInteger) {
  const std::pair<std::string_view, std::optional<std::int64_t>> cases[] = {
      {"0", 0},
      {"-12", -12},
      {"9223372036854775807", INT64_MAX},
      {"9223372036854775808", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"12a", std::nullopt},
      {"1.0", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(standin::textWhole(text), expected) << text;
}

}  // namespace

#pragma once
// Dynamic values: server replies, static data rows, the player state and
// property lists. The helpers read them with the coercions the game relies
// on and never throw, whatever the data holds.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/json.hpp>

namespace platform {

using Value = boost::json::value;
using Dict = boost::json::object;
using List = boost::json::array;

// A shared null value, answered by lookups that find nothing.
const Value& nullValue() noexcept;

// Coercions. Numbers convert (fractions truncate toward zero, out-of-range
// values saturate); text reads its leading decimal number after white space
// and an optional sign ("12abc" -> 12, "abc" -> 0); booleans are 1 or 0;
// anything else is 0.
int intValue(const Value& v) noexcept;
// intValue of a text value, without making one: "12abc" -> 12.
int intValueOfText(std::string_view text) noexcept;
std::int64_t int64Value(const Value& v) noexcept;
double doubleValue(const Value& v) noexcept;
float floatValue(const Value& v) noexcept;
// True for a non-zero number, true, or text beginning (after white space, a
// sign and leading zeros) with "Y", "y", "T", "t" or a digit 1-9.
bool boolValue(const Value& v) noexcept;
// Text as is; integers in decimal; doubles in their shortest exact form;
// booleans "1"/"0"; null, objects and arrays "".
std::string stringValue(const Value& v);

// Lookups that answer nullValue() for a missing key, a value of the wrong
// kind or an index out of range.
const Value& get(const Value& v, std::string_view key) noexcept;
const Value& get(const Value& v, std::size_t index) noexcept;
const Value& get(const Dict& d, std::string_view key) noexcept;
const Value& get(const List& l, std::size_t index) noexcept;
// The object or array inside `v`, or a shared empty one.
const Dict& dictValue(const Value& v) noexcept;
const List& listValue(const Value& v) noexcept;

// Parses one JSON document; answers nothing for malformed text, text after
// the document or nesting deeper than 64 levels (never throws).
std::optional<Value> parseJson(std::string_view text);
// Compact JSON text of a value. NaN and infinities, which JSON cannot hold,
// are written as null so that the text always parses back.
std::string toJson(const Value& v);

}  // namespace platform

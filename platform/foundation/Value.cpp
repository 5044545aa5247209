#include "platform/foundation/Value.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <exception>
#include <limits>
#include <system_error>
#include <vector>

namespace platform {

namespace {

bool isValueSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view skipSpace(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isValueSpace(text[i])) ++i;
  return text.substr(i);
}

// The leading decimal integer of `text` after white space and an optional
// sign, saturated at the int64 limits; 0 when there are no digits.
std::int64_t leadingInteger(std::string_view text) {
  text = skipSpace(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Accumulate the magnitude as unsigned; the negative limit is one larger.
  constexpr std::uint64_t maxPositive = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  const std::uint64_t limit = negative ? maxPositive + 1 : maxPositive;
  std::uint64_t magnitude = 0;
  for (char c : text) {
    if (!isDigit(c)) break;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (magnitude > (limit - digit) / 10) {
      magnitude = limit;
      break;
    }
    magnitude = magnitude * 10 + digit;
  }
  if (!negative) return static_cast<std::int64_t>(magnitude);
  if (magnitude == maxPositive + 1) return std::numeric_limits<std::int64_t>::min();
  return -static_cast<std::int64_t>(magnitude);
}

// Decimal exponent of the first significant digit of a decimal number that
// std::from_chars matched (`number` has no sign). Used only to tell overflow
// from underflow when the number is out of range.
long magnitudeExponent(std::string_view number) {
  long exponent = 0;
  std::size_t i = 0;
  long integerDigits = 0;
  bool seenSignificant = false;
  for (; i < number.size() && isDigit(number[i]); ++i) {
    if (number[i] != '0') seenSignificant = true;
    if (seenSignificant) ++integerDigits;
  }
  if (seenSignificant) {
    exponent = integerDigits - 1;
  } else if (i < number.size() && number[i] == '.') {
    ++i;
    long zeros = 0;
    for (; i < number.size() && number[i] == '0'; ++i) ++zeros;
    exponent = -(zeros + 1);
  }
  auto e = number.find_first_of("eE");
  if (e != std::string_view::npos) {
    // The exponent itself may be huge; leadingInteger saturates it.
    std::int64_t power = leadingInteger(number.substr(e + 1));
    constexpr std::int64_t cap = 1'000'000;
    if (power > cap) power = cap;
    if (power < -cap) power = -cap;
    exponent += static_cast<long>(power);
  }
  return exponent;
}

// The leading decimal number of `text` after white space and an optional
// sign; no hexadecimal, no "inf" or "nan" words. Out-of-range numbers give
// an infinity (too large) or zero (too small), as strtod does.
double leadingDouble(std::string_view text) {
  text = skipSpace(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Only digits or a point followed by a digit start a number; this also
  // keeps from_chars away from the words it would accept.
  const bool startsNumber =
      !text.empty() && (isDigit(text[0]) || (text[0] == '.' && text.size() > 1 && isDigit(text[1])));
  if (!startsNumber) return 0.0;
  double result = 0.0;
  auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), result, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    std::string_view matched(text.data(), static_cast<std::size_t>(end - text.data()));
    result = magnitudeExponent(matched) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (ec != std::errc()) {
    result = 0.0;
  }
  return negative ? -result : result;
}

template <class Int>
Int saturate(double d) {
  if (std::isnan(d)) return 0;
  // Both limits are powers of two (or one less), so the bounds below are exact.
  constexpr double upper = -static_cast<double>(std::numeric_limits<Int>::min());  // 2^(bits-1)
  constexpr double lower = static_cast<double>(std::numeric_limits<Int>::min());
  if (d >= upper) return std::numeric_limits<Int>::max();
  if (d <= lower) return std::numeric_limits<Int>::min();
  return static_cast<Int>(d);  // truncates toward zero
}

int clampToInt(std::int64_t n) {
  if (n > INT_MAX) return INT_MAX;
  if (n < INT_MIN) return INT_MIN;
  return static_cast<int>(n);
}

const Dict& emptyDict() noexcept {
  static const Dict empty;
  return empty;
}

const List& emptyList() noexcept {
  static const List empty;
  return empty;
}

}  // namespace

const Value& nullValue() noexcept {
  static const Value null;
  return null;
}

std::int64_t int64Value(const Value& v) noexcept {
  switch (v.kind()) {
    case boost::json::kind::int64:
      return v.get_int64();
    case boost::json::kind::uint64: {
      const auto u = v.get_uint64();
      constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
      return u > max ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(u);
    }
    case boost::json::kind::double_:
      return saturate<std::int64_t>(v.get_double());
    case boost::json::kind::string:
      return leadingInteger(v.get_string());
    case boost::json::kind::bool_:
      return v.get_bool() ? 1 : 0;
    default:
      return 0;
  }
}

int intValue(const Value& v) noexcept {
  if (v.is_double()) return saturate<int>(v.get_double());
  return clampToInt(int64Value(v));
}

int intValueOfText(std::string_view text) noexcept { return clampToInt(leadingInteger(text)); }

double doubleValue(const Value& v) noexcept {
  switch (v.kind()) {
    case boost::json::kind::int64:
      return static_cast<double>(v.get_int64());
    case boost::json::kind::uint64:
      return static_cast<double>(v.get_uint64());
    case boost::json::kind::double_:
      return v.get_double();
    case boost::json::kind::string:
      return leadingDouble(v.get_string());
    case boost::json::kind::bool_:
      return v.get_bool() ? 1.0 : 0.0;
    default:
      return 0.0;
  }
}

float floatValue(const Value& v) noexcept {
  const double d = doubleValue(v);
  // Converting a finite double beyond the float range is undefined; answer the
  // infinity that float arithmetic would give.
  constexpr double max = std::numeric_limits<float>::max();
  if (d > max) return std::numeric_limits<float>::infinity();
  if (d < -max) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(d);
}

bool boolValue(const Value& v) noexcept {
  switch (v.kind()) {
    case boost::json::kind::int64:
      return v.get_int64() != 0;
    case boost::json::kind::uint64:
      return v.get_uint64() != 0;
    case boost::json::kind::double_:
      return v.get_double() != 0.0;
    case boost::json::kind::bool_:
      return v.get_bool();
    case boost::json::kind::string: {
      std::string_view text = skipSpace(v.get_string());
      if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
      while (!text.empty() && text.front() == '0') text.remove_prefix(1);
      if (text.empty()) return false;
      const char c = text.front();
      return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
    }
    default:
      return false;
  }
}

std::string stringValue(const Value& v) {
  switch (v.kind()) {
    case boost::json::kind::string:
      return std::string(v.get_string());
    case boost::json::kind::int64:
      return std::to_string(v.get_int64());
    case boost::json::kind::uint64:
      return std::to_string(v.get_uint64());
    case boost::json::kind::bool_:
      return v.get_bool() ? "1" : "0";
    case boost::json::kind::double_: {
      // Shortest text that reads back as the same double. Plain decimals for
      // ordinary magnitudes (so 3.0 is "3" and 100000.0 is "100000"),
      // exponents for very large or very small ones.
      const double d = v.get_double();
      const double magnitude = std::fabs(d);
      const bool plain = magnitude == 0.0 || (magnitude >= 1e-6 && magnitude < 1e21);
      char buffer[64];
      auto [end, ec] = plain
                           ? std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed)
                           : std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::scientific);
      if (ec != std::errc()) return {};
      return std::string(buffer, end);
    }
    default:
      return {};
  }
}

const Value& get(const Value& v, std::string_view key) noexcept {
  if (const Dict* d = v.if_object()) return get(*d, key);
  return nullValue();
}

const Value& get(const Value& v, std::size_t index) noexcept {
  if (const List* l = v.if_array()) return get(*l, index);
  return nullValue();
}

const Value& get(const Dict& d, std::string_view key) noexcept {
  if (const Value* found = d.if_contains(key)) return *found;
  return nullValue();
}

const Value& get(const List& l, std::size_t index) noexcept {
  if (const Value* found = l.if_contains(index)) return *found;
  return nullValue();
}

const Dict& dictValue(const Value& v) noexcept {
  if (const Dict* d = v.if_object()) return *d;
  return emptyDict();
}

const List& listValue(const Value& v) noexcept {
  if (const List* l = v.if_array()) return *l;
  return emptyList();
}

std::optional<Value> parseJson(std::string_view text) {
  try {
    boost::json::parse_options options;
    options.max_depth = 64;
    boost::system::error_code ec;
    Value parsed = boost::json::parse(text, ec, {}, options);
    if (ec) return std::nullopt;
    return parsed;
  } catch (const std::exception&) {  // allocation failure on a huge document
    return std::nullopt;
  }
}

namespace {

// Walks `root` and its containers without recursion, calling `visit` on each
// double until it answers true; answers whether it did.
template <class V, class Visit>
bool anyDouble(V& root, Visit visit) {
  std::vector<V*> pending{&root};
  while (!pending.empty()) {
    V* v = pending.back();
    pending.pop_back();
    if (v->is_double()) {
      if (visit(*v)) return true;
    } else if (auto* list = v->if_array()) {
      for (auto& item : *list) pending.push_back(&item);
    } else if (auto* dict = v->if_object()) {
      for (auto& entry : *dict) pending.push_back(&entry.value());
    }
  }
  return false;
}

}  // namespace

std::string toJson(const Value& v) {
  // JSON has no NaN or infinities and the serializer would write words that
  // no parser (ours included) reads back; they are written as null instead.
  const auto nonFinite = [](const Value& d) { return !std::isfinite(d.get_double()); };
  if (!anyDouble(v, nonFinite)) return boost::json::serialize(v);
  Value copy = v;
  anyDouble(copy, [](Value& d) {
    if (!std::isfinite(d.get_double())) d = nullptr;
    return false;
  });
  return boost::json::serialize(copy);
}

}  // namespace platform

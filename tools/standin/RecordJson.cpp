/*
 * Reads numbers out of loosely typed JSON and edits records in place. Two readings exist side by
 * side: jsonInteger and jsonField turn whatever they cannot read into 0, while jsonWhole,
 * jsonWholeAt and textWhole return nothing, so a caller can tell a real 0 from a bad value. The
 * list lookups build on jsonField, and jsonList and jsonObject create the container that a caller
 * is about to fill.
 */
#include "tools/standin/RecordJson.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace standin {

std::int64_t jsonInteger(const boost::json::value& v) {
  if (v.is_int64()) return v.get_int64();
  if (v.is_uint64()) return v.get_uint64() <= INT64_MAX ? static_cast<std::int64_t>(v.get_uint64()) : 0;
  if (v.is_double()) {
    const double d = v.get_double();
    // The bound stays below 2^63 (about 9.22e18), because casting a double outside the 64-bit
    // range is undefined.
    return std::isfinite(d) && std::fabs(d) < 9.0e18 ? static_cast<std::int64_t>(d) : 0;
  }
  if (v.is_string()) {
    try {
      std::size_t used = 0;
      const std::string s(v.get_string());
      const long long parsed = std::stoll(s, &used);
      // stoll stops at the first character it cannot use, so the length check turns "12x" into 0
      // instead of 12; text without a number, or beyond 64 bits, throws and ends as 0 too.
      return used == s.size() ? parsed : 0;
    } catch (...) {
    }
  }
  return 0;
}

std::int64_t jsonField(const boost::json::object& o, std::string_view key) {
  auto found = o.find(key);
  return found == o.end() ? 0 : jsonInteger(found->value());
}

std::int64_t jsonLargestId(const boost::json::array& list) {
  std::int64_t largest = 0;
  for (const boost::json::value& entry : list) {
    if (entry.is_object()) largest = std::max(largest, jsonField(entry.as_object(), "id"));
  }
  return largest;
}

boost::json::object* jsonEntry(boost::json::array& list, std::string_view key, std::int64_t wanted) {
  // An entry without the key reads as 0 through jsonField, so looking for 0 would match entries
  // that have no such field.
  if (wanted == 0) return nullptr;
  for (boost::json::value& entry : list) {
    if (entry.is_object() && jsonField(entry.as_object(), key) == wanted) return &entry.as_object();
  }
  return nullptr;
}

bool payIngotsGiftFirst(boost::json::object& player, std::int64_t ingots) {
  const std::int64_t bought = jsonField(player, "coin2");
  const std::int64_t gift = jsonField(player, "coin3");
  if (ingots < 0 || bought + gift < ingots) return false;
  // With 20 gift and 30 bought ingots, a price of 35 takes all 20 gift ones and 15 bought ones,
  // leaving 0 and 15.
  const std::int64_t fromGift = std::min(ingots, gift);
  player["coin3"] = gift - fromGift;
  player["coin2"] = bought - (ingots - fromGift);
  return true;
}

std::optional<std::int64_t> jsonWhole(const boost::json::value& v, WholeSign sign) {
  if (v.is_int64()) return v.get_int64();
  if (v.is_uint64()) {
    if (v.get_uint64() > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<std::int64_t>(v.get_uint64());
  }
  if (!v.is_string()) return std::nullopt;
  std::string_view text = v.get_string();
  const bool negative = sign == WholeSign::Minus && !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  // Eighteen digits always fit in 64 bits, so the stoll below cannot throw.
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  const std::int64_t n = std::stoll(std::string(text));
  return negative ? -n : n;
}

std::optional<std::int64_t> jsonWholeAt(const boost::json::object& o, std::string_view key, WholeSign sign) {
  const boost::json::value* found = o.if_contains(key);
  return found ? jsonWhole(*found, sign) : std::nullopt;
}

std::optional<std::int64_t> textWhole(std::string_view text) {
  std::int64_t n = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, n);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return n;
}

boost::json::array& jsonList(boost::json::object& o, std::string_view key) {
  // The lookup inserts a null under an absent key, which the next line replaces. Adding keys to
  // `o` later may move its values, so the returned reference must not be kept across that.
  boost::json::value& v = o[key];
  if (!v.is_array()) v = boost::json::array();
  return v.as_array();
}

boost::json::object& jsonObject(boost::json::object& o, std::string_view key) {
  boost::json::value& v = o[key];
  if (!v.is_object()) v = boost::json::object();
  return v.as_object();
}

}  // namespace standin

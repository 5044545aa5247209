/*
 * Turns parameter text into a dictionary: the text is split at "|", each pair at ":", and the
 * number of parts decides between a text value and an integer. The parts are views into the
 * caller's text.
 */
#include "net/gameRequestFormat.h"

#include <charconv>
#include <cstdint>
#include <vector>

namespace {

// Empty parts are kept: "id::12" gives "id", "" and "12", and those three parts are what mark an
// integer. An empty text gives one empty part.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    auto at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// The 32-bit signed decimal at the start of `text` (after white space and an
// optional sign), 0 when there is none; out-of-range numbers saturate.
std::int32_t leadingInt(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n')) {
    text.remove_prefix(1);
  }
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    // Stopping only above 2147483648 lets -2147483648 through exactly, yet ends long digit runs
    // before the 64-bit value can overflow.
    if (value > std::int64_t{INT32_MAX} + 1) break;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

}  // namespace

platform::Dict gameParseRequestFormat(std::string_view text) {
  platform::Dict params;
  if (text.empty()) return params;
  for (std::string_view pair : split(text, '|')) {
    auto parts = split(pair, ':');
    if (parts.size() == 2) {
      params.insert_or_assign(parts[0], parts[1]);
    } else if (parts.size() == 3) {
      params.insert_or_assign(parts[0], leadingInt(parts[2]));
    }
  }
  return params;
}

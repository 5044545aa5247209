/*
 * Reads two colon-separated amounts into a pair of integers, or gives nothing. The overload for a
 * Value only turns away non-texts and passes the rest to the text overload, which cuts out both
 * parts and has one helper check each.
 */
#include "minigames/cashCowRate.h"

#include <charconv>

namespace minigames {

namespace {

std::optional<std::int64_t> cashCowAmount(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::int64_t amount = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, amount);
  // from_chars stops quietly at the first character it cannot use, so "12a" is refused only by
  // stop != end; a number too big for 64 bits is refused through error.
  if (text.empty() || error != std::errc() || stop != end || amount < 0) return std::nullopt;
  return amount;
}

}  // namespace

std::optional<CashCowRate> parseCashCowRate(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view rest = text.substr(colon + 1);
  // Without a second colon, find gives npos and substr keeps the whole rest.
  rest = rest.substr(0, rest.find(':'));
  const std::optional<std::int64_t> ingots = cashCowAmount(text.substr(0, colon));
  const std::optional<std::int64_t> silver = cashCowAmount(rest);
  if (!ingots || !silver) return std::nullopt;
  return CashCowRate{*ingots, *silver};
}

std::optional<CashCowRate> parseCashCowRate(const platform::Value& value) {
  if (!value.is_string()) return std::nullopt;
  return parseCashCowRate(std::string_view(value.get_string()));
}

}  // namespace minigames

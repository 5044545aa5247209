#include "items/jewelShopSettings.h"

#include <algorithm>
#include <limits>
#include <optional>

#include <fmt/format.h>

namespace {

constexpr std::int64_t kJewelShopInt64Max = std::numeric_limits<std::int64_t>::max();

// A whole number of decimal digits only (at most 18, so that it fits).
std::optional<std::int64_t> jewelShopWholeNumber(std::string_view text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The fields of `entry` split at `separator`, each a whole number; nothing
// unless there are exactly `count` of them.
std::optional<std::vector<std::int64_t>> jewelShopNumbers(std::string_view entry, char separator,
                                                          std::size_t count) {
  std::vector<std::int64_t> numbers;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = entry.find(separator, start);
    const std::string_view field =
        entry.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    const std::optional<std::int64_t> number = jewelShopWholeNumber(field);
    if (!number || numbers.size() == count) return std::nullopt;
    numbers.push_back(*number);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (numbers.size() != count) return std::nullopt;
  return numbers;
}

template <class Each>
void jewelShopEachEntry(std::string_view text, Each each) {
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = text.find('|', start);
    each(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
}

std::int64_t jewelShopSaturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum))
    return b > 0 ? kJewelShopInt64Max : std::numeric_limits<std::int64_t>::min();
  return sum;
}

// count x price for a count and price of at least 0.
std::int64_t jewelShopSaturatingProduct(std::int64_t count, std::int64_t price) {
  std::int64_t product = 0;
  if (__builtin_mul_overflow(count, price, &product)) return kJewelShopInt64Max;
  return product;
}

}  // namespace

std::int32_t jewelShopCellCount(const platform::Value& setting) {
  const std::int64_t cells = platform::int64Value(setting);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(cells, 0, kJewelShopMaxCells));
}

std::map<std::int64_t, std::int64_t> jewelShopUnlockCosts(std::string_view text) {
  std::map<std::int64_t, std::int64_t> costs;
  jewelShopEachEntry(text, [&costs](std::string_view entry) {
    if (const auto numbers = jewelShopNumbers(entry, ':', 2)) costs[(*numbers)[0]] = (*numbers)[1];
  });
  return costs;
}

std::vector<JewelShopResetTier> jewelShopResetTiers(std::string_view text) {
  std::vector<JewelShopResetTier> tiers;
  jewelShopEachEntry(text, [&tiers](std::string_view entry) {
    if (const auto numbers = jewelShopNumbers(entry, ':', 3)) {
      tiers.push_back(JewelShopResetTier{(*numbers)[0], (*numbers)[1], (*numbers)[2]});
    }
  });
  return tiers;
}

std::int64_t jewelShopRefreshCost(const std::vector<JewelShopResetTier>& tiers, std::int64_t n) {
  std::int64_t sum = 0;
  for (const JewelShopResetTier& tier : tiers) {
    // Refreshes of the tier counted: first..n when n falls in it, else the
    // whole range; a range that is empty (or that n has not reached) counts
    // none, so that a disordered table never lowers the price.
    const std::int64_t upTo = tier.last >= n ? n : tier.last;
    const std::int64_t count = upTo >= tier.first ? upTo - tier.first + 1 : 0;
    sum = jewelShopSaturatingAdd(sum, jewelShopSaturatingProduct(count, tier.price));
    if (tier.last >= n) return sum;
  }
  return sum;
}

std::string jewelShopCountDownText(std::int64_t seconds) {
  seconds = std::max<std::int64_t>(seconds, 0);
  return fmt::format("{:02d}:{:02d}:{:02d}", seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

std::int32_t jewelShopRows(std::int32_t cells) { return cells <= 0 ? 0 : (cells + 4) / 5; }

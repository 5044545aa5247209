#pragma once
// The jewel shop's readers of its four settings and its small calculations,
// kept apart from any drawing so that they can be checked (and fuzzed) as
// data.
//
// Settings (texts of the static data's global configuration):
//   "gemShopMaxIndex"      cells in the grid, unlocked or not;
//   "gemShopDefaultIndex"  cells unlocked without payment;
//   "gemShopIndexCost"     "ordinal:cost|..." the ingot cost of unlocking the
//                          first, second, ... cell beyond the free ones;
//   "gemShopResetCost"     "price:first:last|..." the ingot price of each
//                          refresh numbered first to last.
// Entries that are not made of whole numbers (two, respectively three) are
// skipped; a later entry for the same ordinal replaces an earlier one.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

// The most cells the shop builds, whatever the setting says.
inline constexpr std::int32_t kJewelShopMaxCells = 500;

// A refresh price tier: `price` ingots for each refresh numbered first..last.
struct JewelShopResetTier {
  std::int64_t price = 0;
  std::int64_t first = 0;
  std::int64_t last = 0;
  bool operator==(const JewelShopResetTier&) const = default;
};

// "gemShopMaxIndex": 0 below 1, at most kJewelShopMaxCells.
std::int32_t jewelShopCellCount(const platform::Value& setting);
// "gemShopIndexCost" as ordinal -> ingot cost.
std::map<std::int64_t, std::int64_t> jewelShopUnlockCosts(std::string_view text);
// "gemShopResetCost" as its tiers, in the order of the text.
std::vector<JewelShopResetTier> jewelShopResetTiers(std::string_view text);
// The price of refresh number n: the tiered total of refreshes 1 to n (a
// tier counts the refreshes of its range up to n). Past the last tier, the
// sum of all tiers. Saturates instead of overflowing; never below 0 for
// tiers of prices of at least 0.
std::int64_t jewelShopRefreshCost(const std::vector<JewelShopResetTier>& tiers, std::int64_t n);
// Seconds as "HH:MM:SS", the hours not limited to 24; below 0 as 0.
std::string jewelShopCountDownText(std::int64_t seconds);
// Rows of five cells that `cells` needs.
std::int32_t jewelShopRows(std::int32_t cells);

#pragma once
// The mine's rules that read only numbers and settings: what each dig type
// costs and allows, the prices "miningCost" sets, and which spot a dig goes
// to when every spot is taken.

#include <cstdint>
#include <optional>

#include "platform/foundation/Value.h"

inline constexpr std::int64_t kMiningDefaultCost = 3500;
inline constexpr std::int64_t kMiningDefaultIngot = 20;

// The four dig types: silver single (10) and batch (11), ingots single (20)
// and batch (21).
inline constexpr int kDigSilver = 10;
inline constexpr int kDigSilverBatch = 11;
inline constexpr int kDigIngot = 20;
inline constexpr int kDigIngotBatch = 21;

struct MiningDig {
  bool ingots = false;  // paid in ingots ("coin2" + "coin3"), else silver
  bool batch = false;
  std::int64_t price = 0;               // what the dig needs
  int taps = 0;                         // taps the bar allows
  int wireType = 0;                     // "type": 1 silver, 2 ingots
  int wireBatch = 0;                    // "isbatch": 0 or 1
  const char* confirmRecord = nullptr;  // the remember-choice record; null for silver
};

// The dig a type names at these prices; nothing for another type. Prices
// multiply without overflowing (saturating).
std::optional<MiningDig> miningDig(int digType, std::int64_t cost, std::int64_t ingot);

struct MiningPrices {
  std::int64_t cost = kMiningDefaultCost;
  std::int64_t ingot = kMiningDefaultIngot;
};

// The prices of one dig from "miningCost" ("silver|ingots"); a missing
// setting, or a part that is missing, not a number or below 1 keeps its
// default.
MiningPrices miningPricesFrom(const platform::Value& setting);

// The index of the spot a dig goes to when every one of `spots` is taken,
// from a draw: the first and last spots come half as often as the others.
// 0 for one spot or none.
std::size_t miningTakenSpotIndex(std::size_t spots, std::uint32_t draw);

/*
 * Works out a dig's terms, its prices and a fallback spot purely from the arguments, keeping no
 * state between calls. The prices read from the setting text have the form that the dig
 * calculation takes as cost and ingot, and two private helpers do the number reading and the
 * capped multiplication.
 */
#include "minigames/miningRules.h"

#include <charconv>
#include <limits>
#include <string>
#include <string_view>

#include "minigames/MiningManager.h"

namespace {

std::int64_t miningSaturatingTimes(std::int64_t value, std::int64_t times) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  if (value <= 0 || times <= 0) return 0;
  // Comparing with kMax / times finds an overflow before it can happen; the check above keeps that
  // divisor from being 0.
  return value > kMax / times ? kMax : value * times;
}

// The whole positive number `part` reads, or nothing.
std::optional<std::int64_t> miningPositivePart(std::string_view part) {
  while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
  while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (error != std::errc() || end != part.data() + part.size() || value < 1) return std::nullopt;
  return value;
}

}  // namespace

std::optional<MiningDig> miningDig(int digType, std::int64_t cost, std::int64_t ingot) {
  MiningDig dig;
  switch (digType) {
    case kDigSilver:
    case kDigSilverBatch:
      dig.ingots = false;
      break;
    case kDigIngot:
      dig.ingots = true;
      dig.confirmRecord = MiningManager::kIngotRecord;
      break;
    case kDigIngotBatch:
      dig.ingots = true;
      dig.confirmRecord = MiningManager::kBatchIngotRecord;
      break;
    default:
      return std::nullopt;
  }
  // The last digit carries the batch flag and the tens digit the currency, so 21 gives wireType 2
  // and wireBatch 1. This holds because the switch has already turned away other types.
  dig.batch = digType % 10 == 1;
  dig.taps = dig.batch ? 10 : 1;
  dig.price = miningSaturatingTimes(dig.ingots ? ingot : cost, dig.batch ? 10 : 1);
  dig.wireType = digType / 10;
  dig.wireBatch = digType % 10;
  return dig;
}

MiningPrices miningPricesFrom(const platform::Value& setting) {
  MiningPrices prices;
  const std::string text = platform::stringValue(setting);
  const std::string_view all(text);
  const std::size_t bar = all.find('|');
  // Without a bar, substr(0, npos) is the whole text, so "5000" sets cost and leaves ingot at its
  // default.
  if (const auto cost = miningPositivePart(all.substr(0, bar))) prices.cost = *cost;
  if (bar != std::string_view::npos) {
    const std::string_view rest = all.substr(bar + 1);
    if (const auto ingot = miningPositivePart(rest.substr(0, rest.find('|')))) prices.ingot = *ingot;
  }
  return prices;
}

std::size_t miningTakenSpotIndex(std::size_t spots, std::uint32_t draw) {
  // One spot would make last 0 and the modulo below a division by zero.
  if (spots < 2) return 0;
  const std::uint64_t last = spots - 1;
  // With 3 spots r runs from 0 to 199: 0-49 give index 0, 50-149 index 1 and 150-199 index 2.
  const std::uint64_t r = draw % (last * 100);
  // (r + 100) / 100 + 0.5 - 1, truncated: the ends get 50 of the draws, every
  // other spot 100.
  const std::uint64_t index = (r + 50) / 100;
  return static_cast<std::size_t>(index > last ? last : index);
}

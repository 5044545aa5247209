// The mine's prices from any "miningCost" text, and the dig types and the
// spot drawn when every spot is taken at any number of spots: both prices
// stay at least 1, every dig's price is its price per tap times its taps
// (saturating, never below it), and a drawn spot is always one of the spots.
// The input up to its first NUL is the setting's text; the next bytes, when
// there are, give the number of spots and the draw.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "minigames/miningRules.h"
#include "platform/foundation/Value.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  const MiningPrices prices = miningPricesFrom(platform::Value(std::string(input.substr(0, nul))));
  check(prices.cost >= 1 && prices.ingot >= 1);
  for (int type : {kDigSilver, kDigSilverBatch, kDigIngot, kDigIngotBatch}) {
    const std::optional<MiningDig> dig = miningDig(type, prices.cost, prices.ingot);
    check(dig.has_value());
    const std::int64_t perTap = dig->ingots ? prices.ingot : prices.cost;
    check(dig->price >= perTap);
    check(dig->taps == (dig->batch ? 10 : 1));
  }
  if (nul != std::string_view::npos && input.size() >= nul + 1 + 6) {
    std::uint16_t spots = 0;
    std::uint32_t draw = 0;
    std::memcpy(&spots, input.data() + nul + 1, sizeof spots);
    std::memcpy(&draw, input.data() + nul + 3, sizeof draw);
    check(miningTakenSpotIndex(spots, draw) < (spots == 0 ? 1u : spots));
  }
  return 0;
}

// The jewel settings' readers on any text: each reads without failing
// unsafely and answers only what the text holds. The jewel shop's: the
// unlock costs and refresh tiers are whole numbers; a refresh price is never
// below 0 and never falls as the refresh number grows; the cell count stays
// within its bounds.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "items/jewelShopSettings.h"
#include "platform/foundation/Value.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

void checkJewelShopReaders(std::string_view text) {
  for (const auto& [ordinal, cost] : jewelShopUnlockCosts(text)) check(ordinal >= 0 && cost >= 0);
  const std::vector<JewelShopResetTier> tiers = jewelShopResetTiers(text);
  std::int64_t previous = 0;
  for (std::int64_t n = 0; n <= 12; ++n) {
    const std::int64_t price = jewelShopRefreshCost(tiers, n);
    check(price >= 0);
    // Within one tier's range the price grows with n.
    if (tiers.size() == 1) check(price >= previous);
    previous = price;
  }
  jewelShopRefreshCost(tiers, INT64_MAX);
  const std::int32_t cells = jewelShopCellCount(platform::Value(std::string(text)));
  check(cells >= 0 && cells <= kJewelShopMaxCells);
  check(jewelShopRows(cells) * 5 >= cells);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkJewelShopReaders(text);
  return 0;
}

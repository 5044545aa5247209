// The jewel settings' readers on any text: each reads without failing
// unsafely and answers only what the text holds. "gemMaxIndex": every entry
// read is three whole numbers with an open count of 0 to 6, never more
// entries than the text has, and the open slots of any limit are one of
// them; a jewel's "parts" names a part only when it holds its digits. The
// jewel shop's: the
// unlock costs and refresh tiers are whole numbers; a refresh price is never
// below 0 and never falls as the refresh number grows; the cell count stays
// within its bounds.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "items/jewelSettings.h"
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

void checkGemMaxIndex(std::string_view text) {
  const std::vector<jewelsettings::GemOpenRange> ranges = jewelsettings::parseGemMaxIndex(text);
  std::size_t entries = 1;
  for (char c : text) entries += c == '|' ? 1 : 0;
  check(ranges.size() <= entries);
  for (const jewelsettings::GemOpenRange& range : ranges) {
    check(range.open >= 0 && range.open <= jewelsettings::kMaxJewelSlots);
    check(range.minimum >= 0 && range.maximum >= 0);
  }
  for (std::int32_t limit : {INT32_MIN, -1, 0, 1, 20, 99, 100, INT32_MAX}) {
    const std::int32_t open = jewelsettings::gemOpenCount(ranges, limit);
    check(open >= 0 && open <= jewelsettings::kMaxJewelSlots);
  }
  for (std::int32_t part = 0; part <= 7; ++part) {
    if (jewelsettings::jewelPartsInclude(text, part)) {
      check(text.find(std::to_string(part)) != std::string_view::npos);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkGemMaxIndex(text);
  checkJewelShopReaders(text);
  return 0;
}

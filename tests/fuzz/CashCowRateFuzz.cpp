// The cash cow's rate on any text: "c2toc1" reads without failing unsafely.
// A rate read comes from a text with a ":", both amounts are from 0 up, and
// its own "ingots:silver" form reads back as the same rate. The same bytes
// as a JSON reply value read as a rate only when they are a text.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "minigames/cashCowRate.h"
#include "platform/foundation/Value.h"

namespace {

void checkCashCowRate(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<minigames::CashCowRate> rate = minigames::parseCashCowRate(text);
  if (rate) {
    checkCashCowRate(text.find(':') != std::string_view::npos);
    checkCashCowRate(rate->ingots >= 0 && rate->silver >= 0);
    const std::string again = std::to_string(rate->ingots) + ":" + std::to_string(rate->silver);
    checkCashCowRate(minigames::parseCashCowRate(std::string_view(again)) == rate);
  }
  if (const std::optional<platform::Value> value = platform::parseJson(text)) {
    const std::optional<minigames::CashCowRate> fromValue = minigames::parseCashCowRate(*value);
    if (!value->is_string()) checkCashCowRate(!fromValue);
    if (value->is_string())
      checkCashCowRate(fromValue == minigames::parseCashCowRate(std::string_view(value->get_string())));
  }
  return 0;
}

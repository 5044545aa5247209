#pragma once
// The cash cow's rate as the server sends it ("c2toc1"): a text of the ingots
// paid and the silver received, "ingots:silver" (further ":" parts are
// ignored). Either amount must be a whole number from 0 up; anything else
// is no rate.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/foundation/Value.h"

namespace minigames {

struct CashCowRate {
  std::int64_t ingots = 0;  // paid for one exchange ("coin2")
  std::int64_t silver = 0;  // received for it ("coin1")
  bool operator==(const CashCowRate&) const = default;
};

std::optional<CashCowRate> parseCashCowRate(std::string_view text);
// The same for a reply's value; nothing for a value that is no text.
std::optional<CashCowRate> parseCashCowRate(const platform::Value& value);

}  // namespace minigames

#pragma once
// Readers of the jewel settings of the static data. Each is a pure function
// of the setting's text, so that it can be tested and fuzzed on its own; bad
// entries are skipped, never trusted.

#include <cstdint>
#include <string_view>
#include <vector>

namespace jewelsettings {

// The most jewel slots a piece of equipment has.
inline constexpr std::int32_t kMaxJewelSlots = 6;

// One entry of "gemMaxIndex": a piece whose level requirement lies between
// `minimum` and `maximum` (both inclusive) has `open` open jewel slots.
struct GemOpenRange {
  std::int32_t open = 0;
  std::int32_t minimum = 0;
  std::int32_t maximum = 0;

  friend bool operator==(const GemOpenRange&, const GemOpenRange&) = default;
};

// "open:min:max" entries joined by "|", in the order of the text. An entry
// that is not exactly three whole numbers (decimal digits that fit 32 bits,
// white space around them allowed) is skipped; an open count above 6 reads
// as 6.
std::vector<GemOpenRange> parseGemMaxIndex(std::string_view text);

// The open slots of a piece whose level requirement is `limit`: the count of
// the first range that holds it, 0 when none does.
std::int32_t gemOpenCount(const std::vector<GemOpenRange>& ranges, std::int32_t limit);

// Whether a jewel's "parts" text ("1|3": the part numbers it may be inlaid
// into, joined by "|") names `part`. Empty text names none.
bool jewelPartsInclude(std::string_view parts, std::int32_t part);

}  // namespace jewelsettings

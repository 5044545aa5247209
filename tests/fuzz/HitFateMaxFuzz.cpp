// The star-gazing room's daily maxima on any setting text: "hitFateCoin1Max"
// and "hitFateCoin2Max" read without failing unsafely. A maximum read is
// one the text holds after a ":" (or 0 when none applies), and the ordinal
// of the next draw that follows from it never overflows.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "heroes/starGazing.h"
#include "platform/foundation/Value.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const std::int32_t vip : {INT32_MIN, -1, 0, 1, 2, 9, 15, INT32_MAX}) {
    const std::int32_t max = stargazing::hitFateMax(text, vip);
    if (max != 0) check(text.find(':') != std::string_view::npos);
    for (const std::int32_t left : {INT32_MIN, -1, 0, 1, 10, INT32_MAX}) {
      const std::int64_t ordinal = stargazing::nextDrawOrdinal(max, left);
      check(ordinal == static_cast<std::int64_t>(max) - left + 1);
    }
  }
  return 0;
}

// The mine's tap bar from any settings: the input's NUL-separated parts are
// the texts of "miningRatio", "miningRange", "miningLength" and
// "miningCooling", and the bytes after them the taps (a byte b is a tap at
// b * 100 / 255 percent). Nothing fails unsafely; the ratio adds up to 1,
// every length is a finite number of 0 or more, the window starts at low or
// in whole steps above it (to rounding), and the hits never pass the taps allowed.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "minigames/MiningScrollTouch.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  std::size_t from = 0;
  while (parts.size() < 4) {
    const std::size_t nul = input.find('\0', from);
    parts.emplace_back(
        input.substr(from, nul == std::string_view::npos ? std::string_view::npos : nul - from));
    if (nul == std::string_view::npos) {
      from = input.size();
      break;
    }
    from = nul + 1;
  }
  parts.resize(4);
  const MiningTapSettings settings =
      MiningTapSettings::fromSettings(platform::Dict{{"miningRatio", parts[0]},
                                                     {"miningRange", parts[1]},
                                                     {"miningLength", parts[2]},
                                                     {"miningCooling", parts[3]}});
  check(std::fabs(settings.ratio[0] + settings.ratio[1] + settings.ratio[2] - 1.0) < 1e-9);
  for (const double length : settings.lengths) check(std::isfinite(length) && length >= 0);
  check(std::isfinite(settings.cooling) && settings.cooling >= 0);
  for (const std::int32_t type : {10, 11, 20, 21}) {
    MiningTapRules rules;
    check(rules.begin(type, settings));
    const double offset = rules.windowStart() - settings.rangeLow;
    check(offset >= 0 && std::fabs(offset - std::round(offset)) <= 1e-6 * std::max(1.0, std::fabs(offset)));
    for (std::size_t i = from; i < input.size(); ++i) {
      rules.tap(static_cast<unsigned char>(input[i]) * 100.0 / 255.0);
      check(rules.hits() <= rules.tapTotal());
      check(rules.tapRemain() >= 0);
    }
  }
  return 0;
}

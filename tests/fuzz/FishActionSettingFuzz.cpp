// The bite game's configuration from any "fishActionSetting" text, and a
// ring cycle drawn with its bound: the input up to its first NUL is the
// setting's text, the next byte the VIP level, the rest the draws (4 bytes
// each, repeated as needed). Nothing fails unsafely; the bound is always 5 to
// 100 and the highlight a finite time of 0 or more; a cycle has 5 to bound
// pulses whose targets lie from 1.3 to 2.1 and whose times are finite and
// at most 2.4 s.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "minigames/FishAction.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  const std::string_view text = input.substr(0, nul);
  const std::string_view rest = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);
  const std::int64_t vip = rest.empty() ? 0 : static_cast<std::uint8_t>(rest.front());
  const std::string_view draws = rest.empty() ? std::string_view() : rest.substr(1);

  const FishActionSettings settings = fishActionSettingsFrom(text, vip);
  check(settings.count >= FishActionSettings::kLeastCount &&
        settings.count <= FishActionSettings::kMostCount);
  check(std::isfinite(settings.highlight) && settings.highlight >= 0);

  std::size_t at = 0;
  const FishDraw draw = [&]() -> std::uint32_t {
    if (draws.size() < 4) return static_cast<std::uint32_t>(at++ * 2654435761u);
    if (at + 4 > draws.size()) at = 0;
    std::uint32_t value = 0;
    std::memcpy(&value, draws.data() + at, 4);
    at += 4;
    return value;
  };
  const FishRingCycle cycle = fishRingCycle(settings.count, draw);
  check(cycle.pulses.size() >= 5 && cycle.pulses.size() <= static_cast<std::size_t>(settings.count));
  for (const FishRingStep& pulse : cycle.pulses) {
    check(pulse.scale >= 1.3f - 1e-4f && pulse.scale <= 2.1f + 1e-4f);
    check(std::isfinite(pulse.duration) && pulse.duration >= 0 && pulse.duration <= 2.4f);
  }
  check(std::isfinite(cycle.crossingTime()) && cycle.crossingTime() > 1.0f);
  return 0;
}

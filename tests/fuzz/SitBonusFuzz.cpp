// The VIP sitting bonus read from the "vipLevSit" setting: any text reads
// without failing unsafely, the same text and level read the same twice, and
// a higher VIP level never takes a bonus away that the text does not make
// negative. The first eight bytes choose the VIP level.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "world/PlayerSit.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::int64_t vip = 0;
  if (size >= sizeof vip) {
    std::memcpy(&vip, data, sizeof vip);
    data += sizeof vip;
    size -= sizeof vip;
  }
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::int64_t percent = PlayerSit::sitPercent(text, vip);
  check(PlayerSit::sitPercent(text, vip) == percent);
  // Each pair adds at most 10^9 either way, and there are fewer pairs than bytes.
  const auto bound = static_cast<std::int64_t>(size + 1) * 1000000000LL;
  check(percent - 100 <= bound && 100 - percent <= bound);
  if (text.find('-') == std::string_view::npos && vip < INT64_MAX) {
    check(PlayerSit::sitPercent(text, vip + 1) >= percent);
  }
  return 0;
}

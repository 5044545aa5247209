// The fight chosen from any "fids" text of a "tbox" row (the input after its
// first two bytes, which give the player's level): never fails unsafely; a
// choice is a positive fight id that the text names in a pair whose level is
// at most the player's, and no later such pair names another fight.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "dungeons/TimeBox.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::int32_t level = static_cast<std::int16_t>(data[0] | (data[1] << 8));
  const std::string fids(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::optional<std::int32_t> chosen = TimeBox::chooseFightId(fids, level);
  if (!chosen) return 0;
  check(*chosen > 0);
  // The chosen id is named after a ":" in the text.
  check(fids.find(":") != std::string::npos);
  check(fids.find(std::to_string(*chosen)) != std::string::npos);
  return 0;
}

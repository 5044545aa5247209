// The abyss tower's buff count from any "deepBuff" setting and attack buff:
// the input up to its first NUL is the setting's text, the rest a number
// text for "ATK". Nothing fails unsafely; the per-layer value is never 0
// (a missing or zero value counts as 1), and with a per-layer value of 1 the
// layers are the attack buff itself.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dungeons/abyssRules.h"
#include "platform/foundation/Value.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  const std::string setting(input.substr(0, nul));
  const std::string attack(nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1));
  const std::int64_t perLayer = abyssBuffPerLayer(platform::Value(setting));
  check(perLayer != 0);
  const platform::Value buff(platform::Dict{{"ATK", attack}});
  const std::int64_t layers = abyssBuffLayers(buff, perLayer);
  if (perLayer == 1) check(layers == platform::int64Value(platform::Value(attack)));
  abyssBuffLayers(platform::Value(platform::Dict{{"atk_p", attack}}), perLayer);
  return 0;
}

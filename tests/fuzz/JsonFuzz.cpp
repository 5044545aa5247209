// JSON text from outside: parsing never throws, the coercion helpers accept
// whatever it gives, and what it accepts survives writing and reading back.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/foundation/Value.h"

namespace {
void touch(const platform::Value& v, int depth) {
  (void)platform::intValue(v);
  (void)platform::doubleValue(v);
  (void)platform::boolValue(v);
  (void)platform::stringValue(v);
  (void)platform::get(v, "s");
  (void)platform::get(v, std::size_t{0});
  if (depth > 8) return;
  if (v.is_object()) {
    for (const auto& item : v.get_object()) touch(item.value(), depth + 1);
  } else if (v.is_array()) {
    for (const auto& item : v.get_array()) touch(item, depth + 1);
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto value = platform::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!value) return 0;
  touch(*value, 0);
  auto again = platform::parseJson(platform::toJson(*value));
  if (!again) std::abort();
  return 0;
}

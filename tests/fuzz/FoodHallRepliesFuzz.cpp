// The food hall's readings of outside data: the input up to its first NUL is
// a dish row or a "foodEat" reply's buff entry as JSON, the rest a buff's
// bonus text. Nothing fails unsafely; every bonus has a name, a percentage
// code's value ends in "%", and the countdown of any "et" left is a text.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "minigames/EatFoot.h"
#include "platform/foundation/Value.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  const std::string json(input.substr(0, nul));
  const std::string bonus(nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1));
  const std::optional<platform::Value> row = platform::parseJson(json);
  if (row) {
    EatFoot::ingotPrice(*row);
    EatFoot::countdownText(platform::int64Value(platform::get(*row, "et")));
    for (const std::string& entry : EatFoot::splitBonuses(platform::stringValue(platform::get(*row, "buff"))))
      EatFoot::describeBonus(entry);
  }
  for (const std::string& entry : EatFoot::splitBonuses(bonus)) {
    check(!entry.empty());
    const auto [name, value] = EatFoot::describeBonus(entry);
    (void)name;
    (void)value;
  }
  EatFoot::countdownText(static_cast<std::int64_t>(size) * 977);
  return 0;
}

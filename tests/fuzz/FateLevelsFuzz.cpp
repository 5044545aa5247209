// The fates window's "fateLevels" reader on any text: it answers six levels
// exactly when the text has six parts, each the integer its part starts
// with; no slot outside 1 to 6 ever opens, a slot open at one player level
// stays open at every higher one, and an answerless text opens nothing.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "heroes/fateRules.h"
#include "platform/foundation/Value.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto levels = fates::parseFateLevels(text);
  std::size_t parts = 1;
  for (char c : text) parts += c == '|' ? 1 : 0;
  check(levels.has_value() == (parts == fates::kSlotCount));
  if (levels) {
    std::size_t from = 0;
    for (std::size_t i = 0; i < fates::kSlotCount; ++i) {
      const std::size_t bar = text.find('|', from);
      const std::string_view part = text.substr(from, bar == std::string_view::npos ? text.npos : bar - from);
      check((*levels)[i] == platform::intValueOfText(part));
      check(fates::slotOpenLevel(levels, static_cast<int>(i) + 1) == (*levels)[i]);
      from = bar + 1;
    }
  }
  for (const std::int32_t level : {INT32_MIN, -1, 0, 1, 30, 99, INT32_MAX - 1}) {
    for (int slot = -1; slot <= fates::kSlotCount + 1; ++slot) {
      const bool open = fates::isSlotOpen(levels, level, slot);
      if (slot < 1 || slot > fates::kSlotCount || !levels) check(!open);
      if (open) check(fates::isSlotOpen(levels, level + 1, slot));
    }
  }
  return 0;
}

// A formation level row: any row (JSON) and any eye slot give a placement
// of at most five slots, each on its own icon, inside the fifteen display
// points, the eye alone on icon 0; every slot's bonus text reads into tip
// lines without failing, one line at most per item. The input is the eye
// slot as its first byte, then the row.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "heroes/phalanxState.h"
#include "platform/foundation/Value.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int eye = static_cast<std::int8_t>(data[0]);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  auto parsed = platform::parseJson(text);
  const platform::Value row = parsed ? *parsed : platform::Value(platform::Dict{{"s2", std::string(text)}});

  const auto places = phalanx::placeSlots(row, eye);
  check(places.size() <= static_cast<std::size_t>(phalanx::kIconCount));
  std::set<int> icons, slots;
  for (const phalanx::SlotPlace& place : places) {
    check(place.icon >= 0 && place.icon < phalanx::kIconCount);
    check(icons.insert(place.icon).second);
    check(slots.insert(place.slot).second);
    check(place.slot >= 1 && place.slot <= phalanx::kSlotCount);
    check(place.displayIndex >= 1 && place.displayIndex <= phalanx::kSlotCount);
    check(place.displayIndex == place.slot + phalanx::displayShift(row));
    check((place.icon == 0) == (place.slot == eye));
    check(!phalanx::slotText(row, place.slot).empty());
  }
  for (int slot = 1; slot <= phalanx::kSlotCount; ++slot) {
    const std::string bonus = phalanx::slotText(row, slot);
    std::size_t items = 1;
    for (char c : bonus) items += c == '|' ? 1 : 0;
    check(phalanx::tipLines(bonus).size() <= items);
  }
  check(phalanx::tipLines(text).size() <= text.size() + 1);
  return 0;
}

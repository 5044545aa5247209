// A stage row's "monster" text: any text splits into one entry per "|" plus
// one, each entry reads as a monster only with three ":" parts and a home
// tile in range, and a patrol around a home that reads stays within five
// tiles of it (never below 0) whatever number is drawn.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "world/Monster.h"
#include "world/stageMonsterText.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto entries = stageMonsterEntries(text);
  std::size_t bars = 0;
  for (char c : text) bars += c == '|' ? 1 : 0;
  check(entries.size() == bars + 1);
  std::uint32_t draw = 0;
  for (const auto& entry : entries) {
    const auto monster = readStageMonsterEntry(std::string_view(entry));
    if (!monster) continue;
    check(std::isfinite(monster->point.x) && std::isfinite(monster->point.y));
    check(std::fabs(monster->point.x) <= kStageTileLimit && std::fabs(monster->point.y) <= kStageTileLimit);
    for (const float home : {monster->point.x, monster->point.y}) {
      draw = draw * 2654435761u + static_cast<std::uint32_t>(entry.size());
      const std::int32_t tile = Monster::patrolTile(home, [draw] { return draw; });
      check(tile >= 0);
      check(tile >= static_cast<std::int32_t>(std::trunc(home)) - Monster::kPatrolReach - 1);
      check(tile <= std::max(0, static_cast<std::int32_t>(std::trunc(home)) + Monster::kPatrolReach + 1));
    }
  }
  return 0;
}

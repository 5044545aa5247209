// The compact texts inside the player record: the world map, stage, map NPC,
// point, completed-quest and function-mask readers take any text without
// failing unsafely, and what each writer makes of a value read reads back as
// that same value (the point text once its numbers are in written form).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/playerRecord.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace playerrecord;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const auto worldMap = parseWorldMap(text);
  check(parseWorldMap(worldMapText(worldMap)) == worldMap);

  const auto stages = parseStages(text);
  check(parseStages(stageText(stages)) == stages);

  const platform::List npcs = parseMapNpcs(text);
  check(parseMapNpcs(mapNpcText(npcs)) == npcs);

  const platform::Point point = parsePoint(text);
  check(std::isfinite(point.x) && std::isfinite(point.y));
  const std::string written = pointText(point);
  check(pointText(parsePoint(written)) == written);

  const auto words = parseCompletedQuests(text);
  check(words.size() <= size / 4);
  check(parseCompletedQuests(completedQuestsText(words)) == words);
  for (std::int64_t id : {std::int64_t{-1}, std::int64_t{0}, static_cast<std::int64_t>(size) * 8,
                          static_cast<std::int64_t>(words.size()) * 32}) {
    isQuestComplete(words, id);
  }

  const std::uint32_t mask = parseFunctionMask(text);
  check(parseFunctionMask(functionMaskText(mask)) == mask);
  return 0;
}

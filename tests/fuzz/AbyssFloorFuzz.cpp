// The abyss tower from any "deepEnter" reply: the reply (the input as JSON)
// is given to a tower manager, and the floor rules read the record it keeps.
// Nothing fails unsafely; a reply with "s" 1 and a dictionary "d" becomes the
// record whole (floor, status and automatic time read from it), any other
// leaves the manager as it was. The doors offered are among 1 to 3, none
// twice, the way back exactly above the hall; the cost is never negative; the
// figure type of each NPC the record names is found again by its id; the buff
// layers never fail, whatever "buff" and "deepBuff" hold.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <set>
#include <string_view>

#include "dungeons/AbyssManager.h"
#include "dungeons/abyssRules.h"
#include "platform/foundation/Value.h"
#include "tests/fuzz/FuzzHeadlessDirector.h"

namespace {

using platform::Value;

void check(bool condition, int line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "fuzz_AbyssFloor: check failed on line %d\n", line);
  std::abort();
}

void checkRules(const AbyssManager& manager) {
  const platform::Dict& record = manager.info();
  const int floor = manager.floorIndex();
  for (const int bossStart : {0, 10, manager.floorIndex()}) {
    const std::vector<int> doors = abyssDoorsToOffer(floor, record, bossStart);
    const std::set<int> distinct(doors.begin(), doors.end());
    check(distinct.size() == doors.size());
    for (const int door : doors) check(door >= 1 && door <= 3);
    check(distinct.contains(3) == (floor > 0));
    const AbyssSettings settings{bossStart, floor, 1000000007};
    check(abyssAutoCost(floor, record, settings) >= 0);
    abyssAutoAllowed(floor, record, settings);
  }
  for (const auto& entry : platform::dictValue(platform::get(record, "npc"))) {
    // NPC ids are 32-bit: a larger one names no figure that can be chosen.
    const std::int64_t id = platform::int64Value(entry.value());
    if (id < std::numeric_limits<std::int32_t>::min() || id > std::numeric_limits<std::int32_t>::max())
      continue;
    const std::optional<std::string> key = abyssNpcKey(record, static_cast<std::int32_t>(id));
    check(key.has_value());
    const int type = abyssFigureType(key);
    check(type >= 0 && type <= 3);
  }
  const Value& buff = platform::get(record, "buff");
  abyssBuffLayers(buff, abyssBuffPerLayer(platform::get(record, "deepBuff")));
  abyssBuffLayers(buff, -1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  startHeadlessFuzzDirector("abyss-floor-fuzz");
  warmFuzzTarget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<Value> reply =
      platform::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!reply) return 0;
  Ref<AbyssManager> manager = AbyssManager::node();
  check(manager != nullptr);
  manager->didGetAbyssData(*reply, Value());
  const Value& record = platform::get(*reply, "d");
  if (platform::intValue(platform::get(*reply, "s")) == 1 && record.is_object()) {
    // Compared as text: a number the parser reads as NaN equals nothing.
    check(platform::toJson(Value(manager->info())) == platform::toJson(record));
    check(manager->floorIndex() == platform::intValue(platform::get(record, "floor")));
    check(manager->status() == platform::intValue(platform::get(record, "s")));
    check(manager->isAutoFight() == (manager->status() == AbyssManager::kStatusAuto));
  } else {
    check(manager->info().empty());
    check(manager->floorIndex() == -1);
  }
  checkRules(*manager);
  // An automatic climb schedules the manager's countdown, which holds it:
  // unscheduled here, the manager and its labels go with the input.
  manager->cleanup();
  return 0;
}

// The world boss's pushes from any data: the input (as JSON) is posted as
// the start push, the HP push or the ranking push (by the input's size), with
// the boss screen on the stage listening, and the event's 1 s tick runs
// twice. Nothing fails unsafely; the state stays one of the four; a start
// push waits exactly when its "times" is 1 or more; an HP push below 1 ends
// the event; the ranking never shows more rows than either list holds, nor
// more than ten.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dungeons/WorldBossManager.h"
#include "engine/core/VxScene.h"
#include "net/GameConnection.h"
#include "net/GameConnectionRequest.h"
#include "net/gameNotifications.h"
#include "platform/foundation/Value.h"
#include "tests/fuzz/FuzzHeadlessDirector.h"

namespace {

using platform::Value;

void check(bool condition) {
  if (!condition) std::abort();
}

WorldBossManager& bossFuzzScreen() {
  static Ref<WorldBossManager> screen = [] {
    VxScene& scene = fuzzRunningScene();
    WorldBossManager::startAll();
    Ref<WorldBossManager> made(WorldBossManager::shared());
    scene.addChild(made);
    return made;
  }();
  return *screen;
}

std::size_t bossFuzzListSize(const Value& v) { return v.is_array() ? v.as_array().size() : 0; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  startHeadlessFuzzDirector("boss-pushes-fuzz");
  bossFuzzScreen();
  GameConnectionRequest::removeAll();
  warmFuzzTarget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<Value> parsed =
      platform::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed) return 0;
  WorldBossManager& screen = bossFuzzScreen();
  WorldBossState& state = WorldBossManager::state();
  state.bossState = WorldBossManager::kStateOpen;
  state.bossMaxHp = 1000;
  switch (size % 3) {
    case 0: {
      GameConnection::post(kConnPost_WorldBoss_Start, *parsed);
      const bool waits = platform::intValue(platform::get(*parsed, "times")) >= 1;
      check(state.bossState == (waits ? WorldBossManager::kStateWaiting : WorldBossManager::kStateOpen));
      check(state.isStartCounting == waits);
      check(waits || state.startCountdown == 0);
      break;
    }
    case 1: {
      GameConnection::post(kConnPost_WorldBoss_Hurts, *parsed);
      const std::int64_t hp = platform::int64Value(platform::get(*parsed, "hp"));
      check(state.bossHp == hp);
      check((hp < 1) == (state.bossState == WorldBossManager::kStateOver));
      check(screen.bossInfo() && screen.bossInfo()->hurt() == hp);
      break;
    }
    default: {
      GameConnection::post(kConnPost_WorldBoss_Rank, *parsed);
      const std::size_t names = bossFuzzListSize(platform::get(*parsed, "names"));
      const std::size_t hurts = bossFuzzListSize(platform::get(*parsed, "hurts"));
      const auto rows = static_cast<std::size_t>(screen.bossRank() ? screen.bossRank()->rowCount() : -1);
      check(rows == std::min({names, hurts, static_cast<std::size_t>(BossRank::kMaxRows)}));
      break;
    }
  }
  WorldBossManager::checkSystemTime();
  WorldBossManager::checkSystemTime();
  check(state.bossState >= WorldBossManager::kStateNone && state.bossState <= WorldBossManager::kStateOver);
  state.isStartCounting = false;
  state.isEndCounting = false;
  state.isCooling = false;
  GameConnectionRequest::removeAll();
  return 0;
}

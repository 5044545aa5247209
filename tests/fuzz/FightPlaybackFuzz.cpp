// The battle playback on any record: the input's first three lines are the
// two team texts and the action list (the rest of the input, beyond a few
// kilobytes, is not read). The record is played on the headless director
// with frames of virtual time until it ends; a record that neither ends nor
// is left within a bound of frames set by its length is a hang, and stops
// the run.


#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameLoading.h"
#include "battle/FightPlayer.h"
#include "battle/FightRecord.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxScene.h"
#include "engine/core/VxScheduler.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "tests/fuzz/FuzzHeadlessDirector.h"
#include "ui/GameHooks.h"

namespace {

constexpr std::size_t kLongestInput = 4096;
// Frames of this much virtual time: every pause of the playback (at most
// 10 s for a record's own pause) ends within a few of them.
constexpr float kFuzzFrame = 2.0f;

platform::VirtualClock& fuzzClock() {
  static platform::VirtualClock clock(100.0);
  return clock;
}

VxScene* fuzzScene() {
  static Ref<VxScene> scene = [] {
    Ref<VxScene> made = VxScene::node();
    VxDirector::sharedDirector()->runWithScene(made);
    return made;
  }();
  return scene.get();
}

void fuzzFrame() {
  fuzzClock().advance(kFuzzFrame);
  platform::RunLoop::main().runOnce();
  VxDirector::sharedDirector()->scheduler()->update(kFuzzFrame);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  platform::Clock::setShared(&fuzzClock());
  startHeadlessFuzzDirector("fight-playback-fuzz");
  gameui::gameHooks().gameScene = []() -> VxNode* { return fuzzScene(); };
  fuzzScene();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), std::min(size, kLongestInput));
  std::vector<std::string> lines = platform::split(input, '\n');
  lines.resize(3);
  platform::Dict record{{"a", ""}, {"b", 0}, {"c", 0}, {"1", lines[0].c_str()}, {"2", lines[1].c_str()},
                        {"f", lines[2].c_str()}};

  FightPlayer::setSpeedFactor(1.0f);
  FightPlayer::showByDict(record);
  Ref<FightPlayer> layer(FightPlayer::shared());
  // The start, every entry (a character's at most a few frames) and the end.
  const std::size_t bound = 100 + 20 * FightRecord::readEntries(lines[2]).size();
  bool ended = false;
  for (std::size_t frame = 0; frame < bound && layer; ++frame) {
    fuzzFrame();
    if (layer->isEndPlay() || FightPlayer::shared() != layer.get()) {
      ended = true;
      break;
    }
  }
  FightPlayer::stopAll();
  GameLoading::urgentHide();
  for (int i = 0; i < 4; ++i) fuzzFrame();
  if (layer && !ended) __builtin_trap();
  return 0;
}

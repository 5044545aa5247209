// The battle playback on any record: the input's first three lines are the
// two team texts and the action list (the rest of the input, beyond a few
// kilobytes, is not read). Every input is read as the playback reads it: the
// team texts and their members, each entry and its fields, the record check
// a replay goes through. The inputs a screen target draws (fuzzDrawsInput)
// are also played on the headless director with frames of virtual time until
// they end; a record that neither ends nor is left within a bound of frames
// set by its length is a hang, and stops the run. Playing costs a battle's
// loading, characters and result screen, hundreds of times the reading.
//
// What the playback draws with is made once, at start-up: a whole record is
// played there, and every texture it loads (the loading screen's, the
// characters', the result screen's; taken after each frame) is held for the
// run, so that the battle's
// clean-up between inputs, which drops the textures nothing holds, does not
// make each input decode them again. Music and sound effects are off: the
// playback's course does not depend on them.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameLoading.h"
#include "app/GameSoundManager.h"
#include "battle/FightPlayer.h"
#include "battle/FightRecord.h"
#include "battle/fightPlayerSupport.h"
#include "battle/fightReplay.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxScene.h"
#include "engine/core/VxScheduler.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"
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

// The textures held for the run, by key; filled while `holdingTextures`.
bool holdingTextures = false;
std::map<std::string, Ref<VxTexture2D>>& heldTextures() {
  static std::map<std::string, Ref<VxTexture2D>> held;
  return held;
}

void holdCachedTextures() {
  VxTextureCache* textures = VxTextureCache::sharedTextureCache();
  for (const std::string& key : textures->keys()) {
    if (heldTextures().contains(key)) continue;
    if (Ref<VxTexture2D> texture = textures->textureForKey(key)) heldTextures().emplace(key, texture);
  }
}

void fuzzFrame() {
  fuzzClock().advance(kFuzzFrame);
  platform::RunLoop::main().runOnce();
  VxDirector::sharedDirector()->scheduler()->update(kFuzzFrame);
  if (holdingTextures) holdCachedTextures();
}

// The record of the input's first three lines, as a playback is given it.
platform::Dict fuzzRecord(std::string_view input) {
  std::vector<std::string> lines = platform::split(input, '\n');
  lines.resize(3);
  return platform::Dict{{"a", ""},
                        {"b", 0},
                        {"c", 0},
                        {"1", lines[0].c_str()},
                        {"2", lines[1].c_str()},
                        {"f", lines[2].c_str()}};
}

// Reads the record as the playback does, without playing it: what the
// readers answer must hold together (members only from a team text that
// reads, fields only within an entry).
void readFuzzRecord(const platform::Dict& record) {
  for (const char* key : {"1", "2"}) {
    const std::string team = FightRecord::textOf(record, key);
    const std::optional<FightTeamText> parts = FightRecord::readTeamText(team);
    const std::vector<fightplayer::MemberResources> members = fightplayer::memberResources(team);
    if (!parts && !members.empty()) std::abort();
    if (parts && members.size() > parts->members.size()) std::abort();
  }
  for (const std::string& text : FightRecord::readEntries(FightRecord::textOf(record, "f"))) {
    const FightEntry entry = FightRecord::readEntry(text);
    (void)isKnownFightActionCode(entry.code());
    for (std::size_t i = 0; i <= entry.fields.size(); ++i) {
      if (i == entry.fields.size() && !entry.text(i).empty()) std::abort();
      (void)entry.intAt(i);
      (void)entry.floatAt(i);
      (void)entry.boolAt(i);
    }
    (void)FightRecord::readPosition(entry.text(1));
  }
  (void)fightRecordIsPlayable(record);
}

// Plays the record of the input's first three lines; false when it neither
// ended nor left within its bound of frames.
bool playFuzzRecord(std::string_view input) {
  const platform::Dict record = fuzzRecord(input);

  FightPlayer::setSpeedFactor(1.0f);
  FightPlayer::showByDict(record);
  Ref<FightPlayer> layer(FightPlayer::shared());
  // The start, every entry (a character's at most a few frames) and the end.
  const std::size_t bound = 100 + 20 * FightRecord::readEntries(FightRecord::textOf(record, "f")).size();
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
  return !layer || ended;
}

// Both sides with a character each, most kinds of entry and the end, once
// with each side winning (the result screens differ).
constexpr std::string_view kWholeRecords[] = {
    "0:0:10:2:1:=4:m1:3000:101:0:Slime:0:100:12:2:5:1.500000:0:2:0:0:7:0:2500:=[]\n"
    "1:7:10:1:1:7=4:r1:3000:101:0:Hero:0:100:1:1:5:1.000000:0:2:0:0:7:0:2500:=[]\n"
    "70:0.1|11:1.4:0.4|21:1.4|1:0.4:-500:2500:0:1:0|12:1.4|98|42:0:3:0|3:0.4|99:1:1\n",
    "0:0:10:2:1:=4:m1:3000:101:0:Slime:0:100:12:2:5:1.500000:0:2:0:0:7:0:2500:=[]\n"
    "1:7:10:1:1:7=4:r1:3000:101:0:Hero:0:100:1:1:5:1.000000:0:2:0:0:7:0:2500:=[]\n"
    "70:0.1|11:1.4:0.4|21:1.4|1:0.4:-500:2500:0:1:0|12:1.4|98|42:0:3:0|3:0.4|99:0:1\n",
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  platform::Clock::setShared(&fuzzClock());
  startHeadlessFuzzDirector("fight-playback-fuzz");
  gameui::gameHooks().gameScene = []() -> VxNode* { return &fuzzRunningScene(); };
  fuzzRunningScene();
  GameSoundManager::shared()->setIsPlayBackgroundMusic(false);
  GameSoundManager::shared()->setIsPlayEffectMusic(false);
  holdingTextures = true;
  for (std::string_view record : kWholeRecords) {
    if (!playFuzzRecord(record)) std::abort();
  }
  holdingTextures = false;
  warmFuzzTarget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), std::min(size, kLongestInput));
  readFuzzRecord(fuzzRecord(input));
  if (fuzzDrawsInput(data, size) && !playFuzzRecord(input)) __builtin_trap();
  return 0;
}

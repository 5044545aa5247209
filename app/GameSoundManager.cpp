/*
 * Chooses and plays the background track for the player's place, and plays sound effects, each
 * behind its own saved setting. Callers ask for music by situation; the map type and id become an
 * index into one table of files, which goes to the audio engine. isPlaying_ and bgIndex_ decide
 * whether a request resumes the current track or starts one. The engine is obtained in init and
 * shut down when the manager is destroyed.
 */
#include "app/GameSoundManager.h"

#include <array>

#include "app/AppHooks.h"
#include "data/GameConfigure.h"
#include "engine/sound/VaSimpleAudio.h"
#include "platform/foundation/UserDefaults.h"

namespace {

// The position is the index used by musicFile and mapMusicIndex, so entries must not move. The
// empty ones hold places open; mapMusicIndex returns none of them.
constexpr std::array<const char*, GameSoundManager::kMusicCount> kMusicTable = {"sounds/stage.mp3",
                                                                                "sounds/union.mp3",
                                                                                "sounds/chapter_1.mp3",
                                                                                "sounds/fight1.mp3",
                                                                                "sounds/fight2.mp3",
                                                                                "sounds/winer.mp3",
                                                                                "sounds/buttonClick.mp3",
                                                                                "",
                                                                                "",
                                                                                "",
                                                                                "",
                                                                                "sounds/map_1.mp3",
                                                                                "sounds/map_2.mp3",
                                                                                "sounds/map_5.mp3",
                                                                                "sounds/map_7.mp3"};

Ref<GameSoundManager>& sharedManager() {
  static Ref<GameSoundManager> manager;
  return manager;
}

}  // namespace

std::string GameSoundManager::musicFile(int index) {
  if (index < 0 || index >= kMusicCount) return {};
  return kMusicTable[static_cast<std::size_t>(index)];
}

// Only map type 1 looks at the map id: type 1 with map 3 gives 12, "sounds/map_2.mp3", while type
// 7 gives 1, "sounds/union.mp3", for any id. No value means there is no track to change to, and
// the caller leaves the music as it is.
std::optional<int> GameSoundManager::mapMusicIndex(int mapType, int mapId) {
  switch (mapType) {
    case 1:
      switch (mapId) {
        case 1:
          return 11;
        case 2:
        case 3:
        case 4:
          return 12;
        case 5:
          return 13;
        case 6:
          return kStageIndex;
        case 7:
        case 8:
        case 27:
        case 28:
        case 29:
        case 35:
        case 36:
          return 14;
        default:
          return std::nullopt;
      }
    case 2:
    case 5:
    case 6:
    case 8:
    case 9:
      return kStageIndex;
    case 3:
    case 4:
      return 11;
    case 7:
      return 1;
    case 10:
      return 12;
    default:
      return std::nullopt;
  }
}

GameSoundManager* GameSoundManager::shared() {
  Ref<GameSoundManager>& manager = sharedManager();
  if (!manager) {
    Ref<GameSoundManager> made = make<GameSoundManager>();
    // The slot is filled only after init succeeds, so a later call tries again.
    if (!made->init()) return nullptr;
    manager = made;
  }
  return manager.get();
}

void GameSoundManager::stopAll() {
  // The last reference goes here: the destructor ends the facade.
  Ref<GameSoundManager> manager = std::move(sharedManager());
}

GameSoundManager::~GameSoundManager() {
  sae_ = nullptr;
  VaSimpleAudio::end();
}

bool GameSoundManager::init() {
  sae_ = VaSimpleAudio::sharedEngine();
  if (!sae_) return false;
  sae_->setBackgroundMusicVolume(kBackgroundVolume);
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  isPlayBackgroundMusic_ = defaults.boolForKey(kMusicKey);
  isPlayEffectMusic_ = defaults.boolForKey(kEffectKey);
  // Matches no table index, so the first map track is started, not resumed.
  bgIndex_ = -1;
  return true;
}

void GameSoundManager::saveSettings() {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  defaults.setBool(kMusicKey, isPlayBackgroundMusic_);
  defaults.setBool(kEffectKey, isPlayEffectMusic_);
  defaults.synchronize();
}

// The flag is set before playing because playBackgroundMusic returns at once while it is off.
void GameSoundManager::setIsPlayBackgroundMusic(bool on) {
  isPlayBackgroundMusic_ = on;
  saveSettings();
  if (on) {
    playBackgroundMusic();
  } else {
    stopBackgroundMusic();
  }
}

// Affects later effects only; one already sounding is not stopped.
void GameSoundManager::setIsPlayEffectMusic(bool on) {
  isPlayEffectMusic_ = on;
  saveSettings();
}

void GameSoundManager::playWelcome() {
  if (!isPlayBackgroundMusic_) return;
  sae_->playBackgroundMusic(musicFile(kChapterIndex));
  isPlaying_ = true;
}

void GameSoundManager::playBackgroundMusic() {
  if (!isPlayBackgroundMusic_) return;
  const gameapp::AppHooks& hooks = gameapp::appHooks();
  // A hook that is not set counts as 0, and type 0 has no track.
  playBackgroundMusicByType(hooks.mapType ? hooks.mapType() : 0, hooks.mapId ? hooks.mapId() : 0);
  isPlaying_ = true;
}

// Does not test the music setting itself; playBackgroundMusic does that before calling. On a
// chapter the map values are ignored.
void GameSoundManager::playBackgroundMusicByType(int mapType, int mapId) {
  if (GameConfigure::shared().isPlayerOnChapter()) {
    if (isPlaying_) {
      sae_->resumeBackgroundMusic();
    } else {
      sae_->playBackgroundMusic(musicFile(kChapterIndex));
    }
    return;
  }
  const std::optional<int> index = mapMusicIndex(mapType, mapId);
  if (!index) return;
  // Asking again for the track in use, as after a pause, continues it instead of starting it over.
  if (*index == bgIndex_ && isPlaying_) {
    sae_->resumeBackgroundMusic();
    return;
  }
  sae_->playBackgroundMusic(musicFile(*index));
  bgIndex_ = *index;
}

void GameSoundManager::pauseBackgroundMusic() { sae_->pauseBackgroundMusic(); }

// Clearing isPlaying_ makes the next request start its track from the beginning, even when
// bgIndex_ still names the same one.
void GameSoundManager::stopBackgroundMusic() {
  isPlaying_ = false;
  sae_->stopBackgroundMusic();
}

void GameSoundManager::playFightBackgroundMusic() {
  if (!isPlayBackgroundMusic_) return;
  // The stop also clears isPlaying_. Without it, the return to the same map would match bgIndex_
  // and resume the fight track instead of starting the map's.
  stopBackgroundMusic();
  sae_->playBackgroundMusic(musicFile(kFightIndex));
}

void GameSoundManager::playFightBossBackgroundMusic() {
  if (!isPlayBackgroundMusic_) return;
  stopBackgroundMusic();
  sae_->playBackgroundMusic(musicFile(kFightBossIndex));
}

// Played as an effect, so it follows the effect setting and leaves the background state alone.
void GameSoundManager::playWiner() {
  if (!isPlayEffectMusic_) return;
  sae_->playEffect(musicFile(kWinerIndex));
}

void GameSoundManager::playEffect(const std::string& file) {
  if (!isPlayEffectMusic_ || file.empty()) return;
  sae_->playEffect(file);
}

void GameSoundManager::click() {
  if (!isPlayEffectMusic_) return;
  sae_->playEffect(musicFile(kClickIndex));
}

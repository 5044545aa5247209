// The sound settings over the sound facade on OpenAL Soft's loopback device
// (no sound card): the map-music table with the shipped MP3 files, the music
// switch (off plays nothing; switching it on plays the current map's music;
// the switches are kept in user defaults), the same music resumed on the next
// map, a map without music of its own leaving it alone, and the map's music
// starting over after a battle.

#include "app/GameSoundManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "app/AppHooks.h"
#include "app/installAppUiHooks.h"
#include "engine/sound/VaAudioManager.h"
#include "engine/sound/VaLongAudioSource.h"
#include "engine/sound/VaSimpleAudio.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/engine/sound/SoundTestSupport.h"
#include "tests/support/BuildPaths.h"
#include "ui/GameHooks.h"

namespace {

using vxtest::sound::kRate;

class GameSoundManagerTest : public vxtest::sound::LoopbackSoundTest {
 protected:
  void SetUp() override {
    LoopbackSoundTest::SetUp();
    // The application's own sound files.
    for (int index = 0; index < GameSoundManager::kMusicCount; ++index) {
      const std::string name = GameSoundManager::musicFile(index);
      if (name.empty()) continue;
      std::ifstream in(vxtest::resourcesDir() / name, std::ios::binary);
      ASSERT_TRUE(in) << name;
      writeResource(name, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    gameapp::AppHooks hooks;
    hooks.mapType = [this] { return mapType_; };
    hooks.mapId = [this] { return mapId_; };
    scopedHooks_.emplace(std::move(hooks));
  }
  void TearDown() override {
    GameSoundManager::stopAll();
    scopedHooks_.reset();
    LoopbackSoundTest::TearDown();
  }

  static void setSwitches(bool music, bool effects) {
    platform::UserDefaults::standard().setBool(GameSoundManager::kMusicKey, music);
    platform::UserDefaults::standard().setBool(GameSoundManager::kEffectKey, effects);
  }
  static VaLongAudioSource* music() { return VaAudioManager::sharedManager()->backgroundMusic(); }
  static std::string musicPath() { return music() ? music()->audioSourceFilePath() : std::string(); }
  static bool musicPlaying() { return VaSimpleAudio::sharedEngine()->isBackgroundMusicPlaying(); }
  static double musicTime() {
    auto* player = music() ? music()->audioSourcePlayer() : nullptr;
    return player ? player->currentTime() : -1;
  }
  // Plays `seconds` of the music through the loopback device.
  static void listen(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 10); ++i) {
      if (auto* player = music() ? music()->audioSourcePlayer() : nullptr) player->update();
      render(VaAudioManager::sharedManager()->soundEngine(), kRate / 10);
    }
  }

  int mapType_ = 0;
  int mapId_ = 0;
  std::optional<gameapp::ScopedAppHooks> scopedHooks_;
};

TEST_F(GameSoundManagerTest, EachMapTypeAndIdPlaysItsTableEntryOrLeavesTheMusicAlone) {
  struct Case {
    int type, id;
    std::optional<int> index;
  };
  const Case cases[] = {
      {1, 1, 11}, {1, 2, 12},  {1, 3, 12},  {1, 4, 12},  {1, 5, 13},  {1, 6, 0},   {1, 7, 14},
      {1, 8, 14}, {1, 27, 14}, {1, 28, 14}, {1, 29, 14}, {1, 35, 14}, {1, 36, 14}, {1, 9, {}},
      {1, 0, {}}, {1, 30, {}}, {2, 5, 0},   {5, 1, 0},   {6, 1, 0},   {8, 1, 0},   {9, 77, 0},
      {3, 1, 11}, {4, 2, 11},  {7, 3, 1},   {10, 4, 12}, {11, 1, {}}, {0, 0, {}},  {-1, 1, {}},
  };
  const char* files[] = {"sounds/stage.mp3",      "sounds/union.mp3",  "sounds/chapter_1.mp3",
                         "sounds/fight1.mp3",     "sounds/fight2.mp3", "sounds/winer.mp3",
                         "sounds/buttonClick.mp3"};
  for (int index = 0; index < 7; ++index) EXPECT_EQ(GameSoundManager::musicFile(index), files[index]);
  for (int index : {7, 8, 9, 10, -1, 15}) EXPECT_EQ(GameSoundManager::musicFile(index), "") << index;
  EXPECT_EQ(GameSoundManager::musicFile(14), "sounds/map_7.mp3");

  setSwitches(true, true);
  GameSoundManager* sounds = GameSoundManager::shared();
  ASSERT_NE(sounds, nullptr);
  // A piece to tell "not touched" apart from "stopped".
  sounds->playWelcome();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " id " << c.id);
    EXPECT_EQ(GameSoundManager::mapMusicIndex(c.type, c.id), c.index);
    const std::string before = musicPath();
    const int indexBefore = sounds->bgIndex();
    sounds->playBackgroundMusicByType(c.type, c.id);
    if (c.index) {
      EXPECT_EQ(musicPath(), GameSoundManager::musicFile(*c.index));
      EXPECT_EQ(sounds->bgIndex(), *c.index);
      EXPECT_TRUE(musicPlaying());
    } else {
      EXPECT_EQ(musicPath(), before);
      EXPECT_EQ(sounds->bgIndex(), indexBefore);
    }
  }
}

TEST_F(GameSoundManagerTest, MusicOffPlaysNothingAndSwitchingItOnPlaysTheCurrentMapsMusic) {
  setSwitches(false, false);
  mapType_ = 1;
  mapId_ = 5;
  GameSoundManager* sounds = GameSoundManager::shared();
  ASSERT_NE(sounds, nullptr);
  EXPECT_FALSE(sounds->isPlayBackgroundMusic());
  EXPECT_FALSE(sounds->isPlayEffectMusic());
  EXPECT_FLOAT_EQ(VaSimpleAudio::sharedEngine()->backgroundMusicVolume(),
                  GameSoundManager::kBackgroundVolume);

  sounds->playWelcome();
  sounds->playBackgroundMusic();
  sounds->playFightBackgroundMusic();
  sounds->playFightBossBackgroundMusic();
  EXPECT_FALSE(musicPlaying());
  EXPECT_EQ(musicPath(), "");
  EXPECT_FALSE(sounds->isPlaying());
  sounds->click();
  sounds->playWiner();
  sounds->playEffect("");

  sounds->setIsPlayBackgroundMusic(true);
  EXPECT_TRUE(musicPlaying());
  EXPECT_EQ(musicPath(), "sounds/map_5.mp3");
  EXPECT_TRUE(sounds->isPlaying());
  EXPECT_TRUE(platform::UserDefaults::standard().boolForKey(GameSoundManager::kMusicKey));
  EXPECT_FALSE(platform::UserDefaults::standard().boolForKey(GameSoundManager::kEffectKey));

  sounds->setIsPlayEffectMusic(true);
  sounds->setIsPlayBackgroundMusic(false);
  EXPECT_FALSE(musicPlaying());
  EXPECT_FALSE(sounds->isPlaying());

  // A new manager reads the switches as they were saved.
  GameSoundManager::stopAll();
  sounds = GameSoundManager::shared();
  ASSERT_NE(sounds, nullptr);
  EXPECT_FALSE(sounds->isPlayBackgroundMusic());
  EXPECT_TRUE(sounds->isPlayEffectMusic());
  EXPECT_EQ(sounds->bgIndex(), -1);
}

TEST_F(GameSoundManagerTest, TheSameMusicResumesOnTheNextMapAndStartsOverAfterABattle) {
  setSwitches(true, true);
  mapType_ = 1;
  mapId_ = 2;
  GameSoundManager* sounds = GameSoundManager::shared();
  ASSERT_NE(sounds, nullptr);
  sounds->playBackgroundMusic();
  EXPECT_EQ(musicPath(), "sounds/map_2.mp3");
  listen(0.5);
  const double heard = musicTime();
  EXPECT_GT(heard, 0.2);

  // Leaving the map pauses; map 3 has the same music, which goes on.
  sounds->pauseBackgroundMusic();
  EXPECT_FALSE(musicPlaying());
  mapId_ = 3;
  sounds->playBackgroundMusic();
  EXPECT_TRUE(musicPlaying());
  EXPECT_GE(musicTime(), heard - 0.05);

  // Map 9 has no music of its own: the paused music stays paused.
  sounds->pauseBackgroundMusic();
  mapId_ = 9;
  sounds->playBackgroundMusic();
  EXPECT_FALSE(musicPlaying());
  EXPECT_EQ(musicPath(), "sounds/map_2.mp3");

  // A battle stops the music; back on map 2 it starts from the beginning.
  sounds->playFightBackgroundMusic();
  EXPECT_EQ(musicPath(), "sounds/fight1.mp3");
  EXPECT_TRUE(musicPlaying());
  EXPECT_FALSE(sounds->isPlaying());
  sounds->playFightBossBackgroundMusic();
  EXPECT_EQ(musicPath(), "sounds/fight2.mp3");
  listen(0.3);
  mapId_ = 2;
  sounds->playBackgroundMusic();
  EXPECT_EQ(musicPath(), "sounds/map_2.mp3");
  EXPECT_TRUE(musicPlaying());
  EXPECT_LT(musicTime(), 0.05);
}

// The toolkit's click hook, as start-up installs it, is the manager's click:
// heard while effects are on, silent while they are off.
TEST_F(GameSoundManagerTest, TheToolkitsClickHookPlaysTheButtonClickWhileEffectsAreOn) {
  gameui::ScopedGameHooks keep;
  installAppUiHooks();
  for (const bool effects : {false, true}) {
    setSwitches(false, effects);
    GameSoundManager::stopAll();
    ASSERT_NE(GameSoundManager::shared(), nullptr);
    render(VaAudioManager::sharedManager()->soundEngine());
    gameui::gameHooks().playClick();
    const double heard = vxtest::sound::peak(render(VaAudioManager::sharedManager()->soundEngine(), kRate / 5));
    if (effects) {
      EXPECT_GT(heard, 0.01) << "the click is heard";
    } else {
      EXPECT_EQ(heard, 0) << "effects off: silence";
    }
  }
}

}  // namespace

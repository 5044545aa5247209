/*
 * Plays effects and background music through the shared facade and judges them mainly by the sound
 * that is mixed, not just by state flags. Effects and music use tones of different frequency, so
 * both can be measured in one mix and a volume change can be shown to touch only its own side.
 * Sound files are written into the test's resource folder and removed again where a test has to
 * prove that a loaded buffer is reused. The facade works on the shared audio manager, and the
 * fixture's helpers look that manager up on each call, so they follow a rebuild after end().
 */
#include "engine/sound/VaSimpleAudio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

#include "engine/sound/VaAudioManager.h"
#include "engine/sound/VaBufferManager.h"
#include "engine/sound/VaSoundEngine.h"
#include "engine/sound/VaSoundSource.h"
#include "tests/engine/sound/SoundTestSupport.h"

namespace {

using namespace vxtest::sound;

// The music is a tone of its own, measured apart from the effects'.
constexpr double kMusicHz = 880.0;
constexpr double kSimpleAudioLevel = 0.5 * kCentreLevel;  // a tone of amplitude 0.5 at gain 1

class VaSimpleAudioTest : public LoopbackSoundTest {
 protected:
  void SetUp() override {
    LoopbackSoundTest::SetUp();
    writeToneWav("sounds/buttonClick.wav", 1.0, 0.5);
    // Five seconds of music outlast the windows mixed in the tests that play this file.
    writeResource("sounds/chapter_1.wav", wavFile(tone(5 * kRate, 1, 0.5, kMusicHz), 1, 16));
  }
  // The engine is fetched anew each time and never kept, since end() destroys it together with the
  // manager.
  static VaSoundEngine* engine() { return VaAudioManager::sharedManager()->soundEngine(); }
  // Mixes `frames` frames after the music player's refill (its timer is not
  // run here); at most the player's queue.
  static std::vector<float> mix(int frames) {
    // Before any music has been loaded there may be no player to refill.
    if (auto* player = VaAudioManager::sharedManager()->backgroundMusic()->audioSourcePlayer())
      player->update();
    return render(engine(), frames);
  }
  // Mixes two windows (the first lets gain changes settle) and measures the
  // effect and the music in the left channel of the second.
  struct Levels {
    double effect, music;
  };
  static Levels levels() {
    const auto samples = mix(2 * kWindow);
    return {toneAmplitude(samples, 2, 0, kToneHz), toneAmplitude(samples, 2, 0, kMusicHz)};
  }
  static bool playing(ALuint source) {
    // A query that fails leaves the value untouched, so starting from 0 makes an unknown source
    // count as not playing.
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
  }
};

TEST_F(VaSimpleAudioTest, EffectAndMusicPlayAtTheirOwnVolumes) {
  auto audio = VaSimpleAudio::sharedEngine();
  audio->playBackgroundMusic("sounds/chapter_1.wav");
  EXPECT_TRUE(audio->isBackgroundMusicPlaying());
  const auto effect = audio->playEffect("sounds/buttonClick.wav");
  ASSERT_NE(effect, kVaMute);
  ASSERT_NE(effect, kVaNoSource);
  auto heard = levels();
  // Both sounds are expected at the full level of a 0.5 tone although they are mixed together,
  // because each is measured at its own frequency.
  EXPECT_NEAR(heard.effect, kSimpleAudioLevel, kSimpleAudioLevel * 0.02);
  EXPECT_NEAR(heard.music, kSimpleAudioLevel, kSimpleAudioLevel * 0.02);

  // Effects volume 0.5 halves the effects and leaves the music alone.
  audio->setEffectsVolume(0.5f);
  EXPECT_FLOAT_EQ(audio->effectsVolume(), 0.5f);
  heard = levels();
  EXPECT_NEAR(heard.effect, kSimpleAudioLevel * 0.5, kSimpleAudioLevel * 0.01);
  EXPECT_NEAR(heard.music, kSimpleAudioLevel, kSimpleAudioLevel * 0.02);

  // Music volume 0.6 changes only the music.
  audio->setBackgroundMusicVolume(0.6f);
  EXPECT_FLOAT_EQ(audio->backgroundMusicVolume(), 0.6f);
  heard = levels();
  EXPECT_NEAR(heard.effect, kSimpleAudioLevel * 0.5, kSimpleAudioLevel * 0.01);
  EXPECT_NEAR(heard.music, kSimpleAudioLevel * 0.6, kSimpleAudioLevel * 0.012);
}

TEST_F(VaSimpleAudioTest, MusicLoopsByDefaultAndEffectsPlayOnce) {
  // Both sounds end halfway through the first of the two windows mixed: only a
  // sound that starts again is heard in the second.
  writeResource("sounds/short_music.wav", wavFile(tone(kWindow / 2, 1, 0.5, kMusicHz), 1, 16));
  writeResource("sounds/short_click.wav", wavFile(tone(kWindow / 2, 1, 0.5), 1, 16));
  auto audio = VaSimpleAudio::sharedEngine();
  audio->playBackgroundMusic("sounds/short_music.wav");
  const auto effect = audio->playEffect("sounds/short_click.wav");
  ASSERT_NE(effect, kVaMute);
  ASSERT_NE(effect, kVaNoSource);
  // Starts at the opposite of the expected answer, so a failed query cannot pass for "not
  // looping".
  ALint looping = AL_TRUE;
  alGetSourcei(effect, AL_LOOPING, &looping);
  EXPECT_EQ(looping, AL_FALSE);
  auto heard = levels();
  EXPECT_NEAR(heard.music, kSimpleAudioLevel, kSimpleAudioLevel * 0.05) << "the music started again";
  EXPECT_LT(heard.effect, kSimpleAudioLevel * 0.01) << "the effect played once";
  EXPECT_FALSE(playing(effect));
  EXPECT_TRUE(audio->isBackgroundMusicPlaying());

  // Asked not to loop, the music plays once too.
  audio->playBackgroundMusic("sounds/short_music.wav", false);
  // The music now ends inside the first window, which leaves the second one silent.
  EXPECT_LT(levels().music, kSimpleAudioLevel * 0.01);
}

TEST_F(VaSimpleAudioTest, MusicPausesAndResumes) {
  auto audio = VaSimpleAudio::sharedEngine();
  audio->playBackgroundMusic("sounds/chapter_1.wav");
  EXPECT_NEAR(levels().music, kSimpleAudioLevel, kSimpleAudioLevel * 0.02);
  audio->pauseBackgroundMusic();
  EXPECT_FALSE(audio->isBackgroundMusicPlaying());
  // The peak covers the whole output, so neither tone nor any leftover may be heard, unlike a
  // measurement at a single frequency.
  EXPECT_LT(peak(mix(kWindow)), 1e-6);
  audio->resumeBackgroundMusic();
  EXPECT_TRUE(audio->isBackgroundMusicPlaying());
  EXPECT_NEAR(levels().music, kSimpleAudioLevel, kSimpleAudioLevel * 0.02);
  audio->stopBackgroundMusic();
  EXPECT_FALSE(audio->isBackgroundMusicPlaying());
  EXPECT_LT(peak(mix(kWindow)), 1e-6);
}

TEST_F(VaSimpleAudioTest, MuteSilencesEverythingAndUnmuteBringsItBack) {
  auto audio = VaSimpleAudio::sharedEngine();
  audio->playBackgroundMusic("sounds/chapter_1.wav");
  audio->playEffect("sounds/buttonClick.wav");
  // Nothing has been mixed yet, so there is no earlier audible gain to fade from and the output
  // must be silent from its first frame.
  audio->setMute(true);
  EXPECT_TRUE(audio->mute());
  EXPECT_TRUE(VaAudioManager::sharedManager()->mute());
  EXPECT_LT(peak(mix(2 * kWindow)), 1e-6);
  audio->setMute(false);
  const auto heard = levels();
  EXPECT_NEAR(heard.effect, kSimpleAudioLevel, kSimpleAudioLevel * 0.02);
  EXPECT_NEAR(heard.music, kSimpleAudioLevel, kSimpleAudioLevel * 0.02);
}

TEST_F(VaSimpleAudioTest, FirstPlayLoadsTheEffectAndLaterPlaysReuseIt) {
  auto audio = VaSimpleAudio::sharedEngine();
  const auto first = audio->playEffect("sounds/buttonClick.wav");
  ASSERT_NE(first, kVaMute);
  // With the file gone, the second play can succeed only from the buffer that the first one
  // filled.
  std::filesystem::remove(bundle_ / "sounds/buttonClick.wav");
  const auto second = audio->playEffect("sounds/buttonClick.wav", 1.0f, 0.0f, 0.5f);
  EXPECT_NE(second, kVaMute);
  EXPECT_NE(second, kVaNoSource);
  // Unloaded, it must be read again, and the file is gone.
  audio->unloadEffect("sounds/buttonClick.wav");
  EXPECT_EQ(audio->playEffect("sounds/buttonClick.wav"), kVaMute);
  EXPECT_EQ(audio->playEffect("sounds/missing.wav"), kVaMute);
  // A preloaded effect plays from its buffer.
  writeToneWav("sounds/winer.wav", 0.5);
  audio->preloadEffect("sounds/winer.wav");
  std::filesystem::remove(bundle_ / "sounds/winer.wav");
  EXPECT_NE(audio->playEffect("sounds/winer.wav"), kVaMute);
}

TEST_F(VaSimpleAudioTest, FortyEffectsKeepTheLastThirtyTwoPlaying) {
  auto audio = VaSimpleAudio::sharedEngine();
  std::vector<std::uint32_t> handles;
  for (int i = 0; i < 40; ++i) handles.push_back(audio->playEffect("sounds/buttonClick.wav"));
  // The last 32 handles are numbers 8 to 39. They must all differ, which shows that 32 sources
  // sound at once.
  const std::vector<std::uint32_t> last(handles.end() - 32, handles.end());
  EXPECT_EQ(std::set<std::uint32_t>(last.begin(), last.end()).size(), 32u);
  for (auto handle : last) EXPECT_TRUE(playing(handle));
  // The first eight were taken over by the last eight.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(handles[i], handles[32 + i]);
}

TEST_F(VaSimpleAudioTest, StopEffectStopsOnlyARealHandle) {
  auto audio = VaSimpleAudio::sharedEngine();
  const auto effect = audio->playEffect("sounds/buttonClick.wav");
  // The two result codes of a refused play may be passed on without a check; they must not stop an
  // effect that is playing.
  audio->stopEffect(kVaMute);
  audio->stopEffect(kVaNoSource);
  EXPECT_TRUE(playing(effect));
  EXPECT_NEAR(levels().effect, kSimpleAudioLevel, kSimpleAudioLevel * 0.02);
  audio->stopEffect(effect);
  EXPECT_FALSE(playing(effect));
}

TEST_F(VaSimpleAudioTest, DisablingStopsEffectsAndPausesAndRewindsMusic) {
  auto audio = VaSimpleAudio::sharedEngine();
  audio->playBackgroundMusic("sounds/chapter_1.wav");
  const auto effect = audio->playEffect("sounds/buttonClick.wav");
  // Moves the music past its start; without this, a current time of 0 below would not prove a
  // rewind.
  mix(kWindow);
  audio->setEnabled(false);
  EXPECT_FALSE(audio->enabled());
  EXPECT_FALSE(playing(effect));
  EXPECT_FALSE(audio->isBackgroundMusicPlaying());
  auto* player = VaAudioManager::sharedManager()->backgroundMusic()->audioSourcePlayer();
  ASSERT_TRUE(player);
  EXPECT_EQ(player->currentTime(), 0.0);
  // While disabled, a play is refused even though the effect is already loaded.
  EXPECT_EQ(audio->playEffect("sounds/buttonClick.wav"), kVaMute);
  audio->setEnabled(true);
  EXPECT_NE(audio->playEffect("sounds/buttonClick.wav"), kVaMute);
}

TEST_F(VaSimpleAudioTest, SoundSourceForFileHoldsASourceOfGroupZero) {
  auto audio = VaSimpleAudio::sharedEngine();
  auto source = audio->soundSourceForFile("sounds/buttonClick.wav");
  ASSERT_TRUE(source);
  // The caller holds this source and starts it; getting it does not play it. A file that cannot be
  // read gives null instead of a source.
  EXPECT_TRUE(source->play());
  EXPECT_NEAR(levels().effect, kSimpleAudioLevel, kSimpleAudioLevel * 0.02);
  EXPECT_FALSE(audio->soundSourceForFile("sounds/missing.wav"));
}

TEST_F(VaSimpleAudioTest, EndThenSharedEngineBuildsEverythingAnew) {
  auto old = VaSimpleAudio::sharedEngine();
  EXPECT_EQ(VaSimpleAudio::sharedEngine(), old);
  auto oldManager = VaAudioManager::sharedManager();
  const platform::WeakRef<VaSoundEngine> oldEngine(oldManager->soundEngine());
  // Drops the test's own reference, so that end() can release the last one. The engine is watched
  // through a weak reference for the same reason.
  oldManager = nullptr;
  old->playEffect("sounds/buttonClick.wav");

  VaSimpleAudio::end();
  EXPECT_FALSE(oldEngine.lock());  // the engine went with the manager
  // The count is 0 although the old facade is still held, so a facade must not keep the manager
  // alive.
  EXPECT_EQ(platform::Object::liveCount<VaAudioManager>(), 0);
  EXPECT_EQ(platform::Object::liveCount<VaBufferManager>(), 0);
  // A facade kept from before does nothing.
  EXPECT_EQ(old->playEffect("sounds/buttonClick.wav"), kVaMute);
  old->playBackgroundMusic("sounds/chapter_1.wav");
  EXPECT_FALSE(old->isBackgroundMusicPlaying());

  auto fresh = VaSimpleAudio::sharedEngine();
  // The old facade still exists here, so its address cannot have been reused and the comparison
  // really shows a new object.
  EXPECT_NE(fresh, old);
  EXPECT_TRUE(fresh->willPlayBackgroundMusic());
  const auto effect = fresh->playEffect("sounds/buttonClick.wav");
  EXPECT_NE(effect, kVaMute);
  EXPECT_NEAR(levels().effect, kSimpleAudioLevel, kSimpleAudioLevel * 0.02);
}

// With no sound device at all the game goes on in silence.
TEST_F(VaSimpleAudioTest, WithoutAnyDeviceEverythingIsSilentlyRefused) {
  // Has to come before the first sharedEngine() call, because the device is chosen when the engine
  // is initialised.
  platform::audio::useLoopback(platform::audio::LoopbackFormat{kRate, 3});  // no such device
  auto audio = VaSimpleAudio::sharedEngine();
  EXPECT_FALSE(engine()->functioning());
  EXPECT_EQ(audio->playEffect("sounds/buttonClick.wav"), kVaMute);
  // From here on most calls need only return without harm; no source, buffer or player may be
  // assumed behind them.
  audio->preloadEffect("sounds/buttonClick.wav");
  audio->setEffectsVolume(0.5f);
  audio->setBackgroundMusicVolume(0.6f);
  audio->playBackgroundMusic("sounds/chapter_1.wav");
  EXPECT_FALSE(audio->isBackgroundMusicPlaying());
  audio->pauseBackgroundMusic();
  audio->resumeBackgroundMusic();
  audio->setMute(true);
  audio->setEnabled(false);
  EXPECT_FALSE(audio->soundSourceForFile("sounds/buttonClick.wav"));
}

}  // namespace

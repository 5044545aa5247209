/*
 * Drives the sound engine directly and checks it in three ways: by its answers, by OpenAL state
 * read back from its sources, and by measuring the mixed output. A test loads a tone into a
 * numbered buffer and plays it through a source group, which yields a source name or one of two
 * codes. kVaMute answers requests turned down because the engine or group is disabled or the
 * buffer is unusable, and kVaNoSource answers those for which no source could be had. Much of the
 * rest covers how the 32 sources are shared out, held and taken over.
 */
#include "engine/sound/VaSoundEngine.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/sound/VaSoundSource.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/engine/sound/SoundTestSupport.h"

namespace {

using namespace vxtest::sound;

class VaSoundEngineTest : public LoopbackSoundTest {
 protected:
  void SetUp() override {
    LoopbackSoundTest::SetUp();
    engine_ = make<VaSoundEngine>();
    engine_->init();
    // As a fatal assertion in SetUp it keeps the test body from running, so the tests may take a
    // working context for granted.
    ASSERT_TRUE(engine_->functioning());
  }
  void TearDown() override {
    // The engine goes first, while what the base fixture set up is still in place.
    engine_ = nullptr;
    LoopbackSoundTest::TearDown();
  }

  // Loads a mono 16-bit tone of `seconds` into buffer `soundId`.
  bool loadTone(int soundId, double seconds = 1.0, double amplitude = 0.5) {
    // The length is cut to whole frames; a quarter of a second at 44100 Hz is 11025 frames.
    const auto data = pcm16(tone(static_cast<int>(seconds * kRate), 1, amplitude));
    return engine_->loadBufferFromData(soundId, data.data(), AL_FORMAT_MONO16,
                                       static_cast<ALsizei>(data.size()), kRate);
  }

  Ref<VaSoundEngine> engine_;
};

TEST_F(VaSoundEngineTest, PlayedToneIsRenderedAtItsGain) {
  ASSERT_TRUE(loadTone(0));
  struct Case {
    float gain;
    float masterGain;
  };
  for (const Case c : {Case{1.0f, 1.0f}, Case{0.5f, 1.0f}, Case{1.0f, 0.5f}, Case{0.8f, 0.25f}}) {
    SCOPED_TRACE(testing::Message() << "gain " << c.gain << " master " << c.masterGain);
    engine_->setMasterGain(c.masterGain);
    const ALuint source = engine_->playSound(0, 0, 1.0f, 0.0f, c.gain, false);
    ASSERT_NE(source, kVaMute);
    ASSERT_NE(source, kVaNoSource);
    const auto samples = render(engine_.get());
    // Source gain and master gain multiply: for 0.8 and 0.25 the tone of 0.5 comes down to 0.5 *
    // 0.2 = 0.1, times the level of a centred sound.
    const double expected = 0.5 * kCentreLevel * c.gain * c.masterGain;
    EXPECT_NEAR(toneAmplitude(samples, 2, 0), expected, expected * 0.02);
    EXPECT_NEAR(toneAmplitude(samples, 2, 1), expected, expected * 0.02);
    // Without this stop the tone would sound on into the next case and add to its level.
    engine_->stopSound(source);
  }
}

TEST_F(VaSoundEngineTest, PanMovesTheToneBetweenChannels) {
  ASSERT_TRUE(loadTone(0));
  engine_->playSound(0, 0, 1.0f, -1.0f, 1.0f, false);
  auto samples = render(engine_.get());
  // Only a clear lean to one side is required, a factor of two, and not the exact panning law.
  EXPECT_GT(toneAmplitude(samples, 2, 0), 2 * toneAmplitude(samples, 2, 1));
  engine_->stopAllSounds();
  engine_->playSound(0, 0, 1.0f, 1.0f, 1.0f, false);
  samples = render(engine_.get());
  EXPECT_GT(toneAmplitude(samples, 2, 1), 2 * toneAmplitude(samples, 2, 0));
}

TEST_F(VaSoundEngineTest, MuteSilencesAndKeepsTheGainSetWhileMuted) {
  ASSERT_TRUE(loadTone(0, 2.0));
  engine_->setMasterGain(0.8f);
  engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
  engine_->setMute(true);
  EXPECT_TRUE(engine_->mute());
  EXPECT_LT(peak(render(engine_.get())), 1e-6);
  // Starts at a value no gain can have, so a failed query is not taken for silence.
  ALfloat listener = -1;
  alGetListenerf(AL_GAIN, &listener);
  EXPECT_EQ(listener, 0.0f);

  engine_->setMasterGain(0.3f);
  // While muted, the engine reports the gain that was set, although the listener itself stands at
  // 0. Unmuting then has to apply 0.3, not the 0.8 from before the mute.
  EXPECT_FLOAT_EQ(engine_->masterGain(), 0.3f);
  EXPECT_LT(peak(render(engine_.get())), 1e-6);

  engine_->setMute(false);
  alGetListenerf(AL_GAIN, &listener);
  EXPECT_FLOAT_EQ(listener, 0.3f);
  EXPECT_FLOAT_EQ(engine_->masterGain(), 0.3f);
  const double expected = 0.5 * kCentreLevel * 0.3;
  // Measured after OpenAL Soft's gain ramp.
  EXPECT_NEAR(toneAmplitude(render(engine_.get(), 2 * kWindow), 2), expected, expected * 0.02);
}

TEST_F(VaSoundEngineTest, ThirtyThirdEffectTakesOverTheFirstSource) {
  ASSERT_EQ(engine_->sourceTotal(), 32);
  ASSERT_EQ(engine_->sourceGroupTotal(), 1u);
  ASSERT_TRUE(loadTone(0));
  std::vector<ALuint> played;
  // The effects loop, so no source becomes free by itself and the 33rd request has to take one
  // over.
  for (int i = 0; i < 33; ++i) played.push_back(engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, true));
  EXPECT_EQ(std::set<ALuint>(played.begin(), played.begin() + 32).size(), 32u);
  EXPECT_EQ(played[32], played[0]);
  // The rotation goes on with the second source.
  EXPECT_EQ(engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, true), played[1]);
}

TEST_F(VaSoundEngineTest, FullNonInterruptibleGroupAnswersNoSource) {
  ASSERT_TRUE(loadTone(0));
  // 2 + 30 uses up the whole pool of 32, so the first group is small enough to fill with two
  // plays.
  const int groups[] = {2, 30};
  engine_->defineSourceGroups(groups, 2);
  ASSERT_EQ(engine_->sourceGroupTotal(), 2u);
  // Turns the takeover off: a full group now refuses a new effect instead of cutting off one that
  // plays.
  engine_->setSourceGroupNonInterruptible(0, true);
  const ALuint first = engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
  const ALuint second = engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
  EXPECT_NE(first, second);
  EXPECT_EQ(engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, true), kVaNoSource);
  // The other group still plays, and a stopped source is free again.
  EXPECT_NE(engine_->playSound(0, 1, 1.0f, 0.0f, 1.0f, true), kVaNoSource);
  engine_->stopSound(second);
  EXPECT_EQ(engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, true), second);
}

TEST_F(VaSoundEngineTest, SourceGroupDefinitions) {
  ASSERT_TRUE(loadTone(0));
  // From a list: entries that are not numbers count 0.
  engine_->defineSourceGroups(platform::List{4, "x", 28});
  ASSERT_EQ(engine_->sourceGroupTotal(), 3u);
  EXPECT_EQ(engine_->playSound(0, 1, 1.0f, 0.0f, 1.0f, false), kVaNoSource);
  EXPECT_NE(engine_->playSound(0, 2, 1.0f, 0.0f, 1.0f, false), kVaNoSource);
  // Bad group ids are refused, not read.
  EXPECT_EQ(engine_->playSound(0, 3, 1.0f, 0.0f, 1.0f, false), kVaNoSource);
  EXPECT_EQ(engine_->playSound(0, -1, 1.0f, 0.0f, 1.0f, false), kVaNoSource);

  // More sources than the pool holds, or a negative count: refused, groups kept.
  const int tooMany[] = {20, 20};
  engine_->defineSourceGroups(tooMany, 2);
  EXPECT_EQ(engine_->sourceGroupTotal(), 3u);
  const int negative[] = {-1, 2};
  engine_->defineSourceGroups(negative, 2);
  EXPECT_EQ(engine_->sourceGroupTotal(), 3u);
}

TEST_F(VaSoundEngineTest, DisabledGroupRefusesAndEnabledGroupPlays) {
  ASSERT_TRUE(loadTone(0));
  const ALuint source = engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
  EXPECT_TRUE(engine_->sourceGroupEnabled(0));
  engine_->setSourceGroupEnabled(0, false);
  EXPECT_FALSE(engine_->sourceGroupEnabled(0));
  ALint state = 0;
  // The looping effect would not have ended by itself, so disabling the group must have stopped
  // it.
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  EXPECT_NE(state, AL_PLAYING);
  // A disabled group answers kVaMute and not kVaNoSource: it is switched off, not short of
  // sources.
  EXPECT_EQ(engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), kVaMute);
  engine_->setSourceGroupEnabled(0, true);
  EXPECT_TRUE(engine_->sourceGroupEnabled(0));
  EXPECT_NE(engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), kVaMute);
  // An id beyond the last group counts as disabled.
  EXPECT_FALSE(engine_->sourceGroupEnabled(5));
}

TEST_F(VaSoundEngineTest, RefusedPlayRequestsAnswerMute) {
  ASSERT_TRUE(loadTone(0));
  EXPECT_EQ(engine_->playSound(1, 0, 1.0f, 0.0f, 1.0f, false), kVaMute);   // empty buffer
  EXPECT_EQ(engine_->playSound(-1, 0, 1.0f, 0.0f, 1.0f, false), kVaMute);  // outside the table
  EXPECT_EQ(engine_->playSound(500, 0, 1.0f, 0.0f, 1.0f, false), kVaMute);
  const ALuint playing = engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
  engine_->setEnabled(false);
  EXPECT_LT(peak(render(engine_.get())), 1e-6);  // disabling stopped it
  EXPECT_EQ(engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), kVaMute);
  engine_->setEnabled(true);
  EXPECT_EQ(engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, false) == kVaMute, false);
  // Stopping the result codes or a stranger does nothing.
  engine_->stopSound(kVaMute);
  engine_->stopSound(kVaNoSource);
  (void)playing;
}

TEST_F(VaSoundEngineTest, BufferTableGrowsInStepsOfSixteen) {
  EXPECT_EQ(engine_->bufferTotal(), 64);
  struct Case {
    int soundId;
    int total;
  };
  // The table grows to the first multiple of 16 above the id: 70 gives (70 / 16 + 1) * 16 = 80 in
  // whole numbers, and 130 gives 144. The cases build on each other in one engine, so 95 finds the
  // 96 entries made for 80 and adds none.
  for (const Case c : {Case{63, 64}, Case{70, 80}, Case{80, 96}, Case{95, 96}, Case{130, 144}}) {
    SCOPED_TRACE(c.soundId);
    EXPECT_TRUE(loadTone(c.soundId, 0.01));
    EXPECT_EQ(engine_->bufferTotal(), c.total);
    EXPECT_TRUE(engine_->validateBufferId(c.soundId));
  }
  EXPECT_FALSE(loadTone(-1, 0.01));
  // Without data the load fails and leaves entry 3 unusable, but the entry is not lost for a later
  // load.
  EXPECT_FALSE(engine_->loadBufferFromData(3, nullptr, AL_FORMAT_MONO16, 100, kRate));
  EXPECT_FALSE(engine_->validateBufferId(3));
  EXPECT_EQ(engine_->playSound(3, 0, 1.0f, 0.0f, 1.0f, false), kVaMute);
  // A failed buffer can be loaded again.
  EXPECT_TRUE(loadTone(3, 0.01));
}

TEST_F(VaSoundEngineTest, BufferDurationFollowsFormat) {
  struct Case {
    ALenum format;
    ALsizei size;
    float seconds;
  };
  const std::vector<std::uint8_t> data(176400, 0);
  // Duration is bytes / (rate * channels * bytes per sample): 176400 / (44100 * 2 * 2) = 1 second
  // in 16-bit stereo. One channel fewer or half the sample size doubles it.
  const Case cases[] = {
      {AL_FORMAT_STEREO16, 176400, 1.0f},
      {AL_FORMAT_MONO16, 176400, 2.0f},
      {AL_FORMAT_STEREO8, 176400, 2.0f},
      {AL_FORMAT_MONO8, 44100, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    ASSERT_TRUE(engine_->loadBufferFromData(5, data.data(), c.format, c.size, kRate));
    EXPECT_FLOAT_EQ(engine_->bufferDurationInSeconds(5), c.seconds);
    EXPECT_EQ(engine_->bufferSizeInBytes(5), c.size);
    EXPECT_EQ(engine_->bufferFrequencyInHertz(5), kRate);
  }
  // -1 answers for an empty entry as well as for an id outside the table, since 0 could be
  // mistaken for a real size or length.
  EXPECT_EQ(engine_->bufferDurationInSeconds(6), -1.0f);
  EXPECT_EQ(engine_->bufferSizeInBytes(6), -1);
  EXPECT_EQ(engine_->bufferFrequencyInHertz(-2), -1);
}

TEST_F(VaSoundEngineTest, UnloadDetachesTheBufferFromPlayingSources) {
  ASSERT_TRUE(loadTone(7));
  const ALuint source = engine_->playSound(7, 0, 1.0f, 0.0f, 1.0f, true);
  ASSERT_NE(source, kVaNoSource);
  // OpenAL will not delete a buffer that is still attached to a source, so the looping source has
  // to be stopped and detached first.
  EXPECT_TRUE(engine_->unloadBuffer(7));
  EXPECT_FALSE(engine_->validateBufferId(7));
  ALint attached = -1;
  alGetSourcei(source, AL_BUFFER, &attached);
  EXPECT_EQ(attached, 0);
  EXPECT_LT(peak(render(engine_.get())), 1e-6);
  EXPECT_EQ(engine_->playSound(7, 0, 1.0f, 0.0f, 1.0f, false), kVaMute);
  // 64 is the first id past a table that still has its initial size.
  EXPECT_FALSE(engine_->unloadBuffer(64));
  EXPECT_FALSE(engine_->unloadBuffer(-1));
  // Reloading a loaded buffer replaces it.
  ASSERT_TRUE(loadTone(7, 0.5));
  ASSERT_TRUE(loadTone(7, 0.25));
  EXPECT_FLOAT_EQ(engine_->bufferDurationInSeconds(7), 0.25f);
}

TEST_F(VaSoundEngineTest, SoundSourceHoldsItsSourceUntilReleased) {
  ASSERT_TRUE(loadTone(0));
  const int groups[] = {2, 30};
  engine_->defineSourceGroups(groups, 2);
  auto held = engine_->soundSourceForSound(0, 0);
  ASSERT_TRUE(held);
  EXPECT_EQ(held->soundId(), 0);
  EXPECT_FLOAT_EQ(held->gain(), 1.0f);
  EXPECT_FLOAT_EQ(held->pitch(), 1.0f);
  EXPECT_FALSE(held->looping());
  // Effects of the group rotate over the one source left.
  const ALuint a = engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, false);
  // Both plays get the same source, because a held one is left out of the rotation even while it
  // is silent.
  const ALuint b = engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, false);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, held->sourceId());
  // Takes the group's last source, so from here neither another holder nor an effect can be
  // served.
  auto second = engine_->soundSourceForSound(0, 0);
  ASSERT_TRUE(second);
  EXPECT_FALSE(engine_->soundSourceForSound(0, 0));
  EXPECT_EQ(engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), kVaNoSource);
  // The name has to be read before the reference is dropped. The second holder stays alive, so the
  // freed source is the only one that the next effect can get.
  const ALuint freed = held->sourceId();
  held = nullptr;
  EXPECT_EQ(engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), freed);
}

TEST_F(VaSoundEngineTest, FailedPlayWithoutContextPostsBadAlContext) {
  ASSERT_TRUE(loadTone(0));
  struct Observer : platform::Object {
    void badContext(const platform::Notification&) { ++posts; }
    int posts = 0;
  };
  auto observer = make<Observer>();
  platform::NotificationCenter::shared().addObserver(observer.get(), kVaN_BadAlContext,
                                                     VX_SEL(Observer::badContext));
  // With no current context the OpenAL calls fail, which the engine must report both by
  // kVaNoSource and by exactly one notification.
  alcMakeContextCurrent(nullptr);
  EXPECT_EQ(engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), kVaNoSource);
  // The context is put back before anything else uses OpenAL, including the release of the engine.
  alcMakeContextCurrent(engine_->openALContext());
  platform::NotificationCenter::shared().removeObserver(observer.get());
  EXPECT_EQ(observer->posts, 1);
  // One failed play must not leave the engine unusable once the context is back.
  EXPECT_NE(engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), kVaNoSource);
}

TEST_F(VaSoundEngineTest, GainReadBackWorksOnOpenALSoft) { EXPECT_TRUE(engine_->getGainWorks()); }

// Without any usable device the engine is made, plays nothing and refuses
// everything.
TEST(VaSoundEngineWithoutDevice, IsNotFunctioningAndRefuses) {
  platform::audio::useLoopback(platform::audio::LoopbackFormat{kRate, 3});  // no such device
  auto engine = make<VaSoundEngine>();
  EXPECT_TRUE(engine->init());
  // This test has no fixture to clean up after it, so it resets the setting itself. It can do so
  // at once, because the engine looked for its device in init.
  platform::audio::useLoopback(std::nullopt);
  EXPECT_FALSE(engine->functioning());
  EXPECT_EQ(engine->openALContext(), nullptr);
  EXPECT_EQ(engine->sourceTotal(), 0);
  const std::vector<std::uint8_t> data(100, 0);
  EXPECT_FALSE(engine->loadBufferFromData(0, data.data(), AL_FORMAT_MONO16, 100, kRate));
  EXPECT_EQ(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), kVaMute);
  EXPECT_FALSE(engine->soundSourceForSound(0, 0));
  engine->stopAllSounds();
  engine->stopSound(1);
  engine->setMasterGain(0.5f);
  // The gain is remembered although there is no listener to apply it to.
  EXPECT_FLOAT_EQ(engine->masterGain(), 0.5f);
  engine->setMute(true);
  engine->setMute(false);
}

}  // namespace

/*
 * Tests the path from a progress value to a sound property. A modifier is given a target, a curve
 * type, a start and an end by init, and modify(x) then evaluates the curve at x and writes the
 * result to the target's gain, pan, pitch or volume. Reaching x = 1 can also stop the target, if
 * that was asked for beforehand. The interpolator is checked alone first, without an engine, and
 * the modifier tests then share a fixture whose engine holds a tone in buffer 0.
 */
#include "engine/sound/VaPropertyModifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/sound/VaFloatInterpolator.h"
#include "engine/sound/VaLongAudioSource.h"
#include "engine/sound/VaLongAudioSourceFader.h"
#include "engine/sound/VaSoundEngine.h"
#include "engine/sound/VaSoundEngineFader.h"
#include "engine/sound/VaSoundSource.h"
#include "engine/sound/VaSoundSourceFader.h"
#include "engine/sound/VaSoundSourcePanner.h"
#include "engine/sound/VaSoundSourcePitchBender.h"
#include "tests/engine/sound/SoundTestSupport.h"

namespace {

using namespace vxtest::sound;

TEST(VaFloatInterpolatorTest, CurvesGiveTheirValues) {
  struct Case {
    int type;
    float start, end, x, expected;
  };
  // The S-curve rows follow x * x * (3 - 2x): at 0.25 that is 0.0625 * 2.5 = 0.15625. The falling
  // exponential follows 2^(-10x), so halfway it is 2^-5 = 0.03125. The rising one is 1 - 2^(-10x),
  // which only gets to about 0.99902 just below 1, so the exact end value at x = 1 is a case of
  // its own.
  const Case cases[] = {
      {VaFloatInterpolator::kLinear, 1, 0, 0.25f, 0.75f},
      {VaFloatInterpolator::kLinear, 1, 0, 1.0f, 0.0f},
      {VaFloatInterpolator::kLinear, 0, 2, -0.5f, -1.0f},  // not clamped below 0
      {VaFloatInterpolator::kSCurve, 0, 1, 0.5f, 0.5f},
      {VaFloatInterpolator::kSCurve, 0, 1, 0.25f, 0.15625f},
      {VaFloatInterpolator::kExponential, 0, 1, 0.0f, 0.0f},
      {VaFloatInterpolator::kExponential, 0, 1, std::nextafter(1.0f, 0.0f), 0.999f},
      {VaFloatInterpolator::kExponential, 0, 1, 1.0f, 1.0f},
      {VaFloatInterpolator::kExponential, 1, 0, 0.5f, 0.03125f},
      {VaFloatInterpolator::kExponential, 1, 1, 0.5f, 1.0f},  // level: the falling form
      {7, 0, 1, 0.5f, 0.0f},                                  // unknown type
      {7, 0, 1, 2.0f, 1.0f},                                  // from 1 on: the end value
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " " << c.start << "->" << c.end << " at " << c.x);
    auto interpolator = make<VaFloatInterpolator>();
    interpolator->init(c.type, c.start, c.end);
    EXPECT_NEAR(interpolator->interpolate(c.x), c.expected, 1e-4f);
  }
  auto interpolator = make<VaFloatInterpolator>();
  interpolator->init(VaFloatInterpolator::kLinear, 0, 3);
  // NaN must give the end value, like progress from 1 on; otherwise it would spread through the
  // arithmetic into the property being modified.
  EXPECT_EQ(interpolator->interpolate(std::numeric_limits<float>::quiet_NaN()), 3.0f);
  EXPECT_EQ(interpolator->interpolate(1.0f), 3.0f);
}

class VaPropertyModifierTest : public LoopbackSoundTest {
 protected:
  void SetUp() override {
    LoopbackSoundTest::SetUp();
    engine_ = make<VaSoundEngine>();
    engine_->init();
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with an engine
    // that has no device.
    ASSERT_TRUE(engine_->functioning());
    const auto data = pcm16(tone(kRate, 1, 0.5));
    ASSERT_TRUE(engine_->loadBufferFromData(0, data.data(), AL_FORMAT_MONO16,
                                            static_cast<ALsizei>(data.size()), kRate));
  }
  void TearDown() override {
    // The engine is released while the base fixture's set-up still stands; the base is taken down
    // only afterwards.
    engine_ = nullptr;
    LoopbackSoundTest::TearDown();
  }
  Ref<VaSoundEngine> engine_;
};

TEST_F(VaPropertyModifierTest, SourceModifiersMoveTheirProperty) {
  auto source = engine_->soundSourceForSound(0, 0);
  ASSERT_TRUE(source);
  auto fader = make<VaSoundSourceFader>();
  fader->init(source.get(), VaFloatInterpolator::kLinear, 1.0f, 0.0f);
  auto panner = make<VaSoundSourcePanner>();
  panner->init(source.get(), VaFloatInterpolator::kLinear, -1.0f, 1.0f);
  auto bender = make<VaSoundSourcePitchBender>();
  bender->init(source.get(), VaFloatInterpolator::kLinear, 1.0f, 2.0f);
  // Three modifiers share one source, and none may disturb another's property. At 0.25 the
  // expected values are 1 - 0.25 = 0.75, -1 + 2 * 0.25 = -0.5 and 1 + 0.25 = 1.25.
  fader->modify(0.25f);
  panner->modify(0.25f);
  bender->modify(0.25f);
  EXPECT_FLOAT_EQ(source->gain(), 0.75f);
  EXPECT_FLOAT_EQ(source->pan(), -0.5f);
  EXPECT_FLOAT_EQ(source->pitch(), 1.25f);
  fader->modify(1.0f);
  EXPECT_EQ(source->gain(), 0.0f);

  // Changed values reach the curve.
  fader->setStartValue(0.0f);
  fader->setEndValue(0.5f);
  fader->setInterpolationType(VaFloatInterpolator::kSCurve);
  EXPECT_EQ(fader->interpolationType(), VaFloatInterpolator::kSCurve);
  // The S-curve is 0.5 at its middle, so 0 to 0.5 gives 0.25; the old range of 1 to 0 would have
  // given 0.5.
  fader->modify(0.5f);
  EXPECT_FLOAT_EQ(source->gain(), 0.25f);
}

TEST_F(VaPropertyModifierTest, StopTargetWhenCompleteStopsAtTheEnd) {
  auto source = engine_->soundSourceForSound(0, 0);
  ASSERT_TRUE(source);
  // Looping keeps the source from ending by itself, so a stop seen below can only come from the
  // fader.
  source->setLooping(true);
  source->play();
  auto fader = make<VaSoundSourceFader>();
  fader->init(source.get(), VaFloatInterpolator::kLinear, 1.0f, 0.5f);
  EXPECT_FALSE(fader->stopTargetWhenComplete());
  fader->modify(1.0f);
  EXPECT_TRUE(source->isPlaying());
  fader->setStopTargetWhenComplete(true);
  // Just short of the end the target must still play: the stop belongs to progress 1, not to
  // getting near it.
  fader->modify(0.99f);
  EXPECT_TRUE(source->isPlaying());
  fader->modify(1.0f);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->gain(), 0.5f);
}

TEST_F(VaPropertyModifierTest, EngineFaderStopsAllEffectsWhenComplete) {
  const ALuint a = engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
  const ALuint b = engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
  auto fader = make<VaSoundEngineFader>();
  fader->init(engine_.get(), VaFloatInterpolator::kLinear, 1.0f, 0.0f);
  fader->setStopTargetWhenComplete(true);
  fader->modify(0.5f);
  EXPECT_FLOAT_EQ(engine_->masterGain(), 0.5f);
  fader->modify(1.0f);
  EXPECT_EQ(engine_->masterGain(), 0.0f);
  for (ALuint source : {a, b}) {
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    EXPECT_NE(state, AL_PLAYING);
  }
}

TEST_F(VaPropertyModifierTest, LongAudioSourceFaderMovesTheVolumeAndPausesAtTheEnd) {
  writeToneWav("music.wav", 2.0);
  auto music = make<VaLongAudioSource>();
  music->init();
  music->load("music.wav");
  ASSERT_TRUE(music->audioSourcePlayer());
  music->play();
  ASSERT_TRUE(music->isPlaying());
  auto fader = make<VaLongAudioSourceFader>();
  fader->init(music.get(), VaFloatInterpolator::kLinear, 1.0f, 0.2f);
  fader->setStopTargetWhenComplete(true);
  fader->modify(0.5f);
  // Halfway from 1 to 0.2 is 1 - 0.8 * 0.5 = 0.6. The value is read from the player as well,
  // because the volume has to be passed on to it and not merely remembered.
  EXPECT_FLOAT_EQ(music->volume(), 0.6f);
  EXPECT_FLOAT_EQ(music->audioSourcePlayer()->volume(), 0.6f);
  EXPECT_TRUE(music->isPlaying());
  fader->modify(1.0f);
  EXPECT_FLOAT_EQ(music->volume(), 0.2f);
  EXPECT_FALSE(music->isPlaying());
}

TEST_F(VaPropertyModifierTest, ModifierOfTheWrongTargetDoesNothing) {
  auto base = make<VaPropertyModifier>();
  base->init(engine_.get(), VaFloatInterpolator::kLinear, 0.0f, 1.0f);
  base->setStopTargetWhenComplete(true);
  base->modify(1.0f);
  auto fader = make<VaSoundSourceFader>();
  // The fader gets an engine where it needs a sound source. An end value of 0.3 differs from the
  // engine's gain of 1, so a mistaken write would show below.
  fader->init(engine_.get(), VaFloatInterpolator::kLinear, 0.0f, 0.3f);
  fader->setStopTargetWhenComplete(true);
  fader->modify(1.0f);
  EXPECT_FLOAT_EQ(engine_->masterGain(), 1.0f);
  auto orphan = make<VaSoundSourceFader>();
  // With no target at all, modify has only to return without touching anything.
  orphan->init(nullptr, VaFloatInterpolator::kLinear, 0.0f, 1.0f);
  orphan->modify(0.5f);
}

}  // namespace

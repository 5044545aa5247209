/*
 * Drives sound sources through the engine and checks the result twice over: by the values the
 * getters return and by the amplitude of the rendered audio. A fixture builds a fresh engine with
 * two loaded sounds for each source test, and the tests ask that engine for a source on sound 0.
 * The interrupt group is tested on its own, with small recording members and no engine. There the
 * order of calls matters, because joining and leaving decide which of the group's settings a
 * member has seen.
 */
#include "engine/sound/VaSoundSource.h"

#include <gtest/gtest.h>

#include "engine/sound/VaAudioInterruptTargetGroup.h"
#include "engine/sound/VaSoundEngine.h"
#include "tests/engine/sound/SoundTestSupport.h"

namespace {

using namespace vxtest::sound;

class VaSoundSourceTest : public LoopbackSoundTest {
 protected:
  void SetUp() override {
    LoopbackSoundTest::SetUp();
    engine_ = make<VaSoundEngine>();
    engine_->init();
    ASSERT_TRUE(engine_->functioning());
    // Sound 0 is two seconds of mono tone at amplitude 0.5; the level checks below scale from that
    // 0.5.
    const auto data = pcm16(tone(2 * kRate, 1, 0.5));
    ASSERT_TRUE(engine_->loadBufferFromData(0, data.data(), AL_FORMAT_MONO16,
                                            static_cast<ALsizei>(data.size()), kRate));
    // The size is in bytes, so kRate bytes of 16-bit samples make kRate / 2 frames. Sound 1 is
    // thus the first half second of the same tone, which gives the two ids different durations.
    ASSERT_TRUE(engine_->loadBufferFromData(1, data.data(), AL_FORMAT_MONO16, kRate, kRate));
  }
  void TearDown() override {
    // The engine is released before the base fixture tears down, the reverse of the order in
    // SetUp.
    engine_ = nullptr;
    LoopbackSoundTest::TearDown();
  }
  // The tone's level in the left channel, after OpenAL Soft's gain ramp.
  double level() { return toneAmplitude(render(engine_.get(), 2 * kWindow), 2, 0); }

  Ref<VaSoundEngine> engine_;
};

TEST_F(VaSoundSourceTest, PropertiesReachTheSource) {
  auto source = engine_->soundSourceForSound(0, 0);
  ASSERT_TRUE(source);
  source->setPitch(1.5f);
  source->setGain(0.25f);
  source->setPan(-0.5f);
  source->setLooping(true);
  EXPECT_FLOAT_EQ(source->pitch(), 1.5f);
  EXPECT_FLOAT_EQ(source->gain(), 0.25f);
  EXPECT_FLOAT_EQ(source->pan(), -0.5f);
  EXPECT_TRUE(source->looping());
  EXPECT_EQ(source->lastError(), AL_NO_ERROR);
  EXPECT_FLOAT_EQ(source->durationInSeconds(), 2.0f);
  // Changing the sound id on a live source must also change the duration, from 2 s to 0.5 s.
  source->setSoundId(1);
  EXPECT_EQ(source->soundId(), 1);
  EXPECT_FLOAT_EQ(source->durationInSeconds(), 0.5f);
}

TEST_F(VaSoundSourceTest, TransportPlaysPausesAndStops) {
  auto source = engine_->soundSourceForSound(0, 0);
  ASSERT_TRUE(source);
  EXPECT_TRUE(source->play());
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(level(), 0.5 * kCentreLevel, 0.5 * kCentreLevel * 0.02);
  EXPECT_TRUE(source->pause());
  EXPECT_FALSE(source->isPlaying());
  EXPECT_LT(peak(render(engine_.get())), 1e-6);
  EXPECT_TRUE(source->play());
  EXPECT_TRUE(source->stop());
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(source->rewind());
  // Disabling makes play() itself report failure, so callers can tell a refused start from a
  // started one.
  source->setEnabled(false);
  EXPECT_FALSE(source->play());
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(VaSoundSourceTest, MutedSourceStoresItsGainForUnmute) {
  auto source = engine_->soundSourceForSound(0, 0);
  ASSERT_TRUE(source);
  // Looping keeps the tone from running out, so the silence measured below can come only from the
  // mute.
  source->setLooping(true);
  source->play();
  source->setMute(true);
  // A gain set while muted is stored and read back but stays inaudible. Unmuting applies it: tone
  // 0.5 times gain 0.5 gives the 0.25 expected at the end.
  source->setGain(0.5f);
  EXPECT_FLOAT_EQ(source->gain(), 0.5f);
  EXPECT_LT(level(), 1e-6);
  source->setMute(false);
  EXPECT_FLOAT_EQ(source->gain(), 0.5f);
  EXPECT_NEAR(level(), 0.25 * kCentreLevel, 0.25 * kCentreLevel * 0.02);
}

TEST_F(VaSoundSourceTest, SourceOutlivingItsEngineDoesNothing) {
  auto source = engine_->soundSourceForSound(0, 0);
  ASSERT_TRUE(source);
  engine_ = nullptr;
  EXPECT_FALSE(source->play());
  EXPECT_FALSE(source->isPlaying());
  source->setGain(0.5f);
  // Without an engine the duration is -1, which cannot be mistaken for an empty sound of length 0.
  EXPECT_EQ(source->durationInSeconds(), -1.0f);
  source = nullptr;  // releasing it touches no engine
}

// A member that records what it was told.
class Member : public platform::Object, public VaAudioInterruptProtocol {
 public:
  bool mute() const override { return mute_; }
  void setMute(bool m) override {
    mute_ = m;
    // Counts every setter call, even one that changes nothing, so that a redundant notification
    // from the group shows up.
    ++calls;
  }
  bool enabled() const override { return enabled_; }
  void setEnabled(bool e) override {
    enabled_ = e;
    ++calls;
  }
  int calls = 0;

 private:
  bool mute_ = false;
  bool enabled_ = true;
};

TEST(VaAudioInterruptTargetGroupTest, MembersFollowTheGroup) {
  auto group = make<VaAudioInterruptTargetGroup>();
  group->init();
  auto early = make<Member>();
  group->addAudioInterruptTarget(early.get());
  group->setMute(true);
  group->setEnabled(false);
  EXPECT_TRUE(early->mute());
  EXPECT_FALSE(early->enabled());

  // A member added later starts with the group's settings, muted or not.
  auto muted = make<Member>();
  // This member's own mute is set before it joins. The group's later unmute clears it all the
  // same, so membership does not preserve a member's earlier state.
  muted->setMute(true);
  auto plain = make<Member>();
  group->addAudioInterruptTarget(muted.get());
  group->addAudioInterruptTarget(plain.get());
  EXPECT_TRUE(muted->mute());
  EXPECT_TRUE(plain->mute());
  EXPECT_FALSE(plain->enabled());

  // Unchanged settings are not passed on; removed members hear nothing more.
  const int callsBefore = plain->calls;
  group->setMute(true);
  EXPECT_EQ(plain->calls, callsBefore);
  // Leaving does not undo anything: plain keeps the mute it was last given while the group moves
  // on.
  group->removeAudioInterruptTarget(plain.get());
  group->setMute(false);
  group->setEnabled(true);
  EXPECT_TRUE(plain->mute());
  EXPECT_FALSE(early->mute());
  EXPECT_TRUE(early->enabled());
  EXPECT_FALSE(muted->mute());

  // Objects that do not adopt the protocol are ignored.
  auto stranger = make<platform::Object>();
  // No expectation follows these two calls; the test passes by getting through them.
  group->addAudioInterruptTarget(stranger.get());
  group->addAudioInterruptTarget(nullptr);
}

}  // namespace

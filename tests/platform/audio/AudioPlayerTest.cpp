#include "platform/audio/AudioPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSession.h"
#include "platform/foundation/RunLoop.h"
#include "tests/platform/audio/SoundFixtures.h"
#include "tests/support/TempDir.h"

using platform::RunLoop;
using platform::audio::AudioPlayer;
using platform::audio::AudioPlayerDelegate;
using platform::audio::AudioSession;

namespace {

constexpr int kRate = 22050;
// The level of the test tone: a constant half-scale signal, which a mono
// loopback output renders as 0.5 times the player's volume.
constexpr short kToneLevel = 16384;

struct RecordingPlayerDelegate : AudioPlayerDelegate {
  std::vector<std::string> calls;
  void audioPlayerDidFinishPlaying(AudioPlayer* player, bool successfully) override {
    EXPECT_TRUE(RunLoop::isMainThread());
    EXPECT_FALSE(player->isPlaying());
    calls.push_back(successfully ? "finished" : "failed");
  }
  void audioPlayerBeginInterruption(AudioPlayer*) override { calls.push_back("begin"); }
  void audioPlayerEndInterruption(AudioPlayer*) override { calls.push_back("end"); }
};

// A mono float loopback device at the tone's rate, its context current.
class AudioPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::audio::useLoopback(platform::audio::LoopbackFormat{kRate, 1});
    device_ = platform::audio::openDevice();
    ASSERT_NE(device_, nullptr);
    context_ = platform::audio::createContext(device_);
    ASSERT_NE(context_, nullptr);
    ASSERT_TRUE(alcMakeContextCurrent(context_));
  }
  void TearDown() override {
    alcMakeContextCurrent(nullptr);
    if (context_) alcDestroyContext(context_);
    platform::audio::closeDevice(device_);
    platform::audio::useLoopback(std::nullopt);
  }

  // A WAV file of `frames` frames of the test tone.
  std::string tone(int frames, const std::string& name = "tone.wav") {
    const auto file = dir_ / name;
    EXPECT_TRUE(vxtest::audio::writeSound(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, kRate,
                                          std::vector<short>(frames, kToneLevel)));
    return file.string();
  }

  std::vector<float> render(int frames) { return platform::audio::renderLoopback(device_, frames); }

  static float peak(const std::vector<float>& samples, std::size_t from = 0) {
    float p = 0;
    for (std::size_t i = from; i < samples.size(); ++i) p = std::max(p, std::fabs(samples[i]));
    return p;
  }

  // Renders in slices, refilling after each, until the player stops or
  // `maxFrames` have passed; answers the frames that carried the tone.
  int playOut(AudioPlayer& player, int maxFrames) {
    int heard = 0;
    for (int done = 0; done < maxFrames && player.isPlaying(); done += 512) {
      for (float v : render(512)) heard += std::fabs(v) > 0.1f;
      player.update();
    }
    return heard;
  }

  vxtest::TempDir dir_;
  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
};

}  // namespace

TEST_F(AudioPlayerTest, PlaysTheToneAtItsVolume) {
  Ref<AudioPlayer> player = AudioPlayer::playerWithContentsOfFile(tone(kRate));
  ASSERT_TRUE(player);
  EXPECT_DOUBLE_EQ(player->duration(), 1.0);
  EXPECT_DOUBLE_EQ(player->currentTime(), 0.0);
  player->setVolume(0.5f);
  EXPECT_FLOAT_EQ(player->volume(), 0.5f);
  ASSERT_TRUE(player->play());
  EXPECT_TRUE(player->isPlaying());
  EXPECT_NEAR(peak(render(1024)), 0.25f, 0.001f);
  EXPECT_NEAR(player->currentTime(), 1024.0 / kRate, 1e-9);

  // A new volume ramps in over one mixing update, then holds.
  player->setVolume(2.0f);  // clamped to 1
  EXPECT_FLOAT_EQ(player->volume(), 1.0f);
  render(1024);
  EXPECT_NEAR(peak(render(512)), 0.5f, 0.001f);
  player->setVolume(0.0f);
  render(1024);
  EXPECT_EQ(peak(render(512)), 0.0f);
  EXPECT_TRUE(player->isPlaying());
}

TEST_F(AudioPlayerTest, PauseSilencesAndResumeGoesOn) {
  Ref<AudioPlayer> player = AudioPlayer::playerWithContentsOfFile(tone(kRate));
  ASSERT_TRUE(player);
  ASSERT_TRUE(player->play());
  ASSERT_GT(peak(render(2048)), 0.4f);
  player->update();
  player->pause();
  EXPECT_FALSE(player->isPlaying());
  const double pausedAt = player->currentTime();
  EXPECT_NEAR(pausedAt, 2048.0 / kRate, 1e-9);
  // A paused source may fade out over a few samples, then is silent.
  EXPECT_EQ(peak(render(1024), 128), 0.0f);
  EXPECT_DOUBLE_EQ(player->currentTime(), pausedAt);

  ASSERT_TRUE(player->play());
  EXPECT_NEAR(peak(render(1024), 128), 0.5f, 0.001f);
  EXPECT_NEAR(player->currentTime(), pausedAt + 1024.0 / kRate, 1e-9);
}

TEST_F(AudioPlayerTest, LoopCountPlaysTheFileThatManyTimesMoreAndTellsTheDelegate) {
  constexpr int kFrames = 3000;  // not a whole number of buffers or slices
  const std::string file = tone(kFrames);
  for (int loops : {0, 1, 3}) {
    SCOPED_TRACE(loops);
    Ref<AudioPlayer> player = AudioPlayer::playerWithContentsOfFile(file);
    ASSERT_TRUE(player);
    RecordingPlayerDelegate delegate;
    player->setDelegate(&delegate);
    player->setNumberOfLoops(loops);
    ASSERT_TRUE(player->play());
    // Every frame of every pass is heard once: no gap and no repeat at the seams.
    EXPECT_EQ(playOut(*player, 20 * kFrames), (loops + 1) * kFrames);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"finished"});
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.0);  // back at the start
    player->update();                              // nothing more to report
    EXPECT_EQ(delegate.calls.size(), 1u);
  }
}

TEST_F(AudioPlayerTest, LoopsForEverWithANegativeCount) {
  Ref<AudioPlayer> player = AudioPlayer::playerWithContentsOfFile(tone(1000));
  ASSERT_TRUE(player);
  player->setNumberOfLoops(-1);
  ASSERT_TRUE(player->play());
  EXPECT_EQ(playOut(*player, 20000), 20480);  // every frame rendered carries the tone
  EXPECT_TRUE(player->isPlaying());
}

TEST_F(AudioPlayerTest, ALoopCountSetAfterTheWholeFileWasQueuedStillApplies) {
  // A file shorter than one buffer is queued whole, end included, when the
  // player is prepared; a loop count given afterwards must still be played.
  const std::string file = tone(1000);
  for (int loops : {1, -1}) {
    SCOPED_TRACE(loops);
    Ref<AudioPlayer> player = AudioPlayer::playerWithContentsOfFile(file);
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->prepareToPlay());
    player->setNumberOfLoops(loops);
    ASSERT_TRUE(player->play());
    if (loops < 0) {
      EXPECT_EQ(playOut(*player, 20000), 20480);
      EXPECT_TRUE(player->isPlaying());
    } else {
      EXPECT_EQ(playOut(*player, 20000), 2000);
      EXPECT_FALSE(player->isPlaying());
    }
  }
}

TEST_F(AudioPlayerTest, StopKeepsThePositionAndSeekingMovesIt) {
  Ref<AudioPlayer> player = AudioPlayer::playerWithContentsOfFile(tone(2 * kRate));
  ASSERT_TRUE(player);
  ASSERT_TRUE(player->play());
  render(2000);
  player->stop();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_NEAR(player->currentTime(), 2000.0 / kRate, 1e-9);
  EXPECT_EQ(peak(render(512), 128), 0.0f);
  ASSERT_TRUE(player->play());
  render(1000);
  EXPECT_NEAR(player->currentTime(), 3000.0 / kRate, 1e-9);

  player->setCurrentTime(1.5);  // while playing
  EXPECT_NEAR(player->currentTime(), 1.5, 1e-9);
  EXPECT_GT(peak(render(1000)), 0.4f);
  EXPECT_NEAR(player->currentTime(), 1.5 + 1000.0 / kRate, 1e-9);
  player->pause();
  player->setCurrentTime(-3);  // clamped
  EXPECT_DOUBLE_EQ(player->currentTime(), 0.0);
  player->setCurrentTime(99);
  EXPECT_DOUBLE_EQ(player->currentTime(), 2.0);
}

TEST_F(AudioPlayerTest, TheRunLoopTimerKeepsThePlayerFedToTheEnd) {
  Ref<AudioPlayer> player = AudioPlayer::playerWithContentsOfFile(
      tone(3 * AudioPlayer::kBufferFrames * AudioPlayer::kQueuedBuffers / 2));
  ASSERT_TRUE(player);
  RecordingPlayerDelegate delegate;
  player->setDelegate(&delegate);
  ASSERT_TRUE(player->play());
  int heard = 0;
  // Mixes a slice per turn; only the player's timer refills the queue.
  ASSERT_TRUE(RunLoop::main().runUntil(
      [&] {
        for (float v : render(2048)) heard += std::fabs(v) > 0.1f;
        return !delegate.calls.empty();
      },
      10.0));
  EXPECT_EQ(heard, 3 * AudioPlayer::kBufferFrames * AudioPlayer::kQueuedBuffers / 2);
  EXPECT_EQ(delegate.calls, std::vector<std::string>{"finished"});
}

TEST_F(AudioPlayerTest, InterruptionsPauseThePlayerAndTellItsDelegate) {
  Ref<AudioPlayer> playing = AudioPlayer::playerWithContentsOfFile(tone(kRate));
  Ref<AudioPlayer> idle = AudioPlayer::playerWithContentsOfFile(tone(kRate));
  ASSERT_TRUE(playing && idle);
  RecordingPlayerDelegate playingDelegate;
  RecordingPlayerDelegate idleDelegate;
  playing->setDelegate(&playingDelegate);
  idle->setDelegate(&idleDelegate);
  ASSERT_TRUE(playing->play());
  render(512);

  AudioSession::shared().beginInterruption();
  EXPECT_FALSE(playing->isPlaying());
  EXPECT_EQ(peak(render(1024), 128), 0.0f);
  AudioSession::shared().endInterruption();
  EXPECT_FALSE(playing->isPlaying());  // the delegate decides whether to go on
  EXPECT_EQ(playingDelegate.calls, (std::vector<std::string>{"begin", "end"}));
  EXPECT_TRUE(idleDelegate.calls.empty());
  ASSERT_TRUE(playing->play());
  EXPECT_GT(peak(render(512)), 0.4f);
}

TEST_F(AudioPlayerTest, AFileThatEndsEarlyFinishesUnsuccessfully) {
  const std::string file = tone(kRate);
  Ref<AudioPlayer> player = AudioPlayer::playerWithContentsOfFile(file);
  ASSERT_TRUE(player);
  RecordingPlayerDelegate delegate;
  player->setDelegate(&delegate);
  ASSERT_TRUE(player->play());  // queues the first buffers
  std::filesystem::resize_file(file, 44 + 2 * 1000);
  const int heard = playOut(*player, 2 * kRate);
  EXPECT_EQ(heard, AudioPlayer::kBufferFrames * AudioPlayer::kQueuedBuffers);  // what was queued plays out
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(delegate.calls, std::vector<std::string>{"failed"});
}

TEST_F(AudioPlayerTest, Mp3WithoutLengthTagPlaysToItsEndAndLoops) {
  // Silence first, so that the length guessed from the first frame is too long.
  std::vector<short> samples(kRate / 10, 0);
  const std::vector<short> sine = vxtest::audio::sine(kRate / 2, 1, kToneLevel, 50);
  samples.insert(samples.end(), sine.begin(), sine.end());
  ASSERT_TRUE(vxtest::audio::writeUntaggedMp3(dir_ / "untagged.mp3", 1, kRate, samples));
  Ref<AudioPlayer> player = AudioPlayer::playerWithContentsOfFile((dir_ / "untagged.mp3").string());
  ASSERT_TRUE(player);
  const double guessed = player->duration();
  RecordingPlayerDelegate delegate;
  player->setDelegate(&delegate);
  player->setNumberOfLoops(1);
  ASSERT_TRUE(player->play());
  // Both passes are heard (a sine is above the threshold most of the time).
  EXPECT_GT(playOut(*player, 20 * kRate), 2 * 0.8 * sine.size());
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(delegate.calls, std::vector<std::string>{"finished"});
  // Read to its end, the file tells its real length.
  EXPECT_LT(player->duration(), guessed);
  EXPECT_NEAR(player->duration(), 0.6, 0.1);
}

TEST_F(AudioPlayerTest, SeekingToTheEndWhilePlayingFinishes) {
  Ref<AudioPlayer> player = AudioPlayer::playerWithContentsOfFile(tone(kRate));
  ASSERT_TRUE(player);
  RecordingPlayerDelegate delegate;
  player->setDelegate(&delegate);
  ASSERT_TRUE(player->play());
  render(256);
  player->setCurrentTime(5.0);
  player->update();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(delegate.calls, std::vector<std::string>{"finished"});
}

TEST_F(AudioPlayerTest, WithoutACurrentContextThePlayerIsMadeButDoesNotPlay) {
  alcMakeContextCurrent(nullptr);
  Ref<AudioPlayer> player = AudioPlayer::playerWithContentsOfFile(tone(kRate));
  ASSERT_TRUE(player);
  EXPECT_DOUBLE_EQ(player->duration(), 1.0);
  EXPECT_FALSE(player->prepareToPlay());
  EXPECT_FALSE(player->play());
  EXPECT_FALSE(player->isPlaying());
  player->update();
  player->pause();
  player->stop();
}

TEST_F(AudioPlayerTest, RefusesFilesItCannotDecode) {
  vxtest::writeFile(dir_ / "noise.mp3", std::string(4000, '\x5a'));
  ASSERT_TRUE(vxtest::audio::writeSound(dir_ / "three.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3, kRate,
                                        std::vector<short>(300, 1)));
  for (const char* name : {"missing.wav", "noise.mp3", "three.wav"}) {
    std::string error;
    EXPECT_FALSE(AudioPlayer::playerWithContentsOfFile((dir_ / name).string(), &error)) << name;
    EXPECT_FALSE(error.empty()) << name;
  }
}

TEST_F(AudioPlayerTest, PlaysAnIma4Caf) {
  vxtest::audio::CafParts parts;
  parts.sampleRate = kRate;
  // Predictor 16384 (0x4000) and index 0: code 0 adds 0 and keeps the index at 0.
  for (int p = 0; p < 40; ++p) parts.packets += vxtest::audio::ima4Part(0x4000, "");
  vxtest::writeFile(dir_ / "tone.caf", vxtest::audio::buildCaf(parts));
  Ref<AudioPlayer> player = AudioPlayer::playerWithContentsOfFile((dir_ / "tone.caf").string());
  ASSERT_TRUE(player);
  EXPECT_DOUBLE_EQ(player->duration(), 40.0 * 64 / kRate);
  ASSERT_TRUE(player->play());
  EXPECT_EQ(playOut(*player, 10000), 40 * 64);
}

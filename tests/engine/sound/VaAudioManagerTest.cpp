/*
 * Runs the shared audio manager with its sound engine and two long-audio channels on a loopback
 * device, and checks both its reported state and the sound it mixes. Tests get the manager from
 * sharedManager(), start or load music, and then render frames to measure the tone or turn the
 * main run loop to deliver callbacks and retries. The manager, the audio session, the user
 * defaults and the notification centre are shared by the whole process, so the fixtures put them
 * back after a test. The interruption tests also replace the clock, so that time passes only when
 * a test advances it.
 */
#include "engine/sound/VaAudioManager.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WeakRef.h"
#include "tests/engine/sound/SoundTestSupport.h"

namespace {

using namespace vxtest::sound;
using platform::audio::AudioSession;
using Category = AudioSession::Category;

// 0.5 * 0.5946 is about 0.297; the tests allow 2 per cent around it.
constexpr double kLevel = 0.5 * kCentreLevel;  // a tone of amplitude 0.5 at gain 1

class VaAudioManagerTest : public LoopbackSoundTest {
 protected:
  void SetUp() override {
    LoopbackSoundTest::SetUp();
    // Set before a manager exists, because a manager made while other audio plays decides against
    // background music from the start.
    setOtherAudioPlaying(false);
    writeToneWav("music.wav", 3.0, 0.5);
    // 0.05 s is 2205 frames, half of kWindow, so a single rendered window runs past its end.
    writeToneWav("short.wav", 0.05, 0.5);
    writeToneWav("effect.wav", 1.0, 0.5);
  }
  void TearDown() override {
    // The manager goes first, while the loopback device and the temporary bundle it works with are
    // still in place; the base class takes both away.
    VaAudioManager::end();
    platform::UserDefaults::standard().removeObjectForKey("OtherAudioIsPlaying");
    // Refusals a test planned but did not use up would otherwise hit activations in the next test
    // of the process.
    AudioSession::shared().failNextActivations(0);
    LoopbackSoundTest::TearDown();
  }
  static void setOtherAudioPlaying(bool playing) {
    platform::UserDefaults::standard().setBool("OtherAudioIsPlaying", playing);
  }
  // The level of the tone after the music player's refill.
  static double level(VaAudioManager* manager, int frames = 2 * kWindow) {
    // The player is refilled before mixing. Only the last kWindow frames are measured, so with the
    // default of two windows the first one, where the sound may just be starting, does not count.
    // With no player loaded, the engine's output is measured as it is.
    if (auto* player = manager->backgroundMusic()->audioSourcePlayer()) player->update();
    return toneAmplitude(render(manager->soundEngine(), frames), 2);
  }
};

// Counts notifications and completion calls apart, and notes the notifications that arrive off the
// main thread.
struct Counter : platform::Object {
  void count(const platform::Notification&) {
    ++posts;
    if (!platform::RunLoop::isMainThread()) ++offMainPosts;
  }
  void finished() { ++calls; }
  int posts = 0;
  int offMainPosts = 0;
  int calls = 0;
};

// A listener released before it is told; counted where the count outlives it.
struct GoneListener : platform::Object {
  void finished() { ++calls; }
  static inline int calls = 0;
};

// The background start keeps no reference to the manager on its worker: once
// the main thread sees the manager made, ending it destroys it there and then.
// Its announcement reaches the observers on the main thread.
// The state never goes back to uninitialised, so this runs only in a process
// of its own (as ctest runs each test).
TEST_F(VaAudioManagerTest, AsynchronousStartMakesTheManagerThatEndReleasesAtOnce) {
  if (VaAudioManager::sharedManagerState() != VaAudioManager::kStateUninitialised) {
    GTEST_SKIP() << "a manager was made earlier in this process";
  }
  auto counter = make<Counter>();
  platform::NotificationCenter::shared().addObserver(counter.get(), kVaN_AudioManagerInitialised,
                                                     VX_SEL(Counter::count));
  VaAudioManager::initAsynchronously(VaAudioManager::kDefaultMode);
  VaAudioManager::initAsynchronously(VaAudioManager::kDefaultMode);  // nothing: already starting
  // Waits for the state and the announcement together, since one may be seen before the other; the
  // wait gives up after 10 seconds.
  const bool made = platform::RunLoop::main().runUntil(
      [&] {
        return VaAudioManager::sharedManagerState() == VaAudioManager::kStateInitialised &&
               counter->posts > 0;
      },
      10.0);
  ASSERT_TRUE(made);
  // A single post also shows that the second initAsynchronously() made no second manager.
  EXPECT_EQ(counter->posts, 1);
  EXPECT_EQ(counter->offMainPosts, 0);
  auto manager = VaAudioManager::sharedManager();  // the one made in the background
  EXPECT_EQ(counter->posts, 1);
  ASSERT_TRUE(manager->soundEngine());
  EXPECT_TRUE(manager->soundEngine()->functioning());
  platform::NotificationCenter::shared().removeObserver(counter.get());
  // The test's own reference is dropped before end(), so the shared one should be the last. If the
  // weak reference could still be locked afterwards, something else, such as the worker, would be
  // holding the manager.
  const platform::WeakRef<VaAudioManager> weak(manager);
  manager = nullptr;
  VaAudioManager::end();
  EXPECT_FALSE(weak.lock());
}

TEST_F(VaAudioManagerTest, SharedManagerIsMadeOnceAndAnnounced) {
  auto counter = make<Counter>();
  platform::NotificationCenter::shared().addObserver(counter.get(), kVaN_AudioManagerInitialised,
                                                     VX_SEL(Counter::count));
  auto manager = VaAudioManager::sharedManager();
  EXPECT_EQ(VaAudioManager::sharedManager(), manager);
  EXPECT_EQ(counter->posts, 1);
  EXPECT_EQ(VaAudioManager::sharedManagerState(), VaAudioManager::kStateInitialised);
  EXPECT_EQ(AudioSession::shared().delegate(), manager.get());
  ASSERT_TRUE(manager->soundEngine());
  EXPECT_TRUE(manager->soundEngine()->functioning());
  // Channel 0 is the background music channel and channel 1 an ordinary one; indices outside 0 and
  // 1 give null.
  EXPECT_EQ(manager->backgroundMusic(), manager->audioSourceForChannel(0));
  EXPECT_TRUE(manager->audioSourceForChannel(0)->backgroundMusic());
  EXPECT_FALSE(manager->audioSourceForChannel(1)->backgroundMusic());
  EXPECT_EQ(manager->audioSourceForChannel(2), nullptr);
  EXPECT_EQ(manager->audioSourceForChannel(-1), nullptr);
  EXPECT_FALSE(manager->isDeviceMuted());

  // The local reference keeps the old manager alive past end(), so the session's delegate is
  // looked at only after that reference has gone too.
  VaAudioManager::end();
  manager = nullptr;
  EXPECT_EQ(AudioSession::shared().delegate(), nullptr);
  auto next = VaAudioManager::sharedManager();
  // The same observer has now heard two announcements, one for each manager made.
  EXPECT_EQ(counter->posts, 2);
  platform::NotificationCenter::shared().removeObserver(counter.get());
}

TEST_F(VaAudioManagerTest, ModeChoosesCategoryAndBackgroundMusic) {
  auto manager = VaAudioManager::sharedManager();
  struct Case {
    int mode;
    bool otherAudio;
    Category category;
    bool music;
  };
  // Mode 2 is the one shown to follow the other-audio flag: without other audio it gives
  // SoloAmbient with music, with it Ambient without music. The out-of-range modes 9 and -1 give
  // the same results as mode 2 for the same flag.
  const Case cases[] = {
      {0, false, Category::Ambient, false},    {1, true, Category::SoloAmbient, true},
      {2, false, Category::SoloAmbient, true}, {2, true, Category::Ambient, false},
      {3, true, Category::Playback, true},     {4, false, Category::PlayAndRecord, true},
      {9, true, Category::Ambient, false},     {-1, false, Category::SoloAmbient, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " other audio " << c.otherAudio);
    // The flag must be in place before setMode(), which settles the category and the music
    // decision from it.
    setOtherAudioPlaying(c.otherAudio);
    manager->setMode(c.mode);
    EXPECT_EQ(AudioSession::shared().category(), c.category);
    EXPECT_EQ(manager->willPlayBackgroundMusic(), c.music);
    EXPECT_EQ(manager->isOtherAudioPlaying(), c.otherAudio);
  }
}

TEST_F(VaAudioManagerTest, OtherAudioAtStartLoadsMusicWithoutPlayingIt) {
  setOtherAudioPlaying(true);
  auto manager = VaAudioManager::sharedManager();
  EXPECT_FALSE(manager->willPlayBackgroundMusic());
  manager->playBackgroundMusic("music.wav", true);
  ASSERT_TRUE(manager->backgroundMusic()->audioSourcePlayer());  // loaded
  // Asking for a loop sets the loop count to -1 even though playback is held back.
  EXPECT_EQ(manager->backgroundMusic()->numberOfLoops(), -1);
  EXPECT_FALSE(manager->isBackgroundMusicPlaying());
  // An explicit resume does not get round the decision either, and the rendered output stays
  // silent.
  manager->resumeBackgroundMusic();
  EXPECT_FALSE(manager->isBackgroundMusicPlaying());
  EXPECT_LT(level(manager.get()), 1e-6);
  // The decision stands for the run: other audio stopping changes nothing.
  setOtherAudioPlaying(false);
  manager->playBackgroundMusic("music.wav", false);
  EXPECT_FALSE(manager->isBackgroundMusicPlaying());
}

TEST_F(VaAudioManagerTest, MutedManagerLoadsButDoesNotStartMusic) {
  auto manager = VaAudioManager::sharedManager();
  manager->setMute(true);
  // Muting the manager reaches both the effects engine and the background music channel.
  EXPECT_TRUE(manager->soundEngine()->mute());
  EXPECT_TRUE(manager->backgroundMusic()->mute());
  manager->playBackgroundMusic("music.wav", true);
  EXPECT_TRUE(manager->backgroundMusic()->audioSourcePlayer());
  EXPECT_FALSE(manager->isBackgroundMusicPlaying());
  manager->resumeBackgroundMusic();
  EXPECT_FALSE(manager->isBackgroundMusicPlaying());
  manager->setMute(false);
  // Unmuting alone does not start music that was loaded while muted; it takes a resume, as the
  // next step shows.
  EXPECT_FALSE(manager->isBackgroundMusicPlaying());
  manager->resumeBackgroundMusic();
  EXPECT_TRUE(manager->isBackgroundMusicPlaying());
  EXPECT_NEAR(level(manager.get()), kLevel, kLevel * 0.02);
}

TEST_F(VaAudioManagerTest, PlayingTheLoadedFileAgainRestartsItWithoutReopening) {
  auto manager = VaAudioManager::sharedManager();
  manager->playBackgroundMusic("music.wav", true);
  // The address is kept to compare identity: the same player after the second call means that the
  // file was not opened again.
  auto* player = manager->backgroundMusic()->audioSourcePlayer();
  ASSERT_TRUE(player);
  // Two calls mix 2 * 8820 frames, about 0.4 s. The update after them brings the player's time up
  // to date, well past the 0.1 s asked for.
  level(manager.get());
  level(manager.get());
  player->update();
  EXPECT_GT(player->currentTime(), 0.1);
  manager->playBackgroundMusic("music.wav", false);
  EXPECT_EQ(manager->backgroundMusic()->audioSourcePlayer(), player);
  EXPECT_LT(player->currentTime(), 0.01);
  // The new call's loop flag replaces the old one, so the reused player goes from endless looping
  // to playing once.
  EXPECT_EQ(player->numberOfLoops(), 0);
  EXPECT_TRUE(manager->isBackgroundMusicPlaying());
  // Another file gets another player.
  writeToneWav("other.wav", 1.0);
  manager->playBackgroundMusic("other.wav", true);
  EXPECT_NE(manager->backgroundMusic()->audioSourcePlayer(), nullptr);
  EXPECT_EQ(manager->backgroundMusic()->audioSourceFilePath(), "other.wav");
}

TEST_F(VaAudioManagerTest, MissingMusicIsSilent) {
  auto manager = VaAudioManager::sharedManager();
  manager->playBackgroundMusic("nothing.mp3", true);
  EXPECT_EQ(manager->backgroundMusic()->audioSourcePlayer(), nullptr);
  EXPECT_FALSE(manager->isBackgroundMusicPlaying());
  // With no file loaded there is no player behind the channel, and these four calls must cope with
  // that.
  manager->pauseBackgroundMusic();
  manager->rewindBackgroundMusic();
  manager->resumeBackgroundMusic();
  manager->stopBackgroundMusic();
  EXPECT_FALSE(manager->isBackgroundMusicPlaying());
}

TEST_F(VaAudioManagerTest, FinishedMusicTellsTheCompletionListener) {
  auto manager = VaAudioManager::sharedManager();
  auto listener = make<Counter>();
  manager->setBackgroundMusicCompletionListener(listener.get(), VX_SEL(Counter::finished));
  manager->playBackgroundMusic("short.wav", false);
  // Each pass mixes 0.1 s, then gives the main loop a turn so that queued callbacks run. Twenty
  // passes, or 2 s of sound, bound the wait for a 0.05 s file.
  for (int i = 0; i < 20 && listener->calls == 0; ++i) {
    level(manager.get(), kWindow);
    platform::RunLoop::main().runOnce();
  }
  EXPECT_EQ(listener->calls, 1);
  EXPECT_FALSE(manager->isBackgroundMusicPlaying());

  // A listener that is gone by the end is told nothing.
  auto gone = make<GoneListener>();
  manager->setBackgroundMusicCompletionListener(gone.get(), VX_SEL(GoneListener::finished));
  gone = nullptr;
  manager->playBackgroundMusic("short.wav", false);
  // The listener is gone and cannot signal the end, so this loop watches the music itself.
  for (int i = 0; i < 20 && manager->isBackgroundMusicPlaying(); ++i) {
    level(manager.get(), kWindow);
    platform::RunLoop::main().runOnce();
  }
  EXPECT_FALSE(manager->isBackgroundMusicPlaying());
  EXPECT_EQ(GoneListener::calls, 0);
  // Setting the second listener replaced the first, whose count therefore stays at 1.
  EXPECT_EQ(listener->calls, 1);
}

TEST_F(VaAudioManagerTest, DisablingPausesAndRewindsChannelsAndStopsEffects) {
  auto manager = VaAudioManager::sharedManager();
  manager->playBackgroundMusic("music.wav", true);
  // The same file may be loaded on both channels at once; each has its own player.
  manager->audioSourceLoad("music.wav", 1)->play();
  ASSERT_TRUE(manager->audioSourceForChannel(1)->isPlaying());
  auto* engine = manager->soundEngine();
  // 100 bytes of 16-bit mono are 50 frames, about a millisecond of silence, so this effect adds
  // nothing to the mix.
  const std::vector<std::uint8_t> silence(100, 0);
  ASSERT_TRUE(engine->loadBufferFromData(0, silence.data(), AL_FORMAT_MONO16, 100, kRate));
  const ALuint effect = engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
  level(manager.get());
  manager->setEnabled(false);
  // Both channels are held to the same three results: not playing, marked disabled, and back at
  // time 0 rather than merely paused.
  for (int channel : {0, 1}) {
    auto* source = manager->audioSourceForChannel(channel);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(source->enabled());
    EXPECT_EQ(source->audioSourcePlayer()->currentTime(), 0.0);
  }
  ALint state = 0;
  alGetSourcei(effect, AL_SOURCE_STATE, &state);
  EXPECT_NE(state, AL_PLAYING);
  EXPECT_FALSE(engine->enabled());
  // A disabled channel does not play; enabled again, it does.
  manager->backgroundMusic()->play();
  EXPECT_FALSE(manager->isBackgroundMusicPlaying());
  manager->setEnabled(true);
  manager->backgroundMusic()->play();
  EXPECT_TRUE(manager->isBackgroundMusicPlaying());
}

// Resumption after an interruption retries the session's activation on the
// main loop, 0.5 s apart, instead of sleeping the main thread.
class VaAudioManagerInterruptionTest : public VaAudioManagerTest {
 protected:
  void SetUp() override {
    VaAudioManagerTest::SetUp();
    // From here on, a retry scheduled for later comes due only when advance() moves this clock.
    platform::Clock::setShared(&clock_);
  }
  void TearDown() override {
    VaAudioManagerTest::TearDown();
    // The base teardown ends the manager while the virtual clock is still in force. The shared
    // pointer is then cleared, because clock_ dies with the fixture.
    platform::Clock::setShared(nullptr);
  }
  // Moves the clock on and runs what came due.
  void advance(double seconds) {
    // Moving the clock only makes a timer due; the turn of the main loop is what fires it.
    clock_.advance(seconds);
    platform::RunLoop::main().runOnce();
  }
  platform::VirtualClock clock_;
};

TEST_F(VaAudioManagerInterruptionTest, RefusedActivationIsRetriedUntilItSucceeds) {
  auto manager = VaAudioManager::sharedManager();
  ALCcontext* context = manager->soundEngine()->openALContext();
  ASSERT_EQ(alcGetCurrentContext(), context);
  // Beginning an interruption takes the engine's context away and deactivates the session; ending
  // it has to undo both.
  AudioSession::shared().beginInterruption();
  EXPECT_EQ(alcGetCurrentContext(), nullptr);
  EXPECT_FALSE(AudioSession::shared().isActive());

  // The three refusals use up the tries at 0, 0.5 and 1.0 s, so the one at 1.5 s is the first that
  // can succeed.
  AudioSession::shared().failNextActivations(3);
  AudioSession::shared().endInterruption();  // the first try fails at once
  EXPECT_EQ(alcGetCurrentContext(), nullptr);
  advance(0.5);  // second try
  advance(0.5);  // third
  EXPECT_EQ(alcGetCurrentContext(), nullptr);
  EXPECT_FALSE(AudioSession::shared().isActive());
  advance(0.5);  // the fourth try, 1.5 s later, succeeds
  EXPECT_TRUE(AudioSession::shared().isActive());
  EXPECT_EQ(alcGetCurrentContext(), context);
  // Five seconds would be time for ten more tries at 0.5 s intervals, so a retry timer left
  // running would fire here.
  advance(5.0);  // nothing more is tried
  EXPECT_EQ(alcGetCurrentContext(), context);
}

TEST_F(VaAudioManagerInterruptionTest, RetriesEndAfterTenAndTheContextComesBack) {
  auto manager = VaAudioManager::sharedManager();
  ALCcontext* context = manager->soundEngine()->openALContext();
  AudioSession::shared().beginInterruption();
  // Far more refusals than there are retries, so that no try can succeed.
  AudioSession::shared().failNextActivations(100);
  AudioSession::shared().endInterruption();
  // With the immediate try in endInterruption(), that is ten refused tries after 4.5 s, and the
  // context is still away; the last retry falls at 5.0 s.
  for (int i = 0; i < 9; ++i) advance(0.5);
  EXPECT_EQ(alcGetCurrentContext(), nullptr);
  advance(0.5);  // the tenth retry gives up and puts the context back
  EXPECT_EQ(alcGetCurrentContext(), context);
  AudioSession::shared().failNextActivations(0);
  // Giving up restores the OpenAL context only: the session itself is still inactive.
  EXPECT_FALSE(AudioSession::shared().isActive());
}

TEST_F(VaAudioManagerInterruptionTest, FailedPlayDuringInterruptionResumesAudio) {
  auto manager = VaAudioManager::sharedManager();
  auto* engine = manager->soundEngine();
  const auto data = pcm16(tone(kRate, 1, 0.5));
  ASSERT_TRUE(
      engine->loadBufferFromData(0, data.data(), AL_FORMAT_MONO16, static_cast<ALsizei>(data.size()), kRate));
  // The manager is told of the interruption directly and no end of it follows, so the only thing
  // that can bring the context back is the failed play.
  manager->audioSessionInterrupted();
  EXPECT_EQ(alcGetCurrentContext(), nullptr);
  // This call still answers kVaNoSource although it puts the context back; the sound is lost and
  // the caller has to play again, which then works.
  EXPECT_EQ(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), kVaNoSource);
  EXPECT_EQ(alcGetCurrentContext(), engine->openALContext());
  EXPECT_NE(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), kVaNoSource);
  EXPECT_NEAR(toneAmplitude(render(engine, kWindow), 2), kLevel, kLevel * 0.02);
}

TEST_F(VaAudioManagerInterruptionTest, MusicComesBackAfterTheInterruption) {
  auto manager = VaAudioManager::sharedManager();
  manager->playBackgroundMusic("music.wav", true);
  EXPECT_NEAR(level(manager.get()), kLevel, kLevel * 0.02);
  AudioSession::shared().beginInterruption();
  EXPECT_FALSE(manager->isBackgroundMusicPlaying());
  AudioSession::shared().endInterruption();
  // No clock step is needed: nothing refuses the activation, so the first try inside
  // endInterruption() succeeds and the music resumes at once.
  EXPECT_TRUE(manager->isBackgroundMusicPlaying());
  EXPECT_NEAR(level(manager.get()), kLevel, kLevel * 0.02);
}

TEST_F(VaAudioManagerInterruptionTest, BackgroundMusicStaysPausedWhenTheModeNoLongerPlaysIt) {
  auto manager = VaAudioManager::sharedManager();
  manager->playBackgroundMusic("music.wav", true);
  auto* other = manager->audioSourceLoad("music.wav", 1);
  other->play();
  // Mode 0 does not play background music, so channel 0 is not resumed. Channel 1 is not the
  // background music channel and comes back regardless of the mode.
  manager->setMode(0);
  AudioSession::shared().beginInterruption();
  AudioSession::shared().endInterruption();
  EXPECT_FALSE(manager->isBackgroundMusicPlaying());
  EXPECT_TRUE(other->isPlaying());
}

// Counts how often a channel reports that its file changed, which is how the next test tells a
// real load from a repeated one.
class FileChanges : public VaLongAudioSourceDelegate {
 public:
  void vaAudioSourceFileDidChange(VaLongAudioSource*) override { ++changes; }
  int changes = 0;
};

TEST_F(VaAudioManagerTest, LongAudioSourceKeepsVolumeAndLoopsAcrossMuteAndFiles) {
  auto manager = VaAudioManager::sharedManager();
  auto* channel = manager->audioSourceForChannel(1);
  FileChanges delegate;
  channel->setDelegate(&delegate);
  // Loop count and volume are set before a player exists; the channel keeps them and gives them to
  // the player that load() makes.
  channel->setNumberOfLoops(2);
  channel->setVolume(0.4f);
  channel->load("music.wav");
  EXPECT_EQ(delegate.changes, 1);
  ASSERT_TRUE(channel->audioSourcePlayer());
  EXPECT_FLOAT_EQ(channel->audioSourcePlayer()->volume(), 0.4f);
  EXPECT_EQ(channel->audioSourcePlayer()->numberOfLoops(), 2);
  channel->load("music.wav");  // the same file: not opened again
  EXPECT_EQ(delegate.changes, 1);

  channel->setMute(true);
  EXPECT_EQ(channel->audioSourcePlayer()->volume(), 0.0f);
  channel->setVolume(0.3f);  // kept for unmute
  EXPECT_EQ(channel->audioSourcePlayer()->volume(), 0.0f);
  writeToneWav("other.wav", 1.0);
  channel->load("other.wav");  // a new player starts muted too
  EXPECT_EQ(delegate.changes, 2);
  EXPECT_EQ(channel->audioSourcePlayer()->volume(), 0.0f);
  channel->setMute(false);
  // The volume set while muted, 0.3, is the one that comes back, not the earlier 0.4, and it
  // reaches a player made during the mute.
  EXPECT_FLOAT_EQ(channel->audioSourcePlayer()->volume(), 0.3f);
  // The delegate is a local of this test, while the channel lives on with the manager until
  // teardown, so it is detached before it goes out of scope.
  channel->setDelegate(nullptr);
}

TEST_F(VaAudioManagerTest, ResignBehaviourStopsAndResumesPlayingChannels) {
  auto manager = VaAudioManager::sharedManager();
  auto& center = platform::NotificationCenter::shared();
  // Without the automatic handling nothing is observed.
  manager->playBackgroundMusic("music.wav", true);
  center.post("UIApplicationWillResignActiveNotification");
  EXPECT_TRUE(manager->isBackgroundMusicPlaying());

  // Behaviour 1 stops the music on resigning and plays it again when the application becomes
  // active.
  manager->setResignBehavior(1, true);
  center.post("UIApplicationWillResignActiveNotification");
  EXPECT_FALSE(manager->isBackgroundMusicPlaying());
  EXPECT_TRUE(manager->backgroundMusic()->systemPaused());
  // Only a channel that was playing is marked as paused by the system; channel 1 was idle and must
  // not be started on return.
  EXPECT_FALSE(manager->audioSourceForChannel(1)->systemPaused());
  // The category drops to Ambient while the application is inactive and returns to SoloAmbient
  // with activation.
  EXPECT_EQ(AudioSession::shared().category(), Category::Ambient);
  center.post("UIApplicationDidBecomeActiveNotification");
  EXPECT_TRUE(manager->isBackgroundMusicPlaying());
  EXPECT_FALSE(manager->backgroundMusic()->systemPaused());
  EXPECT_EQ(AudioSession::shared().category(), Category::SoloAmbient);

  // Behaviour 2 also stops the music but leaves it stopped on return, so the test has to start it
  // again before the termination notice.
  manager->setResignBehavior(2, true);
  center.post("UIApplicationWillResignActiveNotification");
  center.post("UIApplicationDidBecomeActiveNotification");
  EXPECT_FALSE(manager->isBackgroundMusicPlaying());
  manager->playBackgroundMusic("music.wav", true);
  center.post("UIApplicationWillTerminateNotification");
  EXPECT_FALSE(manager->isBackgroundMusicPlaying());
}

}  // namespace

/*
 * Exercises the process-wide audio session: its category and activation state, its answers about
 * other audio and the output route, and the forwarding of interruptions to a delegate. Each test
 * works on the same shared object, so what one leaves set is still there for the next. For that
 * reason the tests undo their activation, user setting, current context and delegate before they
 * end.
 */
#include "platform/audio/AudioSession.h"

#include <gtest/gtest.h>

#include <AL/alc.h>

#include "platform/audio/AudioDevice.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TempDir.h"

using platform::audio::AudioSession;
using platform::audio::AudioSessionDelegate;

namespace {

struct RecordingSessionDelegate : AudioSessionDelegate {
  std::vector<std::string> calls;
  void beginInterruption() override { calls.push_back("begin"); }
  void endInterruption() override { calls.push_back("end"); }
};

}  // namespace

TEST(AudioSessionTest, KeepsCategoryAndActivationAndFailsActivationsOnRequest) {
  AudioSession& session = AudioSession::shared();
  EXPECT_EQ(&session, &AudioSession::shared());
  EXPECT_TRUE(session.setCategory(AudioSession::Category::Ambient));
  EXPECT_EQ(session.category(), AudioSession::Category::Ambient);
  EXPECT_TRUE(session.setCategory(AudioSession::Category::SoloAmbient));
  EXPECT_EQ(session.category(), AudioSession::Category::SoloAmbient);

  ASSERT_TRUE(session.setActive(true));
  EXPECT_TRUE(session.isActive());
  ASSERT_TRUE(session.setActive(false));
  // The count is used up by activations alone: the first setActive(true) leaves 1, the
  // deactivation between leaves it at 1, the second leaves 0, and the third succeeds.
  session.failNextActivations(2);
  EXPECT_FALSE(session.setActive(true));
  EXPECT_FALSE(session.isActive());
  EXPECT_TRUE(session.setActive(false));  // deactivating never fails
  EXPECT_FALSE(session.setActive(true));
  EXPECT_FALSE(session.isActive());
  EXPECT_TRUE(session.setActive(true));
  EXPECT_TRUE(session.isActive());
  EXPECT_TRUE(session.setActive(false));
}

TEST(AudioSessionTest, OtherAudioIsAnsweredFromTheUserSetting) {
  vxtest::ScopedHome home;
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  // Stops the test before it writes anything if the defaults would be stored outside the scoped
  // home.
  ASSERT_TRUE(defaults.file().string().starts_with(home.path().string()));
  AudioSession& session = AudioSession::shared();
  EXPECT_FALSE(session.isOtherAudioPlaying());
  defaults.setBool("OtherAudioIsPlaying", true);
  EXPECT_TRUE(session.isOtherAudioPlaying());
  defaults.setBool("OtherAudioIsPlaying", false);
  EXPECT_FALSE(session.isOtherAudioPlaying());
  defaults.removeObjectForKey("OtherAudioIsPlaying");
}

TEST(AudioSessionTest, RouteIsTheSpeakerWhileAContextIsCurrent) {
  AudioSession& session = AudioSession::shared();
  // The route follows OpenAL's current context, which is global to the process, so one left over
  // from elsewhere would spoil the empty answer expected next.
  ASSERT_EQ(alcGetCurrentContext(), nullptr);
  EXPECT_EQ(session.audioRoute(), "");
  platform::audio::useLoopback(platform::audio::LoopbackFormat{});
  ALCdevice* device = platform::audio::openDevice();
  ASSERT_NE(device, nullptr);
  ALCcontext* context = platform::audio::createContext(device);
  ASSERT_TRUE(alcMakeContextCurrent(context));
  EXPECT_EQ(session.audioRoute(), "Speaker");
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context);
  platform::audio::closeDevice(device);
  platform::audio::useLoopback(std::nullopt);
  EXPECT_EQ(session.audioRoute(), "");
}

TEST(AudioSessionTest, InterruptionsReachTheDelegateUntilItIsCleared) {
  AudioSession& session = AudioSession::shared();
  RecordingSessionDelegate delegate;
  session.setDelegate(&delegate);
  EXPECT_EQ(session.delegate(), &delegate);
  session.beginInterruption();
  session.endInterruption();
  // The delegate is a local and the session outlives it, so the pointer must be cleared before
  // this scope ends.
  session.setDelegate(nullptr);
  session.beginInterruption();  // nobody to tell
  session.endInterruption();
  // Four notifications were sent, but only the two before clearing are recorded.
  EXPECT_EQ(delegate.calls, (std::vector<std::string>{"begin", "end"}));
}

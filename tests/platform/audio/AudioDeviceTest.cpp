#include "platform/audio/AudioDevice.h"

#include <gtest/gtest.h>

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

using namespace platform::audio;

namespace {

// Without a sound card OpenAL Soft tries ALSA and fails noisily; the tests of
// this executable use its null backend for the default device instead (set
// before the library first reads it).
const bool kNullBackend = [] { return setenv("ALSOFT_DRIVERS", "null", 0) == 0; }();

// Restores the default device kind after each test.
class AudioDeviceTest : public ::testing::Test {
 protected:
  void TearDown() override { useLoopback(std::nullopt); }
};

}  // namespace

TEST_F(AudioDeviceTest, LoopbackDeviceRendersAStaticBufferAtTheSourceGain) {
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    useLoopback(LoopbackFormat{22050, channels});
    ALCdevice* device = openDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(isLoopback(device));
    ALCcontext* context = createContext(device);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(alcMakeContextCurrent(context));

    // Silence before anything plays.
    std::vector<float> silent = renderLoopback(device, 256);
    ASSERT_EQ(silent.size(), 256u * channels);
    EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](float v) { return v == 0.0f; }));

    // A constant mono signal at half scale, played at gain 0.5.
    std::vector<short> samples(4096, 16384);
    ALuint buffer = 0;
    ALuint source = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, samples.data(), static_cast<ALsizei>(samples.size() * 2), 22050);
    alGenSources(1, &source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_GAIN, 0.5f);
    alSourcePlay(source);
    ASSERT_EQ(alGetError(), AL_NO_ERROR);
    const std::vector<float> rendered = renderLoopback(device, 1024);
    ASSERT_EQ(rendered.size(), 1024u * channels);
    float peak = 0;
    for (float v : rendered) peak = std::max(peak, std::fabs(v));
    if (channels == 1) {
      EXPECT_NEAR(peak, 0.25f, 0.001f);  // half scale at half gain
    } else {
      // A centred source reaches both sides alike, each at part of its level.
      EXPECT_GT(peak, 0.125f);
      EXPECT_LT(peak, 0.25f);
      for (std::size_t i = 0; i < rendered.size(); i += 2) ASSERT_EQ(rendered[i], rendered[i + 1]) << i;
    }

    alDeleteSources(1, &source);
    alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    closeDevice(device);
    EXPECT_FALSE(isLoopback(device));
  }
}

TEST_F(AudioDeviceTest, RefusesWhatItCannotDo) {
  EXPECT_EQ(createContext(nullptr), nullptr);
  EXPECT_TRUE(renderLoopback(nullptr, 16).empty());
  EXPECT_FALSE(isLoopback(nullptr));
  closeDevice(nullptr);

  for (LoopbackFormat bad : {LoopbackFormat{44100, 3}, LoopbackFormat{0, 2}, LoopbackFormat{-8000, 1}}) {
    useLoopback(bad);
    EXPECT_EQ(openDevice(), nullptr) << bad.sampleRate << " Hz, " << bad.channels << " channels";
  }

  useLoopback(LoopbackFormat{});
  ALCdevice* device = openDevice();
  ASSERT_NE(device, nullptr);
  EXPECT_TRUE(renderLoopback(device, 0).empty());
  EXPECT_TRUE(renderLoopback(device, -5).empty());
  EXPECT_TRUE(renderLoopback(device, kMaxLoopbackFrames + 1).empty());
  closeDevice(device);
}

TEST_F(AudioDeviceTest, DefaultDeviceIsNeverALoopbackDevice) {
  ASSERT_TRUE(kNullBackend);
  useLoopback(std::nullopt);
  ALCdevice* device = openDevice();
  ASSERT_NE(device, nullptr);
  EXPECT_FALSE(isLoopback(device));
  EXPECT_TRUE(renderLoopback(device, 16).empty());
  ALCcontext* context = createContext(device);
  if (context) alcDestroyContext(context);
  closeDevice(device);
}

// OpenAL Soft's own log is off unless the user asked for it.
TEST(AudioDevice, QuietingTheLibrariesTurnsOpenAlsLogOffUnlessTheUserSetALevel) {
  const char* before = std::getenv("ALSOFT_LOGLEVEL");
  const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
  struct Case {
    const char* set;  // null: unset
    const char* expected;
  };
  for (const Case& c : {Case{nullptr, "0"}, Case{"3", "3"}}) {
    if (c.set) {
      ::setenv("ALSOFT_LOGLEVEL", c.set, 1);
    } else {
      ::unsetenv("ALSOFT_LOGLEVEL");
    }
    quietLibraryLogging();
    const char* level = std::getenv("ALSOFT_LOGLEVEL");
    ASSERT_NE(level, nullptr);
    EXPECT_STREQ(level, c.expected);
  }
  if (saved) {
    ::setenv("ALSOFT_LOGLEVEL", saved->c_str(), 1);
  } else {
    ::unsetenv("ALSOFT_LOGLEVEL");
  }
}

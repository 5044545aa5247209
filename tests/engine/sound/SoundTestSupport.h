#pragma once
// Helpers of the sound engine's tests: tones and WAV files made on the fly, a
// fixture that points the engine at OpenAL Soft's float loopback device and
// at a temporary resource bundle, and a measure of a tone in rendered samples.

#include <gtest/gtest.h>

#include <AL/al.h>
#include <AL/alc.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "engine/sound/VaSimpleAudio.h"
#include "engine/sound/VaSoundEngine.h"
#include "engine/support/VxFileUtils.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSession.h"
#include "tests/support/TempDir.h"

namespace vxtest::sound {

inline constexpr int kRate = 44100;
// Tones of a whole number of cycles in kWindow frames (0.1 s), so that one
// window measures each apart from the others.
inline constexpr double kToneHz = 440.0;
inline constexpr int kWindow = 4410;
// OpenAL Soft's level, on stereo output, of a mono source at the listener's
// position (pan 0): about 2^-0.75 of the source's amplitude in each channel.
inline constexpr double kCentreLevel = 0.5946;

// `frames` frames of a sine of `hz` at `amplitude` (0..1), the same in every channel.
inline std::vector<double> tone(int frames, int channels, double amplitude, double hz = kToneHz,
                                int rate = kRate) {
  std::vector<double> samples;
  samples.reserve(static_cast<std::size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i) {
    const double value = amplitude * std::sin(2 * std::numbers::pi * hz * i / rate);
    for (int c = 0; c < channels; ++c) samples.push_back(value);
  }
  return samples;
}

// Little-endian signed 16-bit PCM of samples in -1..1.
inline std::vector<std::uint8_t> pcm16(const std::vector<double>& samples) {
  std::vector<std::uint8_t> out;
  out.reserve(samples.size() * 2);
  for (double s : samples) {
    const auto v = static_cast<std::int16_t>(std::lround(s * 32767));
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
  }
  return out;
}

// A RIFF WAVE file of linear PCM with `bits` bits per sample (8: unsigned,
// 16 and 24: signed) of samples in -1..1.
inline std::string wavFile(const std::vector<double>& samples, int channels, int bits, int rate = kRate) {
  std::string data;
  for (double s : samples) {
    if (bits == 8) {
      data.push_back(static_cast<char>(std::lround(128 + s * 127)));
      continue;
    }
    const long max = (1L << (bits - 1)) - 1;
    const long v = std::lround(s * max);
    for (int b = 0; b < bits / 8; ++b) data.push_back(static_cast<char>((v >> (8 * b)) & 0xff));
  }
  auto le = [](std::string& out, std::uint32_t value, int bytes) {
    for (int b = 0; b < bytes; ++b) out.push_back(static_cast<char>((value >> (8 * b)) & 0xff));
  };
  std::string out = "RIFF";
  le(out, static_cast<std::uint32_t>(36 + data.size()), 4);
  out += "WAVEfmt ";
  le(out, 16, 4);
  le(out, 1, 2);  // linear PCM
  le(out, static_cast<std::uint32_t>(channels), 2);
  le(out, static_cast<std::uint32_t>(rate), 4);
  le(out, static_cast<std::uint32_t>(rate * channels * bits / 8), 4);
  le(out, static_cast<std::uint32_t>(channels * bits / 8), 2);
  le(out, static_cast<std::uint32_t>(bits), 2);
  out += "data";
  le(out, static_cast<std::uint32_t>(data.size()), 4);
  return out + data;
}

// The amplitude of the kToneHz component of channel `channel` over the last
// kWindow frames of interleaved samples.
inline double toneAmplitude(const std::vector<float>& samples, int channels, int channel = 0,
                            double hz = kToneHz, int rate = kRate) {
  const std::size_t frames = samples.size() / channels;
  if (frames < kWindow) return 0;
  double re = 0, im = 0;
  const std::size_t first = frames - kWindow;
  for (std::size_t i = 0; i < kWindow; ++i) {
    const double phase = 2 * std::numbers::pi * hz * static_cast<double>(i) / rate;
    const double s = samples[(first + i) * channels + channel];
    re += s * std::cos(phase);
    im += s * std::sin(phase);
  }
  return 2 * std::sqrt(re * re + im * im) / kWindow;
}

// The largest absolute sample.
inline double peak(const std::vector<float>& samples) {
  double m = 0;
  for (float s : samples) m = std::max(m, static_cast<double>(std::fabs(s)));
  return m;
}

// Each test gets a fresh user folder, an empty resource bundle in a temporary
// folder (resources are written there and named relative to it) and the
// float stereo loopback device for every engine made meanwhile.
class LoopbackSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* files = VxFileUtils::sharedFileUtils();
    savedBundle_ = files->bundle();
    files->setBundle(bundle_.path());
    files->purgeCachedEntries();
    platform::audio::useLoopback(platform::audio::LoopbackFormat{kRate, 2});
  }
  void TearDown() override {
    VaSimpleAudio::end();
    platform::audio::useLoopback(std::nullopt);
    auto* files = VxFileUtils::sharedFileUtils();
    files->setBundle(savedBundle_);
    files->purgeCachedEntries();
  }

  // Writes a resource of the bundle.
  void writeResource(const std::string& name, const std::string& bytes) { writeFile(bundle_ / name, bytes); }
  // A mono 16-bit WAV tone resource of `seconds`.
  void writeToneWav(const std::string& name, double seconds = 1.0, double amplitude = 0.5, int channels = 1) {
    writeResource(name, wavFile(tone(static_cast<int>(seconds * kRate), channels, amplitude), channels, 16));
  }

  static ALCdevice* deviceOf(VaSoundEngine* engine) {
    return engine && engine->openALContext() ? alcGetContextsDevice(engine->openALContext()) : nullptr;
  }
  // Mixes `frames` frames of the engine's device (stereo floats).
  static std::vector<float> render(VaSoundEngine* engine, int frames = kWindow) {
    return platform::audio::renderLoopback(deviceOf(engine), frames);
  }

  ScopedHome home_;
  TempDir bundle_;
  std::filesystem::path savedBundle_;
};

}  // namespace vxtest::sound

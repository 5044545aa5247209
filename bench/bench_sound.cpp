// The sound engine's loading path: decoding an effect file into PCM (WAV and
// MP3, short and long), and the time from asking for an effect that is not
// loaded yet to its first play.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include "ScratchHome.h"
#include "engine/sound/VaSimpleAudio.h"
#include "engine/sound/vaSoundData.h"
#include "engine/support/VxFileUtils.h"
#include "platform/audio/AudioDevice.h"

namespace {

constexpr int kRate = 44100;

// A folder of test effects: a stereo tone of 1 s and 5 s in WAV and MP3.
class Effects {
 public:
  Effects() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vxbench-sound-XXXXXX").string();
    if (::mkdtemp(pattern.data())) dir_ = pattern;
    for (int seconds : {1, 5}) {
      write(name("wav", seconds), SF_FORMAT_WAV | SF_FORMAT_PCM_16, seconds);
      write(name("mp3", seconds), SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, seconds);
    }
  }
  ~Effects() {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  static std::string name(const char* extension, int seconds) {
    return "effect" + std::to_string(seconds) + "s." + extension;
  }
  std::string path(const std::string& file) const { return (dir_ / file).string(); }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  void write(const std::string& file, int format, int seconds) const {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = format;
    SNDFILE* sound = sf_open(path(file).c_str(), SFM_WRITE, &info);
    if (!sound) return;
    std::vector<short> samples(static_cast<std::size_t>(seconds) * kRate * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      samples[i] = static_cast<short>(
          8000 * std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(i / 2) / kRate));
    }
    sf_writef_short(sound, samples.data(), static_cast<sf_count_t>(samples.size() / 2));
    sf_close(sound);
  }

  std::filesystem::path dir_;
};

Effects& effects() {
  static Effects instance;
  return instance;
}

void BM_DecodeEffect(benchmark::State& state, const char* extension) {
  const int seconds = static_cast<int>(state.range(0));
  const auto path = effects().path(Effects::name(extension, seconds));
  for (auto _ : state) {
    auto sound = vaLoadSoundData(path);
    if (!sound) {
      state.SkipWithError("the effect could not be decoded");
      break;
    }
    benchmark::DoNotOptimize(sound->data.data());
  }
  state.SetLabel(std::string(extension) + ", " + std::to_string(seconds) + " s");
}
BENCHMARK_CAPTURE(BM_DecodeEffect, wav, "wav")->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeEffect, mp3, "mp3")->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

// playEffect of a file whose buffer is not loaded: find, decode, fill the
// OpenAL buffer, play. Runs on the loopback device, so no sound card is needed.
void BM_FirstPlayOfNewEffect(benchmark::State& state, const char* extension) {
  auto* files = VxFileUtils::sharedFileUtils();
  const auto savedBundle = files->bundle();
  files->setBundle(effects().dir());
  files->purgeCachedEntries();
  platform::audio::useLoopback(platform::audio::LoopbackFormat{kRate, 2});
  auto audio = VaSimpleAudio::sharedEngine();
  const auto file = Effects::name(extension, 1);
  for (auto _ : state) {
    const auto handle = audio->playEffect(file);
    if (handle == kVaMute || handle == kVaNoSource) {
      state.SkipWithError("the effect did not play");
      break;
    }
    state.PauseTiming();
    audio->unloadEffect(file);
    state.ResumeTiming();
  }
  audio = nullptr;
  VaSimpleAudio::end();
  platform::audio::useLoopback(std::nullopt);
  files->setBundle(savedBundle);
  files->purgeCachedEntries();
}
BENCHMARK_CAPTURE(BM_FirstPlayOfNewEffect, wav, "wav")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstPlayOfNewEffect, mp3, "mp3")->Unit(benchmark::kMillisecond);

}  // namespace

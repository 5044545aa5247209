// vx_sounds_tool: writes the music table's sound files into the application
// bundle's resources/sounds/ as MP3 (mono, 22050 Hz, constant bit rate): a
// short tune of plain tones for each piece of music (it loops), a fanfare for
// the victory and a click for the buttons. A developer program: its output is
// checked in, the build never runs it.
//
//   vx_sounds_tool RESOURCES_DIR       (or scripts/make-sounds.sh)
//
// The samples are plain arithmetic and the encoder is given no tags, so the
// same encoder library writes the same bytes on every run.

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 22050;

// A note: a MIDI pitch (0: rest) lasting `beats`.
struct Note {
  int pitch;
  double beats;
};

struct Tune {
  const char* file;
  double beatSeconds;
  double amplitude;
  std::vector<Note> notes;
};

double hertz(int pitch) { return 440.0 * std::pow(2.0, (pitch - 69) / 12.0); }

// A soft tone: the fundamental, a quieter octave, a short attack and a
// decay, so that notes do not click against each other.
std::vector<float> render(const Tune& tune) {
  std::vector<float> samples;
  for (const Note& note : tune.notes) {
    const int frames = static_cast<int>(std::lround(note.beats * tune.beatSeconds * kRate));
    const double f = note.pitch > 0 ? hertz(note.pitch) : 0;
    for (int i = 0; i < frames; ++i) {
      const double t = static_cast<double>(i) / kRate;
      double value = 0;
      if (f > 0) {
        const double attack = std::min(1.0, t / 0.01);
        const double release = std::min(1.0, static_cast<double>(frames - i) / (0.02 * kRate));
        const double decay = std::exp(-1.5 * t);
        value = tune.amplitude * attack * release * (0.4 + 0.6 * decay) *
                (std::sin(2 * std::numbers::pi * f * t) + 0.3 * std::sin(4 * std::numbers::pi * f * t)) / 1.3;
      }
      samples.push_back(static_cast<float>(value));
    }
  }
  return samples;
}

bool writeMp3(const fs::path& file, const std::vector<float>& samples) {
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = 1;
  info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
  SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
  if (!out) {
    fmt::print(stderr, "vx_sounds_tool: cannot write {}: {}\n", file.string(), sf_strerror(nullptr));
    return false;
  }
  int mode = SF_BITRATE_MODE_CONSTANT;
  sf_command(out, SFC_SET_BITRATE_MODE, &mode, sizeof(mode));
  double level = 0.8;  // a low bit rate: small files of plain tones
  sf_command(out, SFC_SET_COMPRESSION_LEVEL, &level, sizeof(level));
  const sf_count_t written = sf_writef_float(out, samples.data(), static_cast<sf_count_t>(samples.size()));
  const bool ok = written == static_cast<sf_count_t>(samples.size());
  sf_close(out);
  return ok;
}

std::vector<Tune> tunes() {
  // C major scale pitches: 60 C4, 62 D4, 64 E4, 65 F4, 67 G4, 69 A4, 71 B4, 72 C5.
  return {
      {"sounds/stage.mp3", 0.3, 0.35, {{57, 1}, {60, 1}, {64, 1}, {62, 1}, {60, 2}, {57, 2}}},
      {"sounds/union.mp3", 0.35, 0.35, {{55, 1}, {59, 1}, {62, 2}, {60, 1}, {59, 1}, {55, 2}}},
      {"sounds/chapter_1.mp3", 0.4, 0.35, {{60, 1}, {64, 1}, {67, 1}, {72, 2}, {67, 1}, {64, 1}, {60, 1}}},
      {"sounds/fight1.mp3", 0.18, 0.4, {{57, 1}, {57, 1}, {60, 1}, {57, 1}, {64, 2}, {62, 1}, {60, 1}}},
      {"sounds/fight2.mp3", 0.16, 0.4, {{50, 1}, {53, 1}, {50, 1}, {56, 1}, {50, 1}, {53, 1}, {57, 2}}},
      {"sounds/winer.mp3", 0.14, 0.45, {{60, 1}, {64, 1}, {67, 1}, {72, 3}}},
      {"sounds/buttonClick.mp3", 0.05, 0.5, {{84, 1}}},
      {"sounds/map_1.mp3", 0.35, 0.3, {{67, 1}, {69, 1}, {72, 2}, {69, 1}, {67, 1}, {64, 2}}},
      {"sounds/map_2.mp3", 0.35, 0.3, {{62, 1}, {65, 1}, {69, 2}, {67, 1}, {65, 1}, {62, 2}}},
      {"sounds/map_5.mp3", 0.4, 0.3, {{64, 2}, {67, 1}, {71, 1}, {69, 2}, {64, 2}}},
      {"sounds/map_7.mp3", 0.3, 0.3, {{59, 1}, {62, 1}, {66, 2}, {64, 1}, {62, 1}, {59, 2}}},
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fmt::print(stderr, "Usage: vx_sounds_tool RESOURCES_DIR\n");
    return 2;
  }
  const fs::path resources(argv[1]);
  std::error_code ec;
  fs::create_directories(resources / "sounds", ec);
  if (ec) {
    fmt::print(stderr, "vx_sounds_tool: cannot make {}\n", (resources / "sounds").string());
    return 1;
  }
  bool ok = true;
  std::uintmax_t bytes = 0;
  for (const Tune& tune : tunes()) {
    const fs::path file = resources / tune.file;
    if (!writeMp3(file, render(tune))) {
      ok = false;
      continue;
    }
    bytes += fs::file_size(file);
    fmt::print("vx_sounds_tool: wrote {} ({} bytes)\n", tune.file, fs::file_size(file));
  }
  fmt::print("vx_sounds_tool: {} bytes\n", bytes);
  return ok ? 0 : 1;
}

#pragma once
// Small sound files made on the fly for the audio tests: files written with
// libsndfile, and CAF files holding IMA4 ADPCM packets built byte by byte.

#include <sndfile.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace vxtest::audio {

// A sound file opened for writing, or null when the format cannot be
// written here.
inline SNDFILE* openForWriting(const std::filesystem::path& file, int format, int channels, int sampleRate) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = format;
  if (!sf_format_check(&info)) return nullptr;
  return sf_open(file.c_str(), SFM_WRITE, &info);
}

// Writes `samples` (interleaved) with libsndfile; false when the format
// cannot be written here. Floating-point formats get them scaled to full scale
// at 1 (16384 is 0.5), as every writer of such files stores them.
inline bool writeSound(const std::filesystem::path& file, int format, int channels, int sampleRate,
                       const std::vector<short>& samples) {
  SNDFILE* sound = openForWriting(file, format, channels, sampleRate);
  if (!sound) return false;
  sf_command(sound, SFC_SET_SCALE_INT_FLOAT_WRITE, nullptr, SF_TRUE);
  const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
  const bool written = sf_writef_short(sound, samples.data(), frames) == frames;
  return sf_close(sound) == 0 && written;
}

// Writes `samples` (interleaved, full scale at 1) with libsndfile: stored as
// they are in floating-point formats, scaled to the sample size in integer
// ones. False when the format cannot be written here.
inline bool writeSound(const std::filesystem::path& file, int format, int channels, int sampleRate,
                       const std::vector<double>& samples) {
  SNDFILE* sound = openForWriting(file, format, channels, sampleRate);
  if (!sound) return false;
  const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
  const bool written = sf_writef_double(sound, samples.data(), frames) == frames;
  return sf_close(sound) == 0 && written;
}

// Writes a variable-bitrate MP3 file (MPEG layer III) and takes out the frame
// at its start that tells its length (the "Xing" or "Info" tag), as files of
// encoders that write none are; readers then guess the length from the file
// size and the first frame's bitrate, a guess that is too long when the sound
// starts with silence (a frame of the lowest bitrate). False when MP3 cannot
// be written here or the tag frame is not found.
inline bool writeUntaggedMp3(const std::filesystem::path& file, int channels, int sampleRate,
                             const std::vector<short>& samples) {
  SNDFILE* sound = openForWriting(file, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, channels, sampleRate);
  if (!sound) return false;
  int mode = SF_BITRATE_MODE_VARIABLE;
  sf_command(sound, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
  const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
  const bool written = sf_writef_short(sound, samples.data(), frames) == frames;
  if (sf_close(sound) != 0 || !written) return false;
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (bytes.size() < 4 || static_cast<unsigned char>(bytes[0]) != 0xff) return false;
  const auto b1 = static_cast<unsigned char>(bytes[1]), b2 = static_cast<unsigned char>(bytes[2]);
  const int version = (b1 >> 3) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
  if ((b1 & 0xe0) != 0xe0 || ((b1 >> 1) & 3) != 1 || version == 1) return false;  // layer III only
  static constexpr int kMpeg1Kbps[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  static constexpr int kMpeg2Kbps[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
  static constexpr int kMpeg1Rates[] = {44100, 48000, 32000};
  const int bitrateIndex = b2 >> 4, rateIndex = (b2 >> 2) & 3;
  if (bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return false;
  const int kbps = version == 3 ? kMpeg1Kbps[bitrateIndex] : kMpeg2Kbps[bitrateIndex];
  const int rate = kMpeg1Rates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
  const std::size_t frameBytes =
      static_cast<std::size_t>((version == 3 ? 144 : 72) * kbps * 1000 / rate + ((b2 >> 1) & 1));
  const std::string first = bytes.substr(0, frameBytes);
  if (first.find("Xing") == std::string::npos && first.find("Info") == std::string::npos) return false;
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes.substr(frameBytes);
  return true;
}

// A sine of `periodFrames` frames per cycle, at `amplitude` in the first
// channel and half of it in the second.
inline std::vector<short> sine(int frames, int channels, double amplitude, double periodFrames) {
  std::vector<short> samples;
  samples.reserve(static_cast<std::size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i) {
    const double value = amplitude * std::sin(2 * std::numbers::pi * i / periodFrames);
    for (int c = 0; c < channels; ++c)
      samples.push_back(static_cast<short>(std::lround(c % 2 ? value / 2 : value)));
  }
  return samples;
}

inline double rms(const std::vector<short>& samples) {
  double sum = 0;
  for (short s : samples) sum += double(s) * s;
  return samples.empty() ? 0 : std::sqrt(sum / samples.size());
}

// The parts of a CAF file holding IMA4 data; each can be spoilt by a test.
struct CafParts {
  std::uint16_t version = 1;
  bool withDesc = true;
  double sampleRate = 22050;
  std::string formatId = "ima4";
  std::uint32_t channels = 1;
  std::optional<std::uint32_t> bytesPerPacket;  // 34 * channels when unset
  std::uint32_t framesPerPacket = 64;
  bool withData = true;
  std::string packets;                   // the audio bytes
  std::optional<std::int64_t> dataSize;  // the 'data' chunk's size field; the real one when unset
  struct Pakt {
    std::int64_t packets, validFrames;
    std::int32_t priming, remainder;
  };
  std::optional<Pakt> pakt;
};

inline void putBigEndian(std::string& out, std::uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

inline std::string buildCaf(const CafParts& parts) {
  std::string out = "caff";
  putBigEndian(out, parts.version, 2);
  putBigEndian(out, 0, 2);
  auto chunk = [&out](const char* type, const std::string& body, std::optional<std::int64_t> size = {}) {
    out += type;
    putBigEndian(out, static_cast<std::uint64_t>(size.value_or(static_cast<std::int64_t>(body.size()))), 8);
    out += body;
  };
  if (parts.withDesc) {
    std::string desc;
    putBigEndian(desc, std::bit_cast<std::uint64_t>(parts.sampleRate), 8);
    desc += parts.formatId;
    putBigEndian(desc, 0, 4);
    putBigEndian(desc, parts.bytesPerPacket.value_or(34 * parts.channels), 4);
    putBigEndian(desc, parts.framesPerPacket, 4);
    putBigEndian(desc, parts.channels, 4);
    putBigEndian(desc, 0, 4);
    chunk("desc", desc);
  }
  chunk("free", std::string(6, '\0'));  // a chunk the reader skips
  if (parts.pakt) {
    std::string pakt;
    putBigEndian(pakt, static_cast<std::uint64_t>(parts.pakt->packets), 8);
    putBigEndian(pakt, static_cast<std::uint64_t>(parts.pakt->validFrames), 8);
    putBigEndian(pakt, static_cast<std::uint32_t>(parts.pakt->priming), 4);
    putBigEndian(pakt, static_cast<std::uint32_t>(parts.pakt->remainder), 4);
    chunk("pakt", pakt);
  }
  if (parts.withData) {
    std::string data(4, '\0');  // edit count
    data += parts.packets;
    chunk("data", data, parts.dataSize);
  }
  return out;
}

// One channel's part of a packet: the header word, then 32 bytes of codes.
inline std::string ima4Part(std::uint16_t header, const std::string& codes) {
  std::string part;
  putBigEndian(part, header, 2);
  part += codes;
  part.resize(34, '\0');
  return part;
}

}  // namespace vxtest::audio

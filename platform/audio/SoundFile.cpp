/*
 * Loads a whole sound file into memory as PCM bytes, in one of two ways. readLinearPcmFile takes
 * the stored bytes straight from libsndfile and accepts only 8- and 16-bit linear samples, while
 * decodeFileToPcm16 pulls converted samples through a SoundDecoder in chunks. Both compare the
 * length with the size cap before allocating the result, and both report a refusal through
 * refuseSound.
 */
#include "platform/audio/SoundFile.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include <sndfile.h>

#include "platform/audio/SndfileSupport.h"
#include "platform/audio/SoundDecoder.h"

namespace platform::audio {
namespace {

// Returns the empty result itself, so a caller can log and leave in one statement.
std::optional<DecodedSound> refuseSound(const std::string& path, const std::string& reason) {
  std::fprintf(stderr, "SoundFile: %s refused: %s\n", path.c_str(), reason.c_str());
  return std::nullopt;
}

// Lets unique_ptr close the handle on each way out, refusals included.
struct SndfileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};

}  // namespace

std::optional<DecodedSound> readLinearPcmFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return refuseSound(path, "not a readable file");
  SF_INFO info{};
  std::unique_ptr<SNDFILE, SndfileCloser> file(sf_open(path.c_str(), SFM_READ, &info));
  if (!file) return refuseSound(path, sf_strerror(nullptr));

  if (sampleDataTruncated(file.get())) return refuseSound(path, "truncated sample data");
  const int subtype = info.format & SF_FORMAT_SUBMASK;
  int bytesPerSample = 0;
  if (subtype == SF_FORMAT_PCM_U8 || subtype == SF_FORMAT_PCM_S8) {
    bytesPerSample = 1;
  } else if (subtype == SF_FORMAT_PCM_16) {
    // The command answers whether the stored byte order differs from the machine's. So SF_TRUE
    // means big-endian samples on a little-endian machine, and SF_FALSE means them on a big-endian
    // one.
    bytesPerSample = 2;
    // The samples are handed on as stored, so they must be little-endian.
    if (sf_command(file.get(), SFC_RAW_DATA_NEEDS_ENDSWAP, nullptr, 0) ==
        (std::endian::native == std::endian::little ? SF_TRUE : SF_FALSE)) {
      return refuseSound(path, "big-endian samples");
    }
  } else {
    return refuseSound(path, "not 8- or 16-bit linear PCM");
  }
  if (info.channels < 1 || info.channels > 2) {
    return refuseSound(path, "unsupported channel count " + std::to_string(info.channels));
  }
  if (info.samplerate < 1 || info.frames < 0) return refuseSound(path, "bad sample rate or length");
  const std::size_t frameBytes = static_cast<std::size_t>(info.channels) * bytesPerSample;
  // Divides the cap instead of multiplying the frame count, which could overflow. For 16-bit
  // stereo the limit is 134217728 / 4 = 33554432 frames.
  if (static_cast<std::uint64_t>(info.frames) > kMaxDecodedSoundBytes / frameBytes) {
    return refuseSound(path, "too long");
  }

  DecodedSound sound;
  sound.channels = info.channels;
  sound.bitsPerSample = bytesPerSample * 8;
  sound.sampleRate = info.samplerate;
  sound.pcm.resize(static_cast<std::size_t>(info.frames) * frameBytes);
  // A raw read counts bytes, not frames, and converts nothing.
  const sf_count_t got = sf_read_raw(file.get(), sound.pcm.data(), static_cast<sf_count_t>(sound.pcm.size()));
  if (got != static_cast<sf_count_t>(sound.pcm.size()) || sf_error(file.get()) != SF_ERR_NO_ERROR) {
    return refuseSound(path, "truncated or corrupt sample data");
  }
  if (subtype == SF_FORMAT_PCM_S8) {
    // Flipping the top bit shifts the signed range to the unsigned one: -128 (0x80) becomes 0, 0
    // becomes 128 and 127 becomes 255.
    for (std::uint8_t& sample : sound.pcm) sample = static_cast<std::uint8_t>(sample ^ 0x80);
  }
  return sound;
}

std::optional<DecodedSound> decodeFileToPcm16(const std::string& path) {
  std::string error;
  std::unique_ptr<SoundDecoder> decoder = SoundDecoder::open(path, &error);
  if (!decoder) return refuseSound(path, error);
  // Two bytes per sample. An opened decoder has 1 or 2 channels, so the division below never has a
  // zero divisor.
  const auto frameBytes = static_cast<std::uint64_t>(decoder->channels()) * 2;
  if (static_cast<std::uint64_t>(decoder->frames()) > kMaxDecodedSoundBytes / frameBytes) {
    return refuseSound(path, "too long");
  }

  DecodedSound sound;
  sound.channels = decoder->channels();
  sound.bitsPerSample = 16;
  sound.sampleRate = decoder->sampleRate();
  sound.pcm.resize(static_cast<std::size_t>(decoder->frames() * frameBytes));
  constexpr std::int64_t kChunkFrames = 4096;
  std::vector<std::int16_t> chunk(static_cast<std::size_t>(kChunkFrames) * decoder->channels());
  std::size_t at = 0;
  // frames() may shrink on the way, when an estimated length was too long.
  for (std::int64_t decoded = 0; decoded < decoder->frames();) {
    const std::int64_t got = decoder->read(chunk.data(), std::min(decoder->frames() - decoded, kChunkFrames));
    // When an estimated length proves too long, the same read lowers frames(), so 0 frames with
    // decoded equal to frames() is a normal end. Getting nothing while frames are still due is a
    // failure.
    if (got < 0 || (got == 0 && decoded < decoder->frames())) {
      return refuseSound(path, "truncated or corrupt sample data");
    }
    // Splitting each sample by hand gives little-endian bytes on any machine: -2 is 0xfffe and is
    // stored as 0xfe, 0xff.
    for (std::size_t i = 0; i < static_cast<std::size_t>(got) * decoder->channels(); ++i) {
      const auto value = static_cast<std::uint16_t>(chunk[i]);
      sound.pcm[at++] = static_cast<std::uint8_t>(value & 0xff);
      sound.pcm[at++] = static_cast<std::uint8_t>(value >> 8);
    }
    decoded += got;
  }
  // The buffer was sized from the first frames() value; this drops the unused tail when that
  // length shrank.
  sound.pcm.resize(at);
  return sound;
}

}  // namespace platform::audio

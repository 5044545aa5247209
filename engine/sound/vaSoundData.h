#pragma once
// Decoding sound files into PCM for the engine's OpenAL buffers: 8 or 16-bit
// samples, 1 or 2 channels interleaved, little-endian.

#include <AL/al.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A decoded sound, owned by the caller until the engine has copied it into
// OpenAL.
struct VaDecodedSound {
  std::vector<std::uint8_t> data;
  // AL_FORMAT_MONO8, AL_FORMAT_MONO16, AL_FORMAT_STEREO8 or AL_FORMAT_STEREO16.
  ALenum format = 0;
  // Bytes of data.
  ALsizei size = 0;
  // Whole hertz.
  ALsizei freq = 0;
};

// A file whose extension is "wav" in any case, or that has none, goes to
// vaLoadWavData; any other to vaLoadCompressedData.
std::optional<VaDecodedSound> vaLoadSoundData(const std::string& path);
// Linear PCM only, little-endian, 1 or 2 channels, 8 or 16 bits: the samples
// as stored.
std::optional<VaDecodedSound> vaLoadWavData(const std::string& path);
// Anything the platform decodes (MP3, CAF, ...), 1 or 2 channels, as signed
// 16-bit samples.
std::optional<VaDecodedSound> vaLoadCompressedData(const std::string& path);

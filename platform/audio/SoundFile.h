#pragma once
// Sound files decoded whole into PCM samples for OpenAL buffers. Files are
// outside data: every size is checked before anything is allocated, the
// decoded samples may not exceed kMaxDecodedSoundBytes, and a file that is
// truncated or corrupt is refused (nullopt) with a line on stderr.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::audio {

// The most PCM bytes a whole-file decode produces; longer sounds are refused.
inline constexpr std::size_t kMaxDecodedSoundBytes = std::size_t{128} << 20;

struct DecodedSound {
  std::vector<std::uint8_t> pcm;  // interleaved, little-endian; 8-bit samples unsigned, 16-bit signed
  int channels = 0;               // 1 or 2
  int bitsPerSample = 0;          // 8 or 16
  int sampleRate = 0;             // whole hertz (truncated)
};

// Linear-PCM files (WAV; also AIFF / CAF holding little-endian linear PCM):
// the stored samples as they are (8-bit signed files are made unsigned).
// Refused unless linear PCM, 1-2 channels, little-endian, 8 or 16 bits per
// sample, or when the file is missing, unreadable, truncated or above the cap.
std::optional<DecodedSound> readLinearPcmFile(const std::string& path);

// Any format the decoders read (WAV, AIFF, CAF including IMA4 ADPCM, OGG
// Vorbis, FLAC, MP3), converted to signed 16-bit interleaved samples. Refused
// above 2 channels, when undecodable, or above the cap.
std::optional<DecodedSound> decodeFileToPcm16(const std::string& path);

}  // namespace platform::audio

/*
 * Turns a sound file into PCM bytes plus the OpenAL format, size and rate that describe them. The
 * extension picks the reader, and both readers' results pass through toDecodedSound, which answers
 * nullopt for whatever the four OpenAL formats cannot describe.
 */
#include "engine/sound/vaSoundData.h"

#include <limits>
#include <utility>

#include "platform/audio/SoundFile.h"
#include "platform/foundation/PathNames.h"
#include "platform/foundation/Strings.h"

namespace {

std::optional<VaDecodedSound> toDecodedSound(std::optional<platform::audio::DecodedSound> decoded) {
  if (!decoded) return std::nullopt;
  const bool stereo = decoded->channels > 1;
  VaDecodedSound sound;
  if (decoded->bitsPerSample == 8) {
    sound.format = stereo ? AL_FORMAT_STEREO8 : AL_FORMAT_MONO8;
  } else if (decoded->bitsPerSample == 16) {
    sound.format = stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  } else {
    return std::nullopt;
  }
  // The format above takes more than one channel as stereo, so 6 channels would pass as stereo and
  // 0 as mono without this check.
  if (decoded->channels < 1 || decoded->channels > 2 || decoded->sampleRate <= 0) return std::nullopt;
  if (decoded->pcm.size() > static_cast<std::size_t>(std::numeric_limits<ALsizei>::max()))
    return std::nullopt;
  // Taken before the move below, after which pcm no longer reliably has its size.
  sound.size = static_cast<ALsizei>(decoded->pcm.size());
  sound.freq = decoded->sampleRate;
  sound.data = std::move(decoded->pcm);
  return sound;
}

}  // namespace

std::optional<VaDecodedSound> vaLoadSoundData(const std::string& path) {
  const std::string extension = platform::toLowerAscii(platform::pathExtension(path));
  if (extension.empty() || extension == "wav") return vaLoadWavData(path);
  return vaLoadCompressedData(path);
}

std::optional<VaDecodedSound> vaLoadWavData(const std::string& path) {
  return toDecodedSound(platform::audio::readLinearPcmFile(path));
}

std::optional<VaDecodedSound> vaLoadCompressedData(const std::string& path) {
  auto decoded = platform::audio::decodeFileToPcm16(path);
  // Stricter than toDecodedSound, which would let 8-bit samples through.
  if (decoded && decoded->bitsPerSample != 16) return std::nullopt;
  return toDecodedSound(std::move(decoded));
}

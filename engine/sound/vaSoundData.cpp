#include "engine/sound/vaSoundData.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>
#include <utility>

#include "platform/audio/SoundFile.h"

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
  if (decoded->channels < 1 || decoded->channels > 2 || decoded->sampleRate <= 0) return std::nullopt;
  if (decoded->pcm.size() > static_cast<std::size_t>(std::numeric_limits<ALsizei>::max()))
    return std::nullopt;
  sound.size = static_cast<ALsizei>(decoded->pcm.size());
  sound.freq = decoded->sampleRate;
  sound.data = std::move(decoded->pcm);
  return sound;
}

}  // namespace

std::optional<VaDecodedSound> vaLoadSoundData(const std::string& path) {
  auto extension = std::filesystem::path(path).extension().string();
  if (!extension.empty()) extension.erase(0, 1);  // the dot
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension.empty() || extension == "wav") return vaLoadWavData(path);
  return vaLoadCompressedData(path);
}

std::optional<VaDecodedSound> vaLoadWavData(const std::string& path) {
  return toDecodedSound(platform::audio::readLinearPcmFile(path));
}

std::optional<VaDecodedSound> vaLoadCompressedData(const std::string& path) {
  auto decoded = platform::audio::decodeFileToPcm16(path);
  if (decoded && decoded->bitsPerSample != 16) return std::nullopt;
  return toDecodedSound(std::move(decoded));
}

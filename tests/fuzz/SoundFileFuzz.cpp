// Sound files from outside, through both decode paths (libsndfile and our
// IMA4 CAF reader): decoding refuses bad files cleanly, and what it accepts
// is whole frames of the kind it claims, within the size cap.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/audio/SoundFile.h"

namespace {

// The decoders read files, so each input goes to a file of its own, removed
// after the run.
std::string writeInput(const std::uint8_t* data, std::size_t size) {
  std::string path = "/tmp/vx-soundfile-fuzz-XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) std::abort();
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  close(fd);
  return path;
}

void check(const std::optional<platform::audio::DecodedSound>& sound) {
  if (!sound) return;
  if (sound->channels < 1 || sound->channels > 2) std::abort();
  if (sound->bitsPerSample != 8 && sound->bitsPerSample != 16) std::abort();
  if (sound->sampleRate < 1) std::abort();
  if (sound->pcm.size() > platform::audio::kMaxDecodedSoundBytes) std::abort();
  if (sound->pcm.size() % (static_cast<std::size_t>(sound->channels) * sound->bitsPerSample / 8) != 0)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = writeInput(data, size);
  check(platform::audio::readLinearPcmFile(path));
  const auto sound = platform::audio::decodeFileToPcm16(path);
  std::remove(path.c_str());
  check(sound);
  if (sound && sound->bitsPerSample != 16) std::abort();
  return 0;
}

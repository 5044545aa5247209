// Sound files from outside, through both decode paths (libsndfile and our
// IMA4 CAF reader): decoding refuses bad files cleanly, and what it accepts
// is whole frames of the kind it claims, within the size cap.
#include <cstdint>
#include <cstdlib>

#include "platform/audio/SoundFile.h"
#include "tests/fuzz/FuzzInputFile.h"

namespace {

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

// The scratch folder is made here, once, rather than during the first input,
// so that every input starts and ends with the same memory held.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vxfuzz::scratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The decoders read files.
  const vxfuzz::InputFile input(data, size);
  check(platform::audio::readLinearPcmFile(input.path()));
  const auto sound = platform::audio::decodeFileToPcm16(input.path());
  check(sound);
  if (sound && sound->bitsPerSample != 16) std::abort();
  return 0;
}

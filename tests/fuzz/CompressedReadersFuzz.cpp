// Compressed files from outside, through the engine's readers: whole gzip
// files, the "VXZ!" container and the in-memory inflater. Each answers either
// a failure with no buffer or a buffer of exactly the length it states, within
// kVxMaxInflatedSize; the container's length is its header's; a file that is
// not gzip data comes back from the gzip reader as it stands.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/support/vxCompressedReaders.h"
#include "tests/fuzz/FuzzInputFile.h"

namespace {

// Reads every byte of the answer (out of bounds shows under ASan) and frees it.
void consume(unsigned char* buffer, std::size_t length) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < length; ++i) sum += buffer[i];
  volatile unsigned sink = sum;  // keeps the reads
  (void)sink;
  std::free(buffer);
}

void checkFileAnswer(std::int32_t length, unsigned char* buffer) {
  if (length < 0) {
    if (length != -1 || buffer != nullptr) std::abort();
    return;
  }
  if (!buffer || static_cast<std::uint32_t>(length) > kVxMaxInflatedSize) std::abort();
}

std::uint32_t bigEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
         std::uint32_t{p[3]};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const vxfuzz::InputFile input(data, size);

  unsigned char* gzip = nullptr;
  const std::int32_t gzipLength = vxReadGzipFile(input.path().c_str(), &gzip);
  checkFileAnswer(gzipLength, gzip);
  const bool gzipMagic = size >= 2 && data[0] == 0x1f && data[1] == 0x8b;
  if (!gzipMagic && gzipLength >= 0 &&
      (static_cast<std::size_t>(gzipLength) != size || (size && std::memcmp(gzip, data, size) != 0)))
    std::abort();
  if (gzipLength >= 0) consume(gzip, static_cast<std::size_t>(gzipLength));

  unsigned char* container = nullptr;
  const std::int32_t containerLength = vxReadVXZContainer(input.path().c_str(), &container);
  checkFileAnswer(containerLength, container);
  if (containerLength >= 0) {
    if (size < 16 || std::memcmp(data, "VXZ!", 4) != 0) std::abort();
    if (static_cast<std::uint32_t>(containerLength) != bigEndian32(data + 12)) std::abort();
    consume(container, static_cast<std::size_t>(containerLength));
  }

  unsigned char* inflated = nullptr;
  const std::uint32_t inflatedLength = vxInflateBuffer(data, static_cast<std::uint32_t>(size), &inflated);
  if ((inflatedLength == 0) != (inflated == nullptr) || inflatedLength > kVxMaxInflatedSize) std::abort();
  if (inflated) consume(inflated, inflatedLength);
  return 0;
}

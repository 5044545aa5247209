// TGA map images from outside: loading never reads or writes outside the
// pixel buffer, refuses sizes before allocating, and a loaded image holds
// exactly width x bytes-per-pixel x height bytes with its rows bottom first.
//
// A header of a picture within the size cap that the input is too short to
// fill, and larger than any input (kLargestShortPicture), is not loaded: its
// load is a short read into a zeroed buffer of up to 64 MiB, which the
// sanitizer makes cost milliseconds, and differs from the short read of a
// picture of a few kilobytes only in the buffer's size. Pictures above the cap
// are loaded (they are refused before any allocation), and so is every
// picture the input can fill.
#include <cstdint>
#include <cstdlib>

#include "engine/tilemap/vxTGA.h"
#include "tests/fuzz/FuzzInputFile.h"

namespace {

constexpr std::size_t kTgaHeaderBytes = 18;
constexpr std::size_t kLargestShortPicture = 64 * 1024;

// Whether the header declares a picture within the cap that the rest of the
// input cannot fill and larger than kLargestShortPicture. A run-length packet
// of 1 + b bytes gives at most 128 pixels of b bytes.
bool onlyALargeShortRead(const std::uint8_t* data, std::size_t size) {
  if (size < kTgaHeaderBytes) return false;
  const auto width = static_cast<std::int16_t>(data[12] | data[13] << 8);
  const auto height = static_cast<std::int16_t>(data[14] | data[15] << 8);
  const std::size_t b = data[16] / 8u;
  if (width <= 0 || height <= 0 || b == 0) return false;
  const std::size_t declared = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * b;
  if (declared > kVxMaxTGAPixelBytes || declared <= kLargestShortPicture) return false;
  const std::size_t rest = size - kTgaHeaderBytes;
  const std::size_t fillable = data[2] == 10 ? (rest / (1 + b) + 1) * 128 * b : rest;
  return declared > fillable;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (onlyALargeShortRead(data, size)) return 0;
  // The loader reads paths.
  const vxfuzz::InputFile input(data, size);
  sImageTGA* tga = vxLoadTGAImage(input.path().c_str());
  if (!tga) return 0;
  if (tga->status == kVxTGAOk) {
    if (!tga->pixels || tga->needsFlip != 0 || tga->width <= 0 || tga->height <= 0) std::abort();
    const std::size_t bytes = static_cast<std::size_t>(tga->width) * static_cast<std::size_t>(tga->height) *
                              (tga->bitsPerPixel / 8u);
    if (bytes == 0 || bytes > kVxMaxTGAPixelBytes) std::abort();
    unsigned sum = 0;
    for (std::size_t i = 0; i < bytes; ++i) sum += tga->pixels[i];  // out of bounds shows under ASan
    volatile unsigned sink = sum;  // keeps the reads
    (void)sink;
  }
  vxFreeTGAImage(tga);
  return 0;
}

// TGA map images from outside: loading never reads or writes outside the
// pixel buffer, refuses sizes before allocating, and a loaded image holds
// exactly width x bytes-per-pixel x height bytes with its rows bottom first.
#include <cstdint>
#include <cstdlib>

#include "engine/tilemap/vxTGA.h"
#include "tests/fuzz/FuzzInputFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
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

// TGA map images from outside: loading never reads or writes outside the
// pixel buffer, refuses sizes before allocating, and a loaded image holds
// exactly width x bytes-per-pixel x height bytes with its rows bottom first.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/tilemap/vxTGA.h"

namespace {

// One file per fuzzing process, rewritten with each input (the loader reads
// paths) and removed at exit.
char scratch[] = "/tmp/tga-fuzz-XXXXXX";

const char* scratchPath() {
  static const bool made = [] {
    const int fd = mkstemp(scratch);
    if (fd < 0) std::abort();
    close(fd);
    std::atexit([] { unlink(scratch); });
    return true;
  }();
  static_cast<void>(made);
  return scratch;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(scratchPath(), "wb");
  if (!file) std::abort();
  if (size && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);

  sImageTGA* tga = vxLoadTGAImage(scratchPath());
  if (!tga) return 0;
  if (tga->status == kVxTGAOk) {
    if (!tga->pixels || tga->needsFlip != 0 || tga->width <= 0 || tga->height <= 0) std::abort();
    const std::size_t bytes = static_cast<std::size_t>(tga->width) * static_cast<std::size_t>(tga->height) *
                              (tga->bitsPerPixel / 8u);
    if (bytes == 0 || bytes > kVxMaxTGAPixelBytes) std::abort();
    unsigned sum = 0;
    for (std::size_t i = 0; i < bytes; ++i) sum += tga->pixels[i];  // out of bounds shows under ASan
    static volatile unsigned sink;
    sink = sum;
  }
  vxFreeTGAImage(tga);
  return 0;
}

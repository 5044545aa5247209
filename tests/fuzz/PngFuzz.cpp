// Image files from outside: decoding refuses bad files cleanly and what it
// accepts has the size it claims.
#include <cstdint>
#include <cstdlib>

#include "platform/image/PngCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto image = platform::decodePng(platform::ByteView(data, size));
  if (!image) return 0;
  if (image->width <= 0 || image->height <= 0 || image->width > platform::kMaxPngDimension ||
      image->height > platform::kMaxPngDimension ||
      image->rgba.size() != static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height) * 4) {
    std::abort();
  }
  return 0;
}

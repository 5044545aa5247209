// Image files from outside: JPEG decoding refuses bad files cleanly and what
// it accepts has the size it claims, with every pixel opaque.
#include <cstdint>
#include <cstdlib>

#include "platform/image/JpegCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto image = platform::decodeJpeg(platform::ByteView(data, size));
  if (!image) return 0;
  if (image->width <= 0 || image->height <= 0 || image->width > platform::kMaxJpegDimension ||
      image->height > platform::kMaxJpegDimension ||
      image->rgba.size() != static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height) * 4) {
    std::abort();
  }
  for (std::size_t i = 3; i < image->rgba.size(); i += 4) {
    if (image->rgba[i] != 255) std::abort();
  }
  return 0;
}

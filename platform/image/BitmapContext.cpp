/*
 * Checks the requested size and the source buffer first, then copies the overlapping rectangle row
 * by row into a zeroed buffer, so the pixel loops need no bounds tests.
 */
#include "platform/image/BitmapContext.h"

#include <algorithm>
#include <cstring>

namespace platform {

std::optional<Bitmap> drawImageInBitmap(const DecodedImage& image, int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxBitmapDimension || height > kMaxBitmapDimension) {
    return std::nullopt;
  }
  if (image.width <= 0 || image.height <= 0) return std::nullopt;
  const std::uint64_t sourceRowBytes = static_cast<std::uint64_t>(image.width) * 4;
  // The exact match is what lets the row loop index the source without checks.
  if (image.rgba.size() != sourceRowBytes * static_cast<std::uint64_t>(image.height)) return std::nullopt;

  const std::uint64_t targetRowBytes = static_cast<std::uint64_t>(width) * 4;
  Bitmap bitmap;
  try {
    bitmap.rgba.assign(static_cast<std::size_t>(targetRowBytes * static_cast<std::uint64_t>(height)), 0);
  } catch (...) {
    return std::nullopt;
  }
  bitmap.width = width;
  bitmap.height = height;

  // A 100 x 50 picture in a 64 x 64 bitmap copies 64 columns of 50 rows and leaves the last 14
  // rows zero.
  const int columns = std::min(width, image.width);
  const int rows = std::min(height, image.height);
  for (int y = 0; y < rows; ++y) {
    const std::uint8_t* src = image.rgba.data() + sourceRowBytes * static_cast<std::uint64_t>(y);
    std::uint8_t* dst = bitmap.rgba.data() + targetRowBytes * static_cast<std::uint64_t>(y);
    if (image.hasAlpha) {
      for (int x = 0; x < columns; ++x, src += 4, dst += 4) {
        const std::uint8_t a = src[3];
        // Colour 200 at alpha 128 gives (25600 + 127) / 255 = 100.
        dst[0] = premultiplyChannel(src[0], a);
        dst[1] = premultiplyChannel(src[1], a);
        dst[2] = premultiplyChannel(src[2], a);
        dst[3] = a;
      }
    } else {
      for (int x = 0; x < columns; ++x, src += 4, dst += 4) {
        std::memcpy(dst, src, 3);
        dst[3] = 255;
      }
    }
  }
  return bitmap;
}

}  // namespace platform

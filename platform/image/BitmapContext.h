#pragma once
// Drawing a decoded picture into a fresh RGBA8888 bitmap, the way textures are
// made from images: the buffer starts zeroed, the picture lands at its own
// pixel size in the top-left corner (buffer row 0 is the picture's top row),
// and the rest of the buffer stays zero.

#include <cstdint>
#include <optional>

#include "platform/foundation/Bytes.h"
#include "platform/image/ImageDecoder.h"

namespace platform {

// Largest width or height of a bitmap; larger requests are refused.
inline constexpr int kMaxBitmapDimension = 16384;

// width x height pixels of 4 bytes (R, G, B, A), rows top first, no padding.
struct Bitmap {
  int width = 0;
  int height = 0;
  Bytes rgba;
};

// Premultiplies one colour channel by alpha, rounding to nearest:
// (c * a + 127) / 255. Exact at both ends (a = 0 gives 0, a = 255 gives c).
constexpr std::uint8_t premultiplyChannel(std::uint8_t c, std::uint8_t a) {
  return static_cast<std::uint8_t>((static_cast<unsigned>(c) * a + 127) / 255);
}

// Draws `image` into a zeroed width x height bitmap at the top-left corner.
// A picture with alpha (image.hasAlpha) is drawn with its colours
// premultiplied by alpha; an opaque one keeps its colours and gets alpha 255.
// Where the bitmap is smaller than the picture, the picture is clipped to it
// (right and bottom parts dropped). Nothing when width or height is not in
// 1..kMaxBitmapDimension, when the image's size is not positive or its pixel
// buffer does not hold width * height * 4 bytes, or when memory runs out.
std::optional<Bitmap> drawImageInBitmap(const DecodedImage& image, int width, int height);

}  // namespace platform

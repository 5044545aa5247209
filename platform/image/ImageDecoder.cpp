/*
 * Picks a codec from the leading bytes and moves its result into a common DecodedImage, so callers
 * need not know the format. A codec's refusal and unrecognised content look the same to them: both
 * give an empty result.
 */
#include "platform/image/ImageDecoder.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/image/JpegCodec.h"
#include "platform/image/PngCodec.h"

namespace platform {

ImageFileType imageFileTypeOf(ByteView data) {
  static constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The size test comes first because std::equal reads eight bytes of data unconditionally.
  if (data.size() >= kPngSignature.size() && std::equal(kPngSignature.begin(), kPngSignature.end(), data.begin())) {
    return ImageFileType::Png;
  }
  if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return ImageFileType::Jpeg;
  return ImageFileType::Unknown;
}

std::optional<DecodedImage> decodeImage(ByteView data) {
  switch (imageFileTypeOf(data)) {
    case ImageFileType::Png: {
      std::optional<PngImage> png = decodePng(data);
      if (!png) return std::nullopt;
      return DecodedImage{png->width, png->height, std::move(png->rgba), png->hasAlpha};
    }
    case ImageFileType::Jpeg: {
      std::optional<JpegImage> jpeg = decodeJpeg(data);
      if (!jpeg) return std::nullopt;
      // With false here, drawImageInBitmap skips premultiplying.
      return DecodedImage{jpeg->width, jpeg->height, std::move(jpeg->rgba), false};
    }
    case ImageFileType::Unknown:
      break;
  }
  return std::nullopt;
}

}  // namespace platform

#pragma once
// JPEG encoding and decoding of 8-bit RGBA pixels (rows top first), over
// libjpeg-turbo. Decoding gives opaque pixels (alpha 255) and refuses images
// larger than kMaxJpegDimension on either side; encoding drops the alpha byte.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/foundation/Bytes.h"

namespace platform {

// Largest width or height that decodeJpeg accepts.
inline constexpr int kMaxJpegDimension = 8192;

// Quality used when a caller has no preference (libjpeg's own default).
inline constexpr int kDefaultJpegQuality = 75;

// A decoded image: width x height pixels of 4 bytes (R, G, B, 255), rows top
// first, no padding between rows.
struct JpegImage {
  int width = 0;
  int height = 0;
  Bytes rgba;
};

// Encodes `height` rows of `width` RGBA pixels, each row `stride` bytes after
// the previous one (stride >= width * 4), at `quality` 1..100 (baseline,
// 4:2:0 chroma). The alpha bytes are ignored. Nothing on bad arguments, a
// quality outside 1..100 or a libjpeg failure.
std::optional<Bytes> encodeJpeg(const std::uint8_t* rgba, int width, int height, std::size_t stride,
                                int quality = kDefaultJpegQuality);

// Encodes as encodeJpeg and writes the file through a temporary in the same
// folder that is renamed over `file`: a reader never sees half a file and a
// failure leaves any previous file as it was. False on any failure.
bool writeJpeg(const std::filesystem::path& file, const std::uint8_t* rgba, int width, int height,
               std::size_t stride, int quality = kDefaultJpegQuality);

// Decodes a baseline or progressive JPEG in grey or YCbCr/RGB into RGBA with
// alpha 255. Nothing for data that is not a whole, valid JPEG (a file cut
// short is refused, not padded with grey), for CMYK/YCCK images, and for a
// width or height above kMaxJpegDimension.
std::optional<JpegImage> decodeJpeg(ByteView data);

}  // namespace platform

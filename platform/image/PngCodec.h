#pragma once
// PNG encoding and decoding of 8-bit RGBA pixels (rows top first), over libpng.
// Used for screenshots and for reading images back; decoding refuses images
// larger than kMaxPngDimension on either side.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/foundation/Bytes.h"

namespace platform {

// Largest width or height that decodePng accepts.
inline constexpr int kMaxPngDimension = 8192;

// A decoded image: width x height pixels of 4 bytes (R, G, B, A), rows top
// first, no padding between rows.
struct PngImage {
  int width = 0;
  int height = 0;
  Bytes rgba;
  // The file carries transparency: a colour type with alpha or a tRNS chunk.
  // Without it every alpha byte is 255.
  bool hasAlpha = false;
};

// Encodes `height` rows of `width` RGBA pixels, each row `stride` bytes after
// the previous one (stride >= width * 4). Nothing on bad arguments or a
// libpng failure.
std::optional<Bytes> encodePng(const std::uint8_t* rgba, int width, int height, std::size_t stride);

// Encodes as encodePng and writes the file through a temporary in the same
// folder that is renamed over `file`, so a reader never sees half a file and a
// failure leaves any previous file as it was. False on any failure.
bool writePng(const std::filesystem::path& file, const std::uint8_t* rgba, int width, int height,
              std::size_t stride);

// Decodes any PNG colour type and bit depth into 8-bit RGBA (palette and grey
// expanded, transparency chunks turned into alpha, 16-bit channels reduced).
// Nothing for data that is not a whole, valid PNG or whose width or height is
// above kMaxPngDimension.
std::optional<PngImage> decodePng(ByteView data);

}  // namespace platform

#pragma once
// Decoding of image files by their content: PNG or JPEG, told apart by their
// first bytes, into 8-bit RGBA pixels with a note of whether the picture has
// transparency. The texture loader starts from here.

#include <optional>

#include "platform/foundation/Bytes.h"

namespace platform {

enum class ImageFileType {
  Unknown,
  Png,
  Jpeg,
};

// A decoded picture: width x height pixels of 4 bytes (R, G, B, A), rows top
// first, no padding. `hasAlpha` says whether the file can carry transparency
// (PNG with an alpha channel or a tRNS chunk); without it every alpha is 255.
struct DecodedImage {
  int width = 0;
  int height = 0;
  Bytes rgba;
  bool hasAlpha = false;
};

// The type announced by the first bytes: the eight-byte PNG signature, or
// the JPEG start-of-image marker followed by another marker (FF D8 FF).
ImageFileType imageFileTypeOf(ByteView data);

// Decodes PNG or JPEG data, whatever a file name says. Nothing for other
// content and for data the codec refuses (see decodePng and decodeJpeg).
std::optional<DecodedImage> decodeImage(ByteView data);

}  // namespace platform

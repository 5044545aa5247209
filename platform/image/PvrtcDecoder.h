#pragma once
// Software decoding of PVRTC (version 1) compressed textures, 2 and 4 bits per
// pixel, into RGBA8888, for GL implementations without the PVRTC extension.
//
// The data is a sequence of 64-bit blocks in Morton order (block y in the even
// bits, block x in the odd bits; the extra high bits of the longer side
// follow). A block covers 4x4 pixels at 4 bpp and 8x4 at 2 bpp and holds two
// colours A and B plus per-pixel modulation. Each pixel blends A and B, both
// bilinearly interpolated between the centres of the four nearest blocks
// (wrapping around the texture's edges), by its modulation weight out of 8.

#include <cstddef>
#include <optional>

#include "platform/foundation/Bytes.h"

namespace platform {

// Largest width or height that decodePvrtc accepts.
inline constexpr int kMaxPvrtcDimension = 8192;

// Bytes of PVRTC data for one width x height level: (width / 4) x (height / 4)
// blocks at 4 bpp, (width / 8) x (height / 4) at 2 bpp, each count at least 2,
// 8 bytes per block. 0 when bitsPerPixel is not 2 or 4, or when a side is not
// a power of two in 1..kMaxPvrtcDimension.
std::size_t pvrtcDataSize(int width, int height, int bitsPerPixel);

// Decodes one level of width x height pixels (powers of two; the levels
// smaller than 2x2 blocks are stored as 2x2 blocks whose top-left corner is
// the picture) into rows of RGBA bytes, row 0 first as stored. With
// `hasAlpha` false (the RGB variants) every alpha byte is 255. Nothing for an
// invalid size or bit depth, or data shorter than pvrtcDataSize; bytes past
// that size are ignored.
std::optional<Bytes> decodePvrtc(ByteView data, int width, int height, int bitsPerPixel, bool hasAlpha);

}  // namespace platform

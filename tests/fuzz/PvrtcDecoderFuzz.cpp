// The software PVRTC decoder that PVR textures go through where the GL has no
// PVRTC, on arbitrary data: the first two bytes choose the size (a power of
// two up to 1024 a side, or any 16-bit number) and the kind, the rest is the
// data. The decoder answers exactly width x height RGBA pixels whenever the
// data holds pvrtcDataSize bytes and the size is valid, nothing otherwise, and
// opaque pixels for the RGB kinds. Inputs that parse as PVR files with PVRTC
// levels are also decoded level by level, as the texture upload does.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "engine/render/VxTexturePVR.h"
#include "platform/image/PvrtcDecoder.h"

namespace {

// The largest side decoded here, to keep each run short.
constexpr int kMaxSide = 1024;

void decodeAndCheck(platform::ByteView data, int width, int height, int bitsPerPixel, bool hasAlpha) {
  const std::size_t needed = platform::pvrtcDataSize(width, height, bitsPerPixel);
  const auto pixels = platform::decodePvrtc(data, width, height, bitsPerPixel, hasAlpha);
  if ((needed != 0 && data.size() >= needed) != pixels.has_value()) std::abort();
  if (!pixels) return;
  if (pixels->size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) std::abort();
  if (!hasAlpha) {
    for (std::size_t i = 3; i < pixels->size(); i += 4) {
      if ((*pixels)[i] != 255) std::abort();
    }
  }
}

// Each PVRTC level of a PVR file, at the sizes the upload gives it.
void decodeLevels(const std::uint8_t* data, std::size_t size) {
  for (int version : {2, 3}) {
    auto pvr = make<VxTexturePVR>();
    const bool ok = version == 2 ? pvr->unpackPVRv2Data(data, size) : pvr->unpackPVRv3Data(data, size);
    const vxPVRPixelFormatInfo* info = ok ? pvr->pixelFormatInfo() : nullptr;
    if (!info || !info->compressed) continue;
    std::uint32_t w = pvr->width();
    std::uint32_t h = pvr->height();
    for (std::uint32_t i = 0; i < pvr->numberOfMipmaps(); ++i) {
      if (w <= static_cast<std::uint32_t>(kMaxSide) && h <= static_cast<std::uint32_t>(kMaxSide)) {
        const vxPVRMipmap& level = pvr->mipmaps()[i];
        decodeAndCheck(platform::ByteView(level.address, level.len), static_cast<int>(w), static_cast<int>(h),
                       static_cast<int>(info->bpp), info->alpha);
      }
      w = std::max<std::uint32_t>(w / 2, 1);
      h = std::max<std::uint32_t>(h / 2, 1);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  decodeLevels(data, size);
  if (size < 2) return 0;

  // Byte 0: log2 of width (low half) and height (high half), capped; byte 1:
  // bit 0 the bit depth (2 or 4), bit 1 alpha, bit 2 sizes from the next four
  // bytes instead (any 16-bit number, refused unless a power of two).
  const int bitsPerPixel = (data[1] & 1) ? 4 : 2;
  const bool hasAlpha = (data[1] & 2) != 0;
  int width = 1 << std::min(data[0] & 0x0F, 10);
  int height = 1 << std::min(data[0] >> 4, 10);
  std::size_t offset = 2;
  if ((data[1] & 4) && size >= 6) {
    width = static_cast<std::int16_t>(data[2] | data[3] << 8);
    height = static_cast<std::int16_t>(data[4] | data[5] << 8);
    offset = 6;
    if (width > kMaxSide || height > kMaxSide) return 0;
  }
  decodeAndCheck(platform::ByteView(data + offset, size - offset), width, height, bitsPerPixel, hasAlpha);
  return 0;
}

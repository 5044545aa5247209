/*
 * Turns a PVR file, plain or compressed, into a GL texture with its mipmaps.
 * initWithContentsOfFile reads the whole file into memory, tries the version 2 parser and then the
 * version 3 one, and passes the result to createGLTexture. The parsers copy no pixels: they fill
 * mipmaps_ with pointers into the file data, so the upload must happen before that data is freed.
 * Both set the fields only after every check has passed, and both pick a row of one shared format
 * table that drives size computation and upload alike.
 */
#include "engine/render/VxTexturePVR.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/support/VxConfiguration.h"
#include "engine/support/VxFileUtils.h"
#include "engine/support/vxCompressedReaders.h"
#include "engine/support/vxGLStateCache.h"
#include "platform/foundation/Strings.h"
#include "platform/gl/GLError.h"
#include "platform/image/PvrtcDecoder.h"

namespace {

// Fills the format and type columns of the compressed rows, since glCompressedTexImage2D takes
// neither.
constexpr GLenum kNone = 0xFFFFFFFFu;

// The upload forms, in the order of the table of the format.
enum PixelFormatRecord {
  kBGRA8888,
  kRGBA8888,
  kRGBA4444,
  kRGBA5551,
  kRGB565,
  kRGB888,
  kA8,
  kI8,
  kAI88,
  kPVRTC2RGB,
  kPVRTC2RGBA,
  kPVRTC4RGB,
  kPVRTC4RGBA,
};

// Indexed by PixelFormatRecord, so a new row needs its enumerator at the same position. The RGB
// and RGBA forms of PVRTC share an engine format and differ in internal format and alpha flag.
const vxPVRPixelFormatInfo kPixelFormatInfos[] = {
    {GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 32, false, true, kVxPixelRGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true, kVxPixelRGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true, kVxPixelRGBA4444},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true, kVxPixelRGB5A1},
    {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false, kVxPixelRGB565},
    {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false, kVxPixelRGB888},
    {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false, kVxPixelA8},
    {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false, kVxPixelI8},
    {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, true, kVxPixelAI88},
    {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, kNone, kNone, 2, true, false, kVxPixelPVRTC2},
    {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, kNone, kNone, 2, true, true, kVxPixelPVRTC2},
    {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, kNone, kNone, 4, true, false, kVxPixelPVRTC4},
    {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, kNone, kNone, 4, true, true, kVxPixelPVRTC4},
};

// Version 2 pixel types (the low byte of the flags).
struct V2Type {
  std::uint32_t type;
  PixelFormatRecord record;
};
// Both PVRTC types map to the RGBA records here; whether a version 2 texture has alpha is taken
// from the header's alpha mask instead of the table.
constexpr V2Type kV2Types[] = {
    {0x10, kRGBA4444}, {0x11, kRGBA5551}, {0x12, kRGBA8888},  {0x13, kRGB565},
    {0x15, kRGB888},   {0x16, kI8},       {0x17, kAI88},      {0x18, kPVRTC2RGBA},
    {0x19, kPVRTC4RGBA}, {0x1A, kBGRA8888}, {0x1B, kA8},
};

constexpr std::uint64_t channels(char c0, char c1 = 0, char c2 = 0, char c3 = 0) {
  // The first letter goes into the lowest byte, so 'r', 'g', 'b' gives 0x00626772. Casting through
  // uint8_t keeps a negative char from spreading its sign into the higher bytes.
  return std::uint64_t(std::uint8_t(c0)) | std::uint64_t(std::uint8_t(c1)) << 8 |
         std::uint64_t(std::uint8_t(c2)) << 16 | std::uint64_t(std::uint8_t(c3)) << 24;
}
constexpr std::uint64_t widths(int w0, int w1 = 0, int w2 = 0, int w3 = 0) {
  // Same byte order as channels, moved to the upper half: widths 5, 6, 5 give 0x00050605 there,
  // which with the letters r, g, b makes 0x0005060500626772 for RGB565.
  return (std::uint64_t(w0) | std::uint64_t(w1) << 8 | std::uint64_t(w2) << 16 | std::uint64_t(w3) << 24) << 32;
}

// Version 3 pixel formats (channel letters low, bit widths high; 0 to 3 PVRTC).
struct V3Format {
  std::uint64_t format;
  PixelFormatRecord record;
};
// The PVRTC entries are plain numbers with an upper half of zero, so they cannot collide with the
// letter and width entries.
constexpr V3Format kV3Formats[] = {
    {channels('b', 'g', 'r', 'a') | widths(8, 8, 8, 8), kBGRA8888},
    {channels('r', 'g', 'b', 'a') | widths(8, 8, 8, 8), kRGBA8888},
    {channels('r', 'g', 'b', 'a') | widths(4, 4, 4, 4), kRGBA4444},
    {channels('r', 'g', 'b', 'a') | widths(5, 5, 5, 1), kRGBA5551},
    {channels('r', 'g', 'b') | widths(5, 6, 5), kRGB565},
    {channels('r', 'g', 'b') | widths(8, 8, 8), kRGB888},
    {channels('a') | widths(8), kA8},
    {channels('l') | widths(8), kI8},
    {channels('l', 'a') | widths(8, 8), kAI88},
    {0, kPVRTC2RGB},
    {1, kPVRTC2RGBA},
    {2, kPVRTC4RGB},
    {3, kPVRTC4RGBA},
};

constexpr std::size_t kHeaderLength = 52;

std::uint32_t readU32(const unsigned char* p) {
  // Assembled byte by byte as little-endian, so neither the alignment of p nor the byte order of
  // the machine matters.
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint64_t readU64(const unsigned char* p) { return std::uint64_t(readU32(p)) | std::uint64_t(readU32(p + 4)) << 32; }

// Zero is not a power of two here, so a GL without NPOT support also refuses a version 2 file with
// a zero side.
bool pvrSideIsPowerOfTwo(std::uint32_t x) { return x != 0 && (x & (x - 1)) == 0; }

// The bytes one w x h level spans in the file. Compressed levels count whole
// blocks, at least two a side (what the GL reads for them); uncompressed
// levels count exactly their pixels, so that the levels of a file whose side
// reaches 1 before the other follow each other where they are written.
// Computed in 64 bits: sides up to 2^32 cannot wrap around.
std::uint64_t levelSize(const vxPVRPixelFormatInfo& info, std::uint32_t w, std::uint32_t h) {
  if (!info.compressed) return std::uint64_t{w} * h * info.bpp / 8;
  // A block is 4 x 4 pixels at 4 bits per pixel and 8 x 4 at 2 bits, 8 bytes either way. A 16 x 16
  // level at 2 bits has 2 x 4 blocks, 64 bytes; a 2 x 2 level at 4 bits is raised to 2 x 2 blocks,
  // 32 bytes.
  std::uint64_t blockPixels = 16;
  std::uint64_t widthBlocks = w / 4;
  std::uint64_t heightBlocks = h / 4;
  if (info.bpp == 2) {
    blockPixels = 32;
    widthBlocks = w / 8;
  }
  widthBlocks = std::max<std::uint64_t>(widthBlocks, 2);
  heightBlocks = std::max<std::uint64_t>(heightBlocks, 2);
  return widthBlocks * heightBlocks * (blockPixels * info.bpp / 8);
}

}  // namespace

VxTexturePVR::~VxTexturePVR() {
  // With retainName_ set, the GL texture outlives this object and deleting it is up to whoever
  // took the name.
  if (name_ != 0 && !retainName_) vxGLStateDeleteTexture(name_);
}

Ref<VxTexturePVR> VxTexturePVR::pvrTextureWithContentsOfFile(const std::string& path) {
  auto texture = make<VxTexturePVR>();
  return texture->initWithContentsOfFile(path) ? texture : nullptr;
}

Ref<VxTexturePVR> VxTexturePVR::pvrTextureWithContentsOfURL(const std::string& url) {
  auto texture = make<VxTexturePVR>();
  return texture->initWithContentsOfURL(url) ? texture : nullptr;
}

void VxTexturePVR::resetFields() {
  // name_ is left out on purpose of the reset: the GL texture has to be deleted or given up by the
  // caller first.
  mipmaps_ = {};
  numberOfMipmaps_ = 0;
  width_ = 0;
  height_ = 0;
  hasAlpha_ = false;
  hasPremultipliedAlpha_ = false;
  forcePremultipliedAlpha_ = false;
  retainName_ = false;
  format_ = kVxPixelRGBA8888;
  pixelFormatInfo_ = nullptr;
}

bool VxTexturePVR::initWithContentsOfFile(const std::string& path) {
  const std::string lower = platform::toLowerAscii(path);
  unsigned char* raw = nullptr;
  std::int32_t length = -1;
  // The suffix is compared in lower case, but the file is opened under the path as given.
  if (platform::hasSuffix(lower, ".vxz")) {
    length = vxReadVXZContainer(path.c_str(), &raw);
  } else if (platform::hasSuffix(lower, ".gz")) {
    length = vxReadGzipFile(path.c_str(), &raw);
  } else {
    length = vxReadWholeFile(path.c_str(), &raw);
  }
  // Takes over the reader's buffer, so every return below frees it.
  std::unique_ptr<unsigned char, decltype(&std::free)> data(raw, &std::free);
  // A file that cannot be read leaves the object and its earlier texture untouched; a parse
  // failure further down does not, because the old state is gone by then.
  if (length < 0 || !data) return false;

  if (name_ != 0 && !retainName_) vxGLStateDeleteTexture(name_);
  // Zeroed even when the name is retained, or createGLTexture would delete a texture that someone
  // else now holds.
  name_ = 0;
  resetFields();
  const auto size = static_cast<std::size_t>(length);
  if (!unpackPVRv2Data(data.get(), size)) {
    resetFields();
    if (!unpackPVRv3Data(data.get(), size)) return false;
  }
  const bool uploaded = createGLTexture();
  // The levels point into the data, which goes now.
  mipmaps_ = {};
  return uploaded;
}

bool VxTexturePVR::initWithContentsOfURL(const std::string& url) {
  constexpr std::string_view kFileScheme = "file://";
  if (platform::hasPrefix(url, kFileScheme)) return initWithContentsOfFile(url.substr(kFileScheme.size()));
  if (url.find("://") != std::string::npos) return false;
  return initWithContentsOfFile(url);
}

bool VxTexturePVR::unpackPVRv2Data(const unsigned char* data, std::size_t length) {
  if (data == nullptr || length < kHeaderLength) return false;
  if (std::memcmp(data + 44, "PVR!", 4) != 0) return false;

  // Height comes before width in the header, here and in version 3.
  const std::uint32_t height = readU32(data + 4);
  const std::uint32_t width = readU32(data + 8);
  const std::uint32_t flags = readU32(data + 16);
  const std::uint32_t dataLength = readU32(data + 20);
  const std::uint32_t alphaMask = readU32(data + 40);

  VxConfiguration* configuration = VxConfiguration::sharedConfiguration();
  if (!configuration->supportsNPOT() && (!pvrSideIsPowerOfTwo(width) || !pvrSideIsPowerOfTwo(height))) return false;

  const std::uint32_t type = flags & 0xFF;
  const V2Type* found = nullptr;
  for (const V2Type& candidate : kV2Types) {
    if (candidate.type == type) found = &candidate;
  }
  if (found == nullptr) return false;
  const vxPVRPixelFormatInfo& info = kPixelFormatInfos[found->record];

  // The header's data length must lie inside the file.
  if (dataLength > length - kHeaderLength) return false;
  // A data length of zero is accepted and gives a texture with no levels, so the sides matter only
  // when there is data.
  if (dataLength > 0 && (width == 0 || height == 0)) return false;
  if (found->record == kBGRA8888 && dataLength > 0 && !configuration->supportsBGRA8888()) return false;

  std::array<vxPVRMipmap, kVxPVRMipmapMax> levels{};
  std::uint32_t count = 0;
  std::uint64_t consumed = 0;
  std::uint32_t w = width;
  std::uint32_t h = height;
  // The number of levels is not read but follows from the data length: a 4 x 4 RGBA8888 file with
  // 84 bytes holds 64 + 16 + 4, three levels. The levels must use up the data exactly; a remainder
  // too short for the next level fails the file.
  while (consumed < dataLength) {
    if (count == kVxPVRMipmapMax) return false;
    const std::uint64_t len = levelSize(info, w, h);
    // consumed never passes dataLength, so the subtraction cannot wrap, and a length that passes
    // also fits the 32-bit field below.
    if (len > dataLength - consumed) return false;
    levels[count] = {data + kHeaderLength + consumed, static_cast<std::uint32_t>(len)};
    ++count;
    consumed += len;
    w = std::max<std::uint32_t>(w / 2, 1);
    h = std::max<std::uint32_t>(h / 2, 1);
  }

  pixelFormatInfo_ = &info;
  format_ = info.vxPixelFormat;
  width_ = width;
  height_ = height;
  hasAlpha_ = alphaMask != 0;
  mipmaps_ = levels;
  numberOfMipmaps_ = count;
  return true;
}

bool VxTexturePVR::unpackPVRv3Data(const unsigned char* data, std::size_t length) {
  if (data == nullptr || length < kHeaderLength) return false;
  if (std::memcmp(data, "PVR\3", 4) != 0) return false;

  const std::uint32_t flags = readU32(data + 4);
  const std::uint64_t pixelFormat = readU64(data + 8);
  const std::uint32_t height = readU32(data + 24);
  const std::uint32_t width = readU32(data + 28);
  const std::uint32_t declaredLevels = readU32(data + 44);
  const std::uint32_t metadataLength = readU32(data + 48);

  const V3Format* found = nullptr;
  for (const V3Format& candidate : kV3Formats) {
    if (candidate.format == pixelFormat) found = &candidate;
  }
  if (found == nullptr) return false;
  const vxPVRPixelFormatInfo& info = kPixelFormatInfos[found->record];
  // Must precede the loop, which indexes the fixed-size levels array up to this number.
  if (declaredLevels > kVxPVRMipmapMax) return false;

  std::array<vxPVRMipmap, kVxPVRMipmapMax> levels{};
  if (declaredLevels > 0) {
    // The metadata, and every level after it, must lie inside the file.
    std::uint64_t offset = kHeaderLength + std::uint64_t{metadataLength};
    if (offset > length) return false;
    if (width == 0 || height == 0) return false;
    if (found->record == kBGRA8888 && !VxConfiguration::sharedConfiguration()->supportsBGRA8888()) return false;
    std::uint32_t w = width;
    std::uint32_t h = height;
    for (std::uint32_t j = 0; j < declaredLevels; ++j) {
      const std::uint64_t len = levelSize(info, w, h);
      // offset stays at or below length throughout, which keeps this subtraction from wrapping.
      if (len > length - offset) return false;
      levels[j] = {data + offset, static_cast<std::uint32_t>(len)};
      offset += len;
      w = std::max<std::uint32_t>(w / 2, 1);
      h = std::max<std::uint32_t>(h / 2, 1);
    }
  }

  pixelFormatInfo_ = &info;
  format_ = info.vxPixelFormat;
  hasAlpha_ = info.alpha;
  // Marks the premultiplied flag as stated by the file itself. The version 2 parser leaves both
  // fields false.
  forcePremultipliedAlpha_ = true;
  hasPremultipliedAlpha_ = (flags & 2) != 0;
  width_ = width;
  height_ = height;
  mipmaps_ = levels;
  numberOfMipmaps_ = declaredLevels;
  return true;
}

bool VxTexturePVR::createGLTexture() {
  // Without levels no GL texture is made: name_ stays 0 and the call still succeeds.
  if (numberOfMipmaps_ > 0) {
    if (name_ != 0) vxGLStateDeleteTexture(name_);
    // Rows in the file are packed without padding. At the default alignment of 4, a 3 pixel wide
    // RGB888 row of 9 bytes would be read as 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenTextures(1, &name_);
    vxGLStateBindTexture(name_);
    // A mipmap filter on a texture with a single level would leave it incomplete unless it is 1 x
    // 1, and it would not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    numberOfMipmaps_ == 1 ? GL_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  platform::checkGLError("-[VxTexturePVR createGLTexture]", __LINE__);
  if (numberOfMipmaps_ == 0) return true;
  if (pixelFormatInfo_ == nullptr) return false;

  // The levels store only address and length, so the sides are halved again exactly as in the
  // parsers: 8 x 2, 4 x 1, 2 x 1, 1 x 1.
  std::uint32_t w = width_;
  std::uint32_t h = height_;
  for (std::uint32_t i = 0; i < numberOfMipmaps_; ++i) {
    const vxPVRMipmap& level = mipmaps_[i];
    if (pixelFormatInfo_->compressed) {
      if (!uploadCompressedLevel(i, w, h)) return false;
    } else {
      glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), static_cast<GLint>(pixelFormatInfo_->internalFormat),
                   static_cast<GLsizei>(w), static_cast<GLsizei>(h), 0, pixelFormatInfo_->format,
                   pixelFormatInfo_->type, level.address);
    }
    // On failure name_ keeps the partly filled texture; the destructor or the next init deletes
    // it.
    if (glGetError() != GL_NO_ERROR) return false;
    w = std::max<std::uint32_t>(w / 2, 1);
    h = std::max<std::uint32_t>(h / 2, 1);
  }
  return true;
}

bool VxTexturePVR::uploadCompressedLevel(std::uint32_t level, std::uint32_t width, std::uint32_t height) {
  const vxPVRMipmap& mipmap = mipmaps_[level];
  if (VxConfiguration::sharedConfiguration()->supportsPVRTC()) {
    glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), pixelFormatInfo_->internalFormat,
                           static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                           static_cast<GLsizei>(mipmap.len), mipmap.address);
    // Returns true even if the GL refused the data; createGLTexture checks glGetError right after
    // the call.
    return true;
  }
  // No PVRTC in this GL: decode in software and upload RGBA8888 (not for a
  // size the GL would refuse anyway).
  const auto maxTextureSize = static_cast<std::uint32_t>(
      std::max(VxConfiguration::sharedConfiguration()->maxTextureSize(), 0));
  // Tested before decoding, so an oversized level costs no work or memory. A negative limit was
  // raised to 0 above, as the unsigned cast would otherwise turn it into a huge one.
  if (width > maxTextureSize || height > maxTextureSize) return false;
  auto pixels = platform::decodePvrtc(platform::ByteView(mipmap.address, mipmap.len), static_cast<int>(width),
                                      static_cast<int>(height), static_cast<int>(pixelFormatInfo_->bpp),
                                      pixelFormatInfo_->alpha);
  // The GL will read width * height * 4 bytes from the buffer, so a shorter result must not reach
  // it.
  if (!pixels || pixels->size() < std::uint64_t{width} * height * 4) return false;
  // The texture is RGBA8888 in the GL even for the RGB forms, while format_ goes on naming the
  // PVRTC format of the file.
  glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA, static_cast<GLsizei>(width),
               static_cast<GLsizei>(height), 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels->data());
  return true;
}

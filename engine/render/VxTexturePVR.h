#pragma once
// A texture file in the PVR format, version 2 or 3, with its mipmap levels,
// uncompressed or PVRTC-compressed; read plain, from a gzip file (".gz") or
// from the engine's "VXZ!" container (".vxz"), and uploaded into one GL
// texture. VxTexture2D::initWithPVRFile takes the texture over.
//
// Parsing checks every size against the file: the header, the metadata and
// every level must lie inside the bytes read, level sizes are computed in 64
// bits, and a file with more than kVxPVRMipmapMax levels is refused. Where the
// GL has no PVRTC support, PVRTC levels are decoded in software and uploaded
// as RGBA8888.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/VxTexture2D.h"
#include "platform/foundation/Object.h"

// The most mipmap levels a file may hold.
inline constexpr std::uint32_t kVxPVRMipmapMax = 16;

// How one kind of PVR pixel data is uploaded. Compressed records have no
// format and type (all bits set).
struct vxPVRPixelFormatInfo {
  GLenum internalFormat;
  GLenum format;
  GLenum type;
  std::uint32_t bpp;
  bool compressed;
  bool alpha;
  vxTexture2DPixelFormat vxPixelFormat;
};

// One mipmap level: its bytes inside the file data.
struct vxPVRMipmap {
  const unsigned char* address = nullptr;
  std::uint32_t len = 0;
};

class VxTexturePVR : public platform::Object {
 public:
  VxTexturePVR() = default;
  ~VxTexturePVR() override;

  static Ref<VxTexturePVR> pvrTextureWithContentsOfFile(const std::string& path);
  // A file URL ("file://..." or a plain path); null for any other URL.
  static Ref<VxTexturePVR> pvrTextureWithContentsOfURL(const std::string& url);

  // Reads, parses and uploads the file at `path` (a full path). False on any
  // failure of reading, parsing or upload.
  virtual bool initWithContentsOfFile(const std::string& path);
  virtual bool initWithContentsOfURL(const std::string& url);

  // Parse one version of the format from `data` (`length` bytes), filling the
  // fields and the level table; the levels point into `data`. No GL calls
  // beyond the configuration's questions.
  bool unpackPVRv2Data(const unsigned char* data, std::size_t length);
  bool unpackPVRv3Data(const unsigned char* data, std::size_t length);
  // Uploads the levels into a new GL texture. False when the GL refuses a
  // level, or a compressed level cannot be uploaded or decoded.
  bool createGLTexture();

  GLuint name() const { return name_; }
  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }
  bool hasAlpha() const { return hasAlpha_; }
  bool hasPremultipliedAlpha() const { return hasPremultipliedAlpha_; }
  bool forcePremultipliedAlpha() const { return forcePremultipliedAlpha_; }
  std::uint32_t numberOfMipmaps() const { return numberOfMipmaps_; }
  vxTexture2DPixelFormat format() const { return format_; }
  const vxPVRPixelFormatInfo* pixelFormatInfo() const { return pixelFormatInfo_; }
  // The level table; valid only while the parsed data is held.
  const std::array<vxPVRMipmap, kVxPVRMipmapMax>& mipmaps() const { return mipmaps_; }
  bool retainName() const { return retainName_; }
  void setRetainName(bool retainName) { retainName_ = retainName; }

 private:
  void resetFields();
  bool uploadCompressedLevel(std::uint32_t level, std::uint32_t width, std::uint32_t height);

  std::array<vxPVRMipmap, kVxPVRMipmapMax> mipmaps_{};
  std::uint32_t numberOfMipmaps_ = 0;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  GLuint name_ = 0;
  bool hasAlpha_ = false;
  bool hasPremultipliedAlpha_ = false;
  bool forcePremultipliedAlpha_ = false;
  bool retainName_ = false;
  vxTexture2DPixelFormat format_ = kVxPixelRGBA8888;
  const vxPVRPixelFormatInfo* pixelFormatInfo_ = nullptr;
};

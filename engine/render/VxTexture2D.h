#pragma once
// One GL 2D texture and what the engine needs to draw parts of it: its size in
// pixels, the size of the picture inside it (a texture may be larger than its
// picture), its pixel format, whether its colours are premultiplied by alpha,
// and a shader program for drawAtPoint / drawInRect.
//
// Textures are made from raw pixels, from decoded images (converted to the
// 16- and 24-bit formats on the way), from text, and from PVR files. Row 0 of
// every texture made here is the top row of its picture, so the picture's
// top-left corner is at texture coordinate (0, 0) and it ends at (maxS, maxT).

#include <cstdint>
#include <optional>
#include <string>

#include "engine/render/VxGLProgram.h"
#include "engine/support/vxTypes.h"
#include "platform/foundation/Object.h"

namespace platform {
struct DecodedImage;
struct TextStyle;
}
class VxFontDefinition;

// Pixel formats of textures.
using vxTexture2DPixelFormat = std::int32_t;
inline constexpr vxTexture2DPixelFormat kVxPixelRGBA8888 = 0;  // 32 bits
inline constexpr vxTexture2DPixelFormat kVxPixelRGB888 = 1;    // 32 bits counted, 3 bytes a pixel held
inline constexpr vxTexture2DPixelFormat kVxPixelRGB565 = 2;    // 16 bits
inline constexpr vxTexture2DPixelFormat kVxPixelA8 = 3;        // 8 bits
inline constexpr vxTexture2DPixelFormat kVxPixelI8 = 4;        // 8 bits (PVR files only)
inline constexpr vxTexture2DPixelFormat kVxPixelAI88 = 5;      // 16 bits
inline constexpr vxTexture2DPixelFormat kVxPixelRGBA4444 = 6;  // 16 bits
inline constexpr vxTexture2DPixelFormat kVxPixelRGB5A1 = 7;    // 16 bits
inline constexpr vxTexture2DPixelFormat kVxPixelPVRTC4 = 8;    // 4 bits (PVR files only)
inline constexpr vxTexture2DPixelFormat kVxPixelPVRTC2 = 9;    // 2 bits (PVR files only)

class VxTexture2D : public platform::Object {
 public:
  VxTexture2D() = default;
  ~VxTexture2D() override;

  // Class-level constructors of the initialisers below; null when they refuse.
  static Ref<VxTexture2D> textureWithData(const void* data, vxTexture2DPixelFormat pixelFormat,
                                          std::uint32_t pixelsWide, std::uint32_t pixelsHigh,
                                          CGSize contentSize);
  static Ref<VxTexture2D> textureWithCGImage(const platform::DecodedImage* image,
                                             vxResolutionType resolutionType);
  static Ref<VxTexture2D> textureWithPVRFile(const std::string& file);

  // Uploads raw pixels (rows top first) of `pixelFormat`, `pixelsWide` x
  // `pixelsHigh`, of which `contentSize` (pixels) is the picture. The caller
  // keeps the bytes. Throws VxException for a format without an upload form
  // (I8, PVRTC, anything above 9).
  virtual bool initWithData(const void* data, vxTexture2DPixelFormat pixelFormat, std::uint32_t pixelsWide,
                            std::uint32_t pixelsHigh, CGSize contentSize);
  // Converts a decoded image to the default alpha pixel format (images with
  // alpha, premultiplied) or RGBA8888 / RGB565 (opaque images) and uploads it
  // at the top-left of the texture. False without an image or when the
  // texture would exceed the GL's maximum texture size.
  virtual bool initWithCGImage(const platform::DecodedImage* image, vxResolutionType resolutionType);

  // Text rendered white on transparent (AI88, texture sides rounded up to
  // powers of two), or in colour with a stroke or a shadow (fontDef). Sizes
  // are in pixels; alignments are kVxAlign... codes, line-break modes 0 word
  // wrap to 5 truncate in the middle. False for a font the platform cannot
  // find or a box it cannot draw into.
  virtual bool initWithString(const std::string& string, const std::string& fontName, float fontSize);
  virtual bool initWithString(const std::string& string, const std::string& fontName, float fontSize,
                              CGSize dimensions, int hAlignment, int vAlignment);
  virtual bool initWithString(const std::string& string, const std::string& fontName, float fontSize,
                              CGSize dimensions, int hAlignment, int vAlignment, int lineBreakMode);
  // Text in `font` (its font name and size only).
  virtual bool initWithString(const std::string& string, CGSize dimensions, int hAlignment, int vAlignment,
                              int lineBreakMode, const platform::TextStyle& font);
  virtual bool initWithString(const std::string& string, const VxFontDefinition* fontDef);
  // Older forms with the box before the font: `alignment` horizontally, top-aligned.
  bool initWithString(const std::string& string, CGSize dimensions, int alignment, int lineBreakMode,
                      const std::string& fontName, float fontSize) {
    return initWithString(string, fontName, fontSize, dimensions, alignment, kVxAlignTop, lineBreakMode);
  }
  bool initWithString(const std::string& string, CGSize dimensions, int alignment,
                      const std::string& fontName, float fontSize) {
    return initWithString(string, fontName, fontSize, dimensions, alignment, kVxAlignTop);
  }

  // A texture from a PVR file (plain, ".pvr.gz" or ".pvr.vxz"), resolved
  // through the file utilities; takes over the file's GL texture.
  virtual bool initWithPVRFile(const std::string& file);

  // Frees a buffer made with the C allocator.
  void releaseData(void* data);
  // Answers the bytes unchanged.
  void* keepData(void* data, std::uint32_t length);

  // Binds the texture and sets its filters and wrap modes.
  void setTexParameters(const _vxTexParams& texParams);
  // Nearest filtering (nearest-mipmap-nearest when mipmapped).
  void setAliasTexParameters();
  // Linear filtering (linear-mipmap-nearest when mipmapped).
  void setAntiAliasTexParameters();
  // Generates the mipmap chain.
  void generateMipmap();

  // Draws the whole texture with its lower-left corner at `point`.
  void drawAtPoint(CGPoint point);
  // Draws the whole texture stretched over `rect`.
  void drawInRect(CGRect rect);

  // Size of the picture in points (pixels over vxContentScaleFactor).
  CGSize contentSize() const;
  CGSize contentSizeInPixels() const { return size_; }
  vxTexture2DPixelFormat pixelFormat() const { return format_; }
  std::uint32_t pixelsWide() const { return width_; }
  std::uint32_t pixelsHigh() const { return height_; }
  GLuint name() const { return name_; }
  GLfloat maxS() const { return maxS_; }
  void setMaxS(GLfloat maxS) { maxS_ = maxS; }
  GLfloat maxT() const { return maxT_; }
  void setMaxT(GLfloat maxT) { maxT_ = maxT; }
  bool hasPremultipliedAlpha() const { return hasPremultipliedAlpha_; }
  bool hasMipmaps() const { return hasMipmaps_; }

  // The texels outside which every texel is zero in all four channels, in
  // pixels (x1 and y1 one past the last, empty for a picture of zeros; rows
  // top first, as uploaded). Known for a texture made from a picture with
  // alpha, null for any other. A sprite may leave out of its draw what
  // samples none of them.
  struct InkBox {
    std::uint32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  const InkBox* inkBox() const { return inkBox_ ? &*inkBox_ : nullptr; }
  // Unknown from now on: for a texture drawn into (a render target's, a
  // grabbed one), whose texels no longer are the picture's.
  void forgetInkBox() { inkBox_.reset(); }
  VxGLProgram* shaderProgram() const { return shaderProgram_.get(); }
  void setShaderProgram(VxGLProgram* program) { shaderProgram_ = program; }
  vxResolutionType resolutionType() const { return resolutionType_; }
  void setResolutionType(vxResolutionType type) { resolutionType_ = type; }

  // Bits per pixel of this texture's format; the name of this texture's
  // format ("RGBA8888", ...), empty for an unknown format.
  std::uint32_t bitsPerPixelForFormat() const;
  std::string stringForFormat() const;

  // "<VxTexture2D = 0x... | Name = 3 | Dimensions = 128x64 | Pixel format =
  // RGBA8888 | Coordinates = (0.78, 0.78)>".
  std::string description() const override;

  // The format chosen for images with alpha; kVxPixelRGBA8888 at start.
  static void setDefaultAlphaPixelFormat(vxTexture2DPixelFormat format);
  static vxTexture2DPixelFormat defaultAlphaPixelFormat();
  // Bits per pixel of `format`; 4294967295 for an unknown format.
  static std::uint32_t bitsPerPixelForFormat(vxTexture2DPixelFormat format);
  // The name of `format`, empty for an unknown one.
  static std::string stringForFormat(vxTexture2DPixelFormat format);
  // Whether PVR files that do not say so themselves hold premultiplied
  // colours; false at start.
  static void PVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied);
  static bool PVRImagesHavePremultipliedAlpha();

 private:
  void drawQuad(const GLfloat* vertices);

  GLuint name_ = 0;
  CGSize size_{};
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  vxTexture2DPixelFormat format_ = kVxPixelRGBA8888;
  GLfloat maxS_ = 0;
  GLfloat maxT_ = 0;
  bool hasPremultipliedAlpha_ = false;
  bool hasMipmaps_ = false;
  std::optional<InkBox> inkBox_;
  vxResolutionType resolutionType_ = kVxResolutionUnknown;
  Ref<VxGLProgram> shaderProgram_;
};

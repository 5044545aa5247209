/*
 * Turns pixel sources into a GL texture and draws it as a quad. Images, text and raw bytes all
 * funnel into initWithData, which replaces the GL texture and resets the describing members, so
 * callers set premultiplication, ink box and resolution after it returns. PVR files bypass that
 * path: the loader's GL name is adopted directly and no shader program is assigned here. Two
 * file-wide settings, the default format for images with alpha and the PVR premultiplication
 * default, are read while a texture is being initialised, so changing them leaves existing
 * textures as they are.
 */
#include "engine/render/VxTexture2D.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/render/VxFontDefinition.h"
#include "engine/render/VxShaderCache.h"
#include "engine/render/VxTexturePVR.h"
#include "engine/support/VxConfiguration.h"
#include "engine/support/VxException.h"
#include "engine/support/VxFileUtils.h"
#include "engine/support/vxGLStateCache.h"
#include "platform/image/BitmapContext.h"
#include "platform/text/FontRasterizer.h"

namespace {

// Read by initWithCGImage at each load. It also steers opaque images: they stay RGBA8888 while
// this is RGBA8888 and become RGB565 for any other value.
vxTexture2DPixelFormat gDefaultAlphaPixelFormat = kVxPixelRGBA8888;
// Fallback used by initWithPVRFile when the file's loader reports no forced premultiplication
// setting of its own.
bool gPVRHaveAlphaPremultiplied = false;

// How initWithData describes a pixel to glTexImage2D. bytesPerPixel is the real size in memory,
// used for the row alignment, and differs from bitsPerPixelForFormat for RGB888 (3 bytes here, 32
// bits there).
struct UploadForm {
  GLenum format;
  GLenum type;
  std::uint32_t bytesPerPixel;
};

// The GL format and type of each format that can be uploaded as raw pixels.
bool uploadFormFor(vxTexture2DPixelFormat format, UploadForm* form) {
  switch (format) {
    case kVxPixelRGBA8888: *form = {GL_RGBA, GL_UNSIGNED_BYTE, 4}; return true;
    case kVxPixelRGB888: *form = {GL_RGB, GL_UNSIGNED_BYTE, 3}; return true;
    case kVxPixelRGB565: *form = {GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2}; return true;
    case kVxPixelA8: *form = {GL_ALPHA, GL_UNSIGNED_BYTE, 1}; return true;
    // GL reads luminance first and alpha second, which is the byte order expandCoverage writes.
    case kVxPixelAI88: *form = {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 2}; return true;
    case kVxPixelRGBA4444: *form = {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 2}; return true;
    case kVxPixelRGB5A1: *form = {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 2}; return true;
    // I8, the PVRTC formats and unknown values leave *form untouched; initWithData answers this
    // with an exception.
    default: return false;
  }
}

// Zero is ruled out before the helper is asked, so an empty side does not count as a power of two.
bool isPowerOfTwo(std::uint32_t x) { return x != 0 && vxNextPowerOfTwo(x) == x; }

// Converts 32-bit pixels (bytes R, G, B, A) into `format`; 16-bit values are
// stored in the machine's byte order. Empty for RGBA8888, which needs none.
std::vector<std::uint8_t> convertPixels(const std::vector<std::uint8_t>& rgba, vxTexture2DPixelFormat format) {
  const std::size_t count = rgba.size() / 4;
  std::vector<std::uint8_t> out;
  // memcpy writes the 16-bit value into a byte vector without breaking alignment or aliasing
  // rules. The vector must already be resized, since nothing here checks i.
  const auto store16 = [&out](std::size_t i, std::uint16_t value) {
    std::memcpy(out.data() + i * 2, &value, sizeof value);
  };
  switch (format) {
    case kVxPixelRGB888:
      out.resize(count * 3);
      for (std::size_t i = 0; i < count; ++i) {
        out[i * 3] = rgba[i * 4];
        out[i * 3 + 1] = rgba[i * 4 + 1];
        out[i * 3 + 2] = rgba[i * 4 + 2];
      }
      break;
    case kVxPixelRGB565:
      out.resize(count * 2);
      for (std::size_t i = 0; i < count; ++i) {
        const unsigned r = rgba[i * 4], g = rgba[i * 4 + 1], b = rgba[i * 4 + 2];
        // Keeps the top 5, 6 and 5 bits and drops alpha. For example (255, 128, 0) gives 31 << 11
        // | 32 << 5 | 0 = 0xFC00.
        store16(i, static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)));
      }
      break;
    case kVxPixelRGBA4444:
      out.resize(count * 2);
      for (std::size_t i = 0; i < count; ++i) {
        const unsigned r = rgba[i * 4], g = rgba[i * 4 + 1], b = rgba[i * 4 + 2], a = rgba[i * 4 + 3];
        // The top four bits of each channel, red highest: (255, 128, 0, 255) becomes 0xF80F.
        store16(i, static_cast<std::uint16_t>(((r >> 4) << 12) | ((g >> 4) << 8) | ((b >> 4) << 4) | (a >> 4)));
      }
      break;
    case kVxPixelRGB5A1:
      out.resize(count * 2);
      for (std::size_t i = 0; i < count; ++i) {
        const unsigned r = rgba[i * 4], g = rgba[i * 4 + 1], b = rgba[i * 4 + 2], a = rgba[i * 4 + 3];
        // One alpha bit has to stand for 256 levels, with the cut at 128. Below it the whole texel
        // becomes 0, colour included, so premultiplied colour does not survive with alpha 0. (255,
        // 128, 0, 255) gives 0xF800 | 0x0400 | 0 | 1 = 0xFC01.
        store16(i, a >= 128 ? static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 3) << 6) | ((b >> 3) << 1) | 1)
                            : std::uint16_t{0});
      }
      break;
    case kVxPixelA8:
      out.resize(count);
      // Only the alpha channel is kept; the colour of the picture is lost.
      for (std::size_t i = 0; i < count; ++i) out[i] = rgba[i * 4 + 3];
      break;
    // The empty result is a signal to initWithCGImage to upload its 32-bit buffer unchanged, so a
    // format without a case above must not reach this function from there.
    default:  // RGBA8888: nothing to convert
      break;
  }
  return out;
}

constexpr int kLineBreakWordWrap = 0;

// A side in pixels truncated to an unsigned integer; 0 for anything not
// positive or too large for a texture.
std::uint32_t truncatedSide(float side) {
  // Written as a negated comparison so that NaN also gives 0. The upper limit keeps the cast in
  // range. For example 100.7 gives 100, while 0.5 and 70000 give 0.
  if (!(side >= 1.0f) || side > 65536.0f) return 0;
  return static_cast<std::uint32_t>(side);
}

// The box the text is drawn in (rows down from `top`): the whole of
// `dimensions` for top alignment, otherwise the measured text height placed
// at the bottom or in the middle.
std::optional<platform::Rect> textBox(platform::FontRasterizer& rasterizer, const std::string& string,
                                      const platform::TextStyle& style, CGSize dimensions, int vAlignment,
                                      float left, float top) {
  // Top alignment needs no measuring, so it cannot fail here; the other alignments return nothing
  // when the measurement does.
  if (vAlignment == kVxAlignTop) return platform::Rect{{left, top}, dimensions};
  const auto measured = rasterizer.measure(string, style, dimensions);
  if (!measured) return std::nullopt;
  const float textHeight = measured->height;
  // Any code other than top and bottom is centred. With a box 64 high and text 20 high, bottom
  // gives y = 44 and the middle gives y = 22. Text taller than the box makes y negative, so it
  // starts above `top`.
  const float y = vAlignment == kVxAlignBottom ? dimensions.height - textHeight
                                               : (dimensions.height - textHeight) / 2;
  return platform::Rect{{left, top + y}, {dimensions.width, textHeight}};
}

// Coverage bytes as AI88 pixels: luminance 255, alpha the coverage.
std::vector<std::uint8_t> expandCoverage(const std::vector<std::uint8_t>& coverage) {
  std::vector<std::uint8_t> pixels(coverage.size() * 2);
  for (std::size_t i = 0; i < coverage.size(); ++i) {
    pixels[i * 2] = 255;
    pixels[i * 2 + 1] = coverage[i];
  }
  return pixels;
}

// The box of the texels of an RGBA8888 buffer (rows top first) that are not
// zero in all four channels; an empty box for a buffer of zeros.
std::optional<VxTexture2D::InkBox> texture2DInkBox(const std::vector<std::uint8_t>& rgba, std::uint32_t width,
                                                   std::uint32_t height) {
  // A buffer shorter than the stated size yields "unknown" rather than a read past its end. The
  // product is taken in size_t to avoid 32-bit overflow.
  if (rgba.size() < std::size_t{width} * height * 4) return std::nullopt;
  // Starts inverted, with the minimums at the far edge and the maximums at 0, so that the first
  // inked row sets all four sides. Texels at (2, 3) and (5, 4) of an 8 x 8 buffer end as x0 = 2,
  // y0 = 3, x1 = 6, y1 = 5.
  VxTexture2D::InkBox box{width, height, 0, 0};
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint8_t* row = rgba.data() + std::size_t{y} * width * 4;
    // first == width serves as the mark for "no ink in this row yet", since no real column has
    // that index.
    std::uint32_t first = width;
    std::uint32_t last = 0;
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint32_t texel;
      // Tests the four channels at once; comparing with zero gives the same answer in either byte
      // order.
      std::memcpy(&texel, row + std::size_t{x} * 4, 4);
      if (texel == 0) continue;
      if (first == width) first = x;
      last = x;
    }
    if (first == width) continue;
    box.x0 = std::min(box.x0, first);
    box.x1 = std::max(box.x1, last + 1);
    box.y0 = std::min(box.y0, y);
    // Rows are visited top to bottom, so the latest inked row is the lowest and needs no max.
    box.y1 = y + 1;
  }
  // x1 is at least 1 once any texel has ink, so 0 means a blank picture. That returns a known,
  // empty box, which is different from nullopt, where nothing is known and nothing may be skipped.
  if (box.x1 == 0) return VxTexture2D::InkBox{};
  return box;
}

}  // namespace

// The object owns its GL name and deletes it here, so the GL context must be current when the last
// reference goes. A name of 0 means no texture was ever created.
VxTexture2D::~VxTexture2D() {
  if (name_ != 0) vxGLStateDeleteTexture(name_);
}

// A refused initialisation drops the fresh object and returns null; an unsupported format leaves
// as the exception from initWithData instead.
Ref<VxTexture2D> VxTexture2D::textureWithData(const void* data, vxTexture2DPixelFormat pixelFormat,
                                              std::uint32_t pixelsWide, std::uint32_t pixelsHigh,
                                              CGSize contentSize) {
  auto texture = make<VxTexture2D>();
  return texture->initWithData(data, pixelFormat, pixelsWide, pixelsHigh, contentSize) ? texture : nullptr;
}

Ref<VxTexture2D> VxTexture2D::textureWithCGImage(const platform::DecodedImage* image,
                                                 vxResolutionType resolutionType) {
  auto texture = make<VxTexture2D>();
  return texture->initWithCGImage(image, resolutionType) ? texture : nullptr;
}

Ref<VxTexture2D> VxTexture2D::textureWithPVRFile(const std::string& file) {
  auto texture = make<VxTexture2D>();
  return texture->initWithPVRFile(file) ? texture : nullptr;
}

bool VxTexture2D::initWithData(const void* data, vxTexture2DPixelFormat pixelFormat, std::uint32_t pixelsWide,
                               std::uint32_t pixelsHigh, CGSize contentSize) {
  UploadForm form{};
  // Thrown before any GL call or member change, so an object that already had a texture keeps it
  // intact.
  if (!uploadFormFor(pixelFormat, &form)) throw VxException("");

  // Rows are packed to 4 bytes only where the caller's rows already are, so
  // that GL never reads past the end of the bytes it is given.
  const std::uint64_t rowBytes = std::uint64_t{pixelsWide} * form.bytesPerPixel;
  // The rows must be tightly packed. A 2 x 2 A8 texture has 2-byte rows, so alignment 4 would make
  // GL expect 2 padding bytes after the first row; it gets alignment 1. An RGBA8888 row is a
  // multiple of 4 at any width.
  const bool fourByteRows = pixelFormat == kVxPixelRGBA8888 ||
                            (isPowerOfTwo(pixelsWide) && isPowerOfTwo(pixelsHigh));
  // Unpack alignment is context state, not texture state, so it is set for each upload instead of
  // relying on what earlier code left behind.
  glPixelStorei(GL_UNPACK_ALIGNMENT, fourByteRows && rowBytes % 4 == 0 ? 4 : 1);

  // Allows the same object to be initialised again without leaking its previous texture.
  if (name_ != 0) vxGLStateDeleteTexture(name_);
  glGenTextures(1, &name_);
  vxGLStateBindTexture(name_);
  // GL's default minifying filter expects mipmaps, and a texture with a single level would be
  // incomplete under it. Clamping to the edge is also what OpenGL ES 2 demands of sides that are
  // not powers of two.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Level 0 only. The internal format equals the pixel format, as OpenGL ES 2 requires. With null
  // data GL allocates the storage and leaves its contents undefined.
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(form.format), static_cast<GLsizei>(pixelsWide),
               static_cast<GLsizei>(pixelsHigh), 0, form.format, form.type, data);

  size_ = contentSize;
  width_ = pixelsWide;
  height_ = pixelsHigh;
  format_ = pixelFormat;
  // The share of the texture the picture covers: a picture 100 wide in a texture 128 wide gives
  // 0.78125. A zero side gives 0 instead of a division by zero.
  maxS_ = pixelsWide != 0 ? contentSize.width / static_cast<float>(pixelsWide) : 0.0f;
  maxT_ = pixelsHigh != 0 ? contentSize.height / static_cast<float>(pixelsHigh) : 0.0f;
  // These resets describe plain raw pixels and clear what an earlier initialisation left.
  // initWithCGImage must therefore set its own values after this call, or they would be lost.
  hasPremultipliedAlpha_ = false;
  hasMipmaps_ = false;
  forgetInkBox();
  resolutionType_ = kVxResolutionUnknown;
  shaderProgram_ = VxShaderCache::sharedShaderCache()->programForKey(kVxShader_PositionTexture);
  return true;
}

bool VxTexture2D::initWithCGImage(const platform::DecodedImage* image, vxResolutionType resolutionType) {
  if (image == nullptr || image->width <= 0 || image->height <= 0) return false;
  VxConfiguration* configuration = VxConfiguration::sharedConfiguration();

  // Decoded images always have a colour space; only the alpha decides.
  const bool hasAlpha = image->hasAlpha;
  vxTexture2DPixelFormat pixelFormat = kVxPixelRGBA8888;
  if (hasAlpha) {
    // The caller's choice is applied to images with alpha, whatever it is; the switch below
    // rejects what cannot be converted.
    pixelFormat = gDefaultAlphaPixelFormat;
  } else {
    pixelFormat = gDefaultAlphaPixelFormat == kVxPixelRGBA8888 ? kVxPixelRGBA8888 : kVxPixelRGB565;
  }
  switch (pixelFormat) {
    case kVxPixelRGBA8888:
    case kVxPixelRGB888:
    case kVxPixelRGB565:
    case kVxPixelRGBA4444:
    case kVxPixelRGB5A1:
    case kVxPixelA8:
      break;
    // Reached only by images with alpha, when the default format is AI88, I8, PVRTC or unknown.
    // convertPixels would return an empty result for these, and the 32-bit buffer would then be
    // uploaded under the wrong format.
    default:
      throw VxException("Invalid pixel format");
  }

  const auto imageWidth = static_cast<std::uint32_t>(image->width);
  const auto imageHeight = static_cast<std::uint32_t>(image->height);
  std::uint64_t width = imageWidth;
  std::uint64_t height = imageHeight;
  // Without support for other sizes both sides are rounded up, so a 100 x 60 picture gets a 128 x
  // 64 texture. A result of 0 is refused.
  if (!configuration->supportsNPOT()) {
    width = vxNextPowerOfTwo(imageWidth);
    height = vxNextPowerOfTwo(imageHeight);
    if (width == 0 || height == 0) return false;
  }

  // Rows are widened to whole 32-bit words (the system version is above 5.0).
  if (configuration->OSVersion() >= 0x05000000u) {
    const std::uint64_t bytesPerPixel = bitsPerPixelForFormat(pixelFormat) / 8;
    const std::uint64_t rowBytes = width * bytesPerPixel;
    // Adds whole pixels to reach the next multiple of 4 bytes. An A8 width of 13 grows by 3 to 16;
    // an RGB565 width of 101 has 202-byte rows and grows by 1 to 102. The picture's own size is
    // kept apart in imageWidth, so the extra columns lie outside maxS.
    if (rowBytes % 4 != 0) width += (4 - rowBytes % 4) / bytesPerPixel;
  }

  // A negative limit counts as 0 and refuses the image. The comparison comes after rounding and
  // widening because those final sides are what GL receives.
  const auto maxTextureSize = static_cast<std::uint64_t>(std::max(configuration->maxTextureSize(), 0));
  if (width > maxTextureSize || height > maxTextureSize) return false;

  // The picture drawn at the top-left of a zeroed buffer, premultiplied when
  // it has alpha; opaque pictures get alpha 255.
  auto bitmap = platform::drawImageInBitmap(*image, static_cast<int>(width), static_cast<int>(height));
  if (!bitmap) return false;
  // A zero texel samples as nothing only in a format that keeps alpha (RGB565
  // and RGB888 make it opaque black).
  const bool keepsAlpha = pixelFormat == kVxPixelRGBA8888 || pixelFormat == kVxPixelA8 ||
                          pixelFormat == kVxPixelAI88 || pixelFormat == kVxPixelRGBA4444 ||
                          pixelFormat == kVxPixelRGB5A1;
  // Measured on the 32-bit buffer, so it has to happen before the pixels are converted or moved
  // away. Conversion may turn faint texels into zeros but never a zero texel into ink, so the box
  // stays valid for the uploaded format, if sometimes larger than needed.
  const std::optional<InkBox> ink =
      hasAlpha && keepsAlpha
          ? texture2DInkBox(bitmap->rgba, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height))
          : std::nullopt;

  std::vector<std::uint8_t> pixels = convertPixels(bitmap->rgba, pixelFormat);
  if (pixels.empty()) {
    pixels = std::move(bitmap->rgba);  // RGBA8888 is uploaded as drawn
  }
  // Frees the 32-bit copy before the upload, so a converted image does not hold both buffers while
  // GL takes its own.
  bitmap.reset();
  if (!initWithData(pixels.data(), pixelFormat, static_cast<std::uint32_t>(width),
                    static_cast<std::uint32_t>(height),
                    CGSize{static_cast<float>(imageWidth), static_cast<float>(imageHeight)})) {
    return false;
  }
  // Set after initWithData, which clears the flag, the ink box and the resolution type.
  hasPremultipliedAlpha_ = hasAlpha;
  if (ink) inkBox_ = *ink;
  resolutionType_ = resolutionType;
  return true;
}

bool VxTexture2D::initWithString(const std::string& string, const std::string& fontName, float fontSize) {
  platform::FontRasterizer& rasterizer = platform::FontRasterizer::shared();
  if (!rasterizer.resolveFont(fontName)) return false;
  platform::TextStyle font;
  font.fontName = fontName;
  font.fontSize = fontSize;
  const auto measured = rasterizer.measure(string, font);
  if (!measured) return false;
  // An empty measurement, such as that of an empty string, is replaced by one pixel so there is
  // still a box to draw in.
  const CGSize dimensions{measured->width > 0 ? measured->width : 1.0f,
                          measured->height > 0 ? measured->height : 1.0f};
  return initWithString(string, dimensions, kVxAlignCentre, kVxAlignTop, kLineBreakWordWrap, font);
}

bool VxTexture2D::initWithString(const std::string& string, const std::string& fontName, float fontSize,
                                 CGSize dimensions, int hAlignment, int vAlignment) {
  return initWithString(string, fontName, fontSize, dimensions, hAlignment, vAlignment, kLineBreakWordWrap);
}

// Checks the font first, because the overload that does the drawing takes a ready TextStyle and
// does not resolve its font.
bool VxTexture2D::initWithString(const std::string& string, const std::string& fontName, float fontSize,
                                 CGSize dimensions, int hAlignment, int vAlignment, int lineBreakMode) {
  if (!platform::FontRasterizer::shared().resolveFont(fontName)) return false;
  platform::TextStyle font;
  font.fontName = fontName;
  font.fontSize = fontSize;
  return initWithString(string, dimensions, hAlignment, vAlignment, lineBreakMode, font);
}

bool VxTexture2D::initWithString(const std::string& string, CGSize dimensions, int hAlignment, int vAlignment,
                                 int lineBreakMode, const platform::TextStyle& font) {
  // The fraction is dropped before rounding up: a box 100.7 wide gives 100, then 128. The original
  // dimensions still go to initWithData as the content size, so maxS is taken from 100.7.
  const std::uint32_t width = vxNextPowerOfTwo(truncatedSide(dimensions.width));
  const std::uint32_t height = vxNextPowerOfTwo(truncatedSide(dimensions.height));
  auto bitmap = platform::TextBitmap::make(static_cast<int>(width), static_cast<int>(height),
                                           platform::TextPixelFormat::Alpha8);
  if (width == 0 || height == 0 || !bitmap) return false;

  platform::TextStyle style;
  style.fontName = font.fontName;
  style.fontSize = font.fontSize;
  // The codes are cast without a check or a table, so the kVxAlign values and line-break numbers
  // have to agree with the platform enums.
  style.align = static_cast<platform::TextAlign>(hAlignment);
  style.lineBreak = static_cast<platform::LineBreakMode>(lineBreakMode);
  style.fill = platform::TextColor{1, 1, 1, 1};

  platform::FontRasterizer& rasterizer = platform::FontRasterizer::shared();
  const auto box = textBox(rasterizer, string, style, dimensions, vAlignment, 0, 0);
  if (!box || !rasterizer.draw(string, style, *box, *bitmap)) return false;

  const std::vector<std::uint8_t> pixels = expandCoverage(bitmap->pixels);
  // The sides passed here must match those the bitmap was made with, since initWithData gets no
  // buffer length to check against.
  return initWithData(pixels.data(), kVxPixelAI88, width, height, dimensions);
}

bool VxTexture2D::initWithString(const std::string& string, const VxFontDefinition* fontDef) {
  if (fontDef == nullptr) return false;
  platform::FontRasterizer& rasterizer = platform::FontRasterizer::shared();
  if (!rasterizer.resolveFont(fontDef->fontName())) return false;

  platform::TextStyle style;
  style.fontName = fontDef->fontName();
  style.fontSize = static_cast<float>(fontDef->fontSize());
  style.align = static_cast<platform::TextAlign>(fontDef->alignment());
  style.lineBreak = static_cast<platform::LineBreakMode>(fontDef->lineBreakMode());

  CGSize dimensions = fontDef->dimensions();
  std::uint32_t baseWidth = 0;
  std::uint32_t baseHeight = 0;
  // A box counts only when both sides are set; if either is 0 the text is measured and both are
  // replaced. Given boxes are rounded to powers of two, measured ones are not: 100 x 20 gives a
  // 128 x 32 base when given and 100 x 20 when measured.
  if (dimensions.width != 0 && dimensions.height != 0) {
    baseWidth = vxNextPowerOfTwo(truncatedSide(dimensions.width));
    baseHeight = vxNextPowerOfTwo(truncatedSide(dimensions.height));
  } else {
    platform::TextStyle measuring = style;
    measuring.lineBreak = platform::LineBreakMode::WordWrap;
    const auto measured = rasterizer.measure(string, measuring);
    if (!measured) return false;
    dimensions = CGSize{measured->width > 0 ? measured->width : 1.0f, measured->height > 0 ? measured->height : 1.0f};
    baseWidth = truncatedSide(dimensions.width);
    baseHeight = truncatedSide(dimensions.height);
  }
  if (baseWidth == 0 || baseHeight == 0) return false;

  const bool shadow = fontDef->shadowEnabled();
  const bool stroke = fontDef->strokeEnabled();
  // Decides the whole output form: a premultiplied RGBA bitmap with the definition's fill colour,
  // or one coverage byte per pixel drawn in white and expanded to AI88.
  const bool colour = shadow || stroke;
  const float strokePad = stroke ? std::ceil(fontDef->strokeSize()) : 0.0f;
  const CGSize offset = fontDef->shadowOffset();
  float padWidth = strokePad;
  float padHeight = strokePad;
  if (shadow) {
    // Stroke and shadow share one pad per axis, the larger of the two, rather than their sum. A
    // stroke of 1.5 pads 2; with a shadow offset of (-3, 1) the pads become 3 wide and 2 high, so
    // a 128 x 32 base makes a 131 x 34 texture.
    padWidth = std::max(strokePad, std::fabs(offset.width));
    padHeight = std::max(strokePad, std::fabs(offset.height));
  }
  const std::uint32_t textureWidth = truncatedSide(padWidth + static_cast<float>(baseWidth));
  const std::uint32_t textureHeight = truncatedSide(padHeight + static_cast<float>(baseHeight));

  auto bitmap = platform::TextBitmap::make(
      static_cast<int>(textureWidth), static_cast<int>(textureHeight),
      colour ? platform::TextPixelFormat::Rgba8Premultiplied : platform::TextPixelFormat::Alpha8);
  if (textureWidth == 0 || textureHeight == 0 || !bitmap) return false;

  if (colour) {
    const _vxColor3B fill = fontDef->fontFillColor();
    style.fill = platform::TextColor{fill.r / 255.0f, fill.g / 255.0f, fill.b / 255.0f, 1.0f};
  } else {
    style.fill = platform::TextColor{1, 1, 1, 1};
  }
  if (stroke) {
    const _vxColor3B strokeColor = fontDef->strokeColor();
    style.stroke.enabled = true;
    style.stroke.color =
        platform::TextColor{strokeColor.r / 255.0f, strokeColor.g / 255.0f, strokeColor.b / 255.0f, 1.0f};
    style.stroke.width = fontDef->strokeSize();
  }
  if (shadow) {
    // The platform's default shadow colour; the definition's opacity is not used.
    style.shadow.enabled = true;
    style.shadow.offsetX = offset.width;
    style.shadow.offsetY = offset.height;
    style.shadow.blur = fontDef->shadowBlur();
  }

  // Drawing coordinates start padHeight rows below the top; a shadow that
  // falls left or down moves the text right or up into the padding.
  const float x0 = offset.width < 0 ? padWidth : 0.0f;
  const float y0 = offset.height < 0 ? -padHeight : 0.0f;
  // For the offset (-3, 1) and pads 3 and 2, the box starts at x = 3 and y = 2. With a negative
  // vertical offset the two pad terms cancel and it starts at row 0, leaving the padding below the
  // text.
  const auto box = textBox(rasterizer, string, style, dimensions, fontDef->vertAlignment(), x0, y0 + padHeight);
  if (!box || !rasterizer.draw(string, style, *box, *bitmap)) return false;

  if (colour) {
    // The whole texture is the content here, so maxS and maxT are 1 and a draw includes the
    // padding that holds the stroke and the shadow. The plain branch below reports the text box
    // instead.
    return initWithData(bitmap->pixels.data(), kVxPixelRGBA8888, textureWidth, textureHeight,
                        CGSize{static_cast<float>(textureWidth), static_cast<float>(textureHeight)});
  }
  const std::vector<std::uint8_t> pixels = expandCoverage(bitmap->pixels);
  return initWithData(pixels.data(), kVxPixelAI88, textureWidth, textureHeight, dimensions);
}

bool VxTexture2D::initWithPVRFile(const std::string& file) {
  vxResolutionType resolution = kVxResolutionUnknown;
  // Both the path lookup and the load must succeed before any member changes, so a failure leaves
  // the current texture in place.
  auto fullPath = VxFileUtils::sharedFileUtils()->fullPathForFilename(file, &resolution);
  if (!fullPath) return false;
  auto pvr = VxTexturePVR::pvrTextureWithContentsOfFile(*fullPath);
  if (!pvr) return false;

  // Ownership of the GL name moves to this object, whose destructor deletes it; the loader object,
  // which ends with this function, must leave the name alone.
  pvr->setRetainName(true);
  if (name_ != 0) vxGLStateDeleteTexture(name_);
  name_ = pvr->name();
  maxS_ = 1.0f;
  maxT_ = 1.0f;
  width_ = pvr->width();
  height_ = pvr->height();
  size_ = CGSize{static_cast<float>(width_), static_cast<float>(height_)};
  format_ = pvr->format();
  // One level is the base image alone, so a chain exists from two upwards. The alias and
  // anti-alias setters pick their minifying filter by this flag.
  hasMipmaps_ = pvr->numberOfMipmaps() > 1;
  hasPremultipliedAlpha_ =
      pvr->forcePremultipliedAlpha() ? pvr->hasPremultipliedAlpha() : gPVRHaveAlphaPremultiplied;
  resolutionType_ = resolution;
  return true;
}

// Accepts null, as free does. Memory from new must not be passed.
void VxTexture2D::releaseData(void* data) { std::free(data); }

// No copy is made, so the result is valid just as long as the caller's buffer is.
void* VxTexture2D::keepData(void* data, std::uint32_t /*length*/) { return data; }

// Values go to GL as given. A mipmap filter needs a complete chain, so generateMipmap or a
// mipmapped file has to come first, or the texture is incomplete for sampling.
void VxTexture2D::setTexParameters(const _vxTexParams& texParams) {
  vxGLStateBindTexture(name_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(texParams.minFilter));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(texParams.magFilter));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(texParams.wrapS));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(texParams.wrapT));
}

void VxTexture2D::setAliasTexParameters() {
  vxGLStateBindTexture(name_);
  // Magnifying has no mipmap variants in GL, so only the minifying filter depends on the chain.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, hasMipmaps_ ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void VxTexture2D::setAntiAliasTexParameters() {
  vxGLStateBindTexture(name_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, hasMipmaps_ ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// Leaves the filters alone. After initWithData the minifying filter is GL_LINEAR, which ignores
// the chain, so one of the filter setters must be called afterwards for the mipmaps to be used.
void VxTexture2D::generateMipmap() {
  vxGLStateBindTexture(name_);
  glGenerateMipmap(GL_TEXTURE_2D);
  hasMipmaps_ = true;
}

void VxTexture2D::drawAtPoint(CGPoint point) {
  // Recovers the picture's size in pixels from the texture's: 128 * 0.78125 = 100. Changing maxS
  // or maxT through their setters therefore changes the drawn size as well as the part sampled.
  const GLfloat width = static_cast<GLfloat>(width_) * maxS_;
  const GLfloat height = static_cast<GLfloat>(height_) * maxT_;
  // Strip order is lower left, lower right, upper left, upper right; drawQuad's texture
  // coordinates rely on exactly this order.
  const GLfloat vertices[] = {point.x,         point.y,          point.x + width, point.y,
                              point.x,         point.y + height, point.x + width, point.y + height};
  drawQuad(vertices);
}

void VxTexture2D::drawInRect(CGRect rect) {
  const GLfloat x = rect.origin.x;
  const GLfloat y = rect.origin.y;
  const GLfloat w = rect.size.width;
  const GLfloat h = rect.size.height;
  const GLfloat vertices[] = {x, y, x + w, y, x, y + h, x + w, y + h};
  drawQuad(vertices);
}

void VxTexture2D::drawQuad(const GLfloat* vertices) {
  // Textures without a program (those from PVR files) are not drawn.
  if (!shaderProgram_) return;
  // The lower corners get maxT and the upper ones 0, because row 0 of the texture is the picture's
  // top while y grows upwards on screen.
  const GLfloat coordinates[] = {0.0f, maxT_, maxS_, maxT_, 0.0f, 0.0f, maxS_, 0.0f};
  vxGLStateEnableAttribs(kVxAttribFlagPosition | kVxAttribFlagTexCoord);
  // The program has to be current before its uniforms are set, since GL applies them to the
  // program in use.
  shaderProgram_->use();
  shaderProgram_->setUniformsForBuiltins();
  vxGLStateBindTexture(name_);
  // Both pointers refer to client memory that GL reads during glDrawArrays, so the arrays need to
  // live only until that call. This holds while no buffer is bound to GL_ARRAY_BUFFER; otherwise
  // GL would take the pointers as offsets into it.
  glVertexAttribPointer(kVxAttribPosition, 2, GL_FLOAT, GL_FALSE, 0, vertices);
  glVertexAttribPointer(kVxAttribTexCoord, 2, GL_FLOAT, GL_FALSE, 0, coordinates);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  ++vxDrawCallCount;
}

CGSize VxTexture2D::contentSize() const {
  return CGSize{size_.width / vxContentScaleFactor, size_.height / vxContentScaleFactor};
}

std::uint32_t VxTexture2D::bitsPerPixelForFormat() const { return bitsPerPixelForFormat(format_); }

std::string VxTexture2D::stringForFormat() const { return stringForFormat(format_); }

std::string VxTexture2D::description() const {
  const std::string formatName = stringForFormat();
  return fmt::format("<{} = {} | Name = {} | Dimensions = {}x{} | Pixel format = {} | Coordinates = ({:.2f}, "
                     "{:.2f})>",
                     className(), static_cast<const void*>(this), name_, width_, height_,
                     formatName.empty() ? "(null)" : formatName, maxS_, maxT_);
}

// Accepted without a check; a format that cannot be converted shows up later, as an exception when
// an image with alpha is loaded.
void VxTexture2D::setDefaultAlphaPixelFormat(vxTexture2DPixelFormat format) { gDefaultAlphaPixelFormat = format; }

vxTexture2DPixelFormat VxTexture2D::defaultAlphaPixelFormat() { return gDefaultAlphaPixelFormat; }

std::uint32_t VxTexture2D::bitsPerPixelForFormat(vxTexture2DPixelFormat format) {
  switch (format) {
    case kVxPixelRGBA8888: return 32;
    // Counted as 32 bits, so the row widening in initWithCGImage sees whole words at any width and
    // adds nothing. convertPixels still writes 3 bytes per pixel, and initWithData chooses the
    // alignment from those 3.
    case kVxPixelRGB888: return 32;
    case kVxPixelRGB565: return 16;
    case kVxPixelA8: return 8;
    case kVxPixelI8: return 8;
    case kVxPixelAI88: return 16;
    case kVxPixelRGBA4444: return 16;
    case kVxPixelRGB5A1: return 16;
    case kVxPixelPVRTC4: return 4;
    case kVxPixelPVRTC2: return 2;
    default: return 0xFFFFFFFFu;
  }
}

std::string VxTexture2D::stringForFormat(vxTexture2DPixelFormat format) {
  switch (format) {
    case kVxPixelRGBA8888: return "RGBA8888";
    case kVxPixelRGB888: return "RGB888";
    case kVxPixelRGB565: return "RGB565";
    case kVxPixelA8: return "A8";
    case kVxPixelI8: return "I8";
    case kVxPixelAI88: return "AI88";
    case kVxPixelRGBA4444: return "RGBA4444";
    case kVxPixelRGB5A1: return "RGB5A1";
    case kVxPixelPVRTC4: return "PVRTC4";
    case kVxPixelPVRTC2: return "PVRTC2";
    default: return {};
  }
}

// Call before loading the PVR files it should apply to, since initWithPVRFile copies the value
// into each texture.
void VxTexture2D::PVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied) {
  gPVRHaveAlphaPremultiplied = haveAlphaPremultiplied;
}

bool VxTexture2D::PVRImagesHavePremultipliedAlpha() { return gPVRHaveAlphaPremultiplied; }

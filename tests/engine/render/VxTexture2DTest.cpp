/*
 * Uploads small pictures to textures, draws them into a headless GL framebuffer and compares the
 * pixels read back with worked-out values. The pictures come in as raw texel arrays, as decoded
 * images built in memory or sent through the PNG and JPEG codecs, or as rendered text. Most pixel
 * checks go through the fixture's drawn(), which maps the texture's content one texel to one
 * screen pixel. The default alpha format, the content scale factor and the GL state outlive a
 * single test, so the fixture restores them. A test that wants another alpha format has to set it
 * before it creates the texture.
 */
#include "engine/render/VxTexture2D.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/VxFontDefinition.h"
#include "engine/render/VxShaderCache.h"
#include "engine/support/VxConfiguration.h"
#include "engine/support/VxException.h"
#include "engine/support/vxGLStateCache.h"
#include "platform/image/BitmapContext.h"
#include "platform/image/ImageDecoder.h"
#include "platform/image/JpegCodec.h"
#include "platform/image/PngCodec.h"
#include "platform/math/MatrixStack.h"
#include "platform/math/kmMat4.h"
#include "platform/text/FontRasterizer.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/engine/HeadlessDirector.h"

namespace {

using vxtest::Rgba;

// An image of `width` x `height` pixels all of `fill`, with pixel (x, y) set
// to each of `spots`.
struct Spot {
  // Counted from the left column and the top row, both from 0. The position has to lie inside the
  // image, since image() writes there without a check.
  int x, y;
  Rgba colour;
};
// Builds the picture in memory with four bytes per pixel, whatever hasAlpha says; the flag is just
// passed on to the texture code. Colours are stored as given, so translucent ones are not
// premultiplied here. Where two spots share a pixel, the later one wins.
platform::DecodedImage image(int width, int height, bool hasAlpha, Rgba fill, std::vector<Spot> spots = {}) {
  platform::DecodedImage picture;
  picture.width = width;
  picture.height = height;
  picture.hasAlpha = hasAlpha;
  // Widening the first factor makes the whole product std::size_t arithmetic, so a large picture
  // does not overflow int.
  picture.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < picture.rgba.size(); i += 4) {
    picture.rgba[i] = fill.r;
    picture.rgba[i + 1] = fill.g;
    picture.rgba[i + 2] = fill.b;
    picture.rgba[i + 3] = fill.a;
  }
  for (const Spot& spot : spots) {
    // Rows follow one another without padding. In a picture 3 wide, spot (2, 1) starts at byte (1
    // * 3 + 2) * 4 = 20, the last pixel of a 3 x 2 image of 24 bytes.
    const std::size_t at = (static_cast<std::size_t>(spot.y) * width + spot.x) * 4;
    picture.rgba[at] = spot.colour.r;
    picture.rgba[at + 1] = spot.colour.g;
    picture.rgba[at + 2] = spot.colour.b;
    picture.rgba[at + 3] = spot.colour.a;
  }
  return picture;
}

// Gives each test a current GL context and known shared state, and offers drawn() for reading a
// texture back as pixels.
class VxTexture2DTest : public ::testing::Test {
 protected:
  // The context comes first because the GL work that follows needs a current one. Its 16 x 16 size
  // hardly matters: tests that look at pixels ask for a context of their own size.
  void SetUp() override {
    ASSERT_NE(vxtest::HeadlessGL::context(16, 16), nullptr) << vxtest::HeadlessGL::error();
    vxGLStateCacheReset();
    // This setting is static, so a value chosen by one test would otherwise decide the formats of
    // the next.
    VxTexture2D::setDefaultAlphaPixelFormat(kVxPixelRGBA8888);
  }
  // Undoes what tests may leave behind, including after a fatal assertion has ended a test early.
  // Restoring the scale factor here matters for that case, as the test that changes it resets it
  // only on its normal path.
  void TearDown() override {
    VxTexture2D::setDefaultAlphaPixelFormat(kVxPixelRGBA8888);
    vxContentScaleFactor = 1.0f;
    vxGLStateEnableAttribs(0);
    vxGLStateBindTexture(0);
    vxGLStateCacheReset();
    // glGetError hands back and clears one recorded error per call, so it is repeated until none
    // is left. An error raised in one test then cannot show up in a later one.
    while (glGetError() != GL_NO_ERROR) {
    }
  }

  // The texture's content drawn texel for texel over a width x height screen
  // (no blending, nearest filtering), rows top first.
  static std::vector<std::uint8_t> drawn(VxTexture2D* texture, int width, int height) {
    // The framebuffer is requested at the size of the content, so that one screen pixel stands for
    // one texel. The same context object is read at the end.
    platform::GLContext* context = vxtest::HeadlessGL::context(width, height);
    // With both matrices at identity, the rectangle's coordinates are already clip coordinates.
    // The previous matrices are overwritten, not saved.
    vxMatrixMode(kVxGLProjection);
    vxMatrixLoadIdentity();
    vxMatrixMode(kVxGLModelView);
    vxMatrixLoadIdentity();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // The source replaces the destination, so the alpha read back is the texel's own and
    // translucent colours are not mixed with the cleared background.
    vxGLStateSetBlend(GL_ONE, GL_ZERO);
    // This changes the texture itself: its filters stay at nearest after the call.
    texture->setAliasTexParameters();
    // From (-1, -1) with size 2 x 2 the rectangle fills clip space. For content 3 wide in a
    // texture 4 wide, maxS is 0.75 and the three pixel centres sample s = 0.125, 0.375 and 0.625,
    // the centres of the first three texels.
    texture->drawInRect(CGRect{{-1, -1}, {2, 2}});
    return context->readPixels();
  }
};

TEST_F(VxTexture2DTest, FormatTableGivesBitsAndNames) {
  struct Case {
    vxTexture2DPixelFormat format;
    std::uint32_t bits;
    const char* name;
  };
  // The last two rows, 10 and -1, are values without an entry in the table. They must yield the
  // largest 32-bit unsigned number as the bit count and an empty name, not an exception.
  const Case cases[] = {
      {kVxPixelRGBA8888, 32, "RGBA8888"}, {kVxPixelRGB888, 32, "RGB888"},   {kVxPixelRGB565, 16, "RGB565"},
      {kVxPixelA8, 8, "A8"},              {kVxPixelI8, 8, "I8"},            {kVxPixelAI88, 16, "AI88"},
      {kVxPixelRGBA4444, 16, "RGBA4444"}, {kVxPixelRGB5A1, 16, "RGB5A1"},   {kVxPixelPVRTC4, 4, "PVRTC4"},
      {kVxPixelPVRTC2, 2, "PVRTC2"},      {10, 4294967295u, ""},            {-1, 4294967295u, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VxTexture2D::bitsPerPixelForFormat(c.format), c.bits) << c.format;
    EXPECT_EQ(VxTexture2D::stringForFormat(c.format), c.name) << c.format;
  }
}

// The fourth column, filled with 9, lies outside the content size. It has to be uploaded with the
// rest but must not appear when the content is drawn.
TEST_F(VxTexture2DTest, RawPixelsUploadTopRowFirst) {
  // 4 x 2 texels of which the left 3 x 2 are the picture.
  const std::uint8_t pixels[] = {
      255, 0, 0, 255,  0, 255, 0, 255,  0, 0, 255, 255,  9, 9, 9, 9,
      10, 20, 30, 40,  50, 60, 70, 80,  90, 100, 110, 120,  9, 9, 9, 9,
  };
  // The texture measures 4 x 2 and the content 3 x 2, which gives maxS = 3 / 4 = 0.75 and maxT = 2
  // / 2 = 1.
  auto texture = VxTexture2D::textureWithData(pixels, kVxPixelRGBA8888, 4, 2, CGSize{3, 2});
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->pixelsWide(), 4u);
  EXPECT_EQ(texture->pixelsHigh(), 2u);
  EXPECT_EQ(texture->contentSizeInPixels(), (CGSize{3, 2}));
  EXPECT_FLOAT_EQ(texture->maxS(), 0.75f);
  EXPECT_FLOAT_EQ(texture->maxT(), 1.0f);
  EXPECT_FALSE(texture->hasPremultipliedAlpha());
  EXPECT_FALSE(texture->hasMipmaps());
  EXPECT_EQ(texture->resolutionType(), kVxResolutionUnknown);
  EXPECT_EQ(texture->shaderProgram(), VxShaderCache::sharedShaderCache()->programForKey(kVxShader_PositionTexture));

  // The factor is applied when contentSize() is called, not stored at creation: the texture was
  // made at factor 1, yet 3 x 2 pixels now give 1.5 x 1 points.
  vxContentScaleFactor = 2.0f;
  EXPECT_EQ(texture->contentSize(), (CGSize{1.5f, 1.0f}));
  vxContentScaleFactor = 1.0f;

  const auto screen = drawn(texture.get(), 3, 2);
  EXPECT_EQ(vxtest::pixelAt(screen, 3, 0, 0), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(vxtest::pixelAt(screen, 3, 2, 0), (Rgba{0, 0, 255, 255}));
  // A translucent texel returns with its colour unchanged, which shows that raw data is not
  // premultiplied on upload. Its place in the second row also settles the row order.
  EXPECT_EQ(vxtest::pixelAt(screen, 3, 1, 1), (Rgba{50, 60, 70, 80}));
}

TEST_F(VxTexture2DTest, TightlyPackedRowsOfPowerOfTwoSizesAreReadAsGiven) {
  // RGB888 2 x 2: rows of 6 bytes, not padded to 4.
  const std::uint8_t pixels[] = {200, 0, 0, 0, 200, 0, 0, 0, 200, 50, 50, 50};
  // With GL's default unpack alignment of 4, the second row would be read from byte 8 instead of
  // byte 6. The pixels checked below are therefore both from that row: bytes 6 to 8 are the blue
  // one, 9 to 11 the grey one.
  auto texture = VxTexture2D::textureWithData(pixels, kVxPixelRGB888, 2, 2, CGSize{2, 2});
  ASSERT_NE(texture, nullptr);
  const auto screen = drawn(texture.get(), 2, 2);
  EXPECT_EQ(vxtest::pixelAt(screen, 2, 0, 1), (Rgba{0, 0, 200, 255}));
  EXPECT_EQ(vxtest::pixelAt(screen, 2, 1, 1), (Rgba{50, 50, 50, 255}));
}

TEST_F(VxTexture2DTest, RawUploadOfFormatWithoutUploadFormThrows) {
  // Sixteen bytes are enough for 2 x 2 texels at up to four bytes each, so the format is the sole
  // reason for the refusal.
  const std::uint8_t pixels[16] = {};
  for (vxTexture2DPixelFormat format : {kVxPixelI8, kVxPixelPVRTC4, kVxPixelPVRTC2, 10}) {
    // A new object for each format keeps one failed initialisation from affecting the next.
    auto texture = make<VxTexture2D>();
    EXPECT_THROW(texture->initWithData(pixels, format, 2, 2, CGSize{2, 2}), VxException) << format;
  }
}

TEST_F(VxTexture2DTest, PngWithAlphaBecomesPremultipliedRGBA8888) {
  // Three kinds of pixel are covered: translucent at (0, 0), opaque at (2, 1), and fully
  // transparent elsewhere. PNG is lossless, so the decoded values can be compared exactly.
  const auto source = image(3, 2, true, Rgba{0, 0, 0, 0}, {{0, 0, {200, 100, 50, 128}}, {2, 1, {10, 20, 30, 255}}});
  const auto png = platform::encodePng(source.rgba.data(), 3, 2, 3 * 4);
  ASSERT_TRUE(png);
  const auto decoded = platform::decodeImage(*png);
  ASSERT_TRUE(decoded);

  // Dereferencing the optional and taking the address passes a pointer to the image held inside
  // it; decoded has to stay alive during the call.
  auto texture = VxTexture2D::textureWithCGImage(&*decoded, kVxResolutionPad);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->pixelFormat(), kVxPixelRGBA8888);
  EXPECT_TRUE(texture->hasPremultipliedAlpha());
  EXPECT_EQ(texture->resolutionType(), kVxResolutionPad);
  EXPECT_EQ(texture->contentSizeInPixels(), (CGSize{3, 2}));

  const auto screen = drawn(texture.get(), 3, 2);
  // The expected colour uses the platform's own premultiplication, so its rounding agrees with the
  // texture's. At alpha 128 the channels 200, 100 and 50 shrink to roughly 100, 50 and 25.
  EXPECT_EQ(vxtest::pixelAt(screen, 3, 0, 0),
            (Rgba{platform::premultiplyChannel(200, 128), platform::premultiplyChannel(100, 128),
                  platform::premultiplyChannel(50, 128), 128}));
  EXPECT_EQ(vxtest::pixelAt(screen, 3, 2, 1), (Rgba{10, 20, 30, 255}));
  EXPECT_EQ(vxtest::pixelAt(screen, 3, 1, 0), (Rgba{0, 0, 0, 0}));
}

// JPEG carries no alpha channel, so the 255 read back has to be supplied on the way to the
// texture, and the premultiplied flag stays off.
TEST_F(VxTexture2DTest, OpaqueJpegBecomesOpaqueRGBA8888NotPremultiplied) {
  const auto source = image(8, 8, false, Rgba{40, 160, 220, 255});
  const auto jpeg = platform::encodeJpeg(source.rgba.data(), 8, 8, 8 * 4, 95);
  ASSERT_TRUE(jpeg);
  const auto decoded = platform::decodeImage(*jpeg);
  ASSERT_TRUE(decoded);

  auto texture = VxTexture2D::textureWithCGImage(&*decoded, kVxResolutionUnknown);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->pixelFormat(), kVxPixelRGBA8888);
  EXPECT_FALSE(texture->hasPremultipliedAlpha());
  const auto screen = drawn(texture.get(), 8, 8);
  // One pixel from the middle of a single-colour picture is enough. JPEG is lossy, hence the
  // tolerance of 4 levels per colour channel, while alpha must match exactly.
  const Rgba pixel = vxtest::pixelAt(screen, 8, 4, 4);
  EXPECT_EQ(pixel.a, 255);
  EXPECT_NEAR(pixel.r, 40, 4);
  EXPECT_NEAR(pixel.g, 160, 4);
  EXPECT_NEAR(pixel.b, 220, 4);
}

TEST_F(VxTexture2DTest, DefaultAlphaFormatChoosesTheFormat) {
  struct Case {
    vxTexture2DPixelFormat defaultFormat;
    bool hasAlpha;
    vxTexture2DPixelFormat expected;
  };
  // An image with alpha takes the default format as it is, even one that cannot store alpha, such
  // as RGB888. An opaque image stays RGBA8888 under that default but becomes RGB565 when the
  // default is RGBA4444 or A8.
  const Case cases[] = {
      {kVxPixelRGBA8888, true, kVxPixelRGBA8888}, {kVxPixelRGBA8888, false, kVxPixelRGBA8888},
      {kVxPixelRGBA4444, true, kVxPixelRGBA4444}, {kVxPixelRGBA4444, false, kVxPixelRGB565},
      {kVxPixelRGB5A1, true, kVxPixelRGB5A1},     {kVxPixelRGB888, true, kVxPixelRGB888},
      {kVxPixelRGB565, true, kVxPixelRGB565},     {kVxPixelA8, true, kVxPixelA8},
      {kVxPixelA8, false, kVxPixelRGB565},
  };
  for (const Case& c : cases) {
    // The setting has to be in place before the texture is created, since the format is picked
    // then.
    VxTexture2D::setDefaultAlphaPixelFormat(c.defaultFormat);
    const auto source = image(4, 4, c.hasAlpha, Rgba{255, 255, 255, 255});
    auto texture = VxTexture2D::textureWithCGImage(&source, kVxResolutionUnknown);
    ASSERT_NE(texture, nullptr) << c.defaultFormat;
    EXPECT_EQ(texture->pixelFormat(), c.expected) << c.defaultFormat << " alpha " << c.hasAlpha;
    // The flag follows the image's alpha and not the chosen format: RGB565 made from an image with
    // alpha still reports premultiplied.
    EXPECT_EQ(texture->hasPremultipliedAlpha(), c.hasAlpha) << c.defaultFormat;
  }
}

TEST_F(VxTexture2DTest, DefaultAlphaFormatThatCannotBeDrawnThrows) {
  // AI88 is refused here although text textures use it: it cannot be the target format for an
  // image.
  for (vxTexture2DPixelFormat format : {kVxPixelI8, kVxPixelAI88, kVxPixelPVRTC4, kVxPixelPVRTC2}) {
    VxTexture2D::setDefaultAlphaPixelFormat(format);
    const auto source = image(2, 2, true, Rgba{1, 2, 3, 4});
    auto texture = make<VxTexture2D>();
    try {
      // A try block is used in place of EXPECT_THROW because the message is checked as well. The
      // line after this call is reached only if nothing was thrown.
      texture->initWithCGImage(&source, kVxResolutionUnknown);
      ADD_FAILURE() << "no exception for format " << format;
    } catch (const VxException& error) {
      EXPECT_STREQ(error.what(), "Invalid pixel format");
    }
  }
}

TEST_F(VxTexture2DTest, RGB5A1DropsPixelsBelowHalfAlpha) {
  VxTexture2D::setDefaultAlphaPixelFormat(kVxPixelRGB5A1);
  // Alpha 127 and 128 sit on either side of the point where the single alpha bit turns on. The
  // pixel below it must lose its colour too, not just its alpha.
  const auto source = image(2, 1, true, Rgba{255, 255, 255, 127}, {{1, 0, {255, 255, 255, 128}}});
  auto texture = VxTexture2D::textureWithCGImage(&source, kVxResolutionUnknown);
  ASSERT_NE(texture, nullptr);
  // 2 x 1 RGB5A1 rows are 4 bytes: no widening.
  EXPECT_EQ(texture->pixelsWide(), 2u);
  const auto screen = drawn(texture.get(), 2, 1);
  EXPECT_EQ(vxtest::pixelAt(screen, 2, 0, 0), (Rgba{0, 0, 0, 0}));
  // 255 premultiplied by 128 is 128: 16 in five bits, read back as about 132.
  const Rgba kept = vxtest::pixelAt(screen, 2, 1, 0);
  EXPECT_EQ(kept.a, 255);
  EXPECT_NEAR(kept.r, 132, 1);
  EXPECT_NEAR(kept.g, 132, 1);
  EXPECT_NEAR(kept.b, 132, 1);
}

TEST_F(VxTexture2DTest, SixteenBitAlphaFormatsKeepEveryChannelInItsPlace) {
  // Opaque red, green, blue and orange, then translucent yellow (premultiplied
  // when drawn into the bitmap: 136, 136, 0, 136): a swapped or shifted channel
  // shows in at least one of them.
  const auto source = image(5, 1, true, Rgba{255, 0, 0, 255},
                            {{1, 0, {0, 255, 0, 255}},
                             {2, 0, {0, 0, 255, 255}},
                             {3, 0, {255, 136, 0, 255}},
                             {4, 0, {255, 255, 0, 136}}});
  struct Case {
    vxTexture2DPixelFormat format;
    std::vector<Rgba> expected;
  };
  // Four bits per channel read back exactly (0x8 as 0x88); five bits turn 136
  // into 17 and back into 140, and the one alpha bit is set from alpha 128 on.
  const Case cases[] = {
      {kVxPixelRGBA4444,
       {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 136, 0, 255}, {136, 136, 0, 136}}},
      {kVxPixelRGB5A1,
       {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 140, 0, 255}, {140, 140, 0, 255}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VxTexture2D::stringForFormat(c.format));
    VxTexture2D::setDefaultAlphaPixelFormat(c.format);
    auto texture = VxTexture2D::textureWithCGImage(&source, kVxResolutionUnknown);
    ASSERT_NE(texture, nullptr);
    // A fatal check, because the expected colours below hold for this format alone.
    ASSERT_EQ(texture->pixelFormat(), c.format);
    const auto screen = drawn(texture.get(), 5, 1);
    for (int x = 0; x < 5; ++x) {
      const Rgba got = vxtest::pixelAt(screen, 5, x, 0);
      const Rgba& want = c.expected[static_cast<std::size_t>(x)];
      // One level of tolerance absorbs rounding in the expansion to eight bits: 17 * 255 / 31 is
      // 139.8 and is listed as 140.
      EXPECT_NEAR(got.r, want.r, 1) << "pixel " << x;
      EXPECT_NEAR(got.g, want.g, 1) << "pixel " << x;
      EXPECT_NEAR(got.b, want.b, 1) << "pixel " << x;
      EXPECT_NEAR(got.a, want.a, 1) << "pixel " << x;
    }
  }
}

TEST_F(VxTexture2DTest, RowsAreWidenedToWholeWordsWithThePictureIntact) {
  // With this default an opaque image becomes RGB565, at two bytes per pixel.
  VxTexture2D::setDefaultAlphaPixelFormat(kVxPixelRGBA4444);
  // Opaque 101 x 3, becoming RGB565: 202-byte rows grow to 102 pixels.
  std::vector<Spot> spots;
  // The last column is red and the rest blue. If the rows were packed at the wrong stride, each
  // would slip sideways against the one above, and the colours at columns 0 and 100 would no
  // longer hold in all three rows.
  for (int y = 0; y < 3; ++y) spots.push_back({100, y, Rgba{255, 0, 0, 255}});
  const auto source = image(101, 3, false, Rgba{0, 0, 255, 255}, spots);
  auto texture = VxTexture2D::textureWithCGImage(&source, kVxResolutionUnknown);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->pixelFormat(), kVxPixelRGB565);
  EXPECT_EQ(texture->pixelsWide(), 102u);
  EXPECT_EQ(texture->pixelsHigh(), 3u);
  EXPECT_EQ(texture->contentSizeInPixels(), (CGSize{101, 3}));
  // The content keeps its 101 pixels, so the added column is left out by the texture coordinate:
  // 202 bytes round up to 204, or 102 pixels.
  EXPECT_FLOAT_EQ(texture->maxS(), 101.0f / 102.0f);

  const auto screen = drawn(texture.get(), 101, 3);
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(vxtest::pixelAt(screen, 101, 0, y), (Rgba{0, 0, 255, 255})) << "row " << y;
    EXPECT_EQ(vxtest::pixelAt(screen, 101, 100, y), (Rgba{255, 0, 0, 255})) << "row " << y;
  }

  // Widening applies to RGBA8888 never and to A8 up to whole words.
  VxTexture2D::setDefaultAlphaPixelFormat(kVxPixelA8);
  const auto mask = image(5, 2, true, Rgba{0, 0, 0, 255});
  auto alpha = VxTexture2D::textureWithCGImage(&mask, kVxResolutionUnknown);
  ASSERT_NE(alpha, nullptr);
  // Five one-byte pixels round up to the next multiple of four bytes, which is 8 pixels.
  EXPECT_EQ(alpha->pixelsWide(), 8u);
}

TEST_F(VxTexture2DTest, ImageLargerThanTheMaximumTextureSizeGivesNil) {
  // The limit is asked for at run time because it depends on the GL in use. Pictures one pixel
  // high or wide keep memory small even at that size.
  const auto maxSize = VxConfiguration::sharedConfiguration()->maxTextureSize();
  ASSERT_GT(maxSize, 0);
  const auto atLimit = image(maxSize, 1, false, Rgba{1, 2, 3, 255});
  // The limit itself is allowed; one pixel more, in either direction, is refused with a null
  // result and not an exception.
  EXPECT_NE(VxTexture2D::textureWithCGImage(&atLimit, kVxResolutionUnknown), nullptr);
  const auto wide = image(maxSize + 1, 1, false, Rgba{1, 2, 3, 255});
  EXPECT_EQ(VxTexture2D::textureWithCGImage(&wide, kVxResolutionUnknown), nullptr);
  const auto tall = image(1, maxSize + 1, false, Rgba{1, 2, 3, 255});
  EXPECT_EQ(VxTexture2D::textureWithCGImage(&tall, kVxResolutionUnknown), nullptr);
}

TEST_F(VxTexture2DTest, MissingOrEmptyImageGivesNil) {
  EXPECT_EQ(VxTexture2D::textureWithCGImage(nullptr, kVxResolutionUnknown), nullptr);
  // Default-constructed, with no pixels set.
  platform::DecodedImage empty;
  EXPECT_EQ(VxTexture2D::textureWithCGImage(&empty, kVxResolutionUnknown), nullptr);
  auto shortBuffer = image(4, 4, true, Rgba{});
  // A 4 x 4 picture needs 4 * 4 * 4 = 64 bytes. With 10 left, the creation must notice the
  // mismatch between size and buffer before it reads any pixels.
  shortBuffer.rgba.resize(10);
  EXPECT_EQ(VxTexture2D::textureWithCGImage(&shortBuffer, kVxResolutionUnknown), nullptr);
}

TEST_F(VxTexture2DTest, FilterSettingsFollowMipmaps) {
  const std::uint8_t pixels[4 * 4 * 4] = {};
  auto texture = VxTexture2D::textureWithData(pixels, kVxPixelRGBA8888, 4, 4, CGSize{4, 4});
  ASSERT_NE(texture, nullptr);
  // Queries the live GL texture on each call, so the checks below see what was really set. The
  // pair is the minifying filter, then the magnifying one.
  const auto filters = [&texture] { return vxtest::textureFilters(texture->name()); };
  EXPECT_EQ(filters(), (std::pair<int, int>{GL_LINEAR, GL_LINEAR}));
  texture->setAliasTexParameters();
  EXPECT_EQ(filters(), (std::pair<int, int>{GL_NEAREST, GL_NEAREST}));
  texture->generateMipmap();
  EXPECT_TRUE(texture->hasMipmaps());
  texture->setAliasTexParameters();
  // Once there are mipmaps, the same call selects a minifying filter that uses them. The
  // magnifying filter stays plain, as GL has no mipmap variants for it.
  EXPECT_EQ(filters(), (std::pair<int, int>{GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST}));
  texture->setAntiAliasTexParameters();
  EXPECT_EQ(filters(), (std::pair<int, int>{GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR}));

  // Explicit parameters are applied as they stand: the minifying filter becomes GL_NEAREST even
  // though mipmaps exist.
  texture->setTexParameters(_vxTexParams{GL_NEAREST, GL_LINEAR, GL_REPEAT, GL_MIRRORED_REPEAT});
  GLint wrapS = 0;
  GLint wrapT = 0;
  // GL answers for whichever texture is bound, so these two queries rely on setTexParameters
  // having left this one bound.
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
  EXPECT_EQ(filters(), (std::pair<int, int>{GL_NEAREST, GL_LINEAR}));
  EXPECT_EQ(wrapS, GL_REPEAT);
  EXPECT_EQ(wrapT, GL_MIRRORED_REPEAT);
}

TEST_F(VxTexture2DTest, DrawAtPointPlacesTheContentAtThePoint) {
  // 4 x 4 texels, of which the top-left 2 x 2 are the (white) picture.
  std::vector<std::uint8_t> pixels(4 * 4 * 4, 0);
  // Marks the picture in the first two rows and columns; everything else stays zero, so any texel
  // drawn from outside the content would read as alpha 0.
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) std::memset(&pixels[(y * 4 + x) * 4], 255, 4);
  }
  auto texture = VxTexture2D::textureWithData(pixels.data(), kVxPixelRGBA8888, 4, 4, CGSize{2, 2});
  ASSERT_NE(texture, nullptr);
  // Linear filtering could blend the white edge with the transparent texels next to it and upset
  // the exact alpha check.
  texture->setAliasTexParameters();

  platform::GLContext* context = vxtest::HeadlessGL::context(8, 8);
  kmMat4 ortho;
  // Eight units span eight pixels both ways, so one unit is one pixel and the point (3, 1) is a
  // pixel corner counted from the lower left.
  vxMat4Ortho(&ortho, 0, 8, 0, 8, -1, 1);
  vxMatrixMode(kVxGLProjection);
  vxMatrixLoadIdentity();
  vxMatrixMultiply(&ortho);
  vxMatrixMode(kVxGLModelView);
  vxMatrixLoadIdentity();
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  vxGLStateSetBlend(GL_ONE, GL_ZERO);
  // The counter is global and keeps running, so the difference is compared and not the value.
  const unsigned calls = vxDrawCallCount;
  texture->drawAtPoint(CGPoint{3, 1});
  EXPECT_EQ(vxDrawCallCount, calls + 1);

  // The 2 x 2 content covers x 3..4 and, counted from the bottom, y 1..2:
  // screen rows 5 and 6 from the top.
  const auto screen = context->readPixels();
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Rows are read back top first: a row y from the bottom becomes 8 - 1 - y, which turns 1 and
      // 2 into 6 and 5.
      const bool inside = x >= 3 && x <= 4 && y >= 5 && y <= 6;
      EXPECT_EQ(vxtest::pixelAt(screen, 8, x, y).a, inside ? 255 : 0) << x << "," << y;
    }
  }
  // TearDown leaves the matrices alone, so the projection is put back here.
  vxMatrixMode(kVxGLProjection);
  vxMatrixLoadIdentity();
}

TEST_F(VxTexture2DTest, DescriptionNamesSizeFormatAndCoordinates) {
  const std::uint8_t pixels[4 * 2 * 4] = {};
  auto texture = VxTexture2D::textureWithData(pixels, kVxPixelRGBA8888, 4, 2, CGSize{3, 1});
  ASSERT_NE(texture, nullptr);
  const std::string text = texture->description();
  // The address after the prefix differs from run to run, so the start and the end are compared
  // separately. Searching backwards from position 0 can match only at the very start.
  EXPECT_EQ(text.rfind("<VxTexture2D = 0x", 0), 0u) << text;
  const std::string tail = " | Name = " + std::to_string(texture->name()) +
                           " | Dimensions = 4x2 | Pixel format = RGBA8888 | Coordinates = (0.75, 0.50)>";
  // The coordinates are maxS = 3 / 4 and maxT = 1 / 2, printed with two decimals.
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
}

// ---- Text ----

platform::TextStyle helvetica(float size) {
  // Used to measure text on its own, so that sizes can be compared with those of a texture made
  // from the same font name and size. Other style settings keep their defaults.
  platform::TextStyle style;
  style.fontName = "Helvetica";
  style.fontSize = size;
  return style;
}

// The first and last rows of the drawn texture holding any ink.
std::pair<int, int> inkRows(const std::vector<std::uint8_t>& screen, int width, int height) {
  int first = -1;
  int last = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (vxtest::pixelAt(screen, width, x, y).a != 0) {
        // The first row with ink is recorded once, while the last is overwritten by each later
        // one. With no ink at all both stay -1, which callers must rule out before they use the
        // rows.
        if (first < 0) first = y;
        last = y;
        break;
      }
    }
  }
  return {first, last};
}

TEST_F(VxTexture2DTest, TextBecomesWhiteAI88InPowerOfTwoTexture) {
  auto top = make<VxTexture2D>();
  // The 100 x 30 box is kept as the content size, while each side of the texture grows to the next
  // power of two, 128 and 32.
  ASSERT_TRUE(top->initWithString("Hi", "Helvetica", 18, CGSize{100, 30}, kVxAlignLeft, kVxAlignTop));
  EXPECT_EQ(top->pixelFormat(), kVxPixelAI88);
  EXPECT_EQ(top->pixelsWide(), 128u);
  EXPECT_EQ(top->pixelsHigh(), 32u);
  EXPECT_EQ(top->contentSizeInPixels(), (CGSize{100, 30}));
  EXPECT_FALSE(top->hasPremultipliedAlpha());

  auto bottom = make<VxTexture2D>();
  ASSERT_TRUE(bottom->initWithString("Hi", "Helvetica", 18, CGSize{100, 30}, kVxAlignLeft, kVxAlignBottom));

  const auto topScreen = drawn(top.get(), 100, 30);
  const auto bottomScreen = drawn(bottom.get(), 100, 30);
  const auto topInk = inkRows(topScreen, 100, 30);
  const auto bottomInk = inkRows(bottomScreen, 100, 30);
  ASSERT_GE(topInk.first, 0);
  ASSERT_GE(bottomInk.first, 0);
  // Bottom alignment moves the line down by the box height less the line height.
  const auto line = platform::FontRasterizer::shared().measure("Hi", helvetica(18),
                                                               platform::Size{100, 30});
  ASSERT_TRUE(line);
  // If the line were 21 high, for example, the text in a box of 30 would start 9 rows lower. One
  // row of slack covers rounding.
  EXPECT_NEAR(bottomInk.first - topInk.first, 30 - line->height, 1.0);
  // White text whose alpha is its coverage.
  for (int x = 0; x < 100; ++x) {
    // Samples a row slightly inside the letters. A partly covered pixel must still have full red,
    // which would not hold if the colour were multiplied by its alpha.
    const Rgba pixel = vxtest::pixelAt(topScreen, 100, x, topInk.first + 2);
    if (pixel.a != 0) {
      EXPECT_EQ(pixel.r, 255);
    }
  }
}

TEST_F(VxTexture2DTest, TextSizedToItselfWhenNoBoxIsGiven) {
  auto texture = make<VxTexture2D>();
  ASSERT_TRUE(texture->initWithString("Sized", "Helvetica", 20));
  const auto measured = platform::FontRasterizer::shared().measure("Sized", helvetica(20));
  ASSERT_TRUE(measured);
  EXPECT_EQ(texture->contentSizeInPixels(), (CGSize{measured->width, measured->height}));
  // Without a box the content is exactly the measured size, but the texture's width is still
  // rounded up to a power of two.
  EXPECT_EQ(texture->pixelsWide(), vxNextPowerOfTwo(static_cast<std::uint32_t>(measured->width)));

  // No text measures 0 x 0 and gets a 1 x 1 box.
  auto empty = make<VxTexture2D>();
  ASSERT_TRUE(empty->initWithString("", "Helvetica", 20));
  EXPECT_EQ(empty->contentSizeInPixels(), (CGSize{1, 1}));
}

TEST_F(VxTexture2DTest, FontDefinitionPadsForStrokeAndShadow) {
  const auto measured = platform::FontRasterizer::shared().measure("Ab", helvetica(16));
  ASSERT_TRUE(measured);
  const auto w = static_cast<std::uint32_t>(measured->width);
  const auto h = static_cast<std::uint32_t>(measured->height);

  struct Case {
    const char* what;
    bool stroke;
    bool shadow;
    CGSize offset;
    std::uint32_t padW, padH;
  };
  // The stroke of 1.5 rounds up to 2 pixels, and a shadow counts by the size of its offset
  // whatever its sign, so -5 adds 5. Together they do not add up: a stroke of 1.5 with a shadow of
  // 1 still needs just 2.
  const Case cases[] = {
      {"stroke 1.5", true, false, {0, 0}, 2, 2},
      {"shadow (3, -5)", false, true, {3, -5}, 3, 5},
      {"stroke and small shadow", true, true, {1, 1}, 2, 2},
  };
  for (const Case& c : cases) {
    // Made anew for each case, so no stroke or shadow setting carries over from the one before.
    auto definition = make<VxFontDefinition>();
    ASSERT_TRUE(definition->initWithFontName("Helvetica", 16));
    definition->setFontFillColor(_vxColor3B{255, 0, 0});
    definition->enableStroke(c.stroke);
    definition->setStrokeSize(1.5f);
    definition->enableShadow(c.shadow);
    definition->setShadowOffset(c.offset);
    auto texture = make<VxTexture2D>();
    ASSERT_TRUE(texture->initWithString("Ab", definition.get())) << c.what;
    EXPECT_EQ(texture->pixelFormat(), kVxPixelRGBA8888) << c.what;
    // The width is the measured one plus padding, without rounding to a power of two as in the
    // tests above.
    EXPECT_EQ(texture->pixelsWide(), w + c.padW) << c.what;
    EXPECT_EQ(texture->pixelsHigh(), h + c.padH) << c.what;
    EXPECT_EQ(texture->contentSizeInPixels(), (CGSize{float(w + c.padW), float(h + c.padH)})) << c.what;
  }

  // Without stroke or shadow: white AI88 of the measured size.
  auto plain = make<VxFontDefinition>();
  ASSERT_TRUE(plain->initWithFontName("Helvetica", 16));
  auto texture = make<VxTexture2D>();
  ASSERT_TRUE(texture->initWithString("Ab", plain.get()));
  EXPECT_EQ(texture->pixelFormat(), kVxPixelAI88);
  EXPECT_EQ(texture->pixelsWide(), w);
  EXPECT_EQ(texture->contentSizeInPixels(), measured.value());

  // A null definition is reported by returning false.
  EXPECT_FALSE(make<VxTexture2D>()->initWithString("Ab", static_cast<const VxFontDefinition*>(nullptr)));
}

TEST_F(VxTexture2DTest, ShadowBelowKeepsTheTextAtTheTopRow) {
  auto definition = make<VxFontDefinition>();
  ASSERT_TRUE(definition->initWithFontName("Helvetica", 16));
  definition->setFontFillColor(_vxColor3B{255, 255, 255});
  definition->enableShadow(true);
  // A negative height puts the shadow below the text and a positive one above it. Both need 5 more
  // rows, so the two textures are equally tall and differ in where the text sits.
  definition->setShadowOffset(CGSize{0, -5});
  auto below = make<VxTexture2D>();
  ASSERT_TRUE(below->initWithString("Ab", definition.get()));
  definition->setShadowOffset(CGSize{0, 5});
  auto above = make<VxTexture2D>();
  ASSERT_TRUE(above->initWithString("Ab", definition.get()));

  const int width = static_cast<int>(below->pixelsWide());
  const int height = static_cast<int>(below->pixelsHigh());
  // The lambda below draws both textures at the size taken from the first, so equal heights have
  // to be established beforehand.
  ASSERT_EQ(above->pixelsHigh(), below->pixelsHigh());
  // The fill is white and the shadow black: rows with white ink are text.
  const auto firstTextRow = [&](VxTexture2D* texture) {
    const auto screen = drawn(texture, width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Red above half excludes the black shadow and faint edge pixels, leaving the body of the
        // white text.
        if (vxtest::pixelAt(screen, width, x, y).r > 128) return y;
      }
    }
    return -1;
  };
  const int belowRow = firstTextRow(below.get());
  const int aboveRow = firstTextRow(above.get());
  ASSERT_GE(belowRow, 0);
  // The shadow above takes the top 5 rows and pushes the text down by as many. If no text were
  // found there, aboveRow would be -1 and the difference negative, so this check would fail too.
  EXPECT_EQ(aboveRow - belowRow, 5);
}

}  // namespace

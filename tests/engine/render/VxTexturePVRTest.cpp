/*
 * Builds small PVR files in memory and checks how they are parsed, unpacked from containers and
 * turned into GL textures. The builders can declare lengths that disagree with the real data,
 * which is how the refusal cases are made. Parser tests pass a buffer straight to the version 2 or
 * version 3 reader, whose level records point into that buffer. The other tests write the bytes
 * below a temporary home and load them by path, some going on to draw the result and read it back.
 */
#include "engine/render/VxTexturePVR.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/VxShaderCache.h"
#include "engine/render/VxTexture2D.h"
#include "engine/support/VxConfiguration.h"
#include "engine/support/VxFileUtils.h"
#include "engine/support/vxGLStateCache.h"
#include "platform/crypto/Zlib.h"
#include "platform/foundation/FileLocations.h"
#include "platform/math/MatrixStack.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/TempDir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the lowest byte first: 0x0102 becomes 02 01 00 00. The buffer must already reach to at +
// 4, as nothing is grown here.
void putU32(Bytes& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A version 2 file: the 52-byte header, then `payload` bytes of data (the
// header's data length is `dataLength`, the payload's size unless given).
Bytes pvrV2(std::uint32_t type, std::uint32_t width, std::uint32_t height, std::size_t payload,
            std::int64_t dataLength = -1, std::uint32_t alphaMask = 0xFF) {
  // Starts as zeros, so header fields not written below, a level count among them, read as 0.
  Bytes file(52 + payload, 0);
  putU32(file, 0, 52);
  // Height is stored before width, the reverse of the parameter order.
  putU32(file, 4, height);
  putU32(file, 8, width);
  putU32(file, 16, type);
  // The parameter is a signed 64-bit value so that -1 can mean "not given" while lengths near
  // 2^32, such as 0xFFFFFFF0, can still be declared.
  putU32(file, 20, dataLength < 0 ? static_cast<std::uint32_t>(payload) : static_cast<std::uint32_t>(dataLength));
  putU32(file, 40, alphaMask);
  file[44] = 'P';
  file[45] = 'V';
  file[46] = 'R';
  file[47] = '!';
  // A varied pattern that wraps at 256: index 37 gives 259, stored as 3.
  for (std::size_t i = 0; i < payload; ++i) file[52 + i] = static_cast<std::uint8_t>(i * 7);
  return file;
}

constexpr std::uint64_t kV3RGBA8888 = 0x0808080861626772ull;  // "rgba", 8 8 8 8
constexpr std::uint64_t kV3PVRTC4RGBA = 3;

// A version 3 file: the header, `metadata` bytes, then `payload` bytes.
Bytes pvrV3(std::uint64_t format, std::uint32_t width, std::uint32_t height, std::uint32_t levels,
            std::size_t payload, std::uint32_t flags = 0, std::uint32_t metadata = 0,
            std::int64_t declaredMetadata = -1) {
  // The data begins at 52 + metadata. The buffer uses the real metadata size even when the header
  // declares another.
  Bytes file(52 + metadata + payload, 0);
  file[0] = 'P';
  file[1] = 'V';
  file[2] = 'R';
  file[3] = 3;
  putU32(file, 4, flags);
  // The 64-bit format is split with its low word first, so the channel letters come out in the
  // file as r, g, b, a.
  putU32(file, 8, static_cast<std::uint32_t>(format));
  putU32(file, 12, static_cast<std::uint32_t>(format >> 32));
  putU32(file, 24, height);
  putU32(file, 28, width);
  putU32(file, 32, 1);
  putU32(file, 36, 1);
  putU32(file, 40, 1);
  putU32(file, 44, levels);
  // Lets a test declare a metadata length that the file does not contain; a negative value means
  // the true one.
  putU32(file, 48, declaredMetadata < 0 ? metadata : static_cast<std::uint32_t>(declaredMetadata));
  for (std::size_t i = 0; i < payload; ++i) file[52 + metadata + i] = static_cast<std::uint8_t>(255 - i);
  return file;
}

// Bytes of a PVRTC4 level of side s: (s / 4)^2 blocks, at least 2 x 2, 8 bytes each.
std::size_t pvrtc4Level(std::uint32_t side) {
  // Side 256 gives 64 x 64 x 8 = 32768 bytes. Side 4 would give a single block, but the minimum
  // raises it to 2 x 2 x 8 = 32.
  const std::size_t blocks = std::max<std::size_t>(side / 4, 2);
  return blocks * blocks * 8;
}

std::string asText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The "VXZ!" container of `content`.
Bytes vxz(const Bytes& content) {
  Bytes file = {'V', 'X', 'Z', '!', 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  const auto length = static_cast<std::uint32_t>(content.size());
  // The unpacked length is stored highest byte first, unlike the numbers in the PVR headers: 68
  // becomes 00 00 00 44 in hexadecimal.
  for (int i = 0; i < 4; ++i) file[12 + i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
  const Bytes packed = platform::crypto::deflateZlib(content);
  file.insert(file.end(), packed.begin(), packed.end());
  return file;
}

// Supplies a GL context and a temporary folder to write into. The premultiplied setting and the GL
// state cache are shared by the whole process, so both are reset before and after each test.
class VxTexturePVRTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(vxtest::HeadlessGL::context(16, 16), nullptr) << vxtest::HeadlessGL::error();
    // Runs once home_ is in place, so that the caches folder asked for next lies under the
    // temporary home.
    platform::FileLocations::shared().reset();
    dir_ = platform::FileLocations::shared().cachesDir();
    vxGLStateCacheReset();
    VxTexture2D::PVRImagesHavePremultipliedAlpha(false);
  }
  void TearDown() override {
    VxTexture2D::PVRImagesHavePremultipliedAlpha(false);
    platform::FileLocations::shared().reset();
    vxGLStateBindTexture(0);
    vxGLStateCacheReset();
    // glGetError hands out one recorded error per call, so the loop empties them. An error left
    // over would fail a later test that expects GL_NO_ERROR.
    while (glGetError() != GL_NO_ERROR) {
    }
  }

  std::string write(const std::string& name, const Bytes& bytes) {
    const auto path = dir_ / name;
    vxtest::writeFile(path, asText(bytes));
    return path.string();
  }

  // Files go to the user's caches folder (under a temporary home), where the
  // file utilities take absolute names.
  vxtest::ScopedHome home_;
  std::filesystem::path dir_;
};

// The builder writes no level count, so nine has to come from the data length: sides 256 down to 1
// take 32768 + 8192 + 2048 + 512 + 128 + 4 x 32 = 43776 bytes.
TEST_F(VxTexturePVRTest, Version2PVRTC4CountsNineLevelsWithTwoByTwoBlockMinimum) {
  std::size_t total = 0;
  // The side is unsigned and halving 1 gives 0, which ends the loop after the 1 x 1 level.
  for (std::uint32_t side = 256; side >= 1; side /= 2) total += pvrtc4Level(side);
  const Bytes file = pvrV2(0x19, 256, 256, total);

  auto pvr = make<VxTexturePVR>();
  ASSERT_TRUE(pvr->unpackPVRv2Data(file.data(), file.size()));
  ASSERT_EQ(pvr->numberOfMipmaps(), 9u);
  const std::uint32_t expected[] = {32768, 8192, 2048, 512, 128, 32, 32, 32, 32};
  std::size_t offset = 52;
  for (std::uint32_t i = 0; i < 9; ++i) {
    EXPECT_EQ(pvr->mipmaps()[i].len, expected[i]) << "level " << i;
    // The records point into the caller's buffer instead of a copy, so the buffer must outlive any
    // use of them.
    EXPECT_EQ(pvr->mipmaps()[i].address, file.data() + offset) << "level " << i;
    offset += expected[i];
  }
  EXPECT_EQ(pvr->format(), kVxPixelPVRTC4);
  EXPECT_TRUE(pvr->hasAlpha());
  EXPECT_FALSE(pvr->forcePremultipliedAlpha());

  // Loaded whole (decoded in software where the GL lacks PVRTC) into a texture.
  auto texture = make<VxTexture2D>();
  const std::string path = write("tiles.pvr", file);
  ASSERT_TRUE(texture->initWithPVRFile(path));
  EXPECT_NE(texture->name(), 0u);
  EXPECT_EQ(texture->pixelsWide(), 256u);
  EXPECT_EQ(texture->pixelsHigh(), 256u);
  EXPECT_EQ(texture->pixelFormat(), kVxPixelPVRTC4);
  EXPECT_TRUE(texture->hasMipmaps());
  EXPECT_EQ(texture->maxS(), 1.0f);
  EXPECT_EQ(texture->maxT(), 1.0f);
  EXPECT_EQ(texture->contentSizeInPixels(), (CGSize{256, 256}));
  // Loading assigns no shader program; a caller has to set one before drawing, as the pixel layout
  // test does.
  EXPECT_EQ(texture->shaderProgram(), nullptr);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(VxTexturePVRTest, UncompressedLevelsSpanExactlyTheirPixels) {
  // RGBA8888 8x2: 8x2, 4x1, 2x1 and 1x1 levels of 64, 16, 8 and 4 bytes, one
  // after the other, though the short side reaches 1 first.
  const Bytes file = pvrV2(0x12, 8, 2, 92);
  auto pvr = make<VxTexturePVR>();
  ASSERT_TRUE(pvr->unpackPVRv2Data(file.data(), file.size()));
  ASSERT_EQ(pvr->numberOfMipmaps(), 4u);
  const std::uint32_t expected[] = {64, 16, 8, 4};
  std::size_t offset = 52;
  for (std::uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(pvr->mipmaps()[i].len, expected[i]) << "level " << i;
    EXPECT_EQ(pvr->mipmaps()[i].address, file.data() + offset) << "level " << i;
    offset += expected[i];
  }

  auto loaded = VxTexturePVR::pvrTextureWithContentsOfFile(write("levels.pvr", file));
  ASSERT_NE(loaded, nullptr);
  EXPECT_NE(loaded->name(), 0u);
  EXPECT_EQ(loaded->numberOfMipmaps(), 4u);
}

// No data is not an error: the object is returned, but with no levels and GL name 0. A non-null
// result alone therefore does not mean there is a texture to draw.
TEST_F(VxTexturePVRTest, EmptyVersion2FileLoadsWithoutLevelsOrTexture) {
  auto pvr = VxTexturePVR::pvrTextureWithContentsOfFile(write("empty.pvr", pvrV2(0x12, 8, 8, 0)));
  ASSERT_NE(pvr, nullptr);
  EXPECT_EQ(pvr->numberOfMipmaps(), 0u);
  EXPECT_EQ(pvr->name(), 0u);
}

TEST_F(VxTexturePVRTest, SuffixChoosesTheReaderWhateverItsCase) {
  // One 2 x 2 level at four bytes per pixel, hence 16 bytes; the containers below wrap this whole
  // file, header included.
  const Bytes plain = pvrV3(kV3RGBA8888, 2, 2, 1, 16);
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Case cases[] = {
      {"a.pvr", plain},
      {"b.PVR", plain},
      {"c.pvr.gz", platform::crypto::gzipCompress(plain)},
      {"d.PVR.GZ", platform::crypto::gzipCompress(plain)},
      {"e.pvr.vxz", vxz(plain)},
      {"f.PVR.VXZ", vxz(plain)},
  };
  for (const Case& c : cases) {
    auto pvr = VxTexturePVR::pvrTextureWithContentsOfFile(write(c.name, c.bytes));
    ASSERT_NE(pvr, nullptr) << c.name;
    EXPECT_EQ(pvr->width(), 2u) << c.name;
    EXPECT_NE(pvr->name(), 0u) << c.name;
  }
  // A container read as a plain file is not a PVR file.
  EXPECT_EQ(VxTexturePVR::pvrTextureWithContentsOfFile(write("g.pvr", vxz(plain))), nullptr);
  EXPECT_EQ(VxTexturePVR::pvrTextureWithContentsOfFile((dir_ / "missing.pvr").string()), nullptr);
}

TEST_F(VxTexturePVRTest, UrlFormTakesFileUrlsOnly) {
  const std::string path = write("u.pvr", pvrV3(kV3RGBA8888, 2, 2, 1, 16));
  // The path is absolute, so the result has three slashes after the scheme.
  EXPECT_NE(VxTexturePVR::pvrTextureWithContentsOfURL("file://" + path), nullptr);
  EXPECT_EQ(VxTexturePVR::pvrTextureWithContentsOfURL("http://example.invalid/u.pvr"), nullptr);
}

// For version 3 the file's own flag decides and the class setting is ignored; for version 2 the
// class setting decides. The version 3 cases set the class the opposite way to the file, so that a
// mix-up shows.
TEST_F(VxTexturePVRTest, PremultipliedStateComesFromVersion3FlagOrClassSetting) {
  struct Case {
    const char* name;
    Bytes file;
    bool classFlag;
    bool force;
    bool premultiplied;
  };
  const Case cases[] = {
      {"v3flag.pvr", pvrV3(kV3RGBA8888, 2, 2, 1, 16, 2), false, true, true},
      {"v3plain.pvr", pvrV3(kV3RGBA8888, 2, 2, 1, 16, 0), true, true, false},
      {"v2off.pvr", pvrV2(0x12, 2, 2, 16), false, false, false},
      {"v2on.pvr", pvrV2(0x12, 2, 2, 16), true, false, true},
  };
  for (const Case& c : cases) {
    const std::string path = write(c.name, c.file);
    auto pvr = VxTexturePVR::pvrTextureWithContentsOfFile(path);
    ASSERT_NE(pvr, nullptr) << c.name;
    EXPECT_EQ(pvr->forcePremultipliedAlpha(), c.force) << c.name;

    // Must be set before the texture is initialised. It stays in force after the loop, until
    // TearDown clears it.
    VxTexture2D::PVRImagesHavePremultipliedAlpha(c.classFlag);
    auto texture = make<VxTexture2D>();
    ASSERT_TRUE(texture->initWithPVRFile(path)) << c.name;
    EXPECT_EQ(texture->hasPremultipliedAlpha(), c.premultiplied) << c.name;
  }
}

TEST_F(VxTexturePVRTest, MalformedFilesAreRefused) {
  struct Case {
    const char* what;
    Bytes file;
  };
  Bytes shortHeader = pvrV2(0x12, 2, 2, 16);
  // Cuts the file ahead of the tag at offset 44, so a reader that looked for the tag before
  // checking the size would read past the end.
  shortHeader.resize(40);
  // Some sizes are chosen to catch 32-bit sums: 0xFFFFFFF0 + 52 wraps to 36, which would seem to
  // fit in the file. An 8 x 8 PVRTC4 image needs 32 bytes at every level, so 17 x 32 bytes imply
  // 17 levels. Two RGBA levels of 2 x 2 need 16 + 4 = 20 bytes where 16 are present.
  const Case cases[] = {
      {"header shorter than 52 bytes", shortHeader},
      {"v2 data length past the end of the file", pvrV2(0x12, 2, 2, 16, 17)},
      {"v2 data length near 2^32", pvrV2(0x12, 2, 2, 16, 0xFFFFFFF0)},
      {"v2 level shorter than its pixels", pvrV2(0x12, 4, 4, 10)},
      {"v2 implying more than 16 levels", pvrV2(0x19, 8, 8, 17 * 32)},
      {"v2 unknown pixel type", pvrV2(0x14, 2, 2, 16)},
      {"v2 zero width with data", pvrV2(0x12, 0, 2, 16)},
      {"v3 metadata past the end of the file", pvrV3(kV3RGBA8888, 2, 2, 1, 16, 0, 0, 1000)},
      {"v3 metadata length near 2^32", pvrV3(kV3RGBA8888, 2, 2, 1, 16, 0, 0, 0xFFFFFFFF)},
      {"v3 more than 16 levels", pvrV3(kV3PVRTC4RGBA, 1u << 20, 1u << 20, 17, 64)},
      {"v3 levels past the end of the file", pvrV3(kV3RGBA8888, 2, 2, 2, 16)},
      {"v3 size that overflows 32 bits", pvrV3(kV3PVRTC4RGBA, 0x80000000u, 0x80000000u, 1, 64)},
      {"v3 unknown pixel format", pvrV3(0x0808080861626778ull, 2, 2, 1, 16)},
      {"neither tag", Bytes(64, 0)},
  };
  for (const Case& c : cases) {
    auto pvr = make<VxTexturePVR>();
    // Both readers get the bytes, since a file refused by one must not be accepted by the other.
    const bool parsed = pvr->unpackPVRv2Data(c.file.data(), c.file.size()) ||
                        pvr->unpackPVRv3Data(c.file.data(), c.file.size());
    EXPECT_FALSE(parsed) << c.what;
    EXPECT_EQ(VxTexturePVR::pvrTextureWithContentsOfFile(write("bad.pvr", c.file)), nullptr) << c.what;
  }
  // The same files are accepted with consistent sizes, so that the refusals
  // above are about the sizes.
  auto pvr = make<VxTexturePVR>();
  const Bytes metadata = pvrV3(kV3RGBA8888, 2, 2, 1, 16, 0, 12);
  EXPECT_TRUE(pvr->unpackPVRv3Data(metadata.data(), metadata.size()));
  // The header's 52 bytes and 12 of metadata put the first level at offset 64.
  EXPECT_EQ(pvr->mipmaps()[0].address, metadata.data() + 64);
  // The largest accepted count: widths from 32768 down to 1 make 16 levels, 65535 pixels in all,
  // at four bytes each.
  const Bytes sixteen = pvrV3(kV3RGBA8888, 1u << 15, 1, 16, ((1u << 16) - 1) * 4);
  EXPECT_TRUE(pvr->unpackPVRv3Data(sixteen.data(), sixteen.size()));
  EXPECT_EQ(pvr->numberOfMipmaps(), 16u);
}

// Loading must succeed exactly when the configuration reports BGRA support, so the test holds on
// devices of either kind.
TEST_F(VxTexturePVRTest, FormatsTheDeviceCannotTakeAreRefused) {
  VxConfiguration* configuration = VxConfiguration::sharedConfiguration();
  const std::string bgra = write("bgra.pvr", pvrV2(0x1A, 2, 2, 16));
  EXPECT_EQ(VxTexturePVR::pvrTextureWithContentsOfFile(bgra) != nullptr, configuration->supportsBGRA8888());
  // The low word spells b, g, r, a in file order, the version 3 counterpart of the type used
  // above.
  const std::string bgraV3 = write("bgra3.pvr", pvrV3(0x0808080861726762ull, 2, 2, 1, 16));
  EXPECT_EQ(VxTexturePVR::pvrTextureWithContentsOfFile(bgraV3) != nullptr, configuration->supportsBGRA8888());
}

TEST_F(VxTexturePVRTest, UncompressedRecordsUploadTheirPixelLayout) {
  struct Case {
    std::uint32_t type;
    Bytes pixel;  // one pixel, repeated over 2 x 2
    vxTexture2DPixelFormat format;
    vxtest::Rgba drawn;
  };
  // Two-byte pixels are given low byte first. 00 F8 is 0xF800, full red in 565; 0F F0 is 0xF00F,
  // red and alpha full in 4444; 01 F8 is 0xF801, red full with the alpha bit set in 5551.
  // Intensity alone draws as opaque grey, while alpha alone draws as black with that alpha.
  const Case cases[] = {
      {0x12, {255, 0, 0, 255}, kVxPixelRGBA8888, {255, 0, 0, 255}},
      {0x13, {0x00, 0xF8}, kVxPixelRGB565, {255, 0, 0, 255}},
      {0x10, {0x0F, 0xF0}, kVxPixelRGBA4444, {255, 0, 0, 255}},
      {0x11, {0x01, 0xF8}, kVxPixelRGB5A1, {255, 0, 0, 255}},
      {0x15, {0, 255, 0}, kVxPixelRGB888, {0, 255, 0, 255}},
      {0x16, {200}, kVxPixelI8, {200, 200, 200, 255}},
      {0x1B, {77}, kVxPixelA8, {0, 0, 0, 77}},
      {0x17, {200, 77}, kVxPixelAI88, {200, 200, 200, 77}},
  };
  for (const Case& c : cases) {
    Bytes file = pvrV2(c.type, 2, 2, 4 * c.pixel.size());
    // Replaces the builder's pattern, so that the four pixels are equal and the one read back
    // stands for them all.
    for (std::size_t i = 0; i < 4 * c.pixel.size(); ++i) file[52 + i] = c.pixel[i % c.pixel.size()];
    auto texture = VxTexture2D::textureWithPVRFile(write("layout.pvr", file));
    ASSERT_NE(texture, nullptr) << c.type;
    EXPECT_EQ(texture->pixelFormat(), c.format) << c.type;

    platform::GLContext* context = vxtest::HeadlessGL::context(2, 2);
    vxMatrixMode(kVxGLProjection);
    vxMatrixLoadIdentity();
    vxMatrixMode(kVxGLModelView);
    vxMatrixLoadIdentity();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // Blending would alter the cases whose alpha is 77; replacing the pixel keeps the exact values
    // for the comparison.
    vxGLStateSetBlend(GL_ONE, GL_ZERO);
    texture->setShaderProgram(VxShaderCache::sharedShaderCache()->programForKey(kVxShader_PositionTexture).get());
    texture->setAliasTexParameters();
    // Under identity matrices this rectangle runs from -1 to 1 on both axes and fills the 2 x 2
    // framebuffer.
    texture->drawInRect(CGRect{{-1, -1}, {2, 2}});
    EXPECT_EQ(vxtest::pixelAt(context->readPixels(), 2, 1, 1), c.drawn) << c.type;
  }
}

TEST_F(VxTexturePVRTest, TextureOwnsTheNameTakenFromTheFile) {
  const std::string path = write("own.pvr", pvrV3(kV3RGBA8888, 2, 2, 1, 16));
  // Declared outside the block so that the name can still be asked about once the texture is gone.
  GLuint name = 0;
  {
    auto texture = VxTexture2D::textureWithPVRFile(path);
    ASSERT_NE(texture, nullptr);
    name = texture->name();
    ASSERT_NE(name, 0u);
    EXPECT_TRUE(glIsTexture(name));  // the PVR object let go of it without deleting it
    EXPECT_EQ(texture->resolutionType(), kVxResolutionUnknown);
  }
  // The only reference ended with the block, and the texture's destruction must have deleted the
  // GL name.
  EXPECT_FALSE(glIsTexture(name));
}

}  // namespace

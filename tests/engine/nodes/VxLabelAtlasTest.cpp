/*
 * Checks how a text label cuts a texture into equal cells and gives each byte of its text one
 * quad. Labels come either from an in-memory texture, or from an image or property list written to
 * a temporary bundle folder, and the tests then read back quads, counts, content size and colours.
 * The fixture replaces process-wide state (director, file bundle, caches, content scale, device
 * profile) before or during a test and puts it back or purges it afterwards. The last test runs a
 * scene through the director and compares pixels read from the GL context.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/VxDirector.h"
#include "engine/core/VxGLView.h"
#include "engine/core/VxScene.h"
#include "engine/nodes/VxAtlasNode.h"
#include "engine/nodes/VxLabelAtlas.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureAtlas.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxConfiguration.h"
#include "engine/support/VxException.h"
#include "engine/support/VxFileUtils.h"
#include "platform/foundation/PropertyList.h"
#include "platform/gl/GLContext.h"
#include "platform/image/PngCodec.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using vxtest::Rgba;

// Opens up the label's cell layout.
class OpenLabel : public VxLabelAtlas {
 public:
  // These read members of the base class directly, so a test sees the layout that the initialiser
  // computed.
  std::uint32_t itemsPerRow() const { return itemsPerRow_; }
  std::uint32_t itemsPerColumn() const { return itemsPerColumn_; }
  std::uint32_t itemWidth() const { return itemWidth_; }
  std::uint32_t itemHeight() const { return itemHeight_; }
};

// RGBA pixels, `width` x `height`, filled with cells of `cellWidth` pixels
// coloured by `cellColors` in turn, left to right.
std::vector<std::uint8_t> cellPixels(int width, int height, int cellWidth,
                                     const std::vector<Rgba>& cellColors) {
  // Four bytes per pixel, so the buffer is also the layout expected for a row stride of width * 4.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 4));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Only x picks the colour, so each row is the same. With cells 10 wide, x = 25 gives 25 / 10
      // = 2, the third colour; columns past the last colour start over. `cellWidth` must not be
      // zero and `cellColors` must not be empty.
      const Rgba& c = cellColors[static_cast<std::size_t>(x / cellWidth) % cellColors.size()];
      std::uint8_t* p = &pixels[static_cast<std::size_t>((y * width + x) * 4)];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  }
  return pixels;
}

// Gives each test a fresh director, a 64 x 32 GL context and an empty bundle folder of its own.
class VxLabelAtlasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A director left by earlier tests is dropped first, so that the one fetched below starts
    // without their scene or view.
    VxDirector::purgeSharedDirector();
    gl_ = vxtest::HeadlessGL::context(64, 32);
    // A fatal failure here leaves `SetUp` at once with `director_` still null; the test body is
    // then skipped but `TearDown` runs all the same.
    ASSERT_NE(gl_, nullptr) << vxtest::HeadlessGL::error();
    director_ = VxDirector::sharedDirector();
    // The old bundle has to be read before it is replaced, since `TearDown` puts it back.
    previousBundle_ = VxFileUtils::sharedFileUtils()->bundle();
    VxFileUtils::sharedFileUtils()->setBundle(home_.path());
    // Purged after the switch, so that lookups cached for the previous folder do not answer for
    // this one.
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  }
  void TearDown() override {
    // Tests reuse image names with different contents: "fonts/digits.png" is 330 x 48 in one and
    // 160 x 24 in another. A texture kept under its name would carry the wrong size into the next
    // test.
    VxTextureCache::purgeSharedTextureCache();
    VxFileUtils::sharedFileUtils()->setBundle(previousBundle_);
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    // The scale is a global which one test sets to 2; left there, it would halve cell sizes in
    // later tests.
    vxContentScaleFactor = 1.0f;
    // The pointer is null when `SetUp` stopped at its context check.
    if (director_) director_->end();
    VxDirector::purgeSharedDirector();
    VxConfiguration::sharedConfiguration()->setDeviceProfile(platform::DeviceProfile{});
  }

  // An opaque, not premultiplied RGBA texture of `width` x `height` pixels.
  static Ref<VxTexture2D> texture(int width, int height,
                                  const std::vector<Rgba>& cells = {{255, 255, 255, 255}},
                                  int cellWidth = 1) {
    auto pixels = cellPixels(width, height, cellWidth, cells);
    // The content size equals the pixel size, so the whole image counts as used and texture
    // coordinates run from 0 to 1 across it.
    return VxTexture2D::textureWithData(pixels.data(), kVxPixelRGBA8888, static_cast<std::uint32_t>(width),
                                        static_cast<std::uint32_t>(height),
                                        CGSize{static_cast<float>(width), static_cast<float>(height)});
  }

  // Returns null when the initialiser refuses, so a test's ASSERT_TRUE on the result checks the
  // initialiser's answer as well.
  static Ref<OpenLabel> label(const std::string& text, const Ref<VxTexture2D>& tex, std::uint32_t w,
                              std::uint32_t h, std::uint32_t start) {
    auto made = make<OpenLabel>();
    return made->initWithString(text, tex, w, h, start) ? made : nullptr;
  }

  // A PNG with alpha in the bundle.
  void writeImage(const std::string& name, int width, int height) {
    auto pixels = cellPixels(width, height, 1, {{255, 255, 255, 255}});
    fs::create_directories((home_.path() / name).parent_path());
    // A fatal assertion in a helper returns only from the helper; the calling test is marked as
    // failed but carries on.
    ASSERT_TRUE(platform::writePng(home_.path() / name, pixels.data(), width, height,
                                   static_cast<std::size_t>(width) * 4));
  }

  vxtest::ScopedHome home_;
  fs::path previousBundle_;
  platform::GLContext* gl_ = nullptr;
  VxDirector* director_ = nullptr;
};

// Positions are whole numbers here and are compared exactly. Texture coordinates are quotients
// such as 16 / 160, which floats hold only approximately, so they get a tolerance.
void expectCorner(const _vxV3F_C4B_T2F& corner, _vxVertex3F position, _vxTex2F tex, const char* what) {
  EXPECT_EQ(corner.vertices, position) << what;
  EXPECT_NEAR(corner.texCoords.u, tex.u, 1e-6) << what;
  EXPECT_NEAR(corner.texCoords.v, tex.v, 1e-6) << what;
}

// The image holds 160 / 16 = 10 columns and 24 / 24 = 1 row. '1' is 1 past the start character, so
// its cell spans u from 16 / 160 = 0.1 to 0.2.
TEST_F(VxLabelAtlasTest, DigitsSelectTheirCells) {
  auto digits = label("123", texture(160, 24), 16, 24, '0');
  ASSERT_TRUE(digits);
  EXPECT_EQ(digits->itemsPerRow(), 10u);
  EXPECT_EQ(digits->itemsPerColumn(), 1u);
  EXPECT_EQ(digits->contentSize(), (CGSize{48, 24}));
  EXPECT_EQ(digits->quadsToDraw(), 3u);
  EXPECT_EQ(digits->string(), "123");

  VxTextureAtlas* atlas = digits->textureAtlas();
  ASSERT_EQ(atlas->totalQuads(), 3u);
  const _vxV3F_C4B_T2F_Quad& first = atlas->quads()[0];
  // Positions grow upwards while v grows downwards in the image, so the top corners pair y 24 with
  // v 0 and the bottom ones y 0 with v 1.
  expectCorner(first.tl, {0, 24, 0}, {0.1f, 0}, "first top-left");
  expectCorner(first.tr, {16, 24, 0}, {0.2f, 0}, "first top-right");
  expectCorner(first.bl, {0, 0, 0}, {0.1f, 1}, "first bottom-left");
  expectCorner(first.br, {16, 0, 0}, {0.2f, 1}, "first bottom-right");
  EXPECT_EQ(first.tl.colors, (_vxColor4B{255, 255, 255, 255}));
  // '3' takes column 3 of the image, but as the third character it stands at x 2 * 16 = 32.
  const _vxV3F_C4B_T2F_Quad& third = atlas->quads()[2];
  expectCorner(third.bl, {32, 0, 0}, {0.3f, 1}, "third bottom-left");
  expectCorner(third.tr, {48, 24, 0}, {0.4f, 0}, "third top-right");
}

TEST_F(VxLabelAtlasTest, CharactersBelowTheStartWrapModulo256) {
  // "/" (47) with start 48 is cell 255: column 5, row 25 of a 10-cell row.
  auto wrapped = label("/", texture(160, 24), 16, 24, '0');
  ASSERT_TRUE(wrapped);
  const _vxV3F_C4B_T2F_Quad& quad = wrapped->textureAtlas()->quads()[0];
  // The cell lies far below the one-row image: v is 25 * 24 / 24 = 25, neither clamped nor wrapped
  // back into 0 to 1.
  expectCorner(quad.tl, {0, 24, 0}, {0.5f, 25}, "top-left");
  expectCorner(quad.br, {16, 0, 0}, {0.6f, 26}, "bottom-right");
}

TEST_F(VxLabelAtlasTest, TextChangesRewriteQuadsOnlyForADifferentText) {
  auto digits = label("12", texture(160, 24), 16, 24, '0');
  ASSERT_TRUE(digits);
  VxTextureAtlas* atlas = digits->textureAtlas();

  // The same text again leaves the quads alone (a marker survives).
  atlas->quads()[0].tl.texCoords.u = 0.75f;
  // Writing the quads again would put u back to 0.1, the left edge of the cell for '1'.
  digits->setString("12");
  EXPECT_EQ(atlas->quads()[0].tl.texCoords.u, 0.75f);

  // Any different text shows, whatever its hash (here the same characters
  // in another order).
  digits->setString("21");
  EXPECT_EQ(digits->string(), "21");
  // '2' now comes first, so its u of 2 * 16 / 160 = 0.2 moves to quad 0.
  EXPECT_NEAR(atlas->quads()[0].tl.texCoords.u, 0.2f, 1e-6);
  EXPECT_NEAR(atlas->quads()[1].tl.texCoords.u, 0.1f, 1e-6);

  // A longer text grows the atlas to exactly its length.
  EXPECT_EQ(atlas->capacity(), 2u);
  digits->setString("98765");
  // `atlas` was fetched before the change, so the growth has to happen inside the same atlas
  // object for this to hold.
  EXPECT_EQ(atlas->capacity(), 5u);
  EXPECT_EQ(digits->quadsToDraw(), 5u);
  EXPECT_EQ(digits->contentSize(), (CGSize{80, 24}));

  // A shorter one draws fewer quads in the same atlas.
  digits->setString("7");
  EXPECT_EQ(atlas->capacity(), 5u);
  EXPECT_EQ(digits->quadsToDraw(), 1u);
  EXPECT_EQ(digits->contentSize(), (CGSize{16, 24}));

  digits->setString("");
  EXPECT_EQ(digits->string(), "");
  EXPECT_EQ(digits->quadsToDraw(), 0u);
  // The width follows the character count down to 0, while the height stays that of one cell.
  EXPECT_EQ(digits->contentSize(), (CGSize{0, 24}));
}

TEST_F(VxLabelAtlasTest, AnEmptyFirstTextShowsNothingUntilATextIsSet) {
  auto later = label("", texture(160, 24), 16, 24, '0');
  ASSERT_TRUE(later);
  EXPECT_EQ(later->string(), "");
  EXPECT_EQ(later->quadsToDraw(), 0u);
  EXPECT_EQ(later->textureAtlas()->capacity(), 0u);
  // Visiting must get through with an atlas that has no room for even one quad.
  later->visit();

  later->setString("42");
  // Growth has to work from a capacity of 0 too, where there is no earlier size to build on.
  EXPECT_EQ(later->textureAtlas()->capacity(), 2u);
  EXPECT_EQ(later->textureAtlas()->totalQuads(), 2u);
  EXPECT_EQ(later->quadsToDraw(), 2u);
  EXPECT_EQ(later->contentSize(), (CGSize{32, 24}));
}

// With a start of 0 each byte is its own cell number. The literal is split because a hex escape
// takes in all the hex digits after it, so an unsplit "\xA9" followed by 1 would be read as one
// escape.
TEST_F(VxLabelAtlasTest, CellsCountBytesOfTheUtf8Form) {
  // "é1" is three bytes: C3 A9 31.
  auto text = label(
      "\xC3\xA9"
      "1",
      texture(160, 24), 16, 24, 0);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->textureAtlas()->capacity(), 3u);
  EXPECT_EQ(text->quadsToDraw(), 3u);
  EXPECT_EQ(text->contentSize(), (CGSize{48, 24}));
  ASSERT_EQ(text->textureAtlas()->totalQuads(), 3u);
  // Byte 0x31 (49) is column 9, row 4.
  const _vxV3F_C4B_T2F_Quad& last = text->textureAtlas()->quads()[2];
  // 49 % 10 = 9 gives u 0.9, and 49 / 10 = 4 gives v 4. As the third byte it stands at x 32,
  // although it is only the second visible character.
  expectCorner(last.tl, {32, 24, 0}, {0.9f, 4}, "third cell");
}

// With no columns there is no cell to compute: 8 / 16 is 0 in integer division, and a zero cell
// width cannot be divided by at all. The label is still made and still keeps its text.
TEST_F(VxLabelAtlasTest, NoCellsPerRowWritesNoQuads) {
  struct Case {
    const char* what;
    int textureWidth;
    std::uint32_t cellWidth;
  };
  const Case cases[] = {
      {"image narrower than a cell", 8, 16},
      {"cells of zero width", 160, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto narrow = label("12", texture(c.textureWidth, 24), c.cellWidth, 24, '0');
    ASSERT_TRUE(narrow);
    EXPECT_EQ(narrow->itemsPerRow(), 0u);
    EXPECT_EQ(narrow->textureAtlas()->totalQuads(), 0u);
    // A longer text takes the growing path as well, which must also leave the atlas without quads.
    narrow->setString("345");
    EXPECT_EQ(narrow->string(), "345");
    EXPECT_EQ(narrow->textureAtlas()->totalQuads(), 0u);
    narrow->visit();  // draws nothing visible, and does not fail
  }
}

TEST_F(VxLabelAtlasTest, OpacityOfAPremultipliedImageDarkensTheColour) {
  writeImage("digits.png", 160, 24);
  auto premultiplied = VxLabelAtlas::labelWithString("1", "digits.png", 16, 24, '0');
  ASSERT_TRUE(premultiplied);
  // Loading the PNG by name gives premultiplied pixels, unlike the textures built in memory; the
  // blend function and the default for opacity modifying the colour follow from that.
  ASSERT_TRUE(premultiplied->texture()->hasPremultipliedAlpha());
  EXPECT_EQ(premultiplied->blendFunc(), (_vxBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}));
  EXPECT_EQ(premultiplied->doesOpacityModifyRGB(), true);

  premultiplied->setOpacity(128);
  // White at opacity 128 shows as 255 * 128 / 255 = 128, while `color()` goes on returning the
  // colour as it was set.
  EXPECT_EQ(premultiplied->displayedColor(), (_vxColor3B{128, 128, 128}));
  EXPECT_EQ(premultiplied->color(), (_vxColor3B{255, 255, 255}));
  premultiplied->setColor(_vxColor3B{200, 100, 0});
  EXPECT_EQ(premultiplied->displayedColor(), (_vxColor3B{100, 50, 0}));  // 200 x 128 / 255 = 100.39

  // Turning the multiplication off shows the colour as set.
  premultiplied->setOpacityModifyRGB(false);
  EXPECT_EQ(premultiplied->color(), (_vxColor3B{200, 100, 0}));
  EXPECT_EQ(premultiplied->displayedColor(), (_vxColor3B{200, 100, 0}));

  // A texture without premultiplied alpha blends by source alpha and leaves
  // the colour alone.
  auto plain = label("1", texture(160, 24), 16, 24, '0');
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->blendFunc(), (_vxBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
  EXPECT_EQ(plain->doesOpacityModifyRGB(), false);
  plain->setOpacity(128);
  EXPECT_EQ(plain->displayedColor(), (_vxColor3B{255, 255, 255}));
}

TEST_F(VxLabelAtlasTest, DescriptionGivesCellsInPointsBesideItsImage) {
  writeImage("fonts/digits.png", 330, 48);
  const platform::Value description = {
      {"textureFilename", "digits.png"}, {"itemWidth", 33}, {"itemHeight", 48}, {"firstChar", 48}};
  vxtest::writeFile(home_.path() / "fonts/digits.plist", platform::writeXmlPropertyList(description));

  // Set before the label is made, because the initialiser divides the pixel sizes of the
  // description by this scale.
  vxContentScaleFactor = 2.0f;
  auto text = make<OpenLabel>();
  ASSERT_TRUE(text->initWithString("12", "fonts/digits.plist"));
  EXPECT_EQ(text->itemWidth(), 16u);  // 33 / 2, fraction dropped
  EXPECT_EQ(text->itemHeight(), 24u);
  EXPECT_EQ(text->contentSize(), (CGSize{32, 24}));
  // The description says only "digits.png", yet the texture is the one cached for
  // "fonts/digits.png": the name is resolved beside the property list.
  EXPECT_EQ(text->texture(), VxTextureCache::sharedTextureCache()->addImage("fonts/digits.png").get());
}

// A valid image exists where both the "../" name and the absolute name point, so following either
// would yield a label; a null result shows that they were not followed.
TEST_F(VxLabelAtlasTest, DescriptionsThatNameNoUsableImageGiveNoLabel) {
  writeImage("digits.png", 160, 24);
  const platform::Value outside = {
      {"textureFilename", "../digits.png"}, {"itemWidth", 16}, {"itemHeight", 24}, {"firstChar", 48}};
  vxtest::writeFile(home_.path() / "fonts/outside.plist", platform::writeXmlPropertyList(outside));
  // An absolute image name stays a name inside the description's folder, where nothing is.
  const platform::Value absolute = {{"textureFilename", (home_.path() / "digits.png").string()},
                                    {"itemWidth", 16},
                                    {"itemHeight", 24},
                                    {"firstChar", 48}};
  vxtest::writeFile(home_.path() / "fonts/absolute.plist", platform::writeXmlPropertyList(absolute));
  // A name starting with "~" is refused like the others, even where a folder
  // of that name exists beside the description.
  writeImage("fonts/~/digits.png", 160, 24);
  const platform::Value home = {
      {"textureFilename", "~/digits.png"}, {"itemWidth", 16}, {"itemHeight", 24}, {"firstChar", 48}};
  vxtest::writeFile(home_.path() / "fonts/home.plist", platform::writeXmlPropertyList(home));

  // Without a texture the atlas cannot be made.
  EXPECT_FALSE(VxLabelAtlas::labelWithString("1", "fonts/outside.plist"));
  EXPECT_FALSE(VxLabelAtlas::labelWithString("1", "fonts/absolute.plist"));
  EXPECT_FALSE(VxLabelAtlas::labelWithString("1", "fonts/home.plist"));
  EXPECT_FALSE(VxLabelAtlas::labelWithString("1", "fonts/missing.plist"));
  // The constructor that takes an image directly gives null as well when the image is not there.
  EXPECT_FALSE(VxLabelAtlas::labelWithString("1", "missing.png", 16, 24, '0'));
}

// A description's XML text with each field's value element as given.
std::string descriptionXml(const std::string& itemWidth, const std::string& itemHeight,
                           const std::string& firstChar) {
  // Whole elements are inserted rather than numbers, so a case can vary the type as well as the
  // value, for instance a real "nan" or a number held in a string.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
         "<key>textureFilename</key><string>digits.png</string>"
         "<key>itemWidth</key>" +
         itemWidth + "<key>itemHeight</key>" + itemHeight + "<key>firstChar</key>" + firstChar +
         "</dict></plist>\n";
}

// The cases pin the edges: cell sizes of 8192 pass while 0.5 and 8193 do not, and a first
// character of 255 passes while -1 and 256 do not. 4294967295 has the same 32 bits as -1, so both
// spellings are tried.
TEST_F(VxLabelAtlasTest, DescriptionsWithCellSizesOrFirstCharactersOutOfRangeAreRefused) {
  writeImage("fonts/digits.png", 160, 24);
  const std::string w = "<integer>16</integer>";
  const std::string h = "<integer>24</integer>";
  const std::string first = "<integer>48</integer>";
  struct Case {
    const char* what;
    std::string xml;
    bool accepted;
  };
  const Case cases[] = {
      {"a valid description", descriptionXml(w, h, first), true},
      {"the largest cell and the last byte",
       descriptionXml("<integer>8192</integer>", "<string>8192</string>", "<integer>255</integer>"), true},
      {"width 4294967295", descriptionXml("<integer>4294967295</integer>", h, first), false},
      {"height 4294967295", descriptionXml(w, "<integer>4294967295</integer>", first), false},
      {"width -1", descriptionXml("<integer>-1</integer>", h, first), false},
      {"height -1", descriptionXml(w, "<integer>-1</integer>", first), false},
      {"width 0", descriptionXml("<integer>0</integer>", h, first), false},
      {"width as NaN text", descriptionXml("<string>NaN</string>", h, first), false},
      {"height as NaN real", descriptionXml(w, "<real>nan</real>", first), false},
      {"width a huge real", descriptionXml("<real>1e30</real>", h, first), false},
      {"height an infinite real", descriptionXml(w, "<real>inf</real>", first), false},
      {"width below one pixel", descriptionXml("<real>0.5</real>", h, first), false},
      {"width beyond the largest image", descriptionXml("<integer>8193</integer>", h, first), false},
      {"first character -1", descriptionXml(w, h, "<integer>-1</integer>"), false},
      {"first character 256", descriptionXml(w, h, "<integer>256</integer>"), false},
      {"first character 4294967295", descriptionXml(w, h, "<integer>4294967295</integer>"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vxtest::writeFile(home_.path() / "fonts/digits.plist", c.xml);
    // Each case rewrites the same path, so cached entries are dropped before the file is read
    // again.
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    auto text = make<OpenLabel>();
    // Captures cannot be nested: each one has to be closed by its matching get call before the
    // next begins.
    testing::internal::CaptureStderr();
    const bool made = text->initWithString("12", "fonts/digits.plist");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(made, c.accepted);
    if (made) {
      // This holds even for the 8192-pixel cell, of which the 160-pixel image has no column: the
      // number to draw follows the text length, not the quads written.
      EXPECT_EQ(text->quadsToDraw(), 2u);
      EXPECT_EQ(log, "");
    } else {
      EXPECT_NE(log.find("Vexel: LabelAtlas: refused fonts/digits.plist: "), std::string::npos) << log;
    }
    // The second capture only keeps the expected refusal message out of the test output; its text
    // is discarded.
    testing::internal::CaptureStderr();
    EXPECT_EQ(VxLabelAtlas::labelWithString("12", "fonts/digits.plist") != nullptr, c.accepted);
    testing::internal::GetCapturedStderr();
  }
}

// The base class sizes its atlas by the requested count of 4, but computing the quads is left to
// subclasses, so calling that step on it throws.
TEST_F(VxLabelAtlasTest, TheBaseNodeLeavesQuadsToSubclasses) {
  auto node = make<VxAtlasNode>();
  ASSERT_TRUE(node->initWithTexture(texture(32, 32), 16, 16, 4));
  EXPECT_EQ(node->quadsToDraw(), 4u);
  EXPECT_EQ(node->textureAtlas()->capacity(), 4u);
  EXPECT_THROW(node->updateAtlasValues(), VxException);

  // A node made without its initialiser has no atlas and draws nothing.
  auto bare = VxNode::makeNode<VxAtlasNode>();
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->texture(), nullptr);
  // Setting a texture and drawing both have to cope with the absent atlas.
  bare->setTexture(texture(8, 8));
  bare->draw();
}

// Covers the path from text to screen. Profile, view and projection are set before the scene runs,
// since the frame is drawn with them.
TEST_F(VxLabelAtlasTest, DrawsEachCharacterFromItsCell) {
  VxConfiguration::sharedConfiguration()->setDeviceProfile(
      platform::DeviceProfile(platform::DeviceProfile::Idiom::Phone, 1, false));
  auto view =
      VxGLView::viewWithFrame(CGRect{{0, 0}, {64, 32}}, kEAGLColorFormatRGBA8, 0, false, gl_, false, 0);
  ASSERT_TRUE(view);
  director_->setView(view);
  director_->setProjection(kVxProjectionOrtho);

  // Four 10 x 8 cells: red, green, blue, white.
  const std::vector<Rgba> cells = {
      {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
  auto map = texture(40, 8, cells, 10);
  // Nearest-pixel sampling keeps the colours of neighbouring cells from mixing at the edges.
  map->setAliasTexParameters();
  auto text = label("213", map, 10, 8, '0');
  ASSERT_TRUE(text);
  // With the anchor at the corner, the position is the label's lower left, so the text covers x 4
  // to 34 and y 4 to 12.
  text->setAnchorPoint(CGPoint{0, 0});
  text->setPosition(CGPoint{4, 4});
  // The tint multiplies each channel: blue 255 becomes 128, while red and green pass unchanged.
  text->setColor(_vxColor3B{255, 255, 128});

  auto scene = VxScene::node();
  scene->addChild(text);
  director_->runWithScene(scene);
  const std::vector<std::uint8_t> pixels = gl_->readPixels();

  // GL y 8 (the cells' middle) is row 32 - 8 - 1 from the top.
  const int row = 32 - 8 - 1;
  // Samples are taken 5 pixels into each 10-pixel cell, away from its edges. With start '0', '2'
  // is the third cell, blue, and the tint leaves 128 of it.
  EXPECT_EQ(vxtest::pixelAt(pixels, 64, 4 + 5, row), (Rgba{0, 0, 128, 255})) << "'2': blue, tinted";
  EXPECT_EQ(vxtest::pixelAt(pixels, 64, 14 + 5, row), (Rgba{0, 255, 0, 255})) << "'1': green";
  EXPECT_EQ(vxtest::pixelAt(pixels, 64, 24 + 5, row), (Rgba{255, 255, 128, 255})) << "'3': white, tinted";
  // x 39 lies past the text's end at 34, so the background shows; a fourth quad drawn by mistake
  // would cover it.
  EXPECT_EQ(vxtest::pixelAt(pixels, 64, 34 + 5, row), (Rgba{0, 0, 0, 255})) << "beyond the text";
}

}  // namespace

/*
 * Checks that text drawn from the shared glyph cache matches, channel for channel, the same layout
 * drawn glyph by glyph with plain labels. A string sprite is built from markup, its texture is
 * read back through a temporary framebuffer, and the bytes are compared with a reference image or
 * an earlier rendering. The other tests watch the cache's counters while a purge, a small cap or a
 * device change empties it, since a dropped glyph must come back looking the same. The cache is
 * one shared object that outlives a test, so the fixture sets its capacity back on both sides of
 * each test.
 */
#include "ui/RichTextGlyphCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/VxDirector.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxRenderTexture.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/engine/HeadlessDirector.h"
#include "ui/StringSprite.h"

namespace {

using gameui::GlyphBatch;
using gameui::RichTextGlyphCache;
using gameui::StringSprite;
using platform::DeviceProfile;

// Four bytes per pixel with alpha last, so rgba holds width * height * 4 bytes. A default value
// stands for a text without a texture; two of those compare as equal, so a comparison alone
// doesn't prove that something was drawn.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// The whole texture, rows from the bottom up.
Pixels readTexture(const VxTexture2D& texture) {
  Pixels pixels;
  pixels.width = static_cast<int>(texture.pixelsWide());
  pixels.height = static_cast<int>(texture.pixelsHigh());
  pixels.rgba.assign(static_cast<std::size_t>(pixels.width) * pixels.height * 4, 0);
  // The binding in use is saved and put back below; otherwise later drawing would go to the
  // deleted framebuffer.
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.name(), 0);
  // With an alignment of 1 the rows are packed without padding, which the buffer's size of width *
  // height * 4 relies on.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, pixels.width, pixels.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  glDeleteFramebuffers(1, &framebuffer);
  return pixels;
}

// The largest difference of one channel between two images of one size, or
// 256 when the sizes differ.
int largestDifference(const Pixels& a, const Pixels& b) {
  // A channel can differ by 255 at most, so 256 can't be mistaken for a real difference.
  if (a.width != b.width || a.height != b.height) return 256;
  int largest = 0;
  // The bytes are promoted to int before the subtraction, so 10 - 250 gives -240 and counts as 240
  // instead of wrapping round.
  for (std::size_t i = 0; i < a.rgba.size(); ++i)
    largest = std::max(largest, std::abs(a.rgba[i] - b.rgba[i]));
  return largest;
}

// Counts pixels by their alpha byte, at indexes 3, 7, 11 and so on, so a black outline counts as
// ink just as coloured letters do.
int inkedPixels(const Pixels& pixels) {
  int inked = 0;
  for (std::size_t i = 3; i < pixels.rgba.size(); i += 4) inked += pixels.rgba[i] != 0 ? 1 : 0;
  return inked;
}

class RichTextGlyphCacheTest : public vxtest::HeadlessDirector {
 protected:
  static constexpr int kWidth = 240;
  static constexpr int kHeight = 160;
  RichTextGlyphCacheTest() : HeadlessDirector(kWidth, kHeight) {}

  void SetUp() override {
    HeadlessDirector::SetUp();
    // Set here as well as in TearDown, so that a test starts from the default cap whatever ran
    // before it.
    RichTextGlyphCache::shared().setCapacityBytes(RichTextGlyphCache::kDefaultCapacityBytes);
  }
  void TearDown() override {
    // One test leaves the cap at 0; without this line that would carry over into whatever uses the
    // shared cache next.
    RichTextGlyphCache::shared().setCapacityBytes(RichTextGlyphCache::kDefaultCapacityBytes);
    HeadlessDirector::TearDown();
  }

  void attach(DeviceProfile::Idiom idiom) { attachView(kWidth, kHeight, 1, idiom); }

  static Ref<StringSprite> make(const std::string& markup, bool outline) {
    return StringSprite::create(markup, std::nullopt, "ffffff", CGSize{440, 0}, 24, 30, outline);
  }

  // What the text's texture holds.
  static Pixels rendered(const StringSprite& text) {
    // A text without a sprite or texture yields an empty image of size 0 by 0, not a crash.
    if (!text.textSprite() || !text.textSprite()->texture()) return {};
    return readTexture(*text.textSprite()->texture());
  }

  // The same layout drawn as the text was drawn before the cache: each glyph
  // rendered by a label of its own font and size, tinted black at the four
  // outline offsets and then in its colour, into a texture of the same size.
  static Pixels byLabels(const StringSprite& text) {
    // The alias at the end of the class is already visible here, because member function bodies
    // are compiled as if they stood after the whole class.
    const RichTextLayout& layout = text.layout();
    // The target takes its size from the text, width cut to whole points, because images of
    // different sizes would compare as 256 whatever they show.
    auto target = VxRenderTexture::renderTextureWithWidth(static_cast<int>(std::trunc(text.viewSize().width)),
                                                          text.textureHeight());
    if (!target) return {};
    // One label serves the whole loop; its font, size and string are set anew for each glyph
    // before it is drawn.
    auto label = VxLabelTTF::labelWithString("", "Verdana-Bold", 12);
    label->setKeepsReadableSize(false);  // a glyph's size as laid out
    label->setVerticalAlignment(1);
    label->setHorizontalAlignment(0);
    label->setAnchorPoint(CGPoint{0, 0});
    target->begin();
    for (const gameui::GlyphPlacement& glyph : layout.glyphs) {
      // Skips glyphs well below the bottom edge of the texture. At font size 24 a glyph at y = -50
      // gives -50 + 48 = -2 and is skipped, while one at y = -40 gives 8 and is drawn.
      if (glyph.position.y + glyph.fontSize * 2 < 0) continue;
      label->setFontName(glyph.fontName);
      label->setFontSize(glyph.fontSize);
      label->setString(glyph.glyph);
      // The black copies must come first, so that the coloured glyph drawn after them covers their
      // middle and leaves only a one-point rim.
      if (text.isDouble()) {
        label->setColor(_vxColor3B{0, 0, 0});
        for (CGPoint offset : {CGPoint{0, 1}, CGPoint{1, 0}, CGPoint{-1, 0}, CGPoint{0, -1}}) {
          label->setPosition(CGPoint{glyph.position.x + offset.x, glyph.position.y + offset.y});
          label->visit();
        }
      }
      label->setColor(glyph.color);
      label->setPosition(glyph.position);
      label->visit();
    }
    target->end();
    return readTexture(*target->sprite()->texture());
  }
  using RichTextLayout = gameui::RichTextLayout;
};

// Lines that put the cache's keys side by side: one glyph in several sizes and
// fonts, Latin beside CJK, colours, a link, rows, outline and plain.
TEST_F(RichTextGlyphCacheTest, ALineDrawsTheSamePixelsAsItsGlyphsOwnLabels) {
  // Markup as used here: '|' parts segments, '*' starts a new row, and the fields after '#' are
  // colour, size, font index and link action.
  const std::vector<std::string> lines = {
      "The quick brown fox jumps over a lazy dog",
      "AaA#ff0000#16|AaA#00ff00#32|AaA#0000ff#24#1|AaA#ffff00#24#2",
      "天地玄黄 mixed with Latin 宇宙洪荒#ffd700|, then 日月 again",
      "Look at|Sword of Dawn#00ff00#24#0#PRA::1234|, on sale*second row WWW",
  };
  struct Device {
    DeviceProfile::Idiom idiom;
    float scale;
  };
  // Three devices, four lines and two outline settings make 24 comparisons. The view is attached
  // again for each device before any text is made.
  for (Device device : {Device{DeviceProfile::Idiom::Pad, 1}, Device{DeviceProfile::Idiom::Phone, 1},
                        Device{DeviceProfile::Idiom::Pad, 2}}) {
    attachView(kWidth, kHeight, device.scale, device.idiom);
    for (const std::string& line : lines) {
      for (bool outline : {false, true}) {
        SCOPED_TRACE(line + (outline ? " outlined" : " plain") +
                     (device.idiom == DeviceProfile::Idiom::Pad ? " pad" : " phone") + " x" +
                     std::to_string(static_cast<int>(device.scale)));
        auto text = make(line, outline);
        ASSERT_NE(text->textSprite(), nullptr);
        const Pixels cached = rendered(*text);
        // Two blank images would also differ by 0, so the cached one must show some ink before the
        // comparison means anything.
        EXPECT_GT(inkedPixels(cached), 50);
        EXPECT_EQ(largestDifference(cached, byLabels(*text)), 0);
      }
    }
  }
}

// A fresh label of the same font and size gives the expected measure, so the cache must report the
// size a label would have had.
TEST_F(RichTextGlyphCacheTest, OneGlyphInTwoSizesOrFontsKeepsTwoEntries) {
  attach(DeviceProfile::Idiom::Pad);
  RichTextGlyphCache& cache = RichTextGlyphCache::shared();
  struct Case {
    const char* font;
    float size;
  };
  const Case cases[] = {
      {"Verdana-Bold", 12}, {"Verdana-Bold", 24}, {"Marker Felt", 24}, {"STHeitiTC-Medium", 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.font) + " " + std::to_string(c.size));
    auto label = VxLabelTTF::labelWithString("W", c.font, c.size);
    const RichTextGlyphCache::Glyph glyph = cache.glyph("W", c.font, c.size);
    EXPECT_EQ(glyph.size.width, label->contentSize().width);
    EXPECT_EQ(glyph.size.height, label->contentSize().height);
    ASSERT_NE(glyph.texture, nullptr);
  }
  // Both keys were already asked for in the loop above; these calls fetch them again to compare
  // their textures side by side.
  const RichTextGlyphCache::Glyph small = cache.glyph("W", "Verdana-Bold", 12);
  const RichTextGlyphCache::Glyph large = cache.glyph("W", "Verdana-Bold", 24);
  EXPECT_NE(small.texture, large.texture) << "a page holds one font in one size";
  EXPECT_LT(small.size.width, large.size.width);
}

TEST_F(RichTextGlyphCacheTest, APurgeBetweenTwoLinesDrawsTheSamePixels) {
  attach(DeviceProfile::Idiom::Pad);
  RichTextGlyphCache& cache = RichTextGlyphCache::shared();
  const std::string line = "Purge me 天地#ff8800|, again#00ff00#16";
  // The temporary sprite lives until the end of the full expression, long enough for its pixels to
  // be copied out into the result.
  const Pixels before = rendered(*make(line, true));
  // The counter is taken after the first drawing, so it stands still if the second one finds its
  // glyphs in the cache. A purge doesn't reset it, which the last check of this test relies on.
  const std::size_t renders = cache.renders();
  EXPECT_EQ(largestDifference(rendered(*make(line, true)), before), 0);
  EXPECT_EQ(cache.renders(), renders) << "the second line renders no glyph";

  // The director's memory warning empties the cache.
  VxDirector::sharedDirector()->purgeCachedData();
  EXPECT_EQ(cache.count(), 0u);
  EXPECT_EQ(cache.bytes(), 0u);
  EXPECT_EQ(largestDifference(rendered(*make(line, true)), before), 0);
  EXPECT_GT(cache.renders(), renders);
}

TEST_F(RichTextGlyphCacheTest, TheCapDropsTheLeastRecentlyUsedPagesAndLinesStillDrawTheSame) {
  attach(DeviceProfile::Idiom::Pad);
  RichTextGlyphCache& cache = RichTextGlyphCache::shared();
  // Each size is a page of its own; a cap of two pages keeps the two last used.
  const std::string line = "Aa#ffffff#12|Bb#ffffff#16|Cc#ffffff#20|Dd#ffffff#24";
  // The reference is drawn under the default cap, before any page has to make room for another.
  const Pixels uncapped = rendered(*make(line, true));
  // Bytes of one page, at two bytes per pixel.
  const std::size_t page =
      static_cast<std::size_t>(RichTextGlyphCache::kPageSide) * RichTextGlyphCache::kPageSide * 2;
  // Lowering the cap takes effect at once: the next two checks hold before anything more is drawn.
  cache.setCapacityBytes(2 * page);
  EXPECT_LE(cache.bytes(), 2 * page);
  EXPECT_LE(cache.textures(), 2u);
  // Pages are dropped while the line is laid out and drawn.
  EXPECT_EQ(largestDifference(rendered(*make(line, true)), uncapped), 0);
  EXPECT_LE(cache.bytes(), 2 * page);
  // The last page used is the one kept most recently: its glyph is still held.
  const std::size_t renders = cache.renders();
  cache.glyph("D", "Verdana-Bold", 24);
  EXPECT_EQ(cache.renders(), renders);
  cache.glyph("A", "Verdana-Bold", 12);
  EXPECT_EQ(cache.renders(), renders + 1) << "the oldest page went";

  // A cap of 0 leaves room for nothing, so entries and textures must both go.
  cache.setCapacityBytes(0);
  EXPECT_EQ(cache.count(), 0u);
  EXPECT_EQ(cache.textures(), 0u);
}

TEST_F(RichTextGlyphCacheTest, ADeviceChangeEmptiesTheCache) {
  attach(DeviceProfile::Idiom::Pad);
  RichTextGlyphCache& cache = RichTextGlyphCache::shared();
  cache.glyph("W", "Verdana-Bold", 12);
  EXPECT_GT(cache.count(), 0u);
  attach(DeviceProfile::Idiom::Phone);
  // Read after the device change, so that only the glyph call below can account for the one extra
  // render.
  const std::size_t renders = cache.renders();
  cache.glyph("W", "Verdana-Bold", 12);
  EXPECT_EQ(cache.renders(), renders + 1);
  // Had the pad's glyph survived beside the phone's, the count would be 2.
  EXPECT_EQ(cache.count(), 1u);
}

TEST_F(RichTextGlyphCacheTest, AGlyphTooLargeForAPageKeepsItsOwnTexture) {
  attach(DeviceProfile::Idiom::Pad);
  RichTextGlyphCache& cache = RichTextGlyphCache::shared();
  // At size 600 the letter is wider than a page side, so it can't share a page, yet its reported
  // size must still match a label's.
  const RichTextGlyphCache::Glyph huge = cache.glyph("W", "Verdana-Bold", 600);
  ASSERT_NE(huge.texture, nullptr);
  EXPECT_GT(huge.texture->pixelsWide(), static_cast<std::uint32_t>(RichTextGlyphCache::kPageSide));
  auto label = VxLabelTTF::labelWithString("W", "Verdana-Bold", 600);
  EXPECT_EQ(huge.size.width, label->contentSize().width);
}

}  // namespace

/*
 * Renders glyphs once into shared texture pages and draws them from there in batches. glyph()
 * rasterizes a glyph and packs it into a page, outlined() bakes an outlined picture from that
 * glyph's coverage, and both find later requests by key. Pages are the unit of memory: they are
 * ordered by last use, and when their bytes exceed the capacity the oldest goes together with its
 * glyphs. GlyphBatch collects quads as long as texture and blending stay the same and draws them
 * with one atlas that all batches share. Quads that land on whole pixels are cut to the inked area
 * and sampled without filtering.
 */
#include "ui/RichTextGlyphCache.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "engine/core/VxDirector.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/render/VxGLProgram.h"
#include "engine/render/VxShaderCache.h"
#include "engine/support/VxConfiguration.h"
#include "engine/support/vxGLStateCache.h"
#include "platform/text/FontRasterizer.h"
#include "ui/uiDevice.h"

namespace gameui {
namespace {

constexpr int kAlignLeft = 0;
constexpr int kAlignMiddle = 1;

// Run before the texture cache's purge, with the other caches of textures.
constexpr int kPurgeRank = kVxPurgeRankTextures - 50;

// A page's glyphs are kept this far apart (transparent pixels), so that the
// filtering at a glyph's edge reads nothing of its neighbour.
constexpr int kGutter = 1;

constexpr unsigned kInitialQuads = 256;

std::uint32_t truncatedSide(float side) {
  // Written as a negation so that NaN is refused too; converting NaN to an integer is undefined.
  if (!(side >= 1.0f) || side > 65536.0f) return 0;
  return static_cast<std::uint32_t>(side);
}

// The pixels (AI88: luminance 255, alpha the coverage) of the texture a label
// without a box renders for `text` at `pixelSize`: the text measured, drawn
// centred from the top into a bitmap of the next powers of two.
struct LabelPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};
std::optional<LabelPixels> labelPixels(const std::string& text, const std::string& fontName,
                                       float pixelSize) {
  platform::FontRasterizer& rasterizer = platform::FontRasterizer::shared();
  if (!rasterizer.resolveFont(fontName)) return std::nullopt;
  platform::TextStyle style;
  style.fontName = fontName;
  style.fontSize = pixelSize;
  const auto measured = rasterizer.measure(text, style);
  if (!measured) return std::nullopt;
  // Text that measures as nothing in a direction still gets one pixel there, so a bitmap can be
  // made.
  const CGSize dimensions{measured->width > 0 ? measured->width : 1.0f,
                          measured->height > 0 ? measured->height : 1.0f};
  const std::uint32_t width = vxNextPowerOfTwo(truncatedSide(dimensions.width));
  const std::uint32_t height = vxNextPowerOfTwo(truncatedSide(dimensions.height));
  if (width == 0 || height == 0) return std::nullopt;
  auto bitmap = platform::TextBitmap::make(static_cast<int>(width), static_cast<int>(height),
                                           platform::TextPixelFormat::Alpha8);
  if (!bitmap) return std::nullopt;
  style.align = platform::TextAlign::Centre;
  style.lineBreak = platform::LineBreakMode::WordWrap;
  style.fill = platform::TextColor{1, 1, 1, 1};
  if (!rasterizer.draw(text, style, platform::Rect{{0, 0}, dimensions}, *bitmap)) return std::nullopt;
  LabelPixels result{static_cast<int>(width), static_cast<int>(height), {}};
  // Two bytes for each pixel, luminance first, in the order GL_LUMINANCE_ALPHA is uploaded.
  result.pixels.resize(bitmap->pixels.size() * 2);
  for (std::size_t i = 0; i < bitmap->pixels.size(); ++i) {
    result.pixels[i * 2] = 255;
    result.pixels[i * 2 + 1] = bitmap->pixels[i];
  }
  return result;
}

std::size_t textureBytes(const VxTexture2D& texture) {
  // The cast comes first so that the whole product is computed in size_t.
  return static_cast<std::size_t>(texture.pixelsWide()) * texture.pixelsHigh() *
         texture.bitsPerPixelForFormat() / 8;
}

// An empty label of exactly `fontSize`: a rich text lays its glyphs out at
// its own sizes, so the phone's minimum for labels does not apply to them.
Ref<VxLabelTTF> exactLabel(const std::string& fontName, float fontSize) {
  Ref<VxLabelTTF> label = VxLabelTTF::labelWithString("", fontName, fontSize);
  if (label) {
    // The label was created with the minimum in force, so the size is given again once it is off.
    label->setKeepsReadableSize(false);
    label->setFontSize(fontSize);
  }
  return label;
}

}  // namespace

// Each field is folded in after a multiplication, so that the same strings in swapped places hash
// differently. A field that tells two keys apart belongs here as well as in their comparison.
std::size_t RichTextGlyphCache::KeyHash::operator()(const Key& key) const {
  std::size_t hash = std::hash<std::string>()(key.glyph);
  hash = hash * 31 + std::hash<std::string>()(key.fontName);
  hash = hash * 31 + std::hash<float>()(key.fontSize);
  return hash * 257 + static_cast<std::size_t>(key.grey + 1);
}

RichTextGlyphCache& RichTextGlyphCache::shared() {
  // The static's initializer runs once, so the purge hook is registered exactly once, together
  // with the creation. The cache is not deleted here and stays valid for a late purge.
  static auto* cache = [] {
    VxDirector::registerPurgeHook({kPurgeRank, "rich-text glyphs", &RichTextGlyphCache::purgeShared, true});
    return new RichTextGlyphCache();
  }();
  return *cache;
}

void RichTextGlyphCache::purgeShared() { shared().clear(); }

// Everything goes together because the parts refer to each other: entries name pages by id, and
// pages hold iterators into recent_. References handed out by glyph() and outlined() into the
// cache end here. nextPage_ runs on, so the id of a dropped page is not given to a new one.
void RichTextGlyphCache::clear() {
  glyphs_.clear();
  pages_.clear();
  recent_.clear();
  bytes_ = 0;
  quadAtlas_.reset();
}

void RichTextGlyphCache::setCapacityBytes(std::size_t bytes) {
  capacityBytes_ = bytes;
  // 0 means no page, so here no page is spared.
  trim(0);
}

VxTextureAtlas* RichTextGlyphCache::quadAtlas() { return quadAtlas_.get(); }

VxTextureAtlas* RichTextGlyphCache::makeQuadAtlas(VxTexture2D* texture, unsigned capacity) {
  quadAtlas_ = VxTextureAtlas::textureAtlasWithTexture(texture, capacity);
  return quadAtlas_.get();
}

void RichTextGlyphCache::checkDevice() {
  const bool pad = onPad();
  // Glyphs are rasterized in pixels for one content scale, so those made at scale 1 are of no use
  // at scale 2. Both lookups call this first, before they trust a cached entry.
  if (scale_ == vxContentScaleFactor && pad_ == pad) return;
  clear();
  scale_ = vxContentScaleFactor;
  pad_ = pad;
}

// splice relinks the list node without copying it, so page.recent stays valid and the move takes
// constant time.
void RichTextGlyphCache::touch(Page& page) { recent_.splice(recent_.begin(), recent_, page.recent); }

void RichTextGlyphCache::dropPage(std::uint64_t id) {
  auto found = pages_.find(id);
  if (found == pages_.end()) return;
  // The entries go before the page: the list of their keys lives in it, and an entry left behind
  // would name a page that no longer exists.
  for (const Key& key : found->second.glyphs) glyphs_.erase(key);
  bytes_ -= found->second.bytes;
  recent_.erase(found->second.recent);
  // Last, because found is read by each of the steps above.
  pages_.erase(found);
}

// Drops pages from the least recently used end until the bytes fit. The page `keep` is passed over
// even if it alone exceeds the capacity, so a page just added survives its own trimming. With
// three equal pages and room for two, the last in the list goes and the loop ends.
void RichTextGlyphCache::trim(std::uint64_t keep) {
  auto it = recent_.end();
  while (bytes_ > capacityBytes_ && it != recent_.begin()) {
    --it;
    if (*it == keep) continue;
    const std::uint64_t id = *it;
    ++it;  // stays valid: only the dropped page's node goes
    dropPage(id);
  }
}

std::uint64_t RichTextGlyphCache::addPage(Page page) {
  const std::uint64_t id = nextPage_++;
  recent_.push_front(id);
  // The list iterator is stored before the page is moved into the map; dropPage and touch rely on
  // it.
  page.recent = recent_.begin();
  bytes_ += page.bytes;
  pages_.emplace(id, std::move(page));
  trim(id);
  return id;
}

// Packs a picture into a page on shelves: left to right, then down by the height of the tallest
// slot on the shelf. Answers the page's id and the pixel corner in x and y, or 0 when the picture
// is larger than a page or no texture can be made. A picture of 16 x 16 takes 17 x 17, so the next
// one on the shelf starts at 17.
std::uint64_t RichTextGlyphCache::place(const std::string& fontName, float fontSize, int width, int height,
                                        const std::vector<std::uint8_t>& pixels, int* x, int* y) {
  const int slotWidth = width + kGutter;
  const int slotHeight = height + kGutter;
  // Checked before the search, since a picture that fits no empty page would otherwise mark each
  // page full and add a new one for nothing.
  if (slotWidth > kPageSide || slotHeight > kPageSide) return 0;

  std::uint64_t id = 0;
  for (auto& [pageId, page] : pages_) {
    if (page.full || page.fontName != fontName || page.fontSize != fontSize) continue;
    if (page.x + slotWidth > kPageSide) {  // a new shelf
      page.y += page.shelf;
      page.x = 0;
      page.shelf = 0;
    }
    if (page.y + slotHeight > kPageSide) {
      // The first picture too high for the rest of the page closes it, and later searches pass it
      // by.
      page.full = true;
      continue;
    }
    id = pageId;
    break;
  }
  if (id == 0) {
    Page page;
    page.fontName = fontName;
    page.fontSize = fontSize;
    // The page starts transparent, so the gutters and the unused area show nothing when sampled.
    const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(kPageSide) * kPageSide * 2, 0);
    page.texture =
        VxTexture2D::textureWithData(zeros.data(), kVxPixelAI88, kPageSide, kPageSide,
                                     CGSize{static_cast<float>(kPageSide), static_cast<float>(kPageSide)});
    if (!page.texture) return 0;
    page.bytes = textureBytes(*page.texture);
    id = addPage(std::move(page));
  }
  // Looked up only now, because addPage may have dropped other pages and has moved the new one
  // into the map.
  Page& page = pages_.at(id);
  *x = page.x;
  *y = page.y;
  page.x += slotWidth;
  page.shelf = std::max(page.shelf, slotHeight);

  vxGLStateBindTexture(page.texture->name());
  // Rows are packed without padding: a width of 3 makes rows of 6 bytes, which the default
  // alignment of 4 would read wrongly.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, *x, *y, width, height, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE,
                  pixels.data());
  return id;
}

// Answers the glyph from the cache or renders it first. The reference points into the cache, and a
// later call may trim the page it belongs to, so a caller that needs it longer has to copy it.
const RichTextGlyphCache::Glyph& RichTextGlyphCache::glyph(const std::string& glyph,
                                                           const std::string& fontName, float fontSize) {
  checkDevice();
  Key key{glyph, fontName, fontSize};
  if (auto found = glyphs_.find(key); found != glyphs_.end()) {
    // A hit makes the page the most recently used one, which is what keeps pages in use from being
    // trimmed.
    if (auto page = pages_.find(found->second.page); page != pages_.end()) touch(page->second);
    return found->second.glyph;
  }

  // The glyph's own label gives the size and the texture the text showed
  // before the cache; its pixels go into a page when they fit one. A new
  // label each time, so that one that fails to render shows nothing rather
  // than an earlier glyph.
  ++renders_;
  Entry entry;
  Ref<VxLabelTTF> label = exactLabel(fontName, fontSize);
  if (label) {
    label->setVerticalAlignment(kAlignMiddle);
    label->setHorizontalAlignment(kAlignLeft);
    label->setString(glyph);
  }
  VxTexture2D* own = label ? label->texture() : nullptr;
  if (own) {
    const float scale = vxContentScaleFactor;
    entry.glyph.size = label->contentSize();
    const CGRect rect = label->textureRect();
    int x = 0, y = 0;
    // The label's texture supplies the measures, while the bytes to copy come from a second
    // rasterizing with the same font at the size in pixels.
    const auto pixels = labelPixels(glyph, label->fontName(), label->fontSize() * scale);
    // The bytes stand in for the label's texture only if both have the same size; otherwise the
    // label's rectangle would not fit them.
    if (pixels && static_cast<std::uint32_t>(pixels->width) == own->pixelsWide() &&
        static_cast<std::uint32_t>(pixels->height) == own->pixelsHigh()) {
      entry.page = place(fontName, fontSize, pixels->width, pixels->height, pixels->pixels, &x, &y);
    }
    // Fallback for a glyph that got no place in a page: the label's own texture becomes a page of
    // one glyph. It is marked full so that place() puts nothing into it, and x and y are still 0,
    // so the coordinates below hold unchanged.
    if (entry.page == 0) {
      Page alone;
      alone.fontName = fontName;
      alone.fontSize = fontSize;
      alone.texture = Ref<VxTexture2D>(own);
      alone.bytes = textureBytes(*own);
      alone.full = true;
      entry.page = addPage(std::move(alone));
    }
    Page& page = pages_.at(entry.page);
    // dropPage finds the entries to remove through this list, so each key that is cached must be
    // in its page's list.
    page.glyphs.push_back(key);
    entry.glyph.texture = page.texture;
    // As a sprite showing the label's rect computes them, moved to the place.
    const float W = static_cast<float>(page.texture->pixelsWide());
    const float H = static_cast<float>(page.texture->pixelsHigh());
    // From points to pixels, then to the place in the page: at scale 2 a rectangle 10 wide at 0,
    // placed at 17, runs from 17 to 37 before the division by the page's width.
    const float left = rect.origin.x * scale + static_cast<float>(x);
    const float top = rect.origin.y * scale + static_cast<float>(y);
    entry.glyph.left = left / W;
    entry.glyph.right = (left + rect.size.width * scale) / W;
    entry.glyph.top = top / H;
    entry.glyph.bottom = (top + rect.size.height * scale) / H;
    entry.glyph.pageX = left;
    entry.glyph.pageY = top;
    const float contentWidth = rect.size.width * scale;
    const float contentHeight = rect.size.height * scale;
    // Ink bounds are whole pixels counted from the content's corner, so they are taken only if the
    // rectangle starts at 0 and covers whole pixels, and only for a glyph copied into a shared
    // page.
    if (page.texture.get() != own && pixels && rect.origin.x == 0 && rect.origin.y == 0 &&
        std::floor(contentWidth) == contentWidth && std::floor(contentHeight) == contentHeight) {
      // The ink's bounds within the content.
      const int columns = std::min(static_cast<int>(contentWidth), pixels->width);
      const int rows = std::min(static_cast<int>(contentHeight), pixels->height);
      // Starts as an inverted box; a glyph without ink, such as a space, leaves it so and fails
      // the test below.
      int x0 = columns, y0 = rows, x1 = 0, y1 = 0;
      for (int row = 0; row < rows; ++row) {
        // The row length is that of the whole bitmap, which may be wider than the columns looked
        // at.
        const std::uint8_t* line = pixels->pixels.data() + static_cast<std::size_t>(row) * pixels->width * 2;
        for (int column = 0; column < columns; ++column) {
          if (line[column * 2 + 1] == 0) continue;
          x0 = std::min(x0, column);
          // The upper bounds are exclusive: ink in columns 3 to 7 gives x0 = 3 and x1 = 8.
          x1 = std::max(x1, column + 1);
          y0 = std::min(y0, row);
          y1 = std::max(y1, row + 1);
        }
      }
      // Says that the bounds were looked for, not that there is ink: a space is inked with empty
      // bounds, and nothing is drawn for it.
      entry.glyph.inked = true;
      if (x1 > x0 && y1 > y0) {
        entry.glyph.inkX0 = x0;
        entry.glyph.inkY0 = y0;
        entry.glyph.inkX1 = x1;
        entry.glyph.inkY1 = y1;
      }
    }
  }
  // A glyph that could not be rendered is not kept: entries without a page
  // would never be dropped.
  static const Glyph kNothing;
  if (entry.page == 0) return kNothing;
  return glyphs_.emplace(std::move(key), std::move(entry)).first->second.glyph;
}

// Bakes the glyph in `grey` over four black copies, each moved by one point, into a single picture
// with premultiplied colour, so that drawing it takes one quad instead of five. Answers an empty
// glyph when that is not possible; callers have to be ready for that.
const RichTextGlyphCache::Glyph& RichTextGlyphCache::outlined(const std::string& glyph,
                                                              const std::string& fontName, float fontSize,
                                                              std::uint8_t grey) {
  static const Glyph kNothing;
  checkDevice();
  Key key{glyph, fontName, fontSize, grey};
  if (auto found = glyphs_.find(key); found != glyphs_.end()) {
    if (auto page = pages_.find(found->second.page); page != pages_.end()) touch(page->second);
    return found->second.glyph;
  }
  // A copy: placing the picture may drop the glyph's page.
  const Glyph plain = this->glyph(glyph, fontName, fontSize);
  const float scale = vxContentScaleFactor;
  const int step = static_cast<int>(scale);  // a point, in pixels
  // A point must be a whole number of pixels to move the copies exactly: scale 2 gives step 2,
  // while scale 1.5 truncates to 1 and is refused. Glyphs without known ink are refused as well.
  if (!plain.texture || !plain.inked || step < 1 || static_cast<float>(step) != scale ||
      plain.inkX1 <= plain.inkX0 || plain.inkY1 <= plain.inkY0) {
    return kNothing;
  }
  // The glyph's coverage, as its entry was made from it.
  Ref<VxLabelTTF> label = exactLabel(fontName, fontSize);
  if (!label) return kNothing;
  const auto pixels = labelPixels(glyph, label->fontName(), label->fontSize() * scale);
  if (!pixels) return kNothing;
  // Answers 0 outside the ink, so the loops below can ask for pixels beyond the glyph's edges,
  // even at negative positions.
  auto coverage = [&](int column, int row) -> int {
    if (column < plain.inkX0 || column >= plain.inkX1 || row < plain.inkY0 || row >= plain.inkY1) return 0;
    if (column >= pixels->width || row >= pixels->height) return 0;
    return pixels->pixels[(static_cast<std::size_t>(row) * pixels->width + column) * 2 + 1];
  };
  // x * y / 255 rounded to the nearest, as the blending of 8-bit targets
  // computes each term.
  auto times = [](int x, int y) {
    const int product = x * y;
    // For example 128 * 128 = 16384 gives (16384 + 64 + 128) >> 8 = 64, and 255 * 255 gives 255
    // again, so full coverage stays full.
    return (product + (product >> 8) + 128) >> 8;
  };

  // The copies in the order they were drawn, each moved (in pixels, rows
  // counted downward). Each is blended onto what the previous left as
  // c' = c * a + c' * (1 - a) (and the same for the alpha, whose own value
  // is a), each product rounded as above. The black ones leave transparent
  // black's colour black, so the colour is the last copy's alone.
  struct Copy {
    int dx, dy;
  };
  const Copy copies[] = {{0, -step}, {step, 0}, {-step, 0}, {0, step}, {0, 0}};
  // The picture is the ink's box grown by one step on each side: ink from 10 to 20 with step 2
  // gives x0 = 8 and a width of 14.
  const int x0 = plain.inkX0 - step;
  const int y0 = plain.inkY0 - step;
  const int width = plain.inkX1 - plain.inkX0 + 2 * step;
  const int height = plain.inkY1 - plain.inkY0 + 2 * step;
  std::vector<std::uint8_t> baked(static_cast<std::size_t>(width) * height * 2);
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      int alpha = 0;
      for (const Copy& copy : copies) {
        // The offset is subtracted because this asks which pixel of the glyph the moved copy puts
        // here.
        const int a = coverage(x0 + column - copy.dx, y0 + row - copy.dy);
        // Coverage 128 on an empty pixel leaves 64, and a second copy of 128 then gives 64 + 32 =
        // 96. The limit keeps the rounded sum within a byte.
        alpha = std::min(255, times(a, a) + times(alpha, 255 - a));
      }
      const std::size_t at = (static_cast<std::size_t>(row) * width + column) * 2;
      // The colour is already multiplied by the coverage, which is why push() is told that these
      // quads are premultiplied.
      baked[at] = static_cast<std::uint8_t>(times(grey, coverage(x0 + column, y0 + row)));
      baked[at + 1] = static_cast<std::uint8_t>(alpha);
    }
  }
  int x = 0, y = 0;
  const std::uint64_t id = place(fontName, fontSize, width, height, baked, &x, &y);
  if (id == 0) return kNothing;
  Page& page = pages_.at(id);
  page.glyphs.push_back(key);
  Entry entry;
  entry.page = id;
  // The size stays that of the plain glyph, so both are positioned alike; the outline shows only
  // in the ink bounds, which may reach outside the content.
  entry.glyph.size = plain.size;
  entry.glyph.texture = page.texture;
  const float W = static_cast<float>(page.texture->pixelsWide());
  const float H = static_cast<float>(page.texture->pixelsHigh());
  entry.glyph.left = static_cast<float>(x) / W;
  entry.glyph.right = static_cast<float>(x + width) / W;
  entry.glyph.top = static_cast<float>(y) / H;
  entry.glyph.bottom = static_cast<float>(y + height) / H;
  entry.glyph.inked = true;
  entry.glyph.inkX0 = x0;
  entry.glyph.inkY0 = y0;
  entry.glyph.inkX1 = plain.inkX1 + step;
  entry.glyph.inkY1 = plain.inkY1 + step;
  // Chosen so that content column c lies at pageX + c in the page: with x0 = 8 and the picture
  // placed at 17, pageX is 9 and column 8 is found at 17.
  entry.glyph.pageX = static_cast<float>(x - x0);
  entry.glyph.pageY = static_cast<float>(y - y0);
  return glyphs_.emplace(std::move(key), std::move(entry)).first->second.glyph;
}

// ---- Drawing ----

namespace {
bool wholePixels(float points, float scale) {
  const float pixels = points * scale;
  return std::floor(pixels) == pixels;
}
}  // namespace

// True if the corner and the size are whole pixels, so that texels and target pixels match one to
// one. At scale 2 a position of 10.5 passes (21 pixels) and 10.25 does not.
bool GlyphBatch::landsOnPixels(const RichTextGlyphCache::Glyph& glyph, CGPoint position) {
  const float scale = vxContentScaleFactor;
  return wholePixels(position.x, scale) && wholePixels(position.y, scale) &&
         wholePixels(glyph.size.width, scale) && wholePixels(glyph.size.height, scale);
}

// Ink rows count downward from the content's top, target rows upward, so top and bottom change
// places. At (10, 20) with height 16 and scale 2, left is 20 and top is 72; ink from (2, 4) to
// (14, 30) becomes x 22 to 34 and y 42 to 68.
PixelRect GlyphBatch::inkPixels(const RichTextGlyphCache::Glyph& glyph, CGPoint position) {
  if (glyph.inkX1 <= glyph.inkX0 || glyph.inkY1 <= glyph.inkY0) return {};
  const float scale = vxContentScaleFactor;
  const int left = static_cast<int>(std::lround(position.x * scale));
  const int top = static_cast<int>(std::lround((position.y + glyph.size.height) * scale));
  return {left + glyph.inkX0, top - glyph.inkY1, left + glyph.inkX1, top - glyph.inkY0};
}

void GlyphBatch::add(const RichTextGlyphCache::Glyph& glyph, CGPoint position, const _vxColor3B& color,
                     const PixelRect* clip) {
  push(glyph, position, color, false, clip);
}

void GlyphBatch::addOutlined(const RichTextGlyphCache::Glyph& outlined, CGPoint position,
                             const PixelRect* clip) {
  // Its quad keeps to the picture's pixels only where it lands on them.
  if (!outlined.inked || !landsOnPixels(outlined, position)) return;
  // The tint is white because the colours are already in the picture.
  push(outlined, position, _vxColor3B{255, 255, 255}, true, clip);
}

void GlyphBatch::push(const RichTextGlyphCache::Glyph& glyph, CGPoint position, const _vxColor3B& color,
                      bool premultiplied, const PixelRect* clip) {
  if (!glyph.texture) return;
  // A batch has one texture and one blending. The quads so far are drawn before either changes,
  // which also keeps the drawing order.
  if (texture_ != glyph.texture || premultiplied_ != premultiplied) {
    flush();
    texture_ = glyph.texture;
    premultiplied_ = premultiplied;
  }
  const float scale = vxContentScaleFactor;
  const bool aligned = landsOnPixels(glyph, position);
  const _vxColor4B tint{color.r, color.g, color.b, 255};
  _vxV3F_C4B_T2F_Quad quad{};
  if (aligned && glyph.inked) {
    // Only the inked pixels: the others are transparent and, each fragment
    // reading one texel's centre, would leave the target as it is.
    PixelRect pixels = inkPixels(glyph, position);
    // The clip is applied to the target pixels before the texture coordinates are derived from
    // them, so cutting the quad cuts the picture by the same amount instead of squeezing it.
    if (clip) {
      pixels = {std::max(pixels.x0, clip->x0), std::max(pixels.y0, clip->y0), std::min(pixels.x1, clip->x1),
                std::min(pixels.y1, clip->y1)};
    }
    if (pixels.empty()) return;
    // The texel under a target pixel is as far from the content's corner.
    const float contentLeft = std::round(position.x * scale);
    const float contentTop = std::round((position.y + glyph.size.height) * scale);
    const float x1 = static_cast<float>(pixels.x0) / scale;
    const float x2 = static_cast<float>(pixels.x1) / scale;
    const float y1 = static_cast<float>(pixels.y0) / scale;
    const float y2 = static_cast<float>(pixels.y1) / scale;
    const float W = static_cast<float>(glyph.texture->pixelsWide());
    const float H = static_cast<float>(glyph.texture->pixelsHigh());
    // With pageX 17, the content's left edge at 20 and the first pixel at 22, the texel is 17 + 22
    // - 20 = 19.
    const float left = (glyph.pageX + static_cast<float>(pixels.x0) - contentLeft) / W;
    const float right = (glyph.pageX + static_cast<float>(pixels.x1) - contentLeft) / W;
    // Texture rows run downward, so the upper edge comes from the highest target row: with the
    // content's top at 72 and y1 = 68 it is row 4 of the glyph.
    const float upper = (glyph.pageY + contentTop - static_cast<float>(pixels.y1)) / H;
    const float lower = (glyph.pageY + contentTop - static_cast<float>(pixels.y0)) / H;
    quad.bl = {_vxVertex3F{x1, y1, 0}, tint, _vxTex2F{left, lower}};
    quad.br = {_vxVertex3F{x2, y1, 0}, tint, _vxTex2F{right, lower}};
    quad.tl = {_vxVertex3F{x1, y2, 0}, tint, _vxTex2F{left, upper}};
    quad.tr = {_vxVertex3F{x2, y2, 0}, tint, _vxTex2F{right, upper}};
  } else {
    // Off the pixel grid, or without ink bounds, the whole content is drawn with the stored
    // coordinates.
    const float x1 = position.x;
    const float y1 = position.y;
    const float x2 = x1 + glyph.size.width;
    const float y2 = y1 + glyph.size.height;
    quad.bl = {_vxVertex3F{x1, y1, 0}, tint, _vxTex2F{glyph.left, glyph.bottom}};
    quad.br = {_vxVertex3F{x2, y1, 0}, tint, _vxTex2F{glyph.right, glyph.bottom}};
    quad.tl = {_vxVertex3F{x1, y2, 0}, tint, _vxTex2F{glyph.left, glyph.top}};
    quad.tr = {_vxVertex3F{x2, y2, 0}, tint, _vxTex2F{glyph.right, glyph.top}};
  }
  // Filtering is set for the whole draw call, so one quad off the grid makes the entire batch use
  // linear filtering.
  aligned_ = aligned_ && aligned;
  quads_.push_back(quad);
}

// Draws the collected quads in one call and starts afresh. The quads are dropped even if the atlas
// or the shader is not available, so nothing stale is carried into the next batch.
void GlyphBatch::flush() {
  if (quads_.empty() || !texture_) {
    quads_.clear();
    aligned_ = true;
    return;
  }
  RichTextGlyphCache& cache = RichTextGlyphCache::shared();
  VxTextureAtlas* atlas = cache.quadAtlas();
  if (!atlas) atlas = cache.makeQuadAtlas(texture_.get(), std::max<unsigned>(kInitialQuads, quads_.size()));
  Ref<VxGLProgram> program =
      VxShaderCache::sharedShaderCache()->programForKey(kVxShader_PositionTextureColor);
  if (atlas && program) {
    const auto count = static_cast<unsigned>(quads_.size());
    // At least doubles, so that growing batches do not resize each time: from 256, a batch of 300
    // goes to 512.
    if (atlas->capacity() < count) atlas->resizeCapacity(std::max(count, atlas->capacity() * 2));
    // The atlas still holds the quads of the batch drawn before; without this a shorter batch
    // would draw the rest of a longer one.
    atlas->removeAllQuads();
    atlas->setTexture(texture_.get());
    // The capacity is checked again in case the atlas could not grow; the quads beyond it are left
    // out.
    for (unsigned i = 0; i < count && i < atlas->capacity(); ++i) atlas->updateQuad(&quads_[i], i);

    program->use();
    program->setUniformsForBuiltins();
    // Premultiplied colours are added as they are; others are multiplied by their alpha while
    // blending. The wrong choice would darken the glyphs' edges or make them too bright.
    if (premultiplied_ || texture_->hasPremultipliedAlpha()) {
      vxGLStateSetBlend(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
      vxGLStateSetBlend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    // With texels on pixels, nearest sampling reads exactly one texel. The page is shared with
    // other batches, so the setting lasts for this draw only.
    if (aligned_) texture_->setAliasTexParameters();
    atlas->drawQuads();
    // The texture is left as every texture is made, filtering linearly.
    if (aligned_) texture_->setAntiAliasTexParameters();
  }
  quads_.clear();
  aligned_ = true;
}

}  // namespace gameui

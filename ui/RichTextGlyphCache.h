#pragma once
// The rich text's glyphs, each rendered once: a glyph (one code point) in a
// font and size is rendered the first time a text asks for it, and its size
// and pixels are kept for every later text, so that laying a line out and
// drawing it renders nothing that was seen before.
//
// The pixels are those of the glyph's own label (white coverage, luminance
// and alpha), copied into a page texture shared by the glyphs of one font and
// size; a glyph too large for a page keeps the label's texture. Being white,
// one entry serves every colour and the outline: the drawing tints it, as it
// tinted the label. GlyphBatch draws the glyphs of a text in the order given,
// as few GL draws as the pages allow.
//
// Memory is bounded: pages (and large glyphs' textures) are dropped least
// recently used first once their bytes pass the cap, all of them when the
// device's scale or idiom changes, and on the director's purges (its end and
// memory warnings). Main thread only, as is the GL context the textures live in.

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureAtlas.h"

namespace gameui {

class RichTextGlyphCache {
 public:
  struct Glyph {
    CGSize size{};             // the label's content size, in points
    Ref<VxTexture2D> texture;  // null when nothing could be rendered
    // The glyph's texture coordinates (as a sprite showing the label has them).
    float left = 0, right = 0, top = 0, bottom = 0;
    // Where the glyph has ink, in pixels from the content's upper-left corner
    // (x0, y0 inclusive, x1, y1 exclusive; empty when it has none), for
    // glyphs in a page whose content is whole pixels; `inked` false otherwise.
    // Pixels outside it are transparent: a quad that lands on whole pixels
    // may leave them out and draw the same.
    bool inked = false;
    int inkX0 = 0, inkY0 = 0, inkX1 = 0, inkY1 = 0;
    float pageX = 0, pageY = 0;  // the content's upper-left corner in the page, in pixels
  };

  // Side of a page texture, in pixels.
  static constexpr int kPageSide = 512;
  static constexpr std::size_t kDefaultCapacityBytes = 4u << 20;

  // The process-wide cache; registers its purge with the director once.
  static RichTextGlyphCache& shared();
  // Empties the shared cache (the director's purge hook).
  static void purgeShared();

  // The glyph, rendered now when it is not held (one that cannot be rendered
  // is answered empty, without texture, and not kept). The reference stays valid
  // until the next call; copy it (the copy holds the texture) to keep it.
  const Glyph& glyph(const std::string& glyph, const std::string& fontName, float fontSize);
  // The glyph in the grey `grey` (its red, green and blue) with its outline
  // baked in: the four black copies, one point up, right, left and down, and
  // then the glyph tinted, composed in that order as the target's 8-bit
  // blending composes them (source alpha, one minus source alpha) into one
  // picture of its ink grown by a point on every side. Its pixels are the
  // colour and alpha the five copies leave on transparent black, so that
  // one quad drawn with GlyphBatch::addOutlined leaves the same pixels
  // there. Only for a glyph whose ink is known (`inked`) at a whole-pixel
  // scale; answered empty (no texture) otherwise and when it has no ink.
  const Glyph& outlined(const std::string& glyph, const std::string& fontName, float fontSize,
                        std::uint8_t grey);
  // Whether StringSprite draws its outlines from baked glyphs (on by
  // default); off, it draws each outline as four tinted copies.
  bool bakesOutlines() const { return bakesOutlines_; }
  void setBakesOutlines(bool bake) { bakesOutlines_ = bake; }

  void clear();
  // Bytes of texture held (pages and large glyphs), glyphs and textures held.
  std::size_t bytes() const { return bytes_; }
  std::size_t count() const { return glyphs_.size(); }
  std::size_t textures() const { return pages_.size(); }
  std::size_t capacityBytes() const { return capacityBytes_; }
  // Sets the cap; textures beyond it are dropped at once.
  void setCapacityBytes(std::size_t bytes);
  // Glyphs rendered since the cache was made (each miss renders once).
  std::size_t renders() const { return renders_; }

  // The quads a GlyphBatch sends (shared: main thread only); null until made.
  VxTextureAtlas* quadAtlas();
  VxTextureAtlas* makeQuadAtlas(VxTexture2D* texture, unsigned capacity);

 private:
  struct Key {
    std::string glyph;
    std::string fontName;
    float fontSize = 0;
    int grey = -1;  // the outlined picture's grey; -1 for the glyph itself
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const;
  };
  // A page of one font and size, filled in shelves; or a large glyph's own
  // texture (full at once).
  struct Page {
    std::string fontName;
    float fontSize = 0;
    Ref<VxTexture2D> texture;
    std::size_t bytes = 0;
    int x = 0, y = 0, shelf = 0;  // next free place and the current shelf's height
    bool full = false;
    std::vector<Key> glyphs;
    std::list<std::uint64_t>::iterator recent;
  };
  struct Entry {
    Glyph glyph;
    std::uint64_t page = 0;  // 0: holds no texture
  };

  void checkDevice();
  void touch(Page& page);
  void dropPage(std::uint64_t id);
  // Drops least recently used pages, never `keep`, until the cap holds.
  void trim(std::uint64_t keep);
  std::uint64_t addPage(Page page);
  // Places `width` x `height` AI88 pixels in a page of the font and size;
  // the page's id and the place, or 0.
  std::uint64_t place(const std::string& fontName, float fontSize, int width, int height,
                      const std::vector<std::uint8_t>& pixels, int* x, int* y);

  std::unordered_map<Key, Entry, KeyHash> glyphs_;
  std::unordered_map<std::uint64_t, Page> pages_;
  std::list<std::uint64_t> recent_;  // page ids, most recently used first
  std::uint64_t nextPage_ = 1;
  std::size_t bytes_ = 0;
  std::size_t capacityBytes_ = kDefaultCapacityBytes;
  std::size_t renders_ = 0;
  float scale_ = 0;
  bool pad_ = false;
  Ref<VxTextureAtlas> quadAtlas_;
  bool bakesOutlines_ = true;
};

// A box of target pixels: lower-left corner inclusive, upper-right exclusive.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  bool overlaps(const PixelRect& other) const {
    return x0 < other.x1 && other.x0 < x1 && y0 < other.y1 && other.y0 < y1;
  }
};

// Draws glyphs from the cache into the current target, in the order they are
// added, with the position-texture-colour program and the texture's blend (as
// a label showing the glyph would be drawn). Consecutive glyphs of one texture
// go in one draw.
class GlyphBatch {
 public:
  GlyphBatch() = default;
  ~GlyphBatch() { flush(); }
  GlyphBatch(const GlyphBatch&) = delete;
  GlyphBatch& operator=(const GlyphBatch&) = delete;

  // The glyph with its lower-left corner at `position`, tinted by `color`;
  // with `clip`, only its pixels within it (for a quad that keeps to its ink
  // on whole pixels; any other is drawn whole).
  void add(const RichTextGlyphCache::Glyph& glyph, CGPoint position, const _vxColor3B& color,
           const PixelRect* clip = nullptr);
  // A baked outlined glyph (RichTextGlyphCache::outlined) placed as its
  // glyph would be, replacing what is under it: the same as the glyph's
  // five copies where the target is transparent, and only there.
  void addOutlined(const RichTextGlyphCache::Glyph& outlined, CGPoint position,
                   const PixelRect* clip = nullptr);
  void flush();
  // Whether the glyph's quad at `position` lands on whole pixels.
  static bool landsOnPixels(const RichTextGlyphCache::Glyph& glyph, CGPoint position);
  // The target pixels of the quad of a glyph that keeps to its ink on whole
  // pixels (`inked` and landsOnPixels), empty when it has no ink.
  static PixelRect inkPixels(const RichTextGlyphCache::Glyph& glyph, CGPoint position);

 private:
  void push(const RichTextGlyphCache::Glyph& glyph, CGPoint position, const _vxColor3B& color,
            bool premultiplied, const PixelRect* clip);

  Ref<VxTexture2D> texture_;
  bool premultiplied_ = false;
  std::vector<_vxV3F_C4B_T2F_Quad> quads_;
  // Whether every quad since the last flush lands on whole pixels: each
  // fragment then samples a texel's centre, where nearest and linear
  // filtering read the same value, and the cheaper nearest is used.
  bool aligned_ = true;
};

}  // namespace gameui

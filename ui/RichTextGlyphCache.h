#pragma once
// The rich text's glyphs, each rendered once: a glyph (one code point) in a
// font and size is rendered by a label the first time a text asks for it, and
// its size and texture are kept for every later text, so that laying a line
// out and drawing it renders nothing that was seen before.
//
// The glyph's texture is white (the label's own coverage texture) and is
// tinted when drawn, so one entry serves every colour and the outline.
// Entries are dropped least recently used first once the textures held pass
// the byte cap, all of them when the device's scale or idiom changes, and on
// the director's purges (its end and memory warnings). Main thread only, as
// is the GL context the textures live in.

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

#include "engine/nodes/VxLabelTTF.h"
#include "engine/render/VxTexture2D.h"

namespace gameui {

class RichTextGlyphCache {
 public:
  struct Glyph {
    CGSize size{};                // the label's content size, in points
    Ref<VxTexture2D> texture;     // null when the label could not render it
    CGRect rect{};                // the part of the texture the label shows
  };

  static constexpr std::size_t kDefaultCapacityBytes = 4u << 20;

  // The process-wide cache; registers its purge with the director once.
  static RichTextGlyphCache& shared();
  // Empties the shared cache (the director's purge hook).
  static void purgeShared();

  // The glyph, rendered now when it is not held. The reference stays valid
  // until the next call.
  const Glyph& glyph(const std::string& glyph, const std::string& fontName, float fontSize);

  void clear();
  // Bytes of texture the held glyphs use, and their number.
  std::size_t bytes() const { return bytes_; }
  std::size_t count() const { return entries_.size(); }
  std::size_t capacityBytes() const { return capacityBytes_; }
  // Sets the cap; entries beyond it are dropped at once.
  void setCapacityBytes(std::size_t bytes);
  // Glyphs rendered since the cache was made (each miss renders once).
  std::size_t renders() const { return renders_; }

 private:
  struct Key {
    std::string glyph;
    std::string fontName;
    float fontSize = 0;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const;
  };
  struct Entry {
    Glyph glyph;
    std::size_t bytes = 0;
    std::list<Key>::iterator recent;
  };

  void checkDevice();
  void trim();

  std::unordered_map<Key, Entry, KeyHash> entries_;
  std::list<Key> recent_;  // most recently used first
  std::size_t bytes_ = 0;
  std::size_t capacityBytes_ = kDefaultCapacityBytes;
  std::size_t renders_ = 0;
  float scale_ = 0;
  bool pad_ = false;
};

}  // namespace gameui

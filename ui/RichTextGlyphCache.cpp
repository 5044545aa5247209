#include "ui/RichTextGlyphCache.h"

#include <functional>

#include "engine/core/VxDirector.h"
#include "engine/support/VxConfiguration.h"

namespace gameui {
namespace {

constexpr int kAlignLeft = 0;
constexpr int kAlignMiddle = 1;

// Rendered before the textures are purged, so that the glyphs' textures go
// with the rest.
constexpr int kPurgeRank = kVxPurgeRankTextures - 50;

bool padIdiom() {
  return VxConfiguration::sharedConfiguration()->deviceProfile().idiom() == platform::DeviceProfile::Idiom::Pad;
}

}  // namespace

std::size_t RichTextGlyphCache::KeyHash::operator()(const Key& key) const {
  std::size_t hash = std::hash<std::string>()(key.glyph);
  hash = hash * 31 + std::hash<std::string>()(key.fontName);
  return hash * 31 + std::hash<float>()(key.fontSize);
}

RichTextGlyphCache& RichTextGlyphCache::shared() {
  static auto* cache = [] {
    VxDirector::registerPurgeHook({kPurgeRank, "rich-text glyphs", &RichTextGlyphCache::purgeShared, true});
    return new RichTextGlyphCache();
  }();
  return *cache;
}

void RichTextGlyphCache::purgeShared() { shared().clear(); }

void RichTextGlyphCache::clear() {
  entries_.clear();
  recent_.clear();
  bytes_ = 0;
}

void RichTextGlyphCache::setCapacityBytes(std::size_t bytes) {
  capacityBytes_ = bytes;
  trim();
}

void RichTextGlyphCache::checkDevice() {
  const bool pad = padIdiom();
  if (scale_ == vxContentScaleFactor && pad_ == pad) return;
  clear();
  scale_ = vxContentScaleFactor;
  pad_ = pad;
}

void RichTextGlyphCache::trim() {
  while (bytes_ > capacityBytes_ && !recent_.empty()) {
    auto found = entries_.find(recent_.back());
    bytes_ -= found->second.bytes;
    entries_.erase(found);
    recent_.pop_back();
  }
}

const RichTextGlyphCache::Glyph& RichTextGlyphCache::glyph(const std::string& glyph, const std::string& fontName,
                                                           float fontSize) {
  checkDevice();
  Key key{glyph, fontName, fontSize};
  if (auto found = entries_.find(key); found != entries_.end()) {
    recent_.splice(recent_.begin(), recent_, found->second.recent);
    return found->second.glyph;
  }

  // The glyph as a label of its font and size renders it: the label's texture
  // and content size are exactly what drawing that label would show. A new
  // label each time, so that one that fails to render shows nothing rather
  // than an earlier glyph.
  Entry entry;
  ++renders_;
  if (auto label = VxLabelTTF::labelWithString("", fontName, fontSize)) {
    label->setVerticalAlignment(kAlignMiddle);
    label->setHorizontalAlignment(kAlignLeft);
    label->setString(glyph);
    if (VxTexture2D* texture = label->texture()) {
      entry.glyph.texture = Ref<VxTexture2D>(texture);
      entry.glyph.size = label->contentSize();
      entry.glyph.rect = label->textureRect();
      entry.bytes = static_cast<std::size_t>(texture->pixelsWide()) * texture->pixelsHigh() *
                    texture->bitsPerPixelForFormat() / 8;
    }
  }
  recent_.push_front(key);
  entry.recent = recent_.begin();
  bytes_ += entry.bytes;
  auto placed = entries_.emplace(std::move(key), std::move(entry)).first;
  // The newest entry is kept even when it alone passes the cap.
  const Key newest = placed->first;
  while (bytes_ > capacityBytes_ && recent_.size() > 1) {
    auto oldest = entries_.find(recent_.back());
    bytes_ -= oldest->second.bytes;
    entries_.erase(oldest);
    recent_.pop_back();
  }
  return entries_.find(newest)->second.glyph;
}

}  // namespace gameui

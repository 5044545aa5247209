#include "ui/StringSprite.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxRenderTexture.h"
#include "ui/BrowLayer.h"
#include "ui/EventLayer.h"
#include "ui/NodeCentring.h"
#include "ui/RichTextGlyphCache.h"
#include "ui/uiDevice.h"

namespace gameui {
namespace {

constexpr const char* kDefaultFont = "Verdana-Bold";
constexpr const char* kDefaultColor = "ffffff";

// The pixels a glyph drawn with its outline at `position` may touch: its ink
// grown by a point on every side when its quads keep to the ink on whole
// pixels (`lands`); its box grown by a point and a pixel for the filtering
// otherwise.
PixelRect outlinedPixels(const RichTextGlyphCache::Glyph& glyph, CGPoint position, bool lands) {
  const float scale = vxContentScaleFactor;
  if (lands) {
    PixelRect ink = GlyphBatch::inkPixels(glyph, position);
    if (ink.empty()) return {};
    const int step = static_cast<int>(std::lround(scale));
    return {ink.x0 - step, ink.y0 - step, ink.x1 + step, ink.y1 + step};
  }
  return {static_cast<int>(std::floor((position.x - 1) * scale)) - 1,
          static_cast<int>(std::floor((position.y - 1) * scale)) - 1,
          static_cast<int>(std::ceil((position.x + glyph.size.width + 1) * scale)) + 1,
          static_cast<int>(std::ceil((position.y + glyph.size.height + 1) * scale)) + 1};
}

// The glyph with its outline as four black copies and then in its colour;
// with `clip`, only within it.
void addCopies(GlyphBatch& batch, const RichTextGlyphCache::Glyph& glyph, CGPoint position,
               const _vxColor3B& color, const PixelRect* clip) {
  const _vxColor3B black{0, 0, 0};
  for (CGPoint offset : {CGPoint{0, 1}, CGPoint{1, 0}, CGPoint{-1, 0}, CGPoint{0, -1}}) {
    batch.add(glyph, CGPoint{position.x + offset.x, position.y + offset.y}, black, clip);
  }
  batch.add(glyph, position, color, clip);
}

}  // namespace

bool StringSprite::isPad() { return onPad(); }

Ref<StringSprite> StringSprite::create(const std::optional<std::string>& markup,
                                       const std::optional<std::string>& fontName,
                                       const std::optional<std::string>& colorStr, CGSize viewSize,
                                       int fontSize, int rowHeight, bool outline, int leastFontSize) {
  auto sprite = node();
  if (!sprite) return nullptr;
  sprite->setIsDouble(outline);
  sprite->setViewSize(viewSize);
  sprite->setRowHeight(rowHeight);
  sprite->setFontSize(fontSize);
  sprite->setLeastFontSize(leastFontSize);
  sprite->setColorStr(colorStr);
  sprite->setContentStr(markup);
  sprite->setFontName(fontName);
  sprite->parse();
  return sprite;
}

void StringSprite::setFontSize(int size) { fontSize_ = isPad() ? size : size / 2; }

void StringSprite::setLeastFontSize(int size) { leastFontSize_ = isPad() ? size : size / 2; }

void StringSprite::setRowHeight(int height) { rowHeight_ = isPad() ? height : height / 2; }

void StringSprite::setViewSize(CGSize size) {
  viewSize_ = isPad() ? size : CGSize{size.width * 0.5f, size.height};
}

bool StringSprite::checkDefault() {
  if (!fontName_) fontName_ = kDefaultFont;
  return contentStr_.has_value();
}

void StringSprite::onExit() {
  contentStr_.reset();
  fontName_.reset();
  colorStr_.reset();
  VxSprite::onExit();
}

void StringSprite::parse() {
  if (parsed_ || !checkDefault()) return;
  parsed_ = true;
  const bool pad = isPad();

  RichTextStyle style;
  style.fontName = *fontName_;
  style.colorStr = colorStr_.value_or(kDefaultColor);
  style.fontSize = fontSize_;
  style.leastFontSize = leastFontSize_;
  style.rowHeight = rowHeight_;
  style.viewWidth = std::isfinite(viewSize_.width) ? std::trunc(viewSize_.width) : 0;
  style.gapping = gapping_;
  style.pad = pad;

  // Glyph sizes and textures come from the shared cache: a glyph seen in any
  // earlier text is not rendered again.
  RichTextGlyphCache& glyphs = RichTextGlyphCache::shared();
  auto measure = [&glyphs](const std::string& glyph, const std::string& font, float size) -> CGSize {
    return glyphs.glyph(glyph, font, size).size;
  };
  layout_ = layoutRichText(*contentStr_, style, measure);

  // The texture is only as tall as the lines used, within the engine's limits.
  const int needed = static_cast<int>(std::ceil(layout_.height()));
  textureHeight_ = std::clamp(needed, kMinTextureHeight, kMaxTextureHeight);
  layout_.moveTop(static_cast<float>(textureHeight_));
  const float bottom = std::max(0.0f, layout_.bottom);

  auto target = VxRenderTexture::renderTextureWithWidth(static_cast<int>(style.viewWidth), textureHeight_);
  if (!target) return;
  // Each glyph from the cache, tinted black four times for the outline and
  // then in its colour, in the order the glyphs come: a glyph's outline may
  // cover the previous glyph's edge, as it did when each was a label (see
  // drawOutlinedBaked for the same drawn with fewer quads).
  target->begin();
  if (isDouble_ && glyphs.bakesOutlines()) {
    drawOutlinedBaked(glyphs);
  } else {
    GlyphBatch batch;
    for (const GlyphPlacement& glyph : layout_.glyphs) {
      if (glyph.position.y + glyph.fontSize * 2 < 0) continue;  // wholly below the texture
      // A copy: it holds the texture even if a later lookup drops the entry.
      const RichTextGlyphCache::Glyph cached = glyphs.glyph(glyph.glyph, glyph.fontName, glyph.fontSize);
      if (!cached.texture) continue;
      if (isDouble_) {
        addCopies(batch, cached, glyph.position, glyph.color, nullptr);
      } else {
        batch.add(cached, glyph.position, glyph.color);
      }
    }
    batch.flush();
  }
  target->end();

  Ref<VxTexture2D> texture(target->sprite()->texture());
  const float width = layout_.width + (pad ? 2 : 1);
  textSprite_ = VxSprite::spriteWithTexture(
      texture, CGRect{CGPoint{0, bottom}, CGSize{width, static_cast<float>(textureHeight_) - bottom}});
  if (!textSprite_) return;
  textSprite_->setFlipY(true);

  const CGSize size = textSprite_->contentSize();
  const int clip = static_cast<int>(bottom);
  if (auto brows = BrowLayer::create(size, layout_.emoticons, clip)) textSprite_->addChild(brows);
  if (auto links = EventLayer::create(size, clip)) {
    links->addMemuItem(layout_.links);
    textSprite_->addChild(links);
  }
  if (auto back = VxLayerColor::layerWithColor(background_, size.width, size.height)) {
    textSprite_->addChild(back, -1);
  }
  setContentSize(size);
  addChildToCenter(*this, textSprite_);
}

void StringSprite::drawOutlinedBaked(RichTextGlyphCache& glyphs) {
  // A grey glyph's baked picture leaves what its five copies leave on pixels
  // no earlier glyph drew (glyphs in other colours are drawn as copies); where it meets earlier glyphs the
  // copies are drawn, cut to the meeting, after the pictures. So the pictures, each on pixels of its own, go
  // first in one batch; the copies follow in the glyphs' order, each after every earlier glyph that drew
  // under it.
  struct Placed {
    RichTextGlyphCache::Glyph glyph;  // a copy: it holds the texture
    CGPoint position;
    _vxColor3B color;
    PixelRect clip;
    bool clipped;
  };
  std::vector<Placed> pictures;
  std::vector<Placed> copies;
  std::vector<PixelRect> drawn;
  for (const GlyphPlacement& glyph : layout_.glyphs) {
    if (glyph.position.y + glyph.fontSize * 2 < 0) continue;  // wholly below the texture
    const RichTextGlyphCache::Glyph cached = glyphs.glyph(glyph.glyph, glyph.fontName, glyph.fontSize);
    if (!cached.texture) continue;
    const bool lands = cached.inked && GlyphBatch::landsOnPixels(cached, glyph.position);
    const PixelRect box = outlinedPixels(cached, glyph.position, lands);
    if (box.empty()) continue;  // no ink: nothing drawn
    // What of the box earlier glyphs drew on, as one box.
    PixelRect met;
    for (const PixelRect& other : drawn) {
      if (!box.overlaps(other)) continue;
      const PixelRect part{std::max(box.x0, other.x0), std::max(box.y0, other.y0), std::min(box.x1, other.x1),
                           std::min(box.y1, other.y1)};
      met = met.empty() ? part
                        : PixelRect{std::min(met.x0, part.x0), std::min(met.y0, part.y0),
                                    std::max(met.x1, part.x1), std::max(met.y1, part.y1)};
    }
    drawn.push_back(box);
    // Pictures are kept per grey: a grey's picture holds its colour as the
    // copies' blending rounded it, which a tint could not give exactly.
    const bool grey = glyph.color.r == glyph.color.g && glyph.color.g == glyph.color.b;
    const RichTextGlyphCache::Glyph baked =
        lands && grey ? glyphs.outlined(glyph.glyph, glyph.fontName, glyph.fontSize, glyph.color.r)
                      : RichTextGlyphCache::Glyph{};
    if (!baked.texture) {
      copies.push_back({cached, glyph.position, glyph.color, {}, false});
      continue;
    }
    if (met.empty()) {
      pictures.push_back({baked, glyph.position, glyph.color, box, false});
      continue;
    }
    copies.push_back({cached, glyph.position, glyph.color, met, true});
    // The rest of the box: beside the meeting, then above and below it.
    const PixelRect rest[] = {{box.x0, box.y0, met.x0, box.y1},
                              {met.x1, box.y0, box.x1, box.y1},
                              {met.x0, box.y0, met.x1, met.y0},
                              {met.x0, met.y1, met.x1, box.y1}};
    for (const PixelRect& part : rest) {
      if (!part.empty()) pictures.push_back({baked, glyph.position, glyph.color, part, true});
    }
  }
  GlyphBatch batch;
  for (const Placed& picture : pictures) {
    batch.addOutlined(picture.glyph, picture.position, picture.clipped ? &picture.clip : nullptr);
  }
  batch.flush();
  for (const Placed& copy : copies) {
    addCopies(batch, copy.glyph, copy.position, copy.color, copy.clipped ? &copy.clip : nullptr);
  }
  batch.flush();
}

}  // namespace gameui

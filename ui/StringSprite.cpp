#include "ui/StringSprite.h"

#include <algorithm>
#include <cmath>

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

}  // namespace

bool StringSprite::isPad() { return onPad(); }

Ref<StringSprite> StringSprite::create(const std::optional<std::string>& markup,
                                       const std::optional<std::string>& fontName,
                                       const std::optional<std::string>& colorStr, CGSize viewSize,
                                       int fontSize, int rowHeight, bool outline) {
  auto sprite = node();
  if (!sprite) return nullptr;
  sprite->setIsDouble(outline);
  sprite->setViewSize(viewSize);
  sprite->setRowHeight(rowHeight);
  sprite->setFontSize(fontSize);
  sprite->setColorStr(colorStr);
  sprite->setContentStr(markup);
  sprite->setFontName(fontName);
  sprite->parse();
  return sprite;
}

void StringSprite::setFontSize(int size) { fontSize_ = isPad() ? size : size / 2; }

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
  // cover the previous glyph's edge, as it did when each was a label.
  target->begin();
  {
    GlyphBatch batch;
    const _vxColor3B black{0, 0, 0};
    for (const GlyphPlacement& glyph : layout_.glyphs) {
      if (glyph.position.y + glyph.fontSize * 2 < 0) continue;  // wholly below the texture
      // A copy: it holds the texture even if a later lookup drops the entry.
      const RichTextGlyphCache::Glyph cached = glyphs.glyph(glyph.glyph, glyph.fontName, glyph.fontSize);
      if (!cached.texture) continue;
      if (isDouble_) {
        for (CGPoint offset : {CGPoint{0, 1}, CGPoint{1, 0}, CGPoint{-1, 0}, CGPoint{0, -1}}) {
          batch.add(cached, CGPoint{glyph.position.x + offset.x, glyph.position.y + offset.y}, black);
        }
      }
      batch.add(cached, glyph.position, glyph.color);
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

}  // namespace gameui

#include "ui/StretchingImg.h"

#include <algorithm>
#include <cmath>

#include "engine/nodes/VxRenderTexture.h"
#include "engine/nodes/VxSpriteFrame.h"

namespace {

// A sprite of the frame, placed by its lower-left corner at `at`.
Ref<VxSprite> piece(const Ref<VxSpriteFrame>& frame, CGPoint at) {
  auto sprite = VxSprite::spriteWithSpriteFrame(frame);
  if (!sprite) return nullptr;
  sprite->setAnchorPoint(CGPoint{0, 0});
  sprite->setPosition(at);
  return sprite;
}

// Draws the pieces, in order, into a new render texture of width x height.
Ref<VxRenderTexture> drawPieces(int width, int height, const Ref<VxSprite> (&pieces)[3]) {
  auto target = VxRenderTexture::renderTextureWithWidth(width, height);
  if (!target) return nullptr;
  target->begin();
  for (const auto& p : pieces) {
    if (p) p->visit();
  }
  target->end();
  return target;
}

}  // namespace

Ref<VxSprite> StretchingImg::stretchingImg(const std::string& file, int width, int height, int capx,
                                           int capy) {
  const int w = std::clamp(width, kMinSide, kMaxSide);
  const int h = std::clamp(height, kMinSide, kMaxSide);

  // The image's size in points; an image that does not load counts as 0 x 0.
  float imageW = 0;
  float imageH = 0;
  if (auto image = VxSprite::spriteWithFile(file)) {
    imageW = image->contentSize().width;
    imageH = image->contentSize().height;
  }

  Ref<VxRenderTexture> last = VxRenderTexture::renderTextureWithWidth(w, h);
  if (!last) return nullptr;
  // The part of the last texture that holds the picture, from its first row.
  CGSize used{static_cast<float>(w), static_cast<float>(h)};
  if (imageW < 1 || imageH < 1) return VxSprite::spriteWithTexture(Ref<VxTexture2D>(last->texture()));

  const int wholeW = static_cast<int>(imageW);
  const int wholeH = static_cast<int>(imageH);
  const float cx = static_cast<float>(std::clamp(capx, 0, wholeW - 1));
  const float cy = static_cast<float>(std::clamp(capy, 0, wholeH - 1));

  bool across = false;
  if (w > imageW) {
    across = true;
    const float o = imageW - cx - 1;
    const Ref<VxSprite> pieces[3] = {
        piece(VxSpriteFrame::frameWithTextureFilename(file, CGRect{{0, 0}, {cx, imageH}}), CGPoint{0, 0}),
        piece(VxSpriteFrame::frameWithTextureFilename(file, CGRect{{cx, 0}, {1, imageH}}), CGPoint{cx, 0}),
        piece(VxSpriteFrame::frameWithTextureFilename(file, CGRect{{cx + 1, 0}, {o, imageH}}),
              CGPoint{w - o, 0}),
    };
    if (pieces[1]) pieces[1]->setScaleX(w - o - cx);
    auto drawn = drawPieces(w, wholeH, pieces);
    if (!drawn) return nullptr;
    last = drawn;
    used = CGSize{static_cast<float>(w), static_cast<float>(wholeH)};
  }

  if (h > imageH) {
    const float e = imageH - cy - 1;
    const float sourceW = across ? static_cast<float>(w) : imageW;
    auto frame = [&](const CGRect& rect) {
      return across ? VxSpriteFrame::frameWithTexture(Ref<VxTexture2D>(last->texture()), rect)
                    : VxSpriteFrame::frameWithTextureFilename(file, rect);
    };
    const Ref<VxSprite> pieces[3] = {
        piece(frame(CGRect{{0, imageH - cy}, {sourceW, cy}}), CGPoint{0, 0}),
        piece(frame(CGRect{{0, cy}, {sourceW, 1}}), CGPoint{0, cy}),
        piece(frame(CGRect{{0, 0}, {sourceW, e}}), CGPoint{0, h - e}),
    };
    if (pieces[1]) pieces[1]->setScaleY(h - cy - e);
    auto drawn = drawPieces(static_cast<int>(sourceW), h, pieces);
    if (!drawn) return nullptr;
    last = drawn;
    used = CGSize{sourceW, static_cast<float>(h)};
  }

  // A render texture is never smaller than 32 points a side, so a strip of an
  // image narrower or lower than that is shown by its rectangle.
  return VxSprite::spriteWithTexture(Ref<VxTexture2D>(last->texture()), CGRect{{0, 0}, used});
}

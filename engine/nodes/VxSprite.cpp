// VxSprite: creation, texture rectangle and coordinates, frames, flips,
// colour, drawing and batch mode.

#include "engine/nodes/VxSprite.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <typeinfo>
#include <utility>

#include "engine/nodes/VxAnimation.h"
#include "engine/nodes/VxAnimationCache.h"
#include "engine/nodes/VxAnimationFrame.h"
#include "engine/nodes/VxSpriteBatchNode.h"
#include "engine/nodes/VxSpriteFrame.h"
#include "engine/nodes/VxSpriteFrameCache.h"
#include "engine/render/VxScissorStack.h"
#include "engine/render/VxShaderCache.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureAtlas.h"
#include "engine/render/VxTextureCache.h"
#include "engine/render/vxQuadRun.h"
#include "engine/support/VxArray.h"
#include "engine/support/vxGLStateCache.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/SlabAllocator.h"
#include "platform/math/MatrixStack.h"

namespace {

template <class Init>
Ref<VxSprite> madeWith(Init&& init) {
  auto sprite = make<VxSprite>();
  return init(*sprite) ? sprite : nullptr;
}

inline VxSprite* spriteAt(const vxArray* arr, std::uint32_t i) {
  return dynamic_cast<VxSprite*>(arr->objects[i]);
}

bool spriteCornersMeet(const _vxV3F_C4B_T2F& a, const _vxV3F_C4B_T2F& b) {
  return a.vertices.x == b.vertices.x && a.vertices.y == b.vertices.y && a.vertices.z == b.vertices.z;
}

// Whether the quad's strip (top-left, bottom-left, top-right / bottom-left,
// top-right, bottom-right) is two triangles of no area: a rectangle of no
// width or no height, as a sprite without a picture has. Any projection
// keeps such triangles flat, so they cover no pixel.
bool spriteQuadIsFlat(const _vxV3F_C4B_T2F_Quad& quad) {
  const bool noWidth = spriteCornersMeet(quad.tl, quad.tr) && spriteCornersMeet(quad.bl, quad.br);
  const bool noHeight = spriteCornersMeet(quad.tl, quad.bl) && spriteCornersMeet(quad.tr, quad.br);
  return noWidth || noHeight;
}

// How much of a sprite's quad can change pixels.
enum class SpriteInk { Whole, Cut, None };

// The program sprites draw with unless given another (or one built from the
// same sources).
bool isPlainSpriteProgram(const VxGLProgram* program) {
  return program && program->fragmentIsColourTimesTexel();
}

// Whether a texel of zeros leaves the pixel under it as it was: with the
// plain sprite program the fragment is the vertex colour times the texel
// (zero), and the blend keeps the destination whole for a zero source.
bool spriteBlendKeepsUnderZero(const _vxBlendFunc& blend) {
  return blend.dst == GL_ONE || blend.dst == GL_ONE_MINUS_SRC_ALPHA;
}

// The quad is bl + a (br - bl) + b (tl - bl) for a and b in [0, 1] (a
// parallelogram, as a sprite's corners are) with texture coordinates laid
// out the same way. Where it samples only zero texels with the filter's
// reach (half a texel round the ink, one texel spared here; the texture's
// edges reach on for ever under clamping) it cannot change a pixel, so the
// draw may be cut to the window rectangle round the rest, a pixel spared on
// each side: `cut` receives it (x, y, width, height, window pixels). Whole
// when nothing worth cutting (or nothing safely known), None when no pixel
// can change.
SpriteInk spriteInkCut(const _vxV3F_C4B_T2F_Quad& q, const VxTexture2D& texture, GLint cut[4]) {
  const VxTexture2D::InkBox* ink = texture.inkBox();
  const auto w = static_cast<float>(texture.pixelsWide());
  const auto h = static_cast<float>(texture.pixelsHigh());
  if (!ink || !(w > 0) || !(h > 0) || texture.hasMipmaps()) return SpriteInk::Whole;
  if (ink->x1 <= ink->x0 || ink->y1 <= ink->y0) return SpriteInk::None;

  const _vxV3F_C4B_T2F& o = q.bl;
  const float e1x = q.br.vertices.x - o.vertices.x, e1y = q.br.vertices.y - o.vertices.y;
  const float e2x = q.tl.vertices.x - o.vertices.x, e2y = q.tl.vertices.y - o.vertices.y;
  const float e1u = q.br.texCoords.u - o.texCoords.u, e1v = q.br.texCoords.v - o.texCoords.v;
  const float e2u = q.tl.texCoords.u - o.texCoords.u, e2v = q.tl.texCoords.v - o.texCoords.v;
  const float z = o.vertices.z;
  if (q.br.vertices.z != z || q.tl.vertices.z != z || q.tr.vertices.z != z) return SpriteInk::Whole;
  const float span = std::fabs(e1x) + std::fabs(e1y) + std::fabs(e2x) + std::fabs(e2y);
  const float spanUV = std::fabs(e1u) + std::fabs(e1v) + std::fabs(e2u) + std::fabs(e2v);
  if (std::fabs(q.tr.vertices.x - (q.br.vertices.x + e2x)) > span * 1e-5f ||
      std::fabs(q.tr.vertices.y - (q.br.vertices.y + e2y)) > span * 1e-5f ||
      std::fabs(q.tr.texCoords.u - (q.br.texCoords.u + e2u)) > spanUV * 1e-5f ||
      std::fabs(q.tr.texCoords.v - (q.br.texCoords.v + e2v)) > spanUV * 1e-5f) {
    return SpriteInk::Whole;
  }
  const float det = e1u * e2v - e1v * e2u;
  if (!(std::fabs(det) > 1e-12f)) return SpriteInk::Whole;

  // The ink with the filter's reach in texture coordinates, within the
  // quad's own.
  const float uLow = std::min({o.texCoords.u, q.br.texCoords.u, q.tl.texCoords.u, q.tr.texCoords.u});
  const float uHigh = std::max({o.texCoords.u, q.br.texCoords.u, q.tl.texCoords.u, q.tr.texCoords.u});
  const float vLow = std::min({o.texCoords.v, q.br.texCoords.v, q.tl.texCoords.v, q.tr.texCoords.v});
  const float vHigh = std::max({o.texCoords.v, q.br.texCoords.v, q.tl.texCoords.v, q.tr.texCoords.v});
  const float u0 = ink->x0 == 0 ? uLow : std::max(uLow, (static_cast<float>(ink->x0) - 1) / w);
  const float u1 = static_cast<float>(ink->x1) >= w ? uHigh : std::min(uHigh, (static_cast<float>(ink->x1) + 1) / w);
  const float v0 = ink->y0 == 0 ? vLow : std::max(vLow, (static_cast<float>(ink->y0) - 1) / h);
  const float v1 = static_cast<float>(ink->y1) >= h ? vHigh : std::min(vHigh, (static_cast<float>(ink->y1) + 1) / h);
  if (!(u0 < u1) || !(v0 < v1)) return SpriteInk::None;

  float aLow = 1, aHigh = 0, bLow = 1, bHigh = 0;
  for (const float u : {u0, u1}) {
    for (const float v : {v0, v1}) {
      const float du = u - o.texCoords.u, dv = v - o.texCoords.v;
      const float a = (du * e2v - dv * e2u) / det;
      const float b = (e1u * dv - e1v * du) / det;
      aLow = std::min(aLow, a);
      aHigh = std::max(aHigh, a);
      bLow = std::min(bLow, b);
      bHigh = std::max(bHigh, b);
    }
  }
  aLow = std::max(aLow, 0.0f);
  bLow = std::max(bLow, 0.0f);
  aHigh = std::min(aHigh, 1.0f);
  bHigh = std::min(bHigh, 1.0f);
  if (!(aLow < aHigh) || !(bLow < bHigh)) return SpriteInk::None;
  // Not worth a scissor change for a small saving.
  if ((aHigh - aLow) * (bHigh - bLow) > 0.8f) return SpriteInk::Whole;

  kmMat4 projection;
  kmMat4 modelView;
  kmMat4 mvp;
  vxMatrixGet(kVxGLProjection, &projection);
  vxMatrixGet(kVxGLModelView, &modelView);
  vxMat4Multiply(&mvp, &projection, &modelView);
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  if (viewport[2] <= 0 || viewport[3] <= 0) return SpriteInk::Whole;
  const float* m = mvp.mat;
  float xLow = 0, xHigh = 0, yLow = 0, yHigh = 0;
  bool first = true;
  for (const float a : {aLow, aHigh}) {
    for (const float b : {bLow, bHigh}) {
      const float x = o.vertices.x + a * e1x + b * e2x;
      const float y = o.vertices.y + a * e1y + b * e2y;
      const float cw = m[3] * x + m[7] * y + m[11] * z + m[15];
      if (!(cw > 0)) return SpriteInk::Whole;
      const float nx = (m[0] * x + m[4] * y + m[8] * z + m[12]) / cw;
      const float ny = (m[1] * x + m[5] * y + m[9] * z + m[13]) / cw;
      const float wx = static_cast<float>(viewport[0]) + (nx + 1) * 0.5f * static_cast<float>(viewport[2]);
      const float wy = static_cast<float>(viewport[1]) + (ny + 1) * 0.5f * static_cast<float>(viewport[3]);
      if (!std::isfinite(wx) || !std::isfinite(wy)) return SpriteInk::Whole;
      xLow = first ? wx : std::min(xLow, wx);
      xHigh = first ? wx : std::max(xHigh, wx);
      yLow = first ? wy : std::min(yLow, wy);
      yHigh = first ? wy : std::max(yHigh, wy);
      first = false;
    }
  }
  const float left = static_cast<float>(viewport[0]);
  const float bottom = static_cast<float>(viewport[1]);
  const float right = left + static_cast<float>(viewport[2]);
  const float top = bottom + static_cast<float>(viewport[3]);
  const float x0 = std::max(left, std::floor(xLow) - 1);
  const float x1 = std::min(right, std::ceil(xHigh) + 1);
  const float y0 = std::max(bottom, std::floor(yLow) - 1);
  const float y1 = std::min(top, std::ceil(yHigh) + 1);
  if (!(x0 < x1) || !(y0 < y1)) return SpriteInk::None;
  cut[0] = static_cast<GLint>(x0);
  cut[1] = static_cast<GLint>(y0);
  cut[2] = static_cast<GLint>(x1 - x0);
  cut[3] = static_cast<GLint>(y1 - y0);
  return SpriteInk::Cut;
}

}  // namespace

VxSprite::VxSprite() = default;
VxSprite::~VxSprite() = default;

void* VxSprite::operator new(std::size_t size, std::align_val_t alignment) {
  return platform::SlabAllocator::shared().allocate(size, static_cast<std::size_t>(alignment));
}

void VxSprite::operator delete(void* pointer, std::size_t size, std::align_val_t alignment) noexcept {
  platform::SlabAllocator::shared().deallocate(pointer, size, static_cast<std::size_t>(alignment));
}

// ---- Creation

Ref<VxSprite> VxSprite::spriteWithTexture(const Ref<VxTexture2D>& texture) {
  return madeWith([&](VxSprite& s) { return s.initWithTexture(texture); });
}

Ref<VxSprite> VxSprite::spriteWithTexture(const Ref<VxTexture2D>& texture, const CGRect& rect) {
  return madeWith([&](VxSprite& s) { return s.initWithTexture(texture, rect); });
}

Ref<VxSprite> VxSprite::spriteWithFile(const std::string& filename) {
  return madeWith([&](VxSprite& s) { return s.initWithFile(filename); });
}

Ref<VxSprite> VxSprite::spriteWithFile(const std::string& filename, const CGRect& rect) {
  return madeWith([&](VxSprite& s) { return s.initWithFile(filename, rect); });
}

Ref<VxSprite> VxSprite::spriteWithSpriteFrame(const Ref<VxSpriteFrame>& frame) {
  return madeWith([&](VxSprite& s) { return s.initWithSpriteFrame(frame); });
}

Ref<VxSprite> VxSprite::spriteWithSpriteFrameName(const std::string& frameName) {
  return spriteWithSpriteFrame(
      Ref<VxSpriteFrame>(VxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName)));
}

Ref<VxSprite> VxSprite::spriteWithCGImage(const platform::DecodedImage* image,
                                          const std::optional<std::string>& key) {
  return madeWith([&](VxSprite& s) { return s.initWithCGImage(image, key); });
}

bool VxSprite::init() { return initWithTexture(nullptr, CGRectZero); }

bool VxSprite::initWithTexture(const Ref<VxTexture2D>& texture, const CGRect& rect, bool rotated) {
  if (!VxNodeRGBA::init()) return false;
  setShaderProgram(VxShaderCache::sharedShaderCache()->programForKey(kVxShader_PositionTextureColor));

  setDirtyMarks(false);
  opacityModifyRGB_ = true;
  blendFunc_ = _vxBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  flipX_ = flipY_ = false;

  // Stored directly: the anchor in points follows from the content size below.
  anchorPoint_ = CGPoint{0.5f, 0.5f};

  VxSpriteQuadState& state = quadState();
  state.offsetPosition = CGPointZero;
  updateQuadBox();
  setFlag(kHasChildrenFlag, false);
  state.batchNode = nullptr;
  setFlag(kBatchedFlag, false);

  state.quad = _vxV3F_C4B_T2F_Quad{};
  const _vxColor4B white{255, 255, 255, 255};
  state.quad.bl.colors = state.quad.br.colors = state.quad.tl.colors = state.quad.tr.colors = white;

  setTexture(texture);
  setTextureRect(rect, rotated, rect.size);
  setBatchNode(nullptr);
  return true;
}

bool VxSprite::initWithTexture(const Ref<VxTexture2D>& texture, const CGRect& rect) {
  return initWithTexture(texture, rect, false);
}

bool VxSprite::initWithTexture(const Ref<VxTexture2D>& texture) {
  CGRect rect{};
  if (texture) rect.size = texture->contentSize();
  return initWithTexture(texture, rect);
}

bool VxSprite::initWithFile(const std::string& filename) {
  Ref<VxTexture2D> texture(VxTextureCache::sharedTextureCache()->addImage(filename));
  if (!texture) return false;
  return initWithTexture(texture, CGRect{CGPointZero, texture->contentSize()});
}

bool VxSprite::initWithFile(const std::string& filename, const CGRect& rect) {
  Ref<VxTexture2D> texture(VxTextureCache::sharedTextureCache()->addImage(filename));
  if (!texture) return false;
  return initWithTexture(texture, rect);
}

bool VxSprite::initWithSpriteFrame(const Ref<VxSpriteFrame>& frame) {
  if (!frame) return initWithTexture(nullptr, CGRectZero);
  if (!initWithTexture(frame->texture(), frame->rect())) return false;
  setDisplayFrame(frame);
  return true;
}

bool VxSprite::initWithSpriteFrameName(const std::string& frameName) {
  return initWithSpriteFrame(
      Ref<VxSpriteFrame>(VxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName)));
}

bool VxSprite::initWithCGImage(const platform::DecodedImage* image, const std::optional<std::string>& key) {
  Ref<VxTexture2D> texture(VxTextureCache::sharedTextureCache()->addCGImage(image, key));
  CGRect rect{};
  if (texture) rect.size = texture->contentSize();
  return initWithTexture(texture, rect);
}

std::string VxSprite::description() const {
  const VxSpriteQuadState& state = quadState();
  return fmt::format("<{} = {} | Rect = ({:.2f},{:.2f},{:.2f},{:.2f}) | tag = {} | atlasIndex = {}>",
                     className(), static_cast<const void*>(this), state.rect.origin.x, state.rect.origin.y,
                     state.rect.size.width, state.rect.size.height, tag_, atlasQuadIndex_);
}

// ---- Texture and rectangle

void VxSprite::setTexture(const Ref<VxTexture2D>& texture) {
  // While batched the batch node's texture is drawn.
  if (batchNode()) return;
  if (texture == texture_) return;
  texture_ = texture;
  updateBlendFunc();
}

void VxSprite::updateBlendFunc() {
  if (texture_ && texture_->hasPremultipliedAlpha()) {
    blendFunc_ = _vxBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    setOpacityModifyRGB(true);
  } else {
    blendFunc_ = _vxBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    setOpacityModifyRGB(false);
  }
}

void VxSprite::setTextureRect(const CGRect& rect) { setTextureRect(rect, false, rect.size); }

void VxSprite::setTextureRect(const CGRect& rect, bool rotated, const CGSize& untrimmedSize) {
  rectRotated_ = rotated;
  setContentSize(untrimmedSize);
  setVertexRect(rect);
  setTextureCoords(rect);

  CGPoint relative = unflippedOffsetPositionFromCenter_;
  if (flipX_) relative.x = -relative.x;
  if (flipY_) relative.y = -relative.y;
  VxSpriteQuadState& state = quadState();
  state.offsetPosition = CGPoint{relative.x + (contentSize_.width - state.rect.size.width) / 2,
                                 relative.y + (contentSize_.height - state.rect.size.height) / 2};
  updateQuadBox();

  if (batchNode()) {
    setDirty(true);
  } else {
    layOutCorners();
  }
}

void VxSprite::layOutCorners() {
  VxSpriteQuadState& state = quadState();
  const float x1 = atlasQuadBox_.left;
  const float y1 = atlasQuadBox_.bottom;
  const float x2 = atlasQuadBox_.right;
  const float y2 = atlasQuadBox_.top;
  state.quad.bl.vertices = _vxVertex3F{x1, y1, 0};
  state.quad.br.vertices = _vxVertex3F{x2, y1, 0};
  state.quad.tl.vertices = _vxVertex3F{x1, y2, 0};
  state.quad.tr.vertices = _vxVertex3F{x2, y2, 0};
}

void VxSprite::setVertexRect(const CGRect& rect) {
  quadState().rect = rect;
  updateQuadBox();
}

void VxSprite::updateQuadBox() {
  const VxSpriteQuadState& state = quadState();
  atlasQuadBox_.left = state.offsetPosition.x;
  atlasQuadBox_.bottom = state.offsetPosition.y;
  atlasQuadBox_.right = atlasQuadBox_.left + state.rect.size.width;
  atlasQuadBox_.top = atlasQuadBox_.bottom + state.rect.size.height;
}

void VxSprite::setTextureCoords(const CGRect& rect) {
  // The atlas's copy of the coordinates is rewritten whole at the next update.
  takeQuadFromAtlas();
  VxSpriteQuadState& state = quadState();
  VxTexture2D* tex =
      state.batchNode ? (atlasQuadAtlas_ ? atlasQuadAtlas_->texture() : nullptr) : texture_.get();
  if (!tex) return;
  const float W = static_cast<float>(tex->pixelsWide());
  const float H = static_cast<float>(tex->pixelsHigh());
  // A texture without pixels has no coordinates to give.
  if (W <= 0 || H <= 0) return;

  const float x = rect.origin.x * vxContentScaleFactor;
  const float y = rect.origin.y * vxContentScaleFactor;
  const float w = rect.size.width * vxContentScaleFactor;
  const float h = rect.size.height * vxContentScaleFactor;

  if (rectRotated_) {
    // Stored a quarter turn clockwise: h pixels wide and w high in the texture.
    float left = x / W, right = (x + h) / W, top = y / H, bottom = (y + w) / H;
    if (flipX_) std::swap(top, bottom);
    if (flipY_) std::swap(left, right);
    state.quad.bl.texCoords = _vxTex2F{left, top};
    state.quad.br.texCoords = _vxTex2F{left, bottom};
    state.quad.tl.texCoords = _vxTex2F{right, top};
    state.quad.tr.texCoords = _vxTex2F{right, bottom};
  } else {
    float left = x / W, right = (x + w) / W, top = y / H, bottom = (y + h) / H;
    if (flipX_) std::swap(left, right);
    if (flipY_) std::swap(top, bottom);
    state.quad.bl.texCoords = _vxTex2F{left, bottom};
    state.quad.br.texCoords = _vxTex2F{right, bottom};
    state.quad.tl.texCoords = _vxTex2F{left, top};
    state.quad.tr.texCoords = _vxTex2F{right, top};
  }
}

// ---- Frames

void VxSprite::setDisplayFrame(const Ref<VxSpriteFrame>& frame) {
  // No frame reads as a frame of zeros without texture: nothing is shown.
  unflippedOffsetPositionFromCenter_ = frame ? frame->offset() : CGPointZero;
  Ref<VxTexture2D> newTexture = frame ? frame->texture() : nullptr;
  const GLuint newName = newTexture ? newTexture->name() : 0;
  const GLuint oldName = texture_ ? texture_->name() : 0;
  if (newName != oldName) setTexture(newTexture);
  rectRotated_ = frame && frame->rotated();
  setTextureRect(frame ? frame->rect() : CGRectZero, rectRotated_,
                 frame ? frame->originalSize() : CGSizeZero);
}

Ref<VxSpriteFrame> VxSprite::displayFrame() const {
  const float f = vxContentScaleFactor;
  const CGRect& rect = quadState().rect;
  return VxSpriteFrame::frameWithTexture(
      texture_, CGRect{{rect.origin.x * f, rect.origin.y * f}, {rect.size.width * f, rect.size.height * f}},
      rectRotated_,
      CGPoint{unflippedOffsetPositionFromCenter_.x * f, unflippedOffsetPositionFromCenter_.y * f},
      CGSize{contentSize_.width * f, contentSize_.height * f});
}

bool VxSprite::isFrameDisplayed(const VxSpriteFrame* frame) const {
  if (!frame) return false;
  if (!(frame->rect() == textureRect())) return false;
  Ref<VxTexture2D> frameTexture = frame->texture();
  const GLuint frameName = frameTexture ? frameTexture->name() : 0;
  const GLuint ownName = texture_ ? texture_->name() : 0;
  if (frameName != ownName) return false;
  return frame->offset().x == unflippedOffsetPositionFromCenter_.x &&
         frame->offset().y == unflippedOffsetPositionFromCenter_.y;
}

void VxSprite::setDisplayFrameWithAnimationName(const std::string& animationName, std::uint32_t frameIndex) {
  VxAnimation* animation = VxAnimationCache::sharedAnimationCache()->animationByName(animationName);
  if (!animation) {
    setDisplayFrame(nullptr);
    return;
  }
  const auto& frames = animation->frames();
  // An index past the frames is a caller's mistake; nothing changes.
  if (frameIndex >= frames.size() || !frames[frameIndex]) return;
  setDisplayFrame(Ref<VxSpriteFrame>(frames[frameIndex]->spriteFrame()));
}

// ---- Flips

void VxSprite::setFlipX(bool flip) {
  if (flip == flipX_) return;
  flipX_ = flip;
  setTextureRect(textureRect(), rectRotated_, contentSize_);
}

void VxSprite::setFlipY(bool flip) {
  if (flip == flipY_) return;
  flipY_ = flip;
  setTextureRect(textureRect(), rectRotated_, contentSize_);
}

// ---- Colour

void VxSprite::updateColor() {
  _vxColor4B color{displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_};
  if (opacityModifyRGB_) {
    const float factor = static_cast<float>(displayedOpacity_) / 255.0f;
    color.r = static_cast<GLubyte>(static_cast<float>(color.r) * factor);
    color.g = static_cast<GLubyte>(static_cast<float>(color.g) * factor);
    color.b = static_cast<GLubyte>(static_cast<float>(color.b) * factor);
  }
  // The atlas's copy below is made of the whole quad.
  takeQuadFromAtlas();
  VxSpriteQuadState& state = quadState();
  state.quad.bl.colors = state.quad.br.colors = state.quad.tl.colors = state.quad.tr.colors = color;

  if (state.batchNode) {
    if (atlasQuadIndex_ == kVxSpriteNoAtlasIndex) {
      setDirty(true);
    } else if (atlasQuadAtlas_ && atlasQuadIndex_ < atlasQuadAtlas_->capacity()) {
      atlasQuadAtlas_->updateQuad(&state.quad, atlasQuadIndex_);
    }
  }
}

void VxSprite::setColor(const _vxColor3B& color) {
  VxNodeRGBA::setColor(color);
  updateColor();
}

void VxSprite::updateDisplayedColor(const _vxColor3B& parentColor) {
  VxNodeRGBA::updateDisplayedColor(parentColor);
  updateColor();
}

void VxSprite::setOpacity(GLubyte opacity) {
  VxNodeRGBA::setOpacity(opacity);
  updateColor();
}

void VxSprite::updateDisplayedOpacity(GLubyte parentOpacity) {
  VxNodeRGBA::updateDisplayedOpacity(parentOpacity);
  updateColor();
}

void VxSprite::setOpacityModifyRGB(bool modify) {
  if (modify == opacityModifyRGB_) return;
  opacityModifyRGB_ = modify;
  updateColor();
}

// ---- Drawing

void VxSprite::draw() {
  // Without a program (no GL context when the sprite was made) nothing draws;
  // a flat quad would draw no pixel, so it makes no draw call (the software
  // renderer's cost of a draw is mostly the state change it brings).
  if (!shaderProgram_ || spriteQuadIsFlat(quadState().quad)) return;
  // Where the texture's texels are zero the plain program under a blend
  // that keeps the destination changes no pixel: the draw is cut to the
  // rest (the rasteriser's work follows the pixels covered).
  GLint cut[4];
  SpriteInk ink = SpriteInk::Whole;
  if (texture_ && texture_->inkBox() && spriteBlendKeepsUnderZero(blendFunc_) && !VxScissorStack::isClipping() &&
      isPlainSpriteProgram(shaderProgram_.get())) {
    ink = spriteInkCut(quadState().quad, *texture_, cut);
  }
  if (ink == SpriteInk::None) return;
  vxGLStateEnable(glServerState_);
  shaderProgram_->use();
  shaderProgram_->setUniformsForBuiltins();

  vxGLStateSetBlend(blendFunc_.src, blendFunc_.dst);
  vxGLStateBindTexture(texture_ ? texture_->name() : 0);
  vxGLStateEnableAttribs(kVxAttribFlagPosition | kVxAttribFlagColor | kVxAttribFlagTexCoord);

  constexpr GLsizei stride = sizeof(_vxV3F_C4B_T2F);
  const auto* base = reinterpret_cast<const unsigned char*>(&quadState().quad.tl);
  glVertexAttribPointer(kVxAttribPosition, 3, GL_FLOAT, GL_FALSE, stride,
                        base + offsetof(_vxV3F_C4B_T2F, vertices));
  glVertexAttribPointer(kVxAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                        base + offsetof(_vxV3F_C4B_T2F, texCoords));
  glVertexAttribPointer(kVxAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        base + offsetof(_vxV3F_C4B_T2F, colors));
  if (ink == SpriteInk::Cut) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(cut[0], cut[1], cut[2], cut[3]);
  }
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  if (ink == SpriteInk::Cut) glDisable(GL_SCISSOR_TEST);
  vxDrawCallCount++;
}

bool VxSprite::quadRunPart(vxQuadRunPart* part, bool walking) {
  if (typeid(*this) != typeid(VxSprite)) return false;
  if (!visible_ || !shaderProgram_ || !texture_ || (subclassFlags_ & kBatchedFlag) || grid_ || camera_) return false;
  if (!walking && children_ && children_->count() > 0) return false;
  if (shaderProgram_->changesUniformsPerDraw()) return false;
  part->key = vxQuadRunKey{shaderProgram_.get(), texture_->name(), blendFunc_.src, blendFunc_.dst, glServerState_};
  part->quad = &quadState().quad;
  return true;
}

// ---- Batch mode

void VxSprite::setBatchNode(VxSpriteBatchNode* batchNode) {
  // Unbatched, the corners are laid out anew.
  if (batchNode) takeQuadFromAtlas();
  setFlag(kQuadInAtlasFlag, false);
  VxSpriteQuadState& state = quadState();
  state.batchNode = batchNode;
  setFlag(kBatchedFlag, batchNode != nullptr);
  // Only a sprite of this very class may be updated past its virtuals.
  setFlag(kPlainFlag, batchNode != nullptr && typeid(*this) == typeid(VxSprite));
  if (batchNode) {
    state.transformToBatch = platform::kAffineIdentity;
    atlasQuadAtlas_ = batchNode->textureAtlas();
  } else {
    atlasQuadIndex_ = kVxSpriteNoAtlasIndex;
    atlasQuadAtlas_ = nullptr;
    setDirtyMarks(false);
    layOutCorners();
  }
}

void VxSprite::updateTransform() {
  if (dirty()) {
    auto* parentSprite = parent_ != quadState().batchNode ? dynamic_cast<VxSprite*>(parent_) : nullptr;
    CGAffineTransform toBatch;
    writeWholeQuad(placeInBatch<false>(parentSprite, toBatch) ? &toBatch : nullptr);
  }
  if (hasChildren() && children_) {
    const vxArray* arr = children_->data();
    for (std::uint32_t i = 0; i < arr->count; ++i) {
      if (VxSprite* child = spriteAt(arr, i)) child->updateTransform();
    }
  }
}

void VxSprite::updateTransforms(const vxArray* sprites, VxSprite* parent) {
  // Beyond the caches the walk would wait on each sprite's node in turn: ask
  // for the two cache lines it reads (the sprite is aligned to a line) some
  // sprites ahead.
  constexpr std::uint32_t kAhead = 8;
  for (std::uint32_t i = 0; i < sprites->count; ++i) {
    if (!parent && i + kAhead < sprites->count) {
      const auto* ahead = reinterpret_cast<const char*>(static_cast<VxNode*>(sprites->objects[i + kAhead]));
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + 64);
    }
    // A batch node's children are sprites (its addChild and
    // addSpriteWithoutQuad take nothing else); a sprite's may not be.
    VxSprite* sprite =
        parent ? spriteAt(sprites, i) : static_cast<VxSprite*>(static_cast<VxNode*>(sprites->objects[i]));
    VX_ASSERT(parent || dynamic_cast<VxSprite*>(sprites->objects[i]), "a batch node's children are sprites");
    if (!sprite) continue;
    const std::uint8_t flags = sprite->subclassFlags_;
    if (!(flags & kPlainFlag)) {
      sprite->updateTransform();
      continue;
    }
    // The common case, a moving sprite of the batch node's own whose whole
    // quad is in its slot already, takes new corners alone.
    if ((flags & (kDirtyFlag | kQuadInAtlasFlag | kHasChildrenFlag)) == (kDirtyFlag | kQuadInAtlasFlag) &&
        !parent && sprite->visible_) {
      sprite->moveCornersInAtlas();
      continue;
    }
    if (flags & kDirtyFlag) {
      CGAffineTransform toBatch;
      const CGAffineTransform* shown = sprite->placeInBatch<true>(parent, toBatch) ? &toBatch : nullptr;
      if (flags & kQuadInAtlasFlag) {
        sprite->writeCornersToAtlas(shown);
      } else if (sprite->writeWholeQuad(shown)) {
        sprite->subclassFlags_ |= kQuadInAtlasFlag;
      }
    }
    if ((flags & kHasChildrenFlag) && sprite->children_) updateTransforms(sprite->children_->data(), sprite);
  }
}

template <bool kPlain>
bool VxSprite::placeInBatch(const VxSprite* parentSprite, CGAffineTransform& toBatch) {
  if (!visible_ || (parentSprite && parentSprite->shouldBeHidden())) {
    setFlag(kShouldBeHiddenFlag, true);
    return false;
  }
  setFlag(kShouldBeHiddenFlag, false);
  // A plain sprite's class overrides nothing: the node's own transform,
  // computed in place while it changes every frame (see the walk).
  const CGAffineTransform toParent =
      kPlain ? (isTransformDirty_ ? computeNodeToParentTransform() : transform_) : nodeToParentTransform();
  toBatch =
      parentSprite ? platform::affineConcat(toParent, parentSprite->quadState().transformToBatch) : toParent;
  // Only the children read it: the walk keeps a childless plain sprite's
  // quad state as it is (addChild marks a batched sprite dirty, so that its
  // next update, before its children's, stores it).
  if (!kPlain || (subclassFlags_ & kHasChildrenFlag)) quadState().transformToBatch = toBatch;
  return true;
}

void VxSprite::writeCorners(const CGAffineTransform* toBatch, _vxV3F_C4B_T2F_Quad& quad) const {
  if (toBatch) {
    putCorners(*toBatch, quad);
  } else {
    quad.bl.vertices = quad.br.vertices = quad.tl.vertices = quad.tr.vertices = _vxVertex3F{0, 0, 0};
  }
}

bool VxSprite::writeWholeQuad(const CGAffineTransform* shown) {
  VxSpriteQuadState& state = quadState();
  writeCorners(shown, state.quad);
  setDirtyMarks(false);
  // A sprite the atlas has no slot for is not written.
  _vxV3F_C4B_T2F_Quad* slot = atlasQuadAtlas_ ? atlasQuadAtlas_->quadForUpdate(atlasQuadIndex_) : nullptr;
  if (!slot) return false;
  writeCorners(shown, *slot);
  const _vxV3F_C4B_T2F_Quad& quad = state.quad;
  slot->tl.colors = quad.tl.colors;
  slot->bl.colors = quad.bl.colors;
  slot->tr.colors = quad.tr.colors;
  slot->br.colors = quad.br.colors;
  slot->tl.texCoords = quad.tl.texCoords;
  slot->bl.texCoords = quad.bl.texCoords;
  slot->tr.texCoords = quad.tr.texCoords;
  slot->br.texCoords = quad.br.texCoords;
  return true;
}

void VxSprite::writeCornersToAtlas(const CGAffineTransform* shown) {
  if (_vxV3F_C4B_T2F_Quad* slot = atlasQuadAtlas_->quadForUpdate(atlasQuadIndex_)) writeCorners(shown, *slot);
  setDirtyMarks(false);
}

[[gnu::always_inline]] inline void VxSprite::moveCornersInAtlas() {
  const CGAffineTransform toBatch = isTransformDirty_ ? computeNodeToParentTransform() : transform_;
  subclassFlags_ &= static_cast<std::uint8_t>(~(kDirtyFlag | kRecursiveDirtyFlag | kShouldBeHiddenFlag));
  if (_vxV3F_C4B_T2F_Quad* slot = atlasQuadAtlas_->quadForUpdate(atlasQuadIndex_)) putCorners(toBatch, *slot);
}

void VxSprite::takeQuadFromAtlas() {
  if (!(subclassFlags_ & kQuadInAtlasFlag)) return;
  subclassFlags_ &= static_cast<std::uint8_t>(~kQuadInAtlasFlag);
  VxSpriteQuadState& state = quadState();
  if (const _vxV3F_C4B_T2F_Quad* slot =
          atlasQuadAtlas_ ? atlasQuadAtlas_->quadAt(atlasQuadIndex_) : nullptr) {
    state.quad.tl.vertices = slot->tl.vertices;
    state.quad.bl.vertices = slot->bl.vertices;
    state.quad.tr.vertices = slot->tr.vertices;
    state.quad.br.vertices = slot->br.vertices;
  }
}

_vxV3F_C4B_T2F_Quad VxSprite::quad() const {
  const VxSpriteQuadState& state = quadState();
  _vxV3F_C4B_T2F_Quad quad = state.quad;
  if (subclassFlags_ & kQuadInAtlasFlag) {
    if (const _vxV3F_C4B_T2F_Quad* slot =
            atlasQuadAtlas_ ? atlasQuadAtlas_->quadAt(atlasQuadIndex_) : nullptr) {
      quad.tl.vertices = slot->tl.vertices;
      quad.bl.vertices = slot->bl.vertices;
      quad.tr.vertices = slot->tr.vertices;
      quad.br.vertices = slot->br.vertices;
    }
  }
  return quad;
}

void VxSprite::setDirtyRecursively(bool flag) {
  setDirtyMarks(flag);
  if (hasChildren() && children_) {
    const vxArray* arr = children_->data();
    for (std::uint32_t i = 0; i < arr->count; ++i) {
      if (VxSprite* child = spriteAt(arr, i)) child->setDirtyRecursively(true);
    }
  }
}

void VxSprite::setReorderChildDirtyRecursively() {
  if (isReorderChildDirty_) return;
  isReorderChildDirty_ = true;
  for (VxNode* node = parent_; node && node != batchNode(); node = node->parent()) {
    auto* sprite = dynamic_cast<VxSprite*>(node);
    if (!sprite) break;
    sprite->setReorderChildDirtyRecursively();
  }
}

// ---- Children

bool VxSprite::canAdopt(const VxNode* child) const {
  if (!child || child->parent()) return false;
  for (const VxNode* n = this; n; n = n->parent()) {
    if (n == child) return false;
  }
  return true;
}

bool VxSprite::addChild(const Ref<VxNode>& child, int z, int tag) {
  if (!canAdopt(child.get())) return false;
  if (batchNode()) {
    auto* sprite = dynamic_cast<VxSprite*>(child.get());
    // A batch draws sprites only, and only those it has room for.
    if (!sprite || !batchNode()->appendChild(Ref<VxSprite>(sprite))) return false;
    if (!isReorderChildDirty_) setReorderChildDirtyRecursively();
  }
  if (!VxNodeRGBA::addChild(child, z, tag)) return false;
  setFlag(kHasChildrenFlag, true);
  // The child's corners follow this sprite's transform to the batch, which
  // the walk stores for sprites with children only.
  if (batchNode()) setFlag(kDirtyFlag, true);
  return true;
}

void VxSprite::reorderChild(const Ref<VxNode>& child, int z) {
  if (!child || z == child->zOrder()) return;
  if (batchNode() && !isReorderChildDirty_) {
    setReorderChildDirtyRecursively();
    batchNode()->reorderBatch(true);
  }
  VxNodeRGBA::reorderChild(child, z);
}

void VxSprite::removeChild(const Ref<VxNode>& child, bool cleanup) {
  if (!child || !children_ || !vxObjectArrayContains(children_->data(), child.get())) return;
  if (batchNode()) {
    if (auto* sprite = dynamic_cast<VxSprite*>(child.get())) batchNode()->removeSpriteFromAtlas(sprite);
  }
  VxNodeRGBA::removeChild(child, cleanup);
  setFlag(kHasChildrenFlag, children_ && children_->count() > 0);
}

void VxSprite::removeAllChildrenWithCleanup(bool cleanup) {
  if (batchNode() && children_) {
    const vxArray* arr = children_->data();
    for (std::uint32_t i = 0; i < arr->count; ++i) {
      if (VxSprite* child = spriteAt(arr, i)) batchNode()->removeSpriteFromAtlas(child);
    }
  }
  VxNodeRGBA::removeAllChildrenWithCleanup(cleanup);
  setFlag(kHasChildrenFlag, false);
}

void VxSprite::sortAllChildren() {
  if (!isReorderChildDirty_) return;
  VxNodeRGBA::sortAllChildren();  // the stable insertion sort; clears the flag
  if (batchNode() && children_) {
    const vxArray* arr = children_->data();
    for (std::uint32_t i = 0; i < arr->count; ++i) static_cast<VxNode*>(arr->objects[i])->sortAllChildren();
  }
  isReorderChildDirty_ = false;
}

// ---- Visibility

void VxSprite::setVisible(bool visible) {
  VxNodeRGBA::setVisible(visible);
  setDirtyAfterChange();
}

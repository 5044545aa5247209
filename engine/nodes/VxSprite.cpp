// VxSprite: creation, texture rectangle and coordinates, frames, flips,
// colour, drawing and batch mode.

#include "engine/nodes/VxSprite.h"

#include <fmt/format.h>

#include <cstddef>
#include <utility>

#include "engine/nodes/VxAnimation.h"
#include "engine/nodes/VxAnimationCache.h"
#include "engine/nodes/VxAnimationFrame.h"
#include "engine/nodes/VxSpriteBatchNode.h"
#include "engine/nodes/VxSpriteFrame.h"
#include "engine/nodes/VxSpriteFrameCache.h"
#include "engine/render/VxShaderCache.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureAtlas.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxArray.h"
#include "engine/support/vxGLStateCache.h"

namespace {

template <class Init>
Ref<VxSprite> madeWith(Init&& init) {
  auto sprite = make<VxSprite>();
  return init(*sprite) ? sprite : nullptr;
}

inline VxSprite* spriteAt(const vxArray* arr, std::uint32_t i) {
  return dynamic_cast<VxSprite*>(arr->objects[i]);
}

}  // namespace

VxSprite::VxSprite() = default;
VxSprite::~VxSprite() = default;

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

  recursiveDirty_ = dirty_ = false;
  opacityModifyRGB_ = true;
  blendFunc_ = _vxBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  flipX_ = flipY_ = false;

  // Stored directly: the anchor in points follows from the content size below.
  anchorPoint_ = CGPoint{0.5f, 0.5f};

  offsetPosition_ = CGPointZero;
  hasChildren_ = false;
  batchNode_ = nullptr;

  quad_ = _vxV3F_C4B_T2F_Quad{};
  const _vxColor4B white{255, 255, 255, 255};
  quad_.bl.colors = quad_.br.colors = quad_.tl.colors = quad_.tr.colors = white;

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
  return fmt::format("<{} = {} | Rect = ({:.2f},{:.2f},{:.2f},{:.2f}) | tag = {} | atlasIndex = {}>",
                     className(), static_cast<const void*>(this), rect_.origin.x, rect_.origin.y,
                     rect_.size.width, rect_.size.height, tag_, atlasIndex_);
}

// ---- Texture and rectangle

void VxSprite::setTexture(const Ref<VxTexture2D>& texture) {
  // While batched the batch node's texture is drawn.
  if (batchNode_) return;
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
  offsetPosition_ = CGPoint{relative.x + (contentSize_.width - rect_.size.width) / 2,
                            relative.y + (contentSize_.height - rect_.size.height) / 2};

  if (batchNode_) {
    dirty_ = true;
  } else {
    layOutCorners();
  }
}

void VxSprite::layOutCorners() {
  const float x1 = offsetPosition_.x;
  const float y1 = offsetPosition_.y;
  const float x2 = x1 + rect_.size.width;
  const float y2 = y1 + rect_.size.height;
  quad_.bl.vertices = _vxVertex3F{x1, y1, 0};
  quad_.br.vertices = _vxVertex3F{x2, y1, 0};
  quad_.tl.vertices = _vxVertex3F{x1, y2, 0};
  quad_.tr.vertices = _vxVertex3F{x2, y2, 0};
}

void VxSprite::setVertexRect(const CGRect& rect) { rect_ = rect; }

void VxSprite::setTextureCoords(const CGRect& rect) {
  VxTexture2D* tex = batchNode_ ? (textureAtlas_ ? textureAtlas_->texture() : nullptr) : texture_.get();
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
    quad_.bl.texCoords = _vxTex2F{left, top};
    quad_.br.texCoords = _vxTex2F{left, bottom};
    quad_.tl.texCoords = _vxTex2F{right, top};
    quad_.tr.texCoords = _vxTex2F{right, bottom};
  } else {
    float left = x / W, right = (x + w) / W, top = y / H, bottom = (y + h) / H;
    if (flipX_) std::swap(left, right);
    if (flipY_) std::swap(top, bottom);
    quad_.bl.texCoords = _vxTex2F{left, bottom};
    quad_.br.texCoords = _vxTex2F{right, bottom};
    quad_.tl.texCoords = _vxTex2F{left, top};
    quad_.tr.texCoords = _vxTex2F{right, top};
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
  return VxSpriteFrame::frameWithTexture(
      texture_,
      CGRect{{rect_.origin.x * f, rect_.origin.y * f}, {rect_.size.width * f, rect_.size.height * f}},
      rectRotated_,
      CGPoint{unflippedOffsetPositionFromCenter_.x * f, unflippedOffsetPositionFromCenter_.y * f},
      CGSize{contentSize_.width * f, contentSize_.height * f});
}

bool VxSprite::isFrameDisplayed(const VxSpriteFrame* frame) const {
  if (!frame) return false;
  if (!(frame->rect() == rect_)) return false;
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
  setTextureRect(rect_, rectRotated_, contentSize_);
}

void VxSprite::setFlipY(bool flip) {
  if (flip == flipY_) return;
  flipY_ = flip;
  setTextureRect(rect_, rectRotated_, contentSize_);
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
  quad_.bl.colors = quad_.br.colors = quad_.tl.colors = quad_.tr.colors = color;

  if (batchNode_) {
    if (atlasIndex_ == kVxSpriteNoAtlasIndex) {
      dirty_ = true;
    } else if (textureAtlas_ && atlasIndex_ < textureAtlas_->capacity()) {
      textureAtlas_->updateQuad(&quad_, atlasIndex_);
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
  // Without a program (no GL context when the sprite was made) nothing draws.
  if (!shaderProgram_) return;
  vxGLStateEnable(glServerState_);
  shaderProgram_->use();
  shaderProgram_->setUniformsForBuiltins();

  vxGLStateSetBlend(blendFunc_.src, blendFunc_.dst);
  vxGLStateBindTexture(texture_ ? texture_->name() : 0);
  vxGLStateEnableAttribs(kVxAttribFlagPosition | kVxAttribFlagColor | kVxAttribFlagTexCoord);

  constexpr GLsizei stride = sizeof(_vxV3F_C4B_T2F);
  const auto* base = reinterpret_cast<const unsigned char*>(&quad_.tl);
  glVertexAttribPointer(kVxAttribPosition, 3, GL_FLOAT, GL_FALSE, stride,
                        base + offsetof(_vxV3F_C4B_T2F, vertices));
  glVertexAttribPointer(kVxAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                        base + offsetof(_vxV3F_C4B_T2F, texCoords));
  glVertexAttribPointer(kVxAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        base + offsetof(_vxV3F_C4B_T2F, colors));
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  vxDrawCallCount++;
}

// ---- Batch mode

void VxSprite::setBatchNode(VxSpriteBatchNode* batchNode) {
  batchNode_ = batchNode;
  if (batchNode) {
    transformToBatch_ = platform::kAffineIdentity;
    textureAtlas_ = batchNode->textureAtlas();
  } else {
    atlasIndex_ = kVxSpriteNoAtlasIndex;
    textureAtlas_ = nullptr;
    recursiveDirty_ = dirty_ = false;
    layOutCorners();
  }
}

void VxSprite::updateTransform() {
  if (dirty()) {
    auto* parentSprite = parent_ != batchNode_ ? dynamic_cast<VxSprite*>(parent_) : nullptr;
    _vxVertex3F bl{}, br{}, tl{}, tr{};
    if (!visible_ || (parentSprite && parentSprite->shouldBeHidden_)) {
      shouldBeHidden_ = true;
    } else {
      shouldBeHidden_ = false;
      if (!parent_ || parent_ == batchNode_ || !parentSprite) {
        transformToBatch_ = nodeToParentTransform();
      } else {
        transformToBatch_ = platform::affineConcat(nodeToParentTransform(), parentSprite->transformToBatch_);
      }
      const float x1 = offsetPosition_.x;
      const float y1 = offsetPosition_.y;
      const float x2 = x1 + rect_.size.width;
      const float y2 = y1 + rect_.size.height;
      const CGAffineTransform& t = transformToBatch_;
      auto corner = [&](float x, float y) {
        return _vxVertex3F{t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty, vertexZ_};
      };
      bl = corner(x1, y1);
      br = corner(x2, y1);
      tl = corner(x1, y2);
      tr = corner(x2, y2);
    }
    quad_.bl.vertices = bl;
    quad_.br.vertices = br;
    quad_.tl.vertices = tl;
    quad_.tr.vertices = tr;
    // A sprite the atlas has no slot for is not written. The atlas's copy is
    // made from the corners just computed and the colours and texture
    // coordinates, not read back from the vertices just stored (a wide read
    // of narrow stores in flight stalls the CPU).
    if (_vxV3F_C4B_T2F_Quad* slot = textureAtlas_ ? textureAtlas_->quadForUpdate(atlasIndex_) : nullptr) {
      slot->tl = _vxV3F_C4B_T2F{tl, quad_.tl.colors, quad_.tl.texCoords};
      slot->bl = _vxV3F_C4B_T2F{bl, quad_.bl.colors, quad_.bl.texCoords};
      slot->tr = _vxV3F_C4B_T2F{tr, quad_.tr.colors, quad_.tr.texCoords};
      slot->br = _vxV3F_C4B_T2F{br, quad_.br.colors, quad_.br.texCoords};
    }
    recursiveDirty_ = dirty_ = false;
  }

  if (hasChildren_ && children_) {
    const vxArray* arr = children_->data();
    for (std::uint32_t i = 0; i < arr->count; ++i) {
      if (VxSprite* child = spriteAt(arr, i)) child->updateTransform();
    }
  }
}

void VxSprite::setDirtyRecursively(bool flag) {
  recursiveDirty_ = dirty_ = flag;
  if (hasChildren_ && children_) {
    const vxArray* arr = children_->data();
    for (std::uint32_t i = 0; i < arr->count; ++i) {
      if (VxSprite* child = spriteAt(arr, i)) child->setDirtyRecursively(true);
    }
  }
}

void VxSprite::setReorderChildDirtyRecursively() {
  if (isReorderChildDirty_) return;
  isReorderChildDirty_ = true;
  for (VxNode* node = parent_; node && node != batchNode_; node = node->parent()) {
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
  if (batchNode_) {
    auto* sprite = dynamic_cast<VxSprite*>(child.get());
    // A batch draws sprites only, and only those it has room for.
    if (!sprite || !batchNode_->appendChild(Ref<VxSprite>(sprite))) return false;
    if (!isReorderChildDirty_) setReorderChildDirtyRecursively();
  }
  if (!VxNodeRGBA::addChild(child, z, tag)) return false;
  hasChildren_ = true;
  return true;
}

void VxSprite::reorderChild(const Ref<VxNode>& child, int z) {
  if (!child || z == child->zOrder()) return;
  if (batchNode_ && !isReorderChildDirty_) {
    setReorderChildDirtyRecursively();
    batchNode_->reorderBatch(true);
  }
  VxNodeRGBA::reorderChild(child, z);
}

void VxSprite::removeChild(const Ref<VxNode>& child, bool cleanup) {
  if (!child || !children_ || !vxObjectArrayContains(children_->data(), child.get())) return;
  if (batchNode_) {
    if (auto* sprite = dynamic_cast<VxSprite*>(child.get())) batchNode_->removeSpriteFromAtlas(sprite);
  }
  VxNodeRGBA::removeChild(child, cleanup);
  hasChildren_ = children_ && children_->count() > 0;
}

void VxSprite::removeAllChildrenWithCleanup(bool cleanup) {
  if (batchNode_ && children_) {
    const vxArray* arr = children_->data();
    for (std::uint32_t i = 0; i < arr->count; ++i) {
      if (VxSprite* child = spriteAt(arr, i)) batchNode_->removeSpriteFromAtlas(child);
    }
  }
  VxNodeRGBA::removeAllChildrenWithCleanup(cleanup);
  hasChildren_ = false;
}

void VxSprite::sortAllChildren() {
  if (!isReorderChildDirty_) return;
  VxNodeRGBA::sortAllChildren();  // the stable insertion sort; clears the flag
  if (batchNode_ && children_) {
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

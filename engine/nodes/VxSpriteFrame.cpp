// VxSpriteFrame: points and pixels kept in step, texture by reference or name.

#include "engine/nodes/VxSpriteFrame.h"

#include <fmt/format.h>

#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"

namespace {

// Describes a piece of a texture by its rectangle, offset and original size, each held both in
// points and in pixels. The initialisers that take points convert to pixels and pass on to the
// pixel versions, which store the pixel values and derive the points through the setters. The
// texture is either held directly or looked up by file name when asked for, with a held texture
// taking precedence. Conversions use vxContentScaleFactor at the time of the call, so values
// already stored do not follow a later change of the factor.
CGRect rectTimes(const CGRect& r, float f) {
  return CGRect{{r.origin.x * f, r.origin.y * f}, {r.size.width * f, r.size.height * f}};
}

CGRect rectDividedBy(const CGRect& r, float f) {
  return CGRect{{r.origin.x / f, r.origin.y / f}, {r.size.width / f, r.size.height / f}};
}

}  // namespace

VxSpriteFrame::VxSpriteFrame() = default;
VxSpriteFrame::~VxSpriteFrame() = default;

Ref<VxSpriteFrame> VxSpriteFrame::frameWithTexture(const Ref<VxTexture2D>& texture, const CGRect& rect) {
  auto frame = make<VxSpriteFrame>();
  return frame->initWithTexture(texture, rect) ? frame : nullptr;
}

Ref<VxSpriteFrame> VxSpriteFrame::frameWithTextureFilename(const std::string& filename, const CGRect& rect) {
  auto frame = make<VxSpriteFrame>();
  return frame->initWithTextureFilename(filename, rect) ? frame : nullptr;
}

Ref<VxSpriteFrame> VxSpriteFrame::frameWithTexture(const Ref<VxTexture2D>& texture,
                                                   const CGRect& rectInPixels, bool rotated,
                                                   const CGPoint& offset, const CGSize& originalSize) {
  auto frame = make<VxSpriteFrame>();
  return frame->initWithTexture(texture, rectInPixels, rotated, offset, originalSize) ? frame : nullptr;
}

Ref<VxSpriteFrame> VxSpriteFrame::frameWithTextureFilename(const std::string& filename,
                                                           const CGRect& rectInPixels, bool rotated,
                                                           const CGPoint& offset,
                                                           const CGSize& originalSize) {
  auto frame = make<VxSpriteFrame>();
  return frame->initWithTextureFilename(filename, rectInPixels, rotated, offset, originalSize) ? frame
                                                                                               : nullptr;
}

bool VxSpriteFrame::initWithTexture(const Ref<VxTexture2D>& texture, const CGRect& rect) {
  // At a scale factor of 2, a rectangle at (10, 20) of size 30 x 40 becomes (20, 40) and 60 x 80.
  // The frame counts as untrimmed: no rotation, no offset, and an original size equal to the
  // rectangle's.
  const CGRect inPixels = rectTimes(rect, vxContentScaleFactor);
  return initWithTexture(texture, inPixels, false, CGPointZero, inPixels.size);
}

bool VxSpriteFrame::initWithTextureFilename(const std::string& filename, const CGRect& rect) {
  const CGRect inPixels = rectTimes(rect, vxContentScaleFactor);
  return initWithTextureFilename(filename, inPixels, false, CGPointZero, inPixels.size);
}

bool VxSpriteFrame::initWithTexture(const Ref<VxTexture2D>& texture, const CGRect& rectInPixels, bool rotated,
                                    const CGPoint& offset, const CGSize& originalSize) {
  setTexture(texture);
  setRectInPixels(rectInPixels);
  setOffsetInPixels(offset);
  originalSizeInPixels_ = originalSize;
  // The original size has no setter that keeps both units in step, so the points are worked out
  // here; 60 x 80 pixels at a factor of 2 give 30 x 40.
  originalSize_ =
      CGSize{originalSize.width / vxContentScaleFactor, originalSize.height / vxContentScaleFactor};
  rotated_ = rotated;
  return true;
}

bool VxSpriteFrame::initWithTextureFilename(const std::string& filename, const CGRect& rectInPixels,
                                            bool rotated, const CGPoint& offset, const CGSize& originalSize) {
  // Drops a texture held from before, because texture() would return it in preference to the new
  // file name. Nothing is loaded here, so a missing image does not make the initialiser fail.
  texture_ = nullptr;
  textureFilename_ = filename;
  setRectInPixels(rectInPixels);
  setOffsetInPixels(offset);
  originalSizeInPixels_ = originalSize;
  originalSize_ =
      CGSize{originalSize.width / vxContentScaleFactor, originalSize.height / vxContentScaleFactor};
  rotated_ = rotated;
  return true;
}

Ref<VxTexture2D> VxSpriteFrame::texture() const {
  if (texture_) return texture_;
  // The result is not stored in the frame, so a frame made from a name asks the cache on each call
  // and does not itself keep the texture alive. With neither texture nor name the answer is null.
  if (!textureFilename_.empty()) return VxTextureCache::sharedTextureCache()->addImage(textureFilename_);
  return nullptr;
}

void VxSpriteFrame::setTexture(const Ref<VxTexture2D>& texture) {
  if (texture != texture_) texture_ = texture;
}

// Keeps the value given as it is and derives the other unit from it; setRectInPixels does the
// reverse. Writing one member without the other would leave the two rectangles describing
// different areas.
void VxSpriteFrame::setRect(const CGRect& rect) {
  rect_ = rect;
  rectInPixels_ = rectTimes(rect, vxContentScaleFactor);
}

void VxSpriteFrame::setRectInPixels(const CGRect& rectInPixels) {
  rectInPixels_ = rectInPixels;
  rect_ = rectDividedBy(rectInPixels, vxContentScaleFactor);
}

void VxSpriteFrame::setOffset(const CGPoint& offset) {
  offset_ = offset;
  offsetInPixels_ = CGPoint{offset.x * vxContentScaleFactor, offset.y * vxContentScaleFactor};
}

// Used by the pixel initialisers and, through them, by copy(). At a factor of 2, an offset of (6,
// -4) pixels is stored with (3, -2) points.
void VxSpriteFrame::setOffsetInPixels(const CGPoint& offsetInPixels) {
  offsetInPixels_ = offsetInPixels;
  offset_ = CGPoint{offsetInPixels.x / vxContentScaleFactor, offsetInPixels.y / vxContentScaleFactor};
}

Ref<VxSpriteFrame> VxSpriteFrame::copy() const {
  auto frame = make<VxSpriteFrame>();
  // Starts from the pixel values, from which the initialiser derives the points again at the
  // current scale factor.
  frame->initWithTextureFilename(textureFilename_, rectInPixels_, rotated_, offsetInPixels_,
                                 originalSizeInPixels_);
  // Must come after the initialiser, which clears the texture. The copy then has both the name and
  // the same texture object, which is shared and not duplicated.
  frame->setTexture(texture_);
  return frame;
}

// Mixes units: the rectangle is printed in points, the offset in pixels. Only the file name stands
// for the texture, so a frame that holds a texture without a name prints (null). The rotation is
// turned into 1 or 0 because the formatter would print a bool as a word.
std::string VxSpriteFrame::description() const {
  return fmt::format(
      "<{} = {} | Texture={}, Rect = ({:.2f},{:.2f},{:.2f},{:.2f})> rotated:{} offset=({:.2f},{:.2f})",
      className(), static_cast<const void*>(this),
      textureFilename_.empty() ? std::string("(null)") : textureFilename_, rect_.origin.x, rect_.origin.y,
      rect_.size.width, rect_.size.height, rotated_ ? 1 : 0, offsetInPixels_.x, offsetInPixels_.y);
}

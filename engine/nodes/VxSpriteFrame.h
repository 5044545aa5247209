#pragma once
// One picture inside a texture: its rectangle (points and pixels), whether it
// is stored turned a quarter in the texture, and the offset and untrimmed size
// that place a trimmed picture where the untrimmed one would be. A frame holds
// its texture, or only a file name whose texture the texture cache hands out
// on each request.

#include <string>

#include "engine/support/vxTypes.h"
#include "platform/foundation/Object.h"

class VxTexture2D;

class VxSpriteFrame : public platform::Object {
 public:
  VxSpriteFrame();
  ~VxSpriteFrame() override;

  // Rectangle in points; not rotated, zero offset, original size = its size.
  static Ref<VxSpriteFrame> frameWithTexture(const Ref<VxTexture2D>& texture, const CGRect& rect);
  static Ref<VxSpriteFrame> frameWithTextureFilename(const std::string& filename, const CGRect& rect);
  // Rectangle, offset and original size in pixels.
  static Ref<VxSpriteFrame> frameWithTexture(const Ref<VxTexture2D>& texture, const CGRect& rectInPixels,
                                             bool rotated, const CGPoint& offset, const CGSize& originalSize);
  static Ref<VxSpriteFrame> frameWithTextureFilename(const std::string& filename, const CGRect& rectInPixels,
                                                     bool rotated, const CGPoint& offset,
                                                     const CGSize& originalSize);

  virtual bool initWithTexture(const Ref<VxTexture2D>& texture, const CGRect& rect);
  virtual bool initWithTextureFilename(const std::string& filename, const CGRect& rect);
  virtual bool initWithTexture(const Ref<VxTexture2D>& texture, const CGRect& rectInPixels, bool rotated,
                               const CGPoint& offset, const CGSize& originalSize);
  virtual bool initWithTextureFilename(const std::string& filename, const CGRect& rectInPixels, bool rotated,
                                       const CGPoint& offset, const CGSize& originalSize);

  // The held texture; else, with a file name, the texture cache's texture for
  // it (not kept here); else null.
  Ref<VxTexture2D> texture() const;
  // The held texture only (no cache lookup).
  VxTexture2D* storedTexture() const { return texture_.get(); }
  void setTexture(const Ref<VxTexture2D>& texture);

  const CGRect& rect() const { return rect_; }
  // Also sets rectInPixels (times the content scale factor).
  void setRect(const CGRect& rect);
  const CGRect& rectInPixels() const { return rectInPixels_; }
  // Also sets rect (divided by the content scale factor).
  void setRectInPixels(const CGRect& rectInPixels);
  bool rotated() const { return rotated_; }
  void setRotated(bool rotated) { rotated_ = rotated; }
  const CGPoint& offset() const { return offset_; }
  void setOffset(const CGPoint& offset);
  const CGPoint& offsetInPixels() const { return offsetInPixels_; }
  void setOffsetInPixels(const CGPoint& offsetInPixels);
  // The two original sizes are set independently of each other.
  const CGSize& originalSize() const { return originalSize_; }
  void setOriginalSize(const CGSize& size) { originalSize_ = size; }
  const CGSize& originalSizeInPixels() const { return originalSizeInPixels_; }
  void setOriginalSizeInPixels(const CGSize& size) { originalSizeInPixels_ = size; }
  const std::string& textureFilename() const { return textureFilename_; }

  // A new frame with the same file name, pixel values, rotation and held
  // texture (a frame known only by file name copies to one known by file name).
  virtual Ref<VxSpriteFrame> copy() const;
  // "<VxSpriteFrame = 0x... | Texture=name, Rect = (x,y,w,h)> rotated:0 offset=(x,y)".
  std::string description() const override;

 protected:
  CGRect rect_{};
  CGRect rectInPixels_{};
  bool rotated_ = false;
  CGPoint offset_{};
  CGPoint offsetInPixels_{};
  CGSize originalSize_{};
  CGSize originalSizeInPixels_{};
  Ref<VxTexture2D> texture_;
  std::string textureFilename_;
};

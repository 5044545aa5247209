#pragma once
// An off-screen drawing target: a texture attached to a GL framebuffer object,
// into which any nodes are drawn between begin and end, and a sprite child
// (flipped vertically, premultiplied blending) that shows the result. With
// autoDraw set, draw renders the node's other children into the texture at
// every frame. The content can be read back (rows top first) and saved as a
// PNG or JPEG file into the user's documents folder.
//
// begin and end go in pairs without nesting; all of it runs on the thread
// that owns the GL context.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/VxNode.h"
#include "engine/nodes/VxSprite.h"
#include "engine/render/VxTexture2D.h"
#include "platform/image/ImageDecoder.h"

class VxSprite;

// File formats of saveToFile.
inline constexpr int kVxSaveFormatJPEG = 0;
inline constexpr int kVxSaveFormatPNG = 1;

class VxRenderTexture : public VxNode {
 public:
  // The content read back: width x height RGBA pixels (premultiplied alpha),
  // rows top first.
  using Image = platform::DecodedImage;

  VxRenderTexture() = default;
  ~VxRenderTexture() override;

  // RGBA8888 without a depth-stencil buffer.
  // Without texture or sprite (the node's init): begin, end and visit do
  // nothing of their own until initWithWidth gives it a texture.
  static Ref<VxRenderTexture> node() { return makeNode<VxRenderTexture>(); }
  static Ref<VxRenderTexture> renderTextureWithWidth(int width, int height);
  static Ref<VxRenderTexture> renderTextureWithWidth(int width, int height, vxTexture2DPixelFormat format);
  static Ref<VxRenderTexture> renderTextureWithWidth(int width, int height, vxTexture2DPixelFormat format,
                                                     GLuint depthStencilFormat);

  // initWithWidth(width, height, kVxPixelRGBA8888).
  virtual bool initWithWidth(int width, int height);
  // No depth-stencil buffer.
  virtual bool initWithWidth(int width, int height, vxTexture2DPixelFormat format);
  // Width and height in points, each clamped to 32..1024, times the content
  // scale factor (rounded up to powers of two without NPOT support).
  // `depthStencilFormat` is a GL renderbuffer format, or 0 for none; with
  // GL_DEPTH24_STENCIL8_OES it is also the stencil attachment. False when the
  // node or the texture cannot be made.
  virtual bool initWithWidth(int width, int height, vxTexture2DPixelFormat format, GLuint depthStencilFormat);

  // Redirects drawing into the texture: pushes both matrices, sets up the
  // window's projection again with the texture's viewport, so that a node
  // lands at the same pixel position (from the lower-left corner) as on the
  // screen, and binds the framebuffer.
  void begin();
  // begin, then clears the colour buffer.
  void beginWithClear(float r, float g, float b, float a);
  // begin, then clears the colour and depth buffers.
  void beginWithClear(float r, float g, float b, float a, float depthValue);
  // begin, then clears the colour, depth and stencil buffers.
  void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue);
  // begin, then clears the buffers of `flags` (GL clear bits); the GL clear
  // values are put back afterwards.
  void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue, GLbitfield flags);
  // Rebinds the framebuffer that was bound at begin, restores the window's
  // viewport and pops both matrices.
  void end();
  // beginWithClear(r, g, b, a), then end.
  void clear(float r, float g, float b, float a);
  // Clears the depth buffer to `depthValue` between a begin and an end.
  void clearDepth(float depthValue);
  // Clears the stencil buffer of the framebuffer bound now (no begin or end).
  void clearStencil(int stencilValue);

  // The sprite, then draw; the other children are drawn only by draw.
  void visit() override;
  // With autoDraw: begin, clear as clearFlags says, visit the children other
  // than the sprite, end.
  void draw() override;

  // The content of the texture (its content size, not the padding), rows top
  // first; nothing when it cannot be read.
  std::optional<Image> newCGImage();
  // The same image.
  std::optional<Image> getUIImage() { return newCGImage(); }
  // A plain texture holding the target's pixels as they are now: the same
  // size, content size, filtering and row order (bottom row first), so that
  // a sprite set up for the target's texture shows the same pixels from it.
  // For a picture drawn once and shown for long: the software renderer
  // stalls at every draw that samples a render target, a plain texture
  // costs nothing more than any other. Null for a target that is not RGBA
  // 8888 or cannot be read.
  Ref<VxTexture2D> newPlainTexture();
  // saveToFile(name, kVxSaveFormatJPEG).
  bool saveToFile(const std::string& name);
  // Writes the content into the user's documents folder as JPEG (quality 90)
  // or PNG (straight alpha). `name` must be a plain file name: empty names,
  // folders, "." and "..", and absolute paths are refused. False for those,
  // for an unknown format and for a failed write.
  bool saveToFile(const std::string& name, int format);

  // Older names of saveToFile and getUIImage.
  bool saveBuffer(const std::string& name) { return saveToFile(name); }
  bool saveBuffer(const std::string& name, int format) { return saveToFile(name, format); }
  std::optional<Image> getUIImageFromBuffer() { return getUIImage(); }
  // An older operation with no counterpart: always nothing.
  std::optional<std::vector<std::uint8_t>> getUIImageAsDataFromBuffer(int format) {
    static_cast<void>(format);
    return std::nullopt;
  }

  // Ignored: the size follows the texture.
  // The texture's size in points (zero without one). The node's stored size is
  // never set, so its anchor point does not move it.
  CGSize contentSize() const override;
  void setContentSize(const CGSize& size) override;

  VxSprite* sprite() const { return sprite_.get(); }
  void setSprite(const Ref<VxSprite>& sprite);
  VxTexture2D* texture() const { return texture_.get(); }
  vxTexture2DPixelFormat pixelFormat() const { return pixelFormat_; }
  GLbitfield clearFlags() const { return clearFlags_; }
  void setClearFlags(GLbitfield flags) { clearFlags_ = flags; }
  const _vxColor4F& clearColor() const { return clearColor_; }
  void setClearColor(const _vxColor4F& color) { clearColor_ = color; }
  float clearDepth() const { return clearDepth_; }
  void setClearDepth(float depth) { clearDepth_ = depth; }
  int clearStencil() const { return clearStencil_; }
  void setClearStencil(int stencil) { clearStencil_ = stencil; }
  bool autoDraw() const { return autoDraw_; }
  void setAutoDraw(bool autoDraw) { autoDraw_ = autoDraw; }

 protected:
  // Sets the flagged clear values, clears, and puts the old values back.
  void clearBuffers(const _vxColor4F& color, float depthValue, int stencilValue, GLbitfield flags);

  GLuint FBO_ = 0;
  GLuint depthRenderBufffer_ = 0;
  GLint oldFBO_ = 0;
  // The frame's clips, out of play between begin and end.
  std::vector<CGRect> outerClips_;
  // Held as well as by the sprite: the framebuffer draws into it for as long
  // as the node lives, whatever sprite is set.
  Ref<VxTexture2D> texture_;
  Ref<VxSprite> sprite_;
  vxTexture2DPixelFormat pixelFormat_ = kVxPixelRGBA8888;
  GLbitfield clearFlags_ = 0;
  _vxColor4F clearColor_{};
  float clearDepth_ = 0;
  int clearStencil_ = 0;
  bool autoDraw_ = false;
};

/*
 * Redirects drawing into a texture through a framebuffer object and shows that texture with a
 * child sprite. begin saves the matrices, the clips and the bound framebuffer, and end puts them
 * back. The saved state has room for one level, so a begin must meet its end before the same
 * object begins again. clear, clearDepth, newCGImage and the automatic draw each wrap their work
 * in such a pair. saveToFile encodes what newCGImage reads back.
 */
#include "engine/nodes/VxRenderTexture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <new>
#include <utility>
#include <vector>

#include "engine/core/VxDirector.h"
#include "engine/core/VxNodeGrid.h"
#include "engine/nodes/VxSprite.h"
#include "engine/render/VxScissorStack.h"
#include "engine/support/VxArray.h"
#include "engine/support/VxConfiguration.h"
#include "platform/foundation/FileLocations.h"
#include "platform/image/JpegCodec.h"
#include "platform/image/PngCodec.h"
#include "platform/math/MatrixStack.h"
#include "platform/math/kmMat4.h"

namespace {

constexpr int kMinSidePoints = 32;
constexpr int kMaxSidePoints = 1024;
constexpr int kJpegQuality = 90;

// Whether `name` names a file directly inside a folder: not empty, not "." or
// "..", no folder separator, no NUL.
bool isPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // A NUL inside the string would end the name early in file calls that take C strings.
  return name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

// PNG keeps straight alpha: divides the colour of every partly transparent
// pixel by its alpha (premultiplied content in, straight out).
void unpremultiply(platform::Bytes& rgba) {
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    const unsigned a = rgba[i + 3];
    // Opaque pixels are the same in both forms.
    if (a == 255) continue;
    for (std::size_t c = 0; c < 3; ++c) {
      // Adding a / 2 rounds to nearest: colour 64 at alpha 128 gives (16320 + 64) / 128 = 128. The
      // cap holds a colour larger than its alpha at 255, and alpha 0 is kept away from the
      // division.
      rgba[i + c] = a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, (rgba[i + c] * 255u + a / 2) / a));
    }
  }
}

}  // namespace

// Name 0 means the object was never made. This also tidies up after an initialiser that failed
// halfway, and it needs the GL context to be current.
VxRenderTexture::~VxRenderTexture() {
  if (FBO_) glDeleteFramebuffers(1, &FBO_);
  if (depthRenderBufffer_) glDeleteRenderbuffers(1, &depthRenderBufffer_);
}

Ref<VxRenderTexture> VxRenderTexture::renderTextureWithWidth(int width, int height) {
  auto node = make<VxRenderTexture>();
  return node->initWithWidth(width, height) ? node : nullptr;
}

Ref<VxRenderTexture> VxRenderTexture::renderTextureWithWidth(int width, int height,
                                                             vxTexture2DPixelFormat format) {
  auto node = make<VxRenderTexture>();
  return node->initWithWidth(width, height, format) ? node : nullptr;
}

Ref<VxRenderTexture> VxRenderTexture::renderTextureWithWidth(int width, int height, vxTexture2DPixelFormat format,
                                                             GLuint depthStencilFormat) {
  auto node = make<VxRenderTexture>();
  return node->initWithWidth(width, height, format, depthStencilFormat) ? node : nullptr;
}

bool VxRenderTexture::initWithWidth(int width, int height) {
  return initWithWidth(width, height, kVxPixelRGBA8888);
}

bool VxRenderTexture::initWithWidth(int width, int height, vxTexture2DPixelFormat format) {
  return initWithWidth(width, height, format, 0);
}

bool VxRenderTexture::initWithWidth(int width, int height, vxTexture2DPixelFormat format,
                                    GLuint depthStencilFormat) {
  if (!VxNode::init()) return false;

  // The binding is asked for and not taken to be 0, since on some platforms the window is itself
  // drawn through a framebuffer object.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFBO_);

  const float scale = vxContentScaleFactor;
  // The limits apply to points, before the scale: at scale 2 a width of 2000 becomes 2048 pixels
  // and a width of 10 becomes 64.
  const auto w = static_cast<std::uint32_t>(std::clamp(width, kMinSidePoints, kMaxSidePoints) * scale);
  const auto h = static_cast<std::uint32_t>(std::clamp(height, kMinSidePoints, kMaxSidePoints) * scale);
  std::uint32_t powW = w, powH = h;
  if (!VxConfiguration::sharedConfiguration()->supportsNPOT()) {
    // Only the storage grows, for example from 200 to 256 pixels; the content size given to the
    // texture stays w by h.
    powW = vxNextPowerOfTwo(w);
    powH = vxNextPowerOfTwo(h);
  }

  // Zero-filled: the texture starts transparent black.
  std::vector<std::uint8_t> data;
  try {
    data.assign(static_cast<std::size_t>(powW) * powH * 4, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  pixelFormat_ = format;
  texture_ = VxTexture2D::textureWithData(data.data(), format, powW, powH,
                                          CGSize{static_cast<float>(w), static_cast<float>(h)});
  if (!texture_) return false;

  GLint oldRBO = 0;
  // Saved so that both bindings can be put back below, which happens before the sprite is checked,
  // so a failure there leaves them as they were.
  glGetIntegerv(GL_RENDERBUFFER_BINDING, &oldRBO);

  glGenFramebuffers(1, &FBO_);
  glBindFramebuffer(GL_FRAMEBUFFER, FBO_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_->name(), 0);
  texture_->forgetInkBox();

  if (depthStencilFormat != 0) {
    glGenRenderbuffers(1, &depthRenderBufffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRenderBufffer_);
    // Uses the padded size, not w by h, because OpenGL ES 2.0 wants all attachments of a
    // framebuffer to have the same dimensions.
    glRenderbufferStorage(GL_RENDERBUFFER, depthStencilFormat, static_cast<GLsizei>(powW),
                          static_cast<GLsizei>(powH));
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRenderBufffer_);
    constexpr GLuint kDepth24Stencil8 = 0x88F0;
    // This packed format holds depth and stencil in one buffer, so the same buffer is attached at
    // both points; other formats serve as depth only.
    if (depthStencilFormat == kDepth24Stencil8) {
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRenderBufffer_);
    }
  }

  texture_->setAliasTexParameters();

  sprite_ = VxSprite::spriteWithTexture(texture_);
  if (sprite_) {
    // GL fills the texture from the bottom row up, so the sprite is flipped to show the picture
    // upright.
    sprite_->setScaleY(-1);
    // The colours in the texture are already multiplied by alpha, so the source factor is one;
    // multiplying again would darken soft edges.
    sprite_->setBlendFunc(_vxBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
    sprite_->setOpacityModifyRGB(true);
  }

  glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(oldRBO));
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFBO_));

  if (!sprite_) return false;

  autoDraw_ = false;
  addChild(sprite_);
  return true;
}

void VxRenderTexture::setSprite(const Ref<VxSprite>& sprite) { sprite_ = sprite; }

CGSize VxRenderTexture::contentSize() const { return texture_ ? texture_->contentSize() : CGSize{}; }

// Ignored, because contentSize always answers from the texture.
void VxRenderTexture::setContentSize(const CGSize& size) { (void)size; }

// ---- Drawing into the texture ----

void VxRenderTexture::begin() {
  // A node that was never given its texture has nothing to draw into; end
  // does nothing for it either, so the matrices stay paired.
  if (!texture_) return;
  VxDirector* director = VxDirector::sharedDirector();
  if (!director) return;

  // Both stacks are pushed here and popped in end, so an early return added between these pushes
  // and the end of the method would unbalance them.
  vxMatrixMode(kVxGLProjection);
  vxMatrixPush();
  vxMatrixMode(kVxGLModelView);
  vxMatrixPush();

  director->setProjection(director->projection());

  const CGSize texSize = texture_->contentSizeInPixels();
  const CGSize size = director->winSizeInPixels();
  glViewport(0, 0, static_cast<GLsizei>(texSize.width), static_cast<GLsizei>(texSize.height));
  // The frame's clips (a texture drawn while a clipped list is visited) are
  // in the window's pixels and do not hold in the texture; clips inside the
  // texture count from its corner. end() puts the director's viewport,
  // mapping and the frame's clips back.
  outerClips_ = VxScissorStack::setAside();
  VxScissorStack::mapWithContentScale();

  // Scales the window's projection so that a pixel of the window is a pixel
  // of the texture, counted from the lower-left corner.
  const float widthRatio = size.width / texSize.width;
  const float heightRatio = size.height / texSize.height;
  kmMat4 orthoMatrix;
  if (vxMat4Ortho(&orthoMatrix, -1.0f / widthRatio, 1.0f / widthRatio, -1.0f / heightRatio, 1.0f / heightRatio,
                  -1, 1)) {
    vxMatrixMultiply(&orthoMatrix);
  }

  // Read afresh at each begin, so a render texture used while another one is being drawn into
  // returns to that one and not to the window.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFBO_);
  glBindFramebuffer(GL_FRAMEBUFFER, FBO_);
}

void VxRenderTexture::beginWithClear(float r, float g, float b, float a) {
  // The flags name the colour buffer alone, so the zeros for depth and stencil are not used.
  beginWithClear(r, g, b, a, 0, 0, GL_COLOR_BUFFER_BIT);
}

void VxRenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue) {
  beginWithClear(r, g, b, a, depthValue, 0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void VxRenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue) {
  beginWithClear(r, g, b, a, depthValue, stencilValue,
                 GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void VxRenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue,
                                     GLbitfield flags) {
  // begin comes first, as glClear acts on the framebuffer bound at that moment.
  begin();
  clearBuffers(_vxColor4F{r, g, b, a}, depthValue, stencilValue, flags);
}

void VxRenderTexture::clearBuffers(const _vxColor4F& color, float depthValue, int stencilValue,
                                   GLbitfield flags) {
  // Clear values are global GL state. Those that the flags select are read, replaced and put back
  // after the clear, so that later clears of the window keep their own values.
  GLfloat oldColor[4] = {0, 0, 0, 0};
  GLfloat oldDepth = 0;
  GLint oldStencil = 0;
  if (flags & GL_COLOR_BUFFER_BIT) {
    glGetFloatv(GL_COLOR_CLEAR_VALUE, oldColor);
    glClearColor(color.r, color.g, color.b, color.a);
  }
  if (flags & GL_DEPTH_BUFFER_BIT) {
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepth);
    glClearDepthf(depthValue);
  }
  if (flags & GL_STENCIL_BUFFER_BIT) {
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencil);
    glClearStencil(stencilValue);
  }
  glClear(flags);
  if (flags & GL_COLOR_BUFFER_BIT) glClearColor(oldColor[0], oldColor[1], oldColor[2], oldColor[3]);
  if (flags & GL_DEPTH_BUFFER_BIT) glClearDepthf(oldDepth);
  if (flags & GL_STENCIL_BUFFER_BIT) glClearStencil(oldStencil);
}

void VxRenderTexture::end() {
  VxDirector* director = VxDirector::sharedDirector();
  // The same conditions as in begin: without them end would pop matrices that were never pushed.
  if (!texture_ || !director) return;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFBO_));
  director->setViewport();
  VxScissorStack::putBack(std::move(outerClips_));
  // After the move the content cannot be relied on, so the member is emptied for the next begin.
  outerClips_.clear();
  vxMatrixMode(kVxGLProjection);
  vxMatrixPop();
  vxMatrixMode(kVxGLModelView);
  vxMatrixPop();
}

void VxRenderTexture::clear(float r, float g, float b, float a) {
  beginWithClear(r, g, b, a);
  end();
}

void VxRenderTexture::clearDepth(float depthValue) {
  begin();
  GLfloat oldDepth = 0;
  glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepth);
  glClearDepthf(depthValue);
  glClear(GL_DEPTH_BUFFER_BIT);
  glClearDepthf(oldDepth);
  end();
}

void VxRenderTexture::clearStencil(int stencilValue) {
  GLint oldStencil = 0;
  glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencil);
  glClearStencil(stencilValue);
  glClear(GL_STENCIL_BUFFER_BIT);
  glClearStencil(oldStencil);
}

// ---- Node ----

void VxRenderTexture::visit() {
  if (!visible_) return;

  vxMatrixPush();
  // Asked once and kept, so that beforeDraw and afterDraw stay paired even if the grid's state
  // changes during the visit.
  const bool gridActive = grid_ && grid_->active();
  if (gridActive) {
    grid_->beforeDraw();
    transformAncestors();
  }
  transform();
  // Only the sprite is shown on screen; other children reach the screen through the texture. As
  // the sprite comes before draw, automatic drawing shows up at the next visit.
  if (sprite_) sprite_->visit();
  draw();
  if (gridActive) grid_->afterDraw(this);
  vxMatrixPop();

  orderOfArrival_ = 0;
}

void VxRenderTexture::draw() {
  if (!autoDraw_) return;

  begin();
  // With no flags set the old content stays and new drawing adds to it.
  if (clearFlags_) clearBuffers(clearColor_, clearDepth_, clearStencil_, clearFlags_);

  sortAllChildren();
  if (children_) {
    // The count is read at each step, as in the node's own visit.
    const vxArray* arr = children_->data();
    for (std::uint32_t i = 0; i < arr->count; ++i) {
      auto* child = static_cast<VxNode*>(arr->objects[i]);
      // The sprite shows this very texture, and GL leaves the result undefined when a texture is
      // read while it is being drawn into.
      if (child != static_cast<VxNode*>(sprite_.get())) child->visit();
    }
  }
  end();
}

// ---- Reading back ----

std::optional<VxRenderTexture::Image> VxRenderTexture::newCGImage() {
  if (!texture_) return std::nullopt;
  const CGSize size = texture_->contentSizeInPixels();
  const auto tx = static_cast<int>(size.width);
  const auto ty = static_cast<int>(size.height);
  if (tx <= 0 || ty <= 0) return std::nullopt;
  const std::size_t rowBytes = static_cast<std::size_t>(tx) * 4;

  Image image;
  std::vector<std::uint8_t> buffer;
  // Both buffers are allocated before begin, so running out of memory returns with the GL state
  // untouched.
  try {
    buffer.assign(rowBytes * static_cast<std::size_t>(ty), 0);
    image.rgba.assign(buffer.size(), 0);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }

  begin();
  // Alignment 1 means no padding between rows, which matches rowBytes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, tx, ty, GL_RGBA, GL_UNSIGNED_BYTE, buffer.data());
  end();

  // GL's rows run from the bottom up; the image's first row is the top.
  for (int row = 0; row < ty; ++row) {
    // With three rows, image row 0 takes buffer row 2 and image row 2 takes buffer row 0.
    std::memcpy(image.rgba.data() + static_cast<std::size_t>(row) * rowBytes,
                buffer.data() + static_cast<std::size_t>(ty - 1 - row) * rowBytes, rowBytes);
  }
  image.width = tx;
  image.height = ty;
  image.hasAlpha = true;
  return image;
}

Ref<VxTexture2D> VxRenderTexture::newPlainTexture() {
  // The pixels are read as RGBA bytes and uploaded without conversion, so other formats are
  // refused.
  if (!texture_ || texture_->pixelFormat() != kVxPixelRGBA8888) return nullptr;
  const std::uint32_t width = texture_->pixelsWide();
  const std::uint32_t height = texture_->pixelsHigh();
  if (width == 0 || height == 0) return nullptr;
  std::vector<std::uint8_t> pixels;
  try {
    pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // The whole texture, in GL's row order, which is the target texture's own,
  // read from the target's framebuffer; the one bound before is put back.
  GLint bound = 0;
  // Kept in a local and not in oldFBO_, so a call between begin and end does not spoil what end
  // restores. Matrices and viewport do not affect glReadPixels, so only the binding has to change.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  glBindFramebuffer(GL_FRAMEBUFFER, FBO_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE,
               pixels.data());
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
  // Padding is copied along with the picture, and the content size tells the copy which part
  // counts. The rows are not turned over, so the copy has to be shown flipped like the original.
  Ref<VxTexture2D> copy = VxTexture2D::textureWithData(pixels.data(), kVxPixelRGBA8888, width, height,
                                                       texture_->contentSizeInPixels());
  if (!copy) return nullptr;
  copy->setAliasTexParameters();
  return copy;
}

bool VxRenderTexture::saveToFile(const std::string& name) { return saveToFile(name, kVxSaveFormatJPEG); }

bool VxRenderTexture::saveToFile(const std::string& name, int format) {
  // Format and name are checked before the read-back, which is slow because GL must first finish
  // its pending drawing.
  if (format != kVxSaveFormatJPEG && format != kVxSaveFormatPNG) return false;
  if (!isPlainFileName(name)) return false;
  const std::filesystem::path documents = platform::FileLocations::shared().documentsDir();
  const std::optional<std::filesystem::path> path = platform::FileLocations::joinInside(documents, name);
  if (!path) return false;

  std::optional<Image> image = newCGImage();
  if (!image) return false;
  const std::size_t stride = static_cast<std::size_t>(image->width) * 4;
  if (format == kVxSaveFormatJPEG) {
    // JPEG has no alpha channel, so the premultiplied colours go out as they are, which looks like
    // the picture laid over black.
    return platform::writeJpeg(*path, image->rgba.data(), image->width, image->height, stride, kJpegQuality);
  }
  // Changes the image in place, which is fine because it is this call's own copy.
  unpremultiply(image->rgba);
  return platform::writePng(*path, image->rgba.data(), image->width, image->height, stride);
}

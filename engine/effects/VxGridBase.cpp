/*
 * Sends a node's drawing into a texture and then draws that texture through a mesh supplied by a
 * subclass. Initialisation fixes the size, texture and cell step, attaches the texture to a
 * grabber and finally has the subclass build its geometry. In each frame beforeDraw saves the
 * director's projection and starts grabbing; afterDraw undoes both and calls blit. The two must be
 * paired, as the saved projection has a single slot.
 */
#include "engine/effects/VxGridBase.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "engine/core/VxCamera.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxGLView.h"
#include "engine/core/VxNode.h"
#include "engine/effects/VxGrabber.h"
#include "engine/render/VxGLProgram.h"
#include "engine/render/VxScissorStack.h"
#include "engine/render/VxShaderCache.h"
#include "engine/render/VxTexture2D.h"
#include "engine/support/VxConfiguration.h"
#include "engine/support/VxException.h"
#include "engine/support/vxGLStateCache.h"
#include "platform/math/MatrixStack.h"

VxGridBase::VxGridBase() = default;
VxGridBase::~VxGridBase() = default;

Ref<VxGridBase> VxGridBase::gridWithSize(CGSize gridSize, const Ref<VxTexture2D>& texture, bool flipped) {
  auto grid = make<VxGridBase>();
  return grid->initWithSize(gridSize, texture, flipped) ? grid : nullptr;
}

Ref<VxGridBase> VxGridBase::gridWithSize(CGSize gridSize) {
  auto grid = make<VxGridBase>();
  return grid->initWithSize(gridSize) ? grid : nullptr;
}

VxGridBase* VxGridBase::ofNode(const VxNode* node) {
  return node ? dynamic_cast<VxGridBase*>(node->grid()) : nullptr;
}

bool VxGridBase::isWholeSize(CGSize gridSize) {
  // Whole numbers of at least 1; not-a-number and infinities fail.
  const auto whole = [](float value) {
    // The upper bound also keeps the conversions to unsigned in columns() and rows() within range.
    return value >= 1.0f && value <= 65536.0f && std::floor(value) == value;
  };
  return whole(gridSize.width) && whole(gridSize.height);
}

bool VxGridBase::isSizeSupported(CGSize gridSize) const { return isWholeSize(gridSize); }

bool VxGridBase::initWithSize(CGSize gridSize, const Ref<VxTexture2D>& texture, bool flipped) {
  // The check is virtual, so a subclass's index limit applies before any member is changed.
  if (!isSizeSupported(gridSize)) return false;

  active_ = false;
  reuseGrid_ = 0;
  gridSize_ = gridSize;

  setTexture(texture);
  isTextureFlipped_ = flipped;

  if (texture_) {
    const CGSize size = texture_->contentSize();
    // A content size of 480 x 320 on a 15 x 10 grid gives cells of 32 x 32.
    step_ = CGPoint{size.width / gridSize_.width, size.height / gridSize_.height};
  } else {
    step_ = CGPointZero;
  }

  auto grabber = make<VxGrabber>();
  // The member is assigned only after this succeeds, so it does not receive a grabber without a
  // framebuffer.
  if (!grabber->init()) return false;
  grabber_ = grabber;
  grabber_->grab(texture_.get());

  shaderProgram_ = VxShaderCache::sharedShaderCache()->programForKey(kVxShader_PositionTexture).get();

  // This comes last because the mesh is derived from the size, step, texture and flip flag set
  // above. It is a virtual call made outside the constructor, so it reaches the subclass.
  calculateVertexPoints();
  return true;
}

bool VxGridBase::initWithSize(CGSize gridSize) {
  // The size is checked before the window-sized texture is made for nothing.
  if (!isSizeSupported(gridSize)) return false;

  VxDirector* director = VxDirector::sharedDirector();
  if (!director) return false;
  const CGSize s = director->winSizeInPixels();
  // A 960 x 640 window gives a 1024 x 1024 texture. The picture covers only 960 x 640 of it, and
  // texCoordAt accounts for the unused remainder.
  const std::uint32_t width = vxNextPowerOfTwo(static_cast<std::uint32_t>(s.width));
  const std::uint32_t height = vxNextPowerOfTwo(static_cast<std::uint32_t>(s.height));
  // Without a window (or with one too large for a texture) there is nothing to grab into.
  if (width == 0 || height == 0) return false;

  vxTexture2DPixelFormat format = kVxPixelRGBA8888;
  std::size_t bytesPerPixel = 4;
  if (director->view() && director->view()->pixelFormat() == kEAGLColorFormatRGB565) {
    format = kVxPixelRGB565;
    // This must agree with the format, because the buffer size below is computed from it: 1024 x
    // 1024 takes 4 MiB at four bytes per pixel and 2 MiB at two.
    bytesPerPixel = 2;
  }

  Ref<VxTexture2D> texture;
  {
    // The enclosing block releases this buffer before the mesh is built. If the memory cannot be
    // had, the grid is refused and the exception goes no further.
    std::vector<std::uint8_t> data;
    try {
      data.assign(static_cast<std::size_t>(width) * height * bytesPerPixel, 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    texture = VxTexture2D::textureWithData(data.data(), format, width, height, s);
  }
  if (!texture) return false;

  return initWithSize(gridSize, texture, false);
}

std::string VxGridBase::description() const {
  return fmt::format("<{} = {} | Dimensions = {}x{}>", className(), static_cast<const void*>(this),
                     static_cast<long>(gridSize_.width), static_cast<long>(gridSize_.height));
}

void VxGridBase::setActive(bool active) {
  active_ = active;
  if (!active) {
    VxDirector* director = VxDirector::sharedDirector();
    // Setting the projection to its present value is deliberate: it puts back the state that
    // set2DProjection replaces.
    if (director) director->setProjection(director->projection());
  }
}

// Only the reference changes. The step, the mesh and the grabber's attachment still belong to the
// earlier texture until they are renewed separately.
void VxGridBase::setTexture(const Ref<VxTexture2D>& texture) { texture_ = texture; }

void VxGridBase::setGrabber(const Ref<VxGrabber>& grabber) { grabber_ = grabber; }

void VxGridBase::setIsTextureFlipped(bool flipped) {
  // Without this early return, setting the same value would rebuild the mesh and throw away the
  // shape an effect has given it.
  if (isTextureFlipped_ == flipped) return;
  isTextureFlipped_ = flipped;
  calculateVertexPoints();
}

void VxGridBase::set2DProjection() {
  VxDirector* director = VxDirector::sharedDirector();
  const CGSize size = director ? director->winSizeInPixels() : CGSizeZero;

  glViewport(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height));
  VxScissorStack::mapWithContentScale();  // the director's setProjection puts its mapping back
  vxMatrixMode(kVxGLProjection);
  vxMatrixLoadIdentity();
  kmMat4 ortho;
  // When no orthographic matrix can be built, the identity loaded above stays in place.
  if (vxMat4Ortho(&ortho, 0, size.width, 0, size.height, -1, 1)) vxMatrixMultiply(&ortho);
  // The model-view stack is left selected, so later transforms, such as the node's own, go there.
  vxMatrixMode(kVxGLModelView);
  vxMatrixLoadIdentity();
  vxGLStateSetProjectionDirty();
}

void VxGridBase::beforeDraw() {
  VxDirector* director = VxDirector::sharedDirector();
  // Stored for afterDraw, because the projection set next is meant only for the grabbing pass.
  directorProjection_ = director ? director->projection() : kVxProjectionOrtho;
  set2DProjection();
  if (grabber_) grabber_->beforeRender(texture_.get());
}

void VxGridBase::afterDraw(VxNode* target) {
  // Drawing must leave the texture before blit samples it; reading a texture while rendering into
  // it is undefined in GL.
  if (grabber_) grabber_->afterRender(texture_.get());

  VxDirector* director = VxDirector::sharedDirector();
  // This precedes the camera transform, so that the camera acts on the restored matrices and not
  // on those of the grabbing pass.
  if (director) director->setProjection(directorProjection_);

  if (target && target->camera()->dirty()) {
    const CGPoint offset = target->anchorPointInPoints();
    // Moving to the anchor point and back makes the camera act about that point, not about the
    // origin. Nothing here pops the matrix, so a caller that needs the earlier one must save it
    // first.
    vxMatrixTranslate(offset.x, offset.y, 0);
    target->camera()->locate();
    vxMatrixTranslate(-offset.x, -offset.y, 0);
  }

  if (texture_) vxGLStateBindTexture(texture_->name());
  blit();
}

_vxTex2F VxGridBase::texCoordAt(float px, float py) const {
  if (!texture_) return _vxTex2F{0.0f, 0.0f};
  const float width = static_cast<float>(texture_->pixelsWide());
  const float height = static_cast<float>(texture_->pixelsHigh());
  // Mirroring uses the picture's height, not the texture's. With a 640 pixel picture in a 1024
  // pixel texture, py = 0 gives 640 / 1024 = 0.625 when flipped, so the unused rows above the
  // picture stay out of view.
  const float y = isTextureFlipped_ ? texture_->contentSizeInPixels().height - py : py;
  return _vxTex2F{width > 0 ? px / width : 0.0f, height > 0 ? y / height : 0.0f};
}

void VxGridBase::drawMesh(const GLvoid* positions, const GLvoid* texCoords,
                          const std::vector<GLushort>& indices) {
  // Without a program or indices nothing is drawn, and the draw call counter does not change.
  if (!shaderProgram_ || indices.empty()) return;
  shaderProgram_->use();
  shaderProgram_->setUniformsForBuiltins();
  vxGLStateEnableAttribs(kVxAttribFlagPosition | kVxAttribFlagTexCoord);
  // The arrays live in client memory.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  // With an element buffer still bound, GL would take the index pointer below as an offset into
  // that buffer.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  // GL reads client arrays during glDrawElements, so both arrays must stay alive and unchanged
  // until that call returns.
  glVertexAttribPointer(kVxAttribPosition, 3, GL_FLOAT, GL_FALSE, 0, positions);
  glVertexAttribPointer(kVxAttribTexCoord, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, indices.data());
  ++vxDrawCallCount;
}

void VxGridBase::abstractCalled() { throw VxException("GridBase: Abstract class needs implementation"); }

// These three are ordinary virtual methods, not pure ones, so the class can be instantiated, but
// its initialisation ends in the throwing calculateVertexPoints. A usable grid class must override
// all three.
void VxGridBase::blit() { abstractCalled(); }

void VxGridBase::reuse() { abstractCalled(); }

void VxGridBase::calculateVertexPoints() { abstractCalled(); }

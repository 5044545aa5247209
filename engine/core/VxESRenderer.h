#pragma once
// What the GL view asks of its renderer: the GL context, the screen
// framebuffer and its buffers, and resizing them to the view's drawable.

#include "engine/support/vxTypes.h"

class VxGLView;

namespace platform {
class GLContext;
}

class VxESRenderer {
 public:
  virtual ~VxESRenderer() = default;

  // Makes (or, given `sharegroup`, takes) the context and the screen
  // framebuffer; false when there is no OpenGL ES 2.0 context.
  virtual bool initWithDepthFormat(GLuint depthFormat, GLenum pixelFormat, platform::GLContext* sharegroup,
                                   bool multiSampling, unsigned int numberOfSamples) = 0;
  // Sizes the buffers to the view's drawable (VxGLView::drawableSize); false when the framebuffer is not complete afterwards.
  virtual bool resizeFromLayer(VxGLView* layer) = 0;

  virtual platform::GLContext* context() const = 0;
  // The buffers' size in pixels.
  virtual CGSize backingSize() const = 0;
  virtual GLuint colorRenderBuffer() const = 0;
  virtual GLuint defaultFrameBuffer() const = 0;
  virtual GLuint msaaFrameBuffer() const = 0;
  virtual GLuint msaaColorBuffer() const = 0;

 protected:
  VxESRenderer() = default;
  VxESRenderer(const VxESRenderer&) = default;
  VxESRenderer& operator=(const VxESRenderer&) = default;
};

#pragma once
// The OpenGL ES 2.0 renderer of the GL view. It draws on a platform GL context:
// one of its own, or the one it was given (the process's headless context in
// tests). The context's screen framebuffer (an offscreen framebuffer object
// headless, the window's framebuffer otherwise) is the default framebuffer;
// the context allocates its colour and depth buffers, the renderer sizes them.
//
// OpenGL ES 2.0 has no multisampled renderbuffers of its own, and the platform
// layer hands out no extension entry points: the renderer always draws
// single-sampled, whatever multisampling is asked for.

#include <memory>
#include <string>

#include "engine/core/VxESRenderer.h"
#include "platform/foundation/Object.h"

class VxES2Renderer : public platform::Object, public VxESRenderer {
 public:
  VxES2Renderer();
  ~VxES2Renderer() override;

  // Depth format 0 (none), GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT24_OES or
  // GL_DEPTH24_STENCIL8_OES; pixel format GL_RGB565 or GL_RGBA8_OES. With
  // `sharegroup` the renderer draws on that context (not owned) and the
  // context's own buffers serve, whatever the formats; otherwise it makes a
  // context of its own, in a window when a display exists. False for another
  // format and when no context can be made or made current.
  bool initWithDepthFormat(GLuint depthFormat, GLenum pixelFormat, platform::GLContext* sharegroup,
                           bool multiSampling, unsigned int numberOfSamples) override;
  bool resizeFromLayer(VxGLView* layer) override;

  platform::GLContext* context() const override { return context_; }
  CGSize backingSize() const override;
  GLuint colorRenderBuffer() const override { return colorRenderbuffer_; }
  GLuint defaultFrameBuffer() const override { return defaultFramebuffer_; }
  GLuint msaaFrameBuffer() const override { return msaaFramebuffer_; }
  GLuint msaaColorBuffer() const override { return msaaColorbuffer_; }
  GLuint colorRenderbuffer() const { return colorRenderbuffer_; }
  GLuint defaultFramebuffer() const { return defaultFramebuffer_; }
  GLuint msaaFramebuffer() const { return msaaFramebuffer_; }
  GLuint msaaColorbuffer() const { return msaaColorbuffer_; }

  // Whether the renderer draws multisampled, and with how many samples.
  bool multiSampling() const { return multiSampling_; }
  unsigned int samplesToUse() const { return samplesToUse_; }

  // "<VxES2Renderer = 0x... | size = 480x320>".
  std::string description() const override;

 private:
  GLint backingWidth_ = 0;
  GLint backingHeight_ = 0;
  unsigned int samplesToUse_ = 0;
  bool multiSampling_ = false;
  GLuint depthFormat_ = 0;
  GLenum pixelFormat_ = 0;
  GLuint defaultFramebuffer_ = 0;
  GLuint colorRenderbuffer_ = 0;
  GLuint depthBuffer_ = 0;
  GLuint msaaFramebuffer_ = 0;
  GLuint msaaColorbuffer_ = 0;
  platform::GLContext* context_ = nullptr;
  std::unique_ptr<platform::GLContext> ownedContext_;  // when the renderer made its context
};

#include "engine/core/VxES2Renderer.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cmath>

#include <fmt/format.h>

#include "engine/core/VxGLView.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLError.h"

namespace {

// The depth buffer the platform context makes for a depth format; false for a
// format the renderer does not know.
bool platformDepth(GLuint depthFormat, platform::GLContext::DepthFormat* out) {
  switch (depthFormat) {
    case 0:
      *out = platform::GLContext::DepthFormat::None;
      return true;
    case GL_DEPTH_COMPONENT16:
      *out = platform::GLContext::DepthFormat::Depth16;
      return true;
    case GL_DEPTH_COMPONENT24_OES:
    case GL_DEPTH24_STENCIL8_OES:
      *out = platform::GLContext::DepthFormat::Depth24Stencil8;
      return true;
    default:
      return false;
  }
}

// The renderbuffer attached at `attachment` of the bound framebuffer; 0 for
// none (and for the window's own framebuffer).
GLuint attachedRenderbuffer(GLenum attachment) {
  GLint type = GL_NONE;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
  if (type != GL_RENDERBUFFER) {
    glGetError();  // the window's framebuffer answers INVALID_ENUM
    return 0;
  }
  GLint name = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
  return static_cast<GLuint>(name);
}

}  // namespace

VxES2Renderer::VxES2Renderer() = default;

VxES2Renderer::~VxES2Renderer() {
  // The framebuffer and its buffers belong to the platform context; the
  // renderer makes no GL objects of its own.
  defaultFramebuffer_ = colorRenderbuffer_ = depthBuffer_ = msaaFramebuffer_ = msaaColorbuffer_ = 0;
  if (ownedContext_) {
    ownedContext_->releaseCurrent();
    ownedContext_.reset();
  }
  context_ = nullptr;
}

bool VxES2Renderer::initWithDepthFormat(GLuint depthFormat, GLenum pixelFormat, platform::GLContext* sharegroup,
                                        bool multiSampling, unsigned int numberOfSamples) {
  platform::GLContext::DepthFormat depth{};
  if (!platformDepth(depthFormat, &depth)) return false;
  if (pixelFormat != GL_RGB565 && pixelFormat != GL_RGBA8_OES) return false;

  if (sharegroup) {
    context_ = sharegroup;
  } else {
    platform::GLContext::Config config;
    config.width = 1;  // sized by the first resizeFromLayer
    config.height = 1;
    config.headless = !platform::GLContext::displayAvailable();
    config.color = pixelFormat == GL_RGB565 ? platform::GLContext::ColorFormat::RGB565
                                            : platform::GLContext::ColorFormat::RGBA8;
    config.depth = depth;
    ownedContext_ = platform::GLContext::create(config);
    context_ = ownedContext_.get();
  }
  if (!context_ || !context_->makeCurrent()) {
    ownedContext_.reset();
    context_ = nullptr;
    return false;
  }

  depthFormat_ = depthFormat;
  pixelFormat_ = pixelFormat;
  defaultFramebuffer_ = context_->defaultFramebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebuffer_);
  colorRenderbuffer_ = attachedRenderbuffer(GL_COLOR_ATTACHMENT0);
  if (colorRenderbuffer_) glBindRenderbuffer(GL_RENDERBUFFER, colorRenderbuffer_);

  // Single-sampled whatever is asked (see the header).
  (void)multiSampling;
  (void)numberOfSamples;
  multiSampling_ = false;
  samplesToUse_ = 0;
  return true;
}

bool VxES2Renderer::resizeFromLayer(VxGLView* layer) {
  if (!context_ || !layer) return false;
  const auto [width, height] = layer->drawableSize();

  bool resized = context_->makeCurrent() && context_->resize(width, height);
  backingWidth_ = context_->pixelWidth();
  backingHeight_ = context_->pixelHeight();
  glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebuffer_);
  platform::checkGLError("-[VxES2Renderer resizeFromLayer:]", __LINE__);

  // The platform context reallocates its depth buffer with the colour buffer;
  // its name stays the same across resizes.
  if (depthFormat_) {
    depthBuffer_ = attachedRenderbuffer(GL_DEPTH_ATTACHMENT);
    if (colorRenderbuffer_) glBindRenderbuffer(GL_RENDERBUFFER, colorRenderbuffer_);
  }
  platform::checkGLError("-[VxES2Renderer resizeFromLayer:]", __LINE__);

  return resized && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

CGSize VxES2Renderer::backingSize() const {
  return CGSize{static_cast<float>(backingWidth_), static_cast<float>(backingHeight_)};
}

std::string VxES2Renderer::description() const {
  return fmt::format("<{} = {} | size = {}x{}>", className(), static_cast<const void*>(this), backingWidth_,
                     backingHeight_);
}

/*
 * Owns one framebuffer object and switches GL drawing into it and back. After init, grab attaches
 * the target texture once, and each frame is then bracketed by beforeRender and afterRender. The
 * saved binding and clear colour have a single slot each, so these pairs must not be nested on one
 * grabber.
 */
#include "engine/effects/VxGrabber.h"

#include "engine/render/VxTexture2D.h"
#include "engine/support/VxException.h"

VxGrabber::~VxGrabber() {
  if (FBO_ != 0) glDeleteFramebuffers(1, &FBO_);
}

bool VxGrabber::init() {
  // Needs a current GL context; the name stays 0 when none is generated, which the destructor also
  // checks.
  glGenFramebuffers(1, &FBO_);
  return FBO_ != 0;
}

void VxGrabber::grab(VxTexture2D* texture) {
  // Drawn into from now on: its texels are no longer its picture's.
  if (texture) texture->forgetInkBox();
  // This overwrites the binding saved by beforeRender, so grab must not run between beforeRender
  // and afterRender: afterRender would then rebind the grabber's own framebuffer.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFBO_);
  glBindFramebuffer(GL_FRAMEBUFFER, FBO_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture ? texture->name() : 0,
                         0);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // The old binding is restored before the status is judged, so the exception leaves it intact
  // too.
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFBO_));
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    throw VxException("Frame Grabber: Could not attach texture to framebuffer");
  }
}

void VxGrabber::beforeRender(VxTexture2D* texture) {
  (void)texture;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFBO_);
  glBindFramebuffer(GL_FRAMEBUFFER, FBO_);
  glGetFloatv(GL_COLOR_CLEAR_VALUE, oldClearColor_);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void VxGrabber::afterRender(VxTexture2D* texture) {
  (void)texture;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFBO_));
  glClearColor(oldClearColor_[0], oldClearColor_[1], oldClearColor_[2], oldClearColor_[3]);
}

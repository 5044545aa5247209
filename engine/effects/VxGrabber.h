#pragma once
// Redirects GL drawing into a texture through a framebuffer object of its own:
// the effect grids grab their node's picture with it.

#include <GLES2/gl2.h>

#include "platform/foundation/Object.h"

class VxTexture2D;

class VxGrabber : public platform::Object {
 public:
  VxGrabber() = default;
  ~VxGrabber() override;

  // Generates the framebuffer name.
  bool init();

  // Attaches the texture as the framebuffer's colour attachment 0, leaving
  // the framebuffer binding as it was. Throws VxException("Frame Grabber:
  // Could not attach texture to framebuffer") when the framebuffer is not
  // complete (or there is no texture).
  void grab(VxTexture2D* texture);
  // Saves the framebuffer binding and the clear colour, binds the grabber's
  // framebuffer and clears colour (to transparent black) and depth.
  void beforeRender(VxTexture2D* texture);
  // Puts the saved framebuffer binding and clear colour back.
  void afterRender(VxTexture2D* texture);

  GLuint FBO() const { return FBO_; }

 private:
  GLuint FBO_ = 0;
  GLint oldFBO_ = 0;
  GLfloat oldClearColor_[4] = {0, 0, 0, 0};
};

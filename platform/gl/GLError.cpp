/*
 * Takes a single error per call, so where several are pending the caller must repeat until it
 * answers false.
 */
#include "platform/gl/GLError.h"

#include <cstdio>

#include <GLES2/gl2.h>

namespace platform {

bool checkGLError(const char* operation, int line) {
  GLenum error = glGetError();
  if (error == GL_NO_ERROR) return false;
  std::printf("OpenGL error 0x%04X in %s %d\n", static_cast<unsigned>(error), operation ? operation : "", line);
  std::fflush(stdout);
  return true;
}

}  // namespace platform

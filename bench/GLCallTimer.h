#pragma once
// Time spent inside GL calls on the calling thread, for a drawing benchmark.
//
// The engine calls the GL library's entry points by name. This header
// defines those entry points (every one the engine's sources call, and
// glFinish) in the benchmark program itself, which then takes the engine's
// calls: each reads the clock before and after passing the call on to the
// library's function of that name. What is drawn is unchanged; a call costs
// two more clock reads (some 40 ns), a frame of a few hundred calls some
// 10-20 us. The total is per thread: a call's time counts for the thread
// that made it.
//
// Include it in one source file of a benchmark program only (it defines
// functions with external linkage).

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>

namespace glcalltimer {

// Nanoseconds this thread has spent inside GL calls so far.
inline std::int64_t& threadGLNanos() {
  thread_local std::int64_t nanos = 0;
  return nanos;
}

// The library's function of that name: the next definition after this
// program's, or the GL's own dispatch through EGL when the program was
// linked without the GL library. No function, no run.
inline void* realGLFunction(const char* name) {
  void* found = dlsym(RTLD_NEXT, name);
  if (!found) found = reinterpret_cast<void*>(eglGetProcAddress(name));
  if (!found) std::abort();
  return found;
}

// Adds the time of its life to the thread's total.
class GLCallClock {
 public:
  GLCallClock() : start_(std::chrono::steady_clock::now()) {}
  ~GLCallClock() {
    threadGLNanos() +=
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_)
            .count();
  }
  GLCallClock(const GLCallClock&) = delete;
  GLCallClock& operator=(const GLCallClock&) = delete;

 private:
  std::chrono::steady_clock::time_point start_;
};

}  // namespace glcalltimer

#define VX_TIMED_GL(R, name, params, args)                                               \
  extern "C" R GL_APIENTRY name params {                                                 \
    using Real = R(GL_APIENTRY*) params;                                                 \
    static const Real real = reinterpret_cast<Real>(glcalltimer::realGLFunction(#name)); \
    const glcalltimer::GLCallClock clock;                                                \
    return real args;                                                                    \
  }

// clang-format off
VX_TIMED_GL(void, glActiveTexture, (GLenum texture), (texture))
VX_TIMED_GL(void, glAttachShader, (GLuint program, GLuint shader), (program, shader))
VX_TIMED_GL(void, glBindAttribLocation, (GLuint program, GLuint index, const GLchar *name), (program, index, name))
VX_TIMED_GL(void, glBindBuffer, (GLenum target, GLuint buffer), (target, buffer))
VX_TIMED_GL(void, glBindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer))
VX_TIMED_GL(void, glBindRenderbuffer, (GLenum target, GLuint renderbuffer), (target, renderbuffer))
VX_TIMED_GL(void, glBindTexture, (GLenum target, GLuint texture), (target, texture))
VX_TIMED_GL(void, glBlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))
VX_TIMED_GL(void, glBufferData, (GLenum target, GLsizeiptr size, const void *data, GLenum usage), (target, size, data, usage))
VX_TIMED_GL(void, glBufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void *data), (target, offset, size, data))
VX_TIMED_GL(GLenum, glCheckFramebufferStatus, (GLenum target), (target))
VX_TIMED_GL(void, glClear, (GLbitfield mask), (mask))
VX_TIMED_GL(void, glClearColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha), (red, green, blue, alpha))
VX_TIMED_GL(void, glClearDepthf, (GLfloat d), (d))
VX_TIMED_GL(void, glClearStencil, (GLint s), (s))
VX_TIMED_GL(void, glCompileShader, (GLuint shader), (shader))
VX_TIMED_GL(void, glCompressedTexImage2D, (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLint border, GLsizei imageSize, const void *data), (target, level, internalformat, width, height, border, imageSize, data))
VX_TIMED_GL(GLuint, glCreateProgram, (void), ())
VX_TIMED_GL(GLuint, glCreateShader, (GLenum type), (type))
VX_TIMED_GL(void, glDeleteBuffers, (GLsizei n, const GLuint *buffers), (n, buffers))
VX_TIMED_GL(void, glDeleteFramebuffers, (GLsizei n, const GLuint *framebuffers), (n, framebuffers))
VX_TIMED_GL(void, glDeleteProgram, (GLuint program), (program))
VX_TIMED_GL(void, glDeleteRenderbuffers, (GLsizei n, const GLuint *renderbuffers), (n, renderbuffers))
VX_TIMED_GL(void, glDeleteShader, (GLuint shader), (shader))
VX_TIMED_GL(void, glDeleteTextures, (GLsizei n, const GLuint *textures), (n, textures))
VX_TIMED_GL(void, glDepthFunc, (GLenum func), (func))
VX_TIMED_GL(void, glDepthMask, (GLboolean flag), (flag))
VX_TIMED_GL(void, glDisable, (GLenum cap), (cap))
VX_TIMED_GL(void, glDisableVertexAttribArray, (GLuint index), (index))
VX_TIMED_GL(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))
VX_TIMED_GL(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void *indices), (mode, count, type, indices))
VX_TIMED_GL(void, glEnable, (GLenum cap), (cap))
VX_TIMED_GL(void, glEnableVertexAttribArray, (GLuint index), (index))
VX_TIMED_GL(void, glFinish, (void), ())
VX_TIMED_GL(void, glFlush, (void), ())
VX_TIMED_GL(void, glFramebufferRenderbuffer, (GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer), (target, attachment, renderbuffertarget, renderbuffer))
VX_TIMED_GL(void, glFramebufferTexture2D, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level), (target, attachment, textarget, texture, level))
VX_TIMED_GL(void, glGenBuffers, (GLsizei n, GLuint *buffers), (n, buffers))
VX_TIMED_GL(void, glGenFramebuffers, (GLsizei n, GLuint *framebuffers), (n, framebuffers))
VX_TIMED_GL(void, glGenRenderbuffers, (GLsizei n, GLuint *renderbuffers), (n, renderbuffers))
VX_TIMED_GL(void, glGenTextures, (GLsizei n, GLuint *textures), (n, textures))
VX_TIMED_GL(void, glGenerateMipmap, (GLenum target), (target))
VX_TIMED_GL(void, glGetBooleanv, (GLenum pname, GLboolean *data), (pname, data))
VX_TIMED_GL(GLenum, glGetError, (void), ())
VX_TIMED_GL(void, glGetFloatv, (GLenum pname, GLfloat *data), (pname, data))
VX_TIMED_GL(void, glGetFramebufferAttachmentParameteriv, (GLenum target, GLenum attachment, GLenum pname, GLint *params), (target, attachment, pname, params))
VX_TIMED_GL(void, glGetIntegerv, (GLenum pname, GLint *data), (pname, data))
VX_TIMED_GL(void, glGetProgramiv, (GLuint program, GLenum pname, GLint *params), (program, pname, params))
VX_TIMED_GL(void, glGetShaderiv, (GLuint shader, GLenum pname, GLint *params), (shader, pname, params))
VX_TIMED_GL(const GLubyte*, glGetString, (GLenum name), (name))
VX_TIMED_GL(GLint, glGetUniformLocation, (GLuint program, const GLchar *name), (program, name))
VX_TIMED_GL(GLboolean, glIsEnabled, (GLenum cap), (cap))
VX_TIMED_GL(void, glLineWidth, (GLfloat width), (width))
VX_TIMED_GL(void, glLinkProgram, (GLuint program), (program))
VX_TIMED_GL(void, glPixelStorei, (GLenum pname, GLint param), (pname, param))
VX_TIMED_GL(void, glReadPixels, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void *pixels), (x, y, width, height, format, type, pixels))
VX_TIMED_GL(void, glRenderbufferStorage, (GLenum target, GLenum internalformat, GLsizei width, GLsizei height), (target, internalformat, width, height))
VX_TIMED_GL(void, glScissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))
VX_TIMED_GL(void, glShaderSource, (GLuint shader, GLsizei count, const GLchar *const*string, const GLint *length), (shader, count, string, length))
VX_TIMED_GL(void, glStencilFunc, (GLenum func, GLint ref, GLuint mask), (func, ref, mask))
VX_TIMED_GL(void, glStencilMask, (GLuint mask), (mask))
VX_TIMED_GL(void, glStencilOp, (GLenum fail, GLenum zfail, GLenum zpass), (fail, zfail, zpass))
VX_TIMED_GL(void, glTexImage2D, (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type, const void *pixels), (target, level, internalformat, width, height, border, format, type, pixels))
VX_TIMED_GL(void, glTexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))
VX_TIMED_GL(void, glTexSubImage2D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLenum type, const void *pixels), (target, level, xoffset, yoffset, width, height, format, type, pixels))
VX_TIMED_GL(void, glUniform1f, (GLint location, GLfloat v0), (location, v0))
VX_TIMED_GL(void, glUniform1i, (GLint location, GLint v0), (location, v0))
VX_TIMED_GL(void, glUniform2f, (GLint location, GLfloat v0, GLfloat v1), (location, v0, v1))
VX_TIMED_GL(void, glUniform2fv, (GLint location, GLsizei count, const GLfloat *value), (location, count, value))
VX_TIMED_GL(void, glUniform3f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2), (location, v0, v1, v2))
VX_TIMED_GL(void, glUniform3fv, (GLint location, GLsizei count, const GLfloat *value), (location, count, value))
VX_TIMED_GL(void, glUniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3), (location, v0, v1, v2, v3))
VX_TIMED_GL(void, glUniform4fv, (GLint location, GLsizei count, const GLfloat *value), (location, count, value))
VX_TIMED_GL(void, glUniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value), (location, count, transpose, value))
VX_TIMED_GL(void, glUseProgram, (GLuint program), (program))
VX_TIMED_GL(void, glVertexAttribPointer, (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void *pointer), (index, size, type, normalized, stride, pointer))
VX_TIMED_GL(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))
// clang-format on

#undef VX_TIMED_GL

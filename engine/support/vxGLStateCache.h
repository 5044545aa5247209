#pragma once
// The GL state cache: remembers the program in use, the blend factors, the 2D
// texture bound on each of 16 units, the vertex array object and the three
// vertex attribute arrays, and makes a GL call only when the requested state
// differs. Every GL state change of the engine's drawing goes through it.
//
// The cached values belong to the calling thread (thread-local): the main
// thread keeps those of the view's context, the texture loader's thread those
// of its own shared context. Each thread is expected to keep to one context.

#include <cstdint>

#include "engine/support/vxTypes.h"

// Frees the matrix stacks and forgets every cached value but the vertex array
// object, so that each next request makes its GL call.
void vxGLStateCacheReset();

void vxGLStateUseProgram(GLuint program);
// Forgets the program when it is the current one, then deletes it.
void vxGLStateDeleteProgram(GLuint program);
// (GL_ONE, GL_ZERO) disables blending; any other pair enables it and sets it.
void vxGLStateSetBlend(GLenum sfactor, GLenum dfactor);
// Binds a 2D texture on unit 0 to 15 (other units are ignored).
void vxGLStateBindTextureUnit(GLuint textureUnit, GLuint texture);
void vxGLStateBindTexture(GLuint texture);
// Forgets unit 0's texture when it is this one (the other units keep theirs),
// then deletes it.
void vxGLStateDeleteTexture(GLuint texture);
void vxGLStateBindVertexArray(GLuint vertexArray);
// A new vertex array object (GL_OES_vertex_array_object, under its ES 3.0
// name), 0 when none can be made.
GLuint vxGLGenVertexArray();
// Unbinds the object in the cache, so that a new object given the same name is
// not taken as bound already, then deletes it. 0 does nothing.
void vxGLStateDeleteVertexArray(GLuint vertexArray);
// Enables the attribute arrays of the kVxAttribFlag... bits and disables the
// others, after unbinding a bound vertex array object.
void vxGLStateEnableAttribs(unsigned flags);
// Do nothing; kept as the hooks the drawing code calls.
void vxGLStateEnable(int glServerState);
void vxGLStateSetProjectionDirty();

// Builds with assertions count, per thread, the GL calls made by the state
// cache and by the shader programs' uniform setters, so that tests can tell a
// skipped call from a made one. Other builds count nothing and answer 0.
std::uint64_t vxGLStateCallCount();
#ifndef NDEBUG
void vxGLStateCountCall() noexcept;
#else
inline void vxGLStateCountCall() noexcept {}
#endif

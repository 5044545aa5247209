/*
 * Filters GL state changes through one per-thread record, glCache. A setter compares its request
 * with the record, returns when they match, and otherwise updates the record along with the GL
 * call. The delete functions also drop or unbind the cached name, because GL may hand the same
 * name out again. The record only mirrors what passes through here, so state changed by direct GL
 * calls leaves it stale until vxGLStateCacheReset.
 */
#include "engine/support/vxGLStateCache.h"

#include <array>

#include "platform/math/MatrixStack.h"

// Vertex array objects come from GL_OES_vertex_array_object. The GL library
// exports the entry under its ES 3.0 name only, which Mesa serves on ES 2.0
// contexts that have the extension.
extern "C" GL_APICALL void GL_APIENTRY glBindVertexArray(GLuint array);
extern "C" GL_APICALL void GL_APIENTRY glGenVertexArrays(GLsizei n, GLuint* arrays);
extern "C" GL_APICALL void GL_APIENTRY glDeleteVertexArrays(GLsizei n, const GLuint* arrays);

namespace {

constexpr GLuint kUnknown = 0xFFFFFFFFu;  // no value known: the next request makes its call
constexpr GLuint kTextureUnits = 16;

struct CachedState {
  GLuint program = kUnknown;
  GLenum blendSource = kUnknown;
  GLenum blendDestination = kUnknown;
  // Texture 0 is a valid request, so the units start as unknown rather than 0; otherwise a first
  // bind of 0 would be skipped.
  std::array<GLuint, kTextureUnits> textures = filled();
  // 0 is the binding a new context starts with, so this value is known from the beginning.
  GLuint vertexArray = 0;
  bool positionEnabled = false;
  bool colorEnabled = false;
  bool texCoordEnabled = false;

  static std::array<GLuint, kTextureUnits> filled() {
    std::array<GLuint, kTextureUnits> units{};
    units.fill(kUnknown);
    return units;
  }
};

thread_local CachedState glCache;

#ifndef NDEBUG
thread_local std::uint64_t callCount = 0;
#endif

void setAttribute(bool& cached, bool wanted, GLuint index) {
  if (cached == wanted) return;
  vxGLStateCountCall();
  if (wanted) {
    glEnableVertexAttribArray(index);
  } else {
    glDisableVertexAttribArray(index);
  }
  cached = wanted;
}

}  // namespace

#ifndef NDEBUG
void vxGLStateCountCall() noexcept { ++callCount; }
std::uint64_t vxGLStateCallCount() { return callCount; }
#else
std::uint64_t vxGLStateCallCount() { return 0; }
#endif

void vxGLStateCacheReset() {
  vxMatrixFreeAll();
  // The binding in GL survives the reset. Falling back to 0 here would make a later request for 0
  // look already met and leave the old object bound.
  const GLuint vertexArray = glCache.vertexArray;
  glCache = CachedState{};
  glCache.vertexArray = vertexArray;
}

void vxGLStateUseProgram(GLuint program) {
  if (program == glCache.program) return;
  glCache.program = program;
  vxGLStateCountCall();
  glUseProgram(program);
}

void vxGLStateDeleteProgram(GLuint program) {
  // Without this, a new program given the same name would be taken as already in use and
  // glUseProgram would be skipped.
  if (program == glCache.program) glCache.program = kUnknown;
  vxGLStateCountCall();
  glDeleteProgram(program);
}

void vxGLStateSetBlend(GLenum sfactor, GLenum dfactor) {
  if (sfactor == glCache.blendSource && dfactor == glCache.blendDestination) return;
  glCache.blendSource = sfactor;
  glCache.blendDestination = dfactor;
  // Source times one plus destination times zero is plain overwriting, so blending can be off.
  // glBlendFunc is not called here, which is why the other branch sets both the switch and the
  // factors.
  if (sfactor == GL_ONE && dfactor == GL_ZERO) {
    vxGLStateCountCall();
    glDisable(GL_BLEND);
  } else {
    vxGLStateCountCall();
    glEnable(GL_BLEND);
    vxGLStateCountCall();
    glBlendFunc(sfactor, dfactor);
  }
}

void vxGLStateBindTextureUnit(GLuint textureUnit, GLuint texture) {
  // The range test comes first because it guards the array access beside it.
  if (textureUnit >= kTextureUnits || glCache.textures[textureUnit] == texture) return;
  glCache.textures[textureUnit] = texture;
  vxGLStateCountCall();
  // glBindTexture acts on the active unit, so the unit is selected first. It stays selected
  // afterwards, and later direct texture calls apply to it.
  glActiveTexture(GL_TEXTURE0 + textureUnit);
  vxGLStateCountCall();
  glBindTexture(GL_TEXTURE_2D, texture);
}

void vxGLStateBindTexture(GLuint texture) { vxGLStateBindTextureUnit(0, texture); }

void vxGLStateDeleteTexture(GLuint texture) {
  if (glCache.textures[0] == texture) glCache.textures[0] = kUnknown;
  vxGLStateCountCall();
  glDeleteTextures(1, &texture);
}

void vxGLStateBindVertexArray(GLuint vertexArray) {
  if (vertexArray == glCache.vertexArray) return;
  glCache.vertexArray = vertexArray;
  vxGLStateCountCall();
  glBindVertexArray(vertexArray);
}

GLuint vxGLGenVertexArray() {
  GLuint vertexArray = 0;
  glGenVertexArrays(1, &vertexArray);
  return vertexArray;
}

void vxGLStateDeleteVertexArray(GLuint vertexArray) {
  if (vertexArray == 0) return;
  vxGLStateBindVertexArray(0);
  glDeleteVertexArrays(1, &vertexArray);
}

void vxGLStateEnableAttribs(unsigned flags) {
  // Attribute enables are stored in the bound vertex array object. Binding 0 first keeps these
  // calls from altering such an object, and the three cached flags describe object 0 only.
  vxGLStateBindVertexArray(0);
  setAttribute(glCache.positionEnabled, (flags & kVxAttribFlagPosition) != 0, kVxAttribPosition);
  setAttribute(glCache.colorEnabled, (flags & kVxAttribFlagColor) != 0, kVxAttribColor);
  setAttribute(glCache.texCoordEnabled, (flags & kVxAttribFlagTexCoord) != 0, kVxAttribTexCoord);
}

void vxGLStateEnable(int /*glServerState*/) {}

void vxGLStateSetProjectionDirty() {}

#include "tests/support/engine/KeptShaderPrograms.h"

#include <GLES2/gl2.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/VxGLProgram.h"
#include "engine/render/VxShaderCache.h"
#include "engine/support/vxGLStateCache.h"
#include "tests/support/HeadlessGL.h"

namespace vxtest {

namespace {

// By key, the programs the first cache on the headless context built. Never
// destroyed: their GL programs must not be deleted at exit, after the GL
// driver may have shut down (as the shader cache's own).
std::unordered_map<std::string, Ref<VxGLProgram>>& keptPrograms() {
  static auto* programs = new std::unordered_map<std::string, Ref<VxGLProgram>>();
  return *programs;
}

// Sets every active uniform of the current program to zero, the value a
// program has when just linked.
void zeroUniforms(GLuint program) {
  GLint count = 0;
  GLint longest = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
  glGetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
  std::vector<GLchar> name(static_cast<std::size_t>(longest > 0 ? longest : 1) + 1);
  for (GLint index = 0; index < count; ++index) {
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program, static_cast<GLuint>(index), static_cast<GLsizei>(name.size()), nullptr, &size, &type,
                       name.data());
    const GLint location = glGetUniformLocation(program, name.data());
    if (location < 0 || size <= 0) continue;
    const std::vector<GLfloat> floats(static_cast<std::size_t>(size) * 16, 0.0f);
    const std::vector<GLint> ints(static_cast<std::size_t>(size) * 4, 0);
    switch (type) {
      case GL_FLOAT: glUniform1fv(location, size, floats.data()); break;
      case GL_FLOAT_VEC2: glUniform2fv(location, size, floats.data()); break;
      case GL_FLOAT_VEC3: glUniform3fv(location, size, floats.data()); break;
      case GL_FLOAT_VEC4: glUniform4fv(location, size, floats.data()); break;
      case GL_FLOAT_MAT2: glUniformMatrix2fv(location, size, GL_FALSE, floats.data()); break;
      case GL_FLOAT_MAT3: glUniformMatrix3fv(location, size, GL_FALSE, floats.data()); break;
      case GL_FLOAT_MAT4: glUniformMatrix4fv(location, size, GL_FALSE, floats.data()); break;
      case GL_INT:
      case GL_BOOL:
      case GL_SAMPLER_2D:
      case GL_SAMPLER_CUBE: glUniform1iv(location, size, ints.data()); break;
      case GL_INT_VEC2:
      case GL_BOOL_VEC2: glUniform2iv(location, size, ints.data()); break;
      case GL_INT_VEC3:
      case GL_BOOL_VEC3: glUniform3iv(location, size, ints.data()); break;
      case GL_INT_VEC4:
      case GL_BOOL_VEC4: glUniform4iv(location, size, ints.data()); break;
      default: break;
    }
  }
}

Ref<VxGLProgram> keptOrBuilt(const std::string& key, const std::function<Ref<VxGLProgram>()>& build) {
  // Only the headless context's programs are kept: GL programs belong to the
  // context (and share group) they were made on.
  if (!HeadlessGL::isCurrent()) return build();
  auto& kept = keptPrograms()[key];
  if (!kept) {
    kept = build();
    if (!kept) return nullptr;
  } else if (kept->retainCount() > 1) {
    // A program of an earlier cache still shares it (a node keeps it): new
    // uniform values would reach that program's GL program behind its back.
    return build();
  }
  vxGLStateUseProgram(kept->program());
  zeroUniforms(kept->program());
  return VxGLProgram::programSharing(kept);
}

}  // namespace

void keepBuiltinShaderPrograms() { VxShaderCache::setBuiltinProgramSource(&keptOrBuilt); }

void stopKeepingBuiltinShaderPrograms() { VxShaderCache::setBuiltinProgramSource({}); }

}  // namespace vxtest

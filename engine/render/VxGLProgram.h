#pragma once
// One linked GLSL ES program. Every shader source gets a precision line and a
// header declaring the engine's built-in uniforms (VX_PMatrix, VX_MVMatrix,
// VX_MVPMatrix, VX_Time, VX_SinTime, VX_CosTime, VX_Random01); attributes are
// bound to the fixed indices kVxAttrib...; the built-in uniforms are set
// before each draw from the matrix stacks and the director's clock; and the
// last value sent to every uniform location is kept, so that an unchanged
// value is not sent again.
//
// Made in steps: an initialiser (compile and attach), addAttribute for each
// attribute, link, updateUniforms. A source that fails to compile, or a
// program that fails to link, is reported on standard error with the GL's
// log and refused.

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/support/vxTypes.h"
#include "platform/foundation/Object.h"

class VxGLProgram : public platform::Object {
 public:
  VxGLProgram() = default;
  ~VxGLProgram() override;

  // Programs made by the initialisers below; null when they refuse.
  static Ref<VxGLProgram> programWithVertexShaderByteArray(const GLchar* vShaderByteArray,
                                                           const GLchar* fShaderByteArray);
  static Ref<VxGLProgram> programWithVertexShaderFilename(const std::string& vShaderFilename,
                                                          const std::string& fShaderFilename);
  // A program on the GL program of `linked` (made, linked and kept by its
  // owner), which it holds on to and never deletes: its own uniform locations
  // and record of the values sent (updateUniforms is run, so the program is
  // left current), and linked's colour-times-texel flag. Null when `linked` is
  // null or has no GL program.
  static Ref<VxGLProgram> programSharing(const Ref<VxGLProgram>& linked);

  // Creates the program and compiles and attaches each source given (either
  // may be null). False when a given source does not compile.
  virtual bool initWithVertexShaderByteArray(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray);
  // The two files, looked up in the application bundle only (never in the
  // download folder); a file that is not found or cannot be read gives no
  // shader of its kind. False when neither gives a source.
  virtual bool initWithVertexShaderFilename(const std::string& vShaderFilename,
                                            const std::string& fShaderFilename);

  // Makes a shader of `type` from the precision line, the built-in header and
  // `source` (its leading preprocessor lines, "#extension" among them, go
  // first). False for a null source or a failed compile (logged).
  bool compileShader(GLuint* shader, GLenum type, const GLchar* source);

  // Binds an attribute name to an index; between creation and link.
  void addAttribute(const std::string& attributeName, GLuint index);
  // Links and deletes the shaders. False, with the log on standard error,
  // when the link fails.
  bool link();
  // Finds the built-in uniforms, makes the program current and points
  // VX_Texture0 at texture unit 0.
  void updateUniforms();
  void use();

  GLint uniformLocationForName(const std::string& name) const;

  // Whether the bytes differ from those last sent at `location` (storing
  // them when they do); false for a negative location.
  bool updateUniformLocation(GLint location, const void* data, std::size_t bytes);

  // Each sends its value only when it differs from the one last sent there.
  void setUniformLocationWithI1(GLint location, GLint i1);
  void setUniformLocationWithF1(GLint location, GLfloat f1);
  void setUniformLocationWithF1(GLint location, GLfloat f1, GLfloat f2);
  void setUniformLocationWithF1(GLint location, GLfloat f1, GLfloat f2, GLfloat f3);
  void setUniformLocationWithF1(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4);
  void setUniformLocationWith2fv(GLint location, const GLfloat* floats, GLsizei numberOfArrays);
  void setUniformLocationWith3fv(GLint location, const GLfloat* floats, GLsizei numberOfArrays);
  void setUniformLocationWith4fv(GLint location, const GLfloat* floats, GLsizei numberOfArrays);
  void setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrixArray, GLsizei numberOfMatrices);

  // Sets the built-in uniforms the program uses: the projection, model-view
  // and their product from the matrix stacks, the time from the time source,
  // and four random values.
  void setUniformsForBuiltins();

  // The running time in seconds that the time uniforms show. The director
  // installs its own (its frame count times its frame interval) when it is
  // made, since programs sit below it; 0 until then.
  using TimeSource = std::function<float()>;
  static void setTimeSource(TimeSource source);
  void setUniformForModelViewProjectionMatrix() { setUniformsForBuiltins(); }
  // Whether setUniformsForBuiltins sends values that change from one draw to
  // the next (time, random), so that draws of the program cannot be merged.
  bool changesUniformsPerDraw() const { return usesTime_ || usesRandom_; }
  // Whether the program's fragment is the vertex colour times the texel, as
  // the built-in kVxShader_PositionTextureColor's is: set by the shader cache
  // when it builds that program, false for any other. A flag, so that draws
  // can ask it without a lookup.
  bool fragmentIsColourTimesTexel() const { return colourTimesTexel_; }
  void setFragmentIsColourTimesTexel(bool is) { colourTimesTexel_ = is; }

  // The info logs; nothing when empty (the shader logs are gone after link).
  std::optional<std::string> vertexShaderLog() const;
  std::optional<std::string> fragmentShaderLog() const;
  std::optional<std::string> programLog() const;

  GLuint program() const { return program_; }

  // "<VxGLProgram = 0x... | Program = 3, VertexShader = 0, FragmentShader = 0>".
  std::string description() const override;

 private:
  // The built-in uniforms, in this order.
  enum BuiltinUniform {
    kUniformPMatrix,
    kUniformMVMatrix,
    kUniformMVPMatrix,
    kUniformTime,
    kUniformSinTime,
    kUniformCosTime,
    kUniformRandom01,
    kUniformSampler,
    kUniformCount
  };

  using LogLengthQuery = void (*)(GLuint, GLenum, GLint*);
  using LogFetch = void (*)(GLuint, GLsizei, GLsizei*, GLchar*);
  static std::optional<std::string> logForOpenGLObject(GLuint object, LogLengthQuery infoCallback,
                                                       LogFetch logFunc);

  std::unordered_map<GLint, std::vector<unsigned char>> hashForUniforms_;
  // The program whose GL program this one uses (programSharing), or null.
  Ref<VxGLProgram> sharedWith_;
  GLuint program_ = 0;
  GLuint vertShader_ = 0;
  GLuint fragShader_ = 0;
  std::array<GLint, kUniformCount> uniforms_{-1, -1, -1, -1, -1, -1, -1, -1};
  bool usesTime_ = false;
  bool usesMVP_ = false;
  bool usesMV_ = false;
  bool usesRandom_ = false;
  bool colourTimesTexel_ = false;
};

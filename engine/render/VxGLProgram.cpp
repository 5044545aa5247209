/*
 * Builds GL shader programs from source strings or bundle files and sends their uniforms, skipping
 * a value equal to the one last recorded for its location. The calls have a fixed order: an
 * initialiser compiles and attaches the shaders, addAttribute binds attribute indices, link links
 * them and drops the shader objects, and updateUniforms looks up the built-in uniforms. After
 * that, use and then setUniformsForBuiltins prepare a draw. The setters all go through
 * updateUniformLocation, which keeps the recorded bytes in hashForUniforms_.
 */
#include "engine/render/VxGLProgram.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "engine/support/VxFileUtils.h"
#include "engine/support/vxGLStateCache.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Random.h"
#include "platform/math/MatrixStack.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kVertexPrecision = "precision highp float;\n";
// GLSL ES gives float no default precision in fragment shaders, so a source that declares none
// would not compile without this line.
constexpr const char* kFragmentPrecision = "precision mediump float;\n";
// Put before every shader body, so sources can use these names undeclared. A uniform the shader
// does not use gets location -1, which is how updateUniforms learns what to send. VX_Texture0 is
// not among them: a shader that samples it must declare it itself.
constexpr const char* kBuiltinHeader =
    "uniform mat4 VX_PMatrix;\n"
    "uniform mat4 VX_MVMatrix;\n"
    "uniform mat4 VX_MVPMatrix;\n"
    "uniform vec4 VX_Time;\n"
    "uniform vec4 VX_SinTime;\n"
    "uniform vec4 VX_CosTime;\n"
    "uniform vec4 VX_Random01;\n"
    "// end of the built-in uniforms\n"
    "\n";

// The order must match the kUniform... indices, because updateUniforms stores the location of name
// i in uniforms_[i].
constexpr const char* kUniformNames[] = {"VX_PMatrix",  "VX_MVMatrix", "VX_MVPMatrix", "VX_Time",
                                         "VX_SinTime",  "VX_CosTime",  "VX_Random01",  "VX_Texture0"};

// Shader files are small; anything larger is not one.
constexpr std::size_t kMaxShaderFileBytes = 1u << 20;

// The leading lines of a source that are blank, line comments or
// preprocessor directives, up to the last point where every conditional
// opened among them is closed. GLSL ES wants "#version" and "#extension"
// before any other token, so these lines go before the precision line and the
// header; the rest of the source follows the header.
std::size_t preludeLength(std::string_view source) {
  // position is how far the scan has come; balanced is the last point outside any conditional, and
  // the only one returned. For "#ifdef GL_ES" followed by a precision line, depth is 1 when the
  // scan stops, so the answer is 0 and the header goes before the #ifdef instead of inside it.
  std::size_t position = 0;
  std::size_t balanced = 0;
  int depth = 0;
  while (position < source.size()) {
    const auto end = source.find('\n', position);
    // A last line without a newline ends at the end of the source.
    const auto next = end == std::string_view::npos ? source.size() : end + 1;
    const auto line = source.substr(position, next - position);
    const auto first = line.find_first_not_of(" \t\r\n");
    // The first line of code ends the prelude, and so does a block comment, since only "//" is
    // recognised.
    if (first != std::string_view::npos && line[first] != '#' && !line.substr(first).starts_with("//")) break;
    if (first != std::string_view::npos && line[first] == '#') {
      auto directive = line.substr(first + 1);
      // Blanks may stand between '#' and the word. The minimum covers a '#' that ends the source,
      // where the search finds nothing and returns npos.
      directive.remove_prefix(std::min(directive.find_first_not_of(" \t"), directive.size()));
      // This prefix also matches ifdef and ifndef; else and elif leave the depth as it is.
      if (directive.starts_with("if")) ++depth;
      if (directive.starts_with("endif")) --depth;
    }
    position = next;
    if (depth == 0) balanced = position;
  }
  return balanced;
}

// The text of a shader file in the application bundle, or nothing. Absolute
// names count only inside the bundle.
std::optional<std::string> bundleShaderSource(const std::string& name) {
  const fs::path bundle = VxFileUtils::sharedFileUtils()->bundle();
  std::optional<fs::path> path;
  if (!name.empty() && name.front() == '/') {
    // Both paths are normalised first, so ".." steps are resolved before the comparison. With a
    // bundle at /app, "/app/shaders/a.vsh" becomes "shaders/a.vsh", while "/app/../etc/x" becomes
    // "../etc/x" and is refused by its first element.
    const auto relative = fs::path(name).lexically_normal().lexically_relative(bundle.lexically_normal());
    if (!relative.empty() && *relative.begin() != "..") {
      path = platform::FileLocations::joinInside(bundle, relative.string());
    }
  } else {
    path = platform::FileLocations::joinInside(bundle, name);
  }
  if (!path) return std::nullopt;
  auto text = platform::readFileLimited(*path, kMaxShaderFileBytes);
  // A NUL byte would cut the source short; such a file is no shader.
  if (!text || text->find('\0') != std::string::npos) return std::nullopt;
  return text;
}

// One source serves all programs. It is allocated and never freed, so it can still be called while
// other static objects are being destroyed. It starts empty, which makes the time uniforms use 0.
VxGLProgram::TimeSource& timeSource() {
  static auto* source = new VxGLProgram::TimeSource();
  return *source;
}

}  // namespace

void VxGLProgram::setTimeSource(TimeSource source) { timeSource() = std::move(source); }

// Shader objects remain here only if link never ran, for instance after a failed compile.
VxGLProgram::~VxGLProgram() {
  if (vertShader_ != 0) glDeleteShader(vertShader_);
  if (fragShader_ != 0) glDeleteShader(fragShader_);
  // A shared GL program is its owner's to delete.
  if (program_ != 0 && !sharedWith_) vxGLStateDeleteProgram(program_);
}

// On failure the half-built program is released and its destructor frees the GL objects made so
// far. On success it is still unlinked.
Ref<VxGLProgram> VxGLProgram::programWithVertexShaderByteArray(const GLchar* vShaderByteArray,
                                                               const GLchar* fShaderByteArray) {
  auto program = make<VxGLProgram>();
  return program->initWithVertexShaderByteArray(vShaderByteArray, fShaderByteArray) ? program : nullptr;
}

Ref<VxGLProgram> VxGLProgram::programWithVertexShaderFilename(const std::string& vShaderFilename,
                                                              const std::string& fShaderFilename) {
  auto program = make<VxGLProgram>();
  return program->initWithVertexShaderFilename(vShaderFilename, fShaderFilename) ? program : nullptr;
}

// Borrows the GL program of a linked one and keeps a reference to its owner, so the GL program
// outlives each borrower. Uniforms are looked up at once, so the result needs no link; as a side
// effect it becomes the program in use. Null when there is nothing to borrow.
Ref<VxGLProgram> VxGLProgram::programSharing(const Ref<VxGLProgram>& linked) {
  if (!linked || linked->program_ == 0) return nullptr;
  auto program = make<VxGLProgram>();
  program->sharedWith_ = linked;
  program->program_ = linked->program_;
  program->colourTimesTexel_ = linked->colourTimesTexel_;
  program->updateUniforms();
  return program;
}

// Either source may be null, and that stage is then left out. On false, whatever was created stays
// in the members for the destructor to free.
bool VxGLProgram::initWithVertexShaderByteArray(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray) {
  program_ = glCreateProgram();
  if (program_ == 0) return false;  // no current context
  if (vShaderByteArray != nullptr && !compileShader(&vertShader_, GL_VERTEX_SHADER, vShaderByteArray)) {
    return false;
  }
  if (fShaderByteArray != nullptr && !compileShader(&fragShader_, GL_FRAGMENT_SHADER, fShaderByteArray)) {
    return false;
  }
  if (vertShader_ != 0) glAttachShader(program_, vertShader_);
  if (fragShader_ != 0) glAttachShader(program_, fragShader_);
  // Recorded values belong to locations of an earlier program and would make the setters skip
  // uploads this one needs.
  hashForUniforms_.clear();
  return true;
}

// One unreadable file only leaves its stage out; the call fails here when neither can be read.
bool VxGLProgram::initWithVertexShaderFilename(const std::string& vShaderFilename,
                                               const std::string& fShaderFilename) {
  const auto vertexSource = bundleShaderSource(vShaderFilename);
  const auto fragmentSource = bundleShaderSource(fShaderFilename);
  if (!vertexSource && !fragmentSource) return false;
  return initWithVertexShaderByteArray(vertexSource ? vertexSource->c_str() : nullptr,
                                       fragmentSource ? fragmentSource->c_str() : nullptr);
}

bool VxGLProgram::compileShader(GLuint* shader, GLenum type, const GLchar* source) {
  if (shader == nullptr || source == nullptr) return false;
  const std::string_view text(source);
  const auto split = preludeLength(text);
  // Copies are needed because glShaderSource gets no lengths and reads each piece up to its NUL,
  // which a slice of the source does not have at its end.
  const std::string prelude(text.substr(0, split));
  const std::string body(text.substr(split));
  const GLchar* sources[] = {prelude.c_str(), type == GL_VERTEX_SHADER ? kVertexPrecision : kFragmentPrecision,
                             kBuiltinHeader, body.c_str()};

  *shader = glCreateShader(type);
  if (*shader == 0) return false;
  glShaderSource(*shader, 4, sources, nullptr);
  glCompileShader(*shader);
  GLint status = GL_FALSE;
  glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
  if (status == GL_TRUE) return true;

  // The log belongs to the shader object, so it is fetched before the object is deleted.
  const auto log = logForOpenGLObject(*shader, glGetShaderiv, glGetShaderInfoLog);
  std::fprintf(stderr, "Vexel: the %s shader does not compile: %s\n",
               type == GL_VERTEX_SHADER ? "vertex" : "fragment", log ? log->c_str() : "(no log)");
  glDeleteShader(*shader);
  *shader = 0;
  return false;
}

// GL applies these bindings at the next link, so calls made after link have no effect until then.
void VxGLProgram::addAttribute(const std::string& attributeName, GLuint index) {
  if (program_ != 0) glBindAttribLocation(program_, index, attributeName.c_str());
}

bool VxGLProgram::link() {
  if (program_ == 0) return false;
  glLinkProgram(program_);
  // The shaders are dropped whether or not linking worked. GL keeps an attached shader until its
  // program is deleted, so the linked program is unaffected; the zeros below keep the destructor
  // from deleting them twice.
  if (vertShader_ != 0) glDeleteShader(vertShader_);
  if (fragShader_ != 0) glDeleteShader(fragShader_);
  vertShader_ = 0;
  fragShader_ = 0;
  GLint status = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &status);
  if (status == GL_TRUE) return true;
  const auto log = programLog();
  std::fprintf(stderr, "Vexel: the shader program does not link: %s\n", log ? log->c_str() : "(no log)");
  return false;
}

// Needs a linked program, as locations do not exist before that. Each uses flag lets
// setUniformsForBuiltins skip work for uniforms the shader does not have.
void VxGLProgram::updateUniforms() {
  for (int i = 0; i < kUniformCount; ++i) uniforms_[i] = uniformLocationForName(kUniformNames[i]);
  usesMVP_ = uniforms_[kUniformMVPMatrix] != -1;
  usesMV_ = uniforms_[kUniformMVMatrix] != -1 && uniforms_[kUniformPMatrix] != -1;
  // One flag covers the three time uniforms; those absent are skipped later by their location of
  // -1.
  usesTime_ = uniforms_[kUniformTime] != -1 || uniforms_[kUniformSinTime] != -1 || uniforms_[kUniformCosTime] != -1;
  usesRandom_ = uniforms_[kUniformRandom01] != -1;
  // glUniform calls act on the program in use, so this one must be made current before its sampler
  // is pointed at texture unit 0.
  use();
  setUniformLocationWithI1(uniforms_[kUniformSampler], 0);
}

void VxGLProgram::use() { vxGLStateUseProgram(program_); }

GLint VxGLProgram::uniformLocationForName(const std::string& name) const {
  if (program_ == 0) return -1;
  return glGetUniformLocation(program_, name.c_str());
}

// True means the caller must now send the value, because it has already been recorded as sent. The
// first value for a location is sent; setting 0.5 twice in a row sends it once. The comparison is
// bitwise, so 0.0 and -0.0 count as different. A location of -1 yields false, which lets setters
// be called for uniforms the shader lacks.
bool VxGLProgram::updateUniformLocation(GLint location, const void* data, std::size_t bytes) {
  if (location < 0 || (data == nullptr && bytes > 0)) return false;
  const auto* begin = static_cast<const unsigned char*>(data);
  auto found = hashForUniforms_.find(location);
  if (found != hashForUniforms_.end()) {
    auto& stored = found->second;
    // A value of another size than the one stored is a change, never a
    // comparison past the end of either.
    if (stored.size() == bytes && (bytes == 0 || std::memcmp(stored.data(), begin, bytes) == 0)) return false;
    stored.assign(begin, begin + bytes);
    return true;
  }
  hashForUniforms_.emplace(location, std::vector<unsigned char>(begin, begin + bytes));
  return true;
}

// Like the other setters, it requires this program to be in use. The call is counted after the
// check, so skipped uploads do not count.
void VxGLProgram::setUniformLocationWithI1(GLint location, GLint i1) {
  if (!updateUniformLocation(location, &i1, sizeof(i1))) return;
  vxGLStateCountCall();
  glUniform1i(location, i1);
}

void VxGLProgram::setUniformLocationWithF1(GLint location, GLfloat f1) {
  if (!updateUniformLocation(location, &f1, sizeof(f1))) return;
  vxGLStateCountCall();
  glUniform1f(location, f1);
}

// The overloads share one name and differ by the number of floats: two reach glUniform2f, four
// glUniform4f.
void VxGLProgram::setUniformLocationWithF1(GLint location, GLfloat f1, GLfloat f2) {
  const GLfloat floats[] = {f1, f2};
  if (!updateUniformLocation(location, floats, sizeof(floats))) return;
  vxGLStateCountCall();
  glUniform2f(location, f1, f2);
}

void VxGLProgram::setUniformLocationWithF1(GLint location, GLfloat f1, GLfloat f2, GLfloat f3) {
  const GLfloat floats[] = {f1, f2, f3};
  if (!updateUniformLocation(location, floats, sizeof(floats))) return;
  vxGLStateCountCall();
  glUniform3f(location, f1, f2, f3);
}

void VxGLProgram::setUniformLocationWithF1(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4) {
  const GLfloat floats[] = {f1, f2, f3, f4};
  if (!updateUniformLocation(location, floats, sizeof(floats))) return;
  vxGLStateCountCall();
  glUniform4f(location, f1, f2, f3, f4);
}

// numberOfArrays counts vectors, not floats: 3 means 6 floats, 24 bytes. Counts of zero or less
// are dropped before the cast, which would turn a negative into a huge size.
void VxGLProgram::setUniformLocationWith2fv(GLint location, const GLfloat* floats, GLsizei numberOfArrays) {
  if (floats == nullptr || numberOfArrays <= 0) return;
  if (!updateUniformLocation(location, floats, sizeof(GLfloat) * 2 * static_cast<std::size_t>(numberOfArrays))) {
    return;
  }
  vxGLStateCountCall();
  glUniform2fv(location, numberOfArrays, floats);
}

void VxGLProgram::setUniformLocationWith3fv(GLint location, const GLfloat* floats, GLsizei numberOfArrays) {
  if (floats == nullptr || numberOfArrays <= 0) return;
  if (!updateUniformLocation(location, floats, sizeof(GLfloat) * 3 * static_cast<std::size_t>(numberOfArrays))) {
    return;
  }
  vxGLStateCountCall();
  glUniform3fv(location, numberOfArrays, floats);
}

void VxGLProgram::setUniformLocationWith4fv(GLint location, const GLfloat* floats, GLsizei numberOfArrays) {
  if (floats == nullptr || numberOfArrays <= 0) return;
  if (!updateUniformLocation(location, floats, sizeof(GLfloat) * 4 * static_cast<std::size_t>(numberOfArrays))) {
    return;
  }
  vxGLStateCountCall();
  glUniform4fv(location, numberOfArrays, floats);
}

// Each matrix is 16 floats, 64 bytes, in column-major order; OpenGL ES 2 accepts only GL_FALSE for
// the transpose argument.
void VxGLProgram::setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrixArray,
                                                  GLsizei numberOfMatrices) {
  if (matrixArray == nullptr || numberOfMatrices <= 0) return;
  const auto bytes = sizeof(GLfloat) * 16 * static_cast<std::size_t>(numberOfMatrices);
  if (!updateUniformLocation(location, matrixArray, bytes)) return;
  vxGLStateCountCall();
  glUniformMatrix4fv(location, numberOfMatrices, GL_FALSE, matrixArray);
}

// To be called with this program in use and the matrix stacks already set for the draw, since it
// reads their current tops.
void VxGLProgram::setUniformsForBuiltins() {
  if (usesMVP_ || usesMV_) {
    kmMat4 projection;
    kmMat4 modelView;
    vxMatrixGet(kVxGLProjection, &projection);
    vxMatrixGet(kVxGLModelView, &modelView);
    if (usesMVP_) {
      kmMat4 modelViewProjection;
      // Projection stands on the left so that a vertex is transformed by the model-view matrix
      // first; swapping the two gives another matrix.
      vxMat4Multiply(&modelViewProjection, &projection, &modelView);
      setUniformLocationWithMatrix4fv(uniforms_[kUniformMVPMatrix], modelViewProjection.mat, 1);
    }
    if (usesMV_) {
      setUniformLocationWithMatrix4fv(uniforms_[kUniformPMatrix], projection.mat, 1);
      setUniformLocationWithMatrix4fv(uniforms_[kUniformMVMatrix], modelView.mat, 1);
    }
  }
  if (usesTime_) {
    // Sampled once so that the three uniforms describe the same instant. A time of 2 gives VX_Time
    // = (0.2, 2, 4, 8).
    const float time = timeSource() ? timeSource()() : 0.0f;
    setUniformLocationWithF1(uniforms_[kUniformTime], time / 10.0f, time, time * 2, time * 4);
    setUniformLocationWithF1(uniforms_[kUniformSinTime], std::sin(time / 8.0f), std::sin(time / 4.0f),
                             std::sin(time / 2.0f), std::sin(time));
    setUniformLocationWithF1(uniforms_[kUniformCosTime], std::cos(time / 8.0f), std::cos(time / 4.0f),
                             std::cos(time / 2.0f), std::cos(time));
  }
  if (usesRandom_) {
    // Scales a draw of 2^30 to 0.5. A float holds 24 significant bits, so a draw just below 2^31
    // rounds to exactly 1.
    constexpr float kScale = 1.0f / 2147483648.0f;  // 2^-31
    platform::Random& random = platform::Random::shared();
    // Separate statements fix the order of the draws, which function arguments would leave open.
    // Each call advances the shared generator by four, which other users of it will notice.
    const float r0 = static_cast<float>(random.random()) * kScale;
    const float r1 = static_cast<float>(random.random()) * kScale;
    const float r2 = static_cast<float>(random.random()) * kScale;
    const float r3 = static_cast<float>(random.random()) * kScale;
    setUniformLocationWithF1(uniforms_[kUniformRandom01], r0, r1, r2, r3);
  }
}

// The query and fetch functions are passed in so that shaders and programs share this code.
// Returns nothing for object 0 or when GL reports no log.
std::optional<std::string> VxGLProgram::logForOpenGLObject(GLuint object, LogLengthQuery infoCallback,
                                                           LogFetch logFunc) {
  if (object == 0) return std::nullopt;
  GLint length = 0;
  infoCallback(object, GL_INFO_LOG_LENGTH, &length);
  if (length < 1) return std::nullopt;
  std::string log(static_cast<std::size_t>(length), '\0');
  GLsizei written = 0;
  logFunc(object, length, &written, log.data());
  // The length counts the terminating NUL; the text ends before it.
  log.resize(static_cast<std::size_t>(std::clamp<GLsizei>(written, 0, length)));
  return log;
}

// Gives nothing once link has run, because the shader names are zero from then on.
std::optional<std::string> VxGLProgram::vertexShaderLog() const {
  return logForOpenGLObject(vertShader_, glGetShaderiv, glGetShaderInfoLog);
}

std::optional<std::string> VxGLProgram::fragmentShaderLog() const {
  return logForOpenGLObject(fragShader_, glGetShaderiv, glGetShaderInfoLog);
}

std::optional<std::string> VxGLProgram::programLog() const {
  return logForOpenGLObject(program_, glGetProgramiv, glGetProgramInfoLog);
}

std::string VxGLProgram::description() const {
  return fmt::format("<{} = {} | Program = {}, VertexShader = {}, FragmentShader = {}>", className(),
                     fmt::ptr(this), program_, vertShader_, fragShader_);
}

/*
 * Checks how a GL program is compiled, linked, fed with uniforms, shared and released, on a
 * headless GL context. Most tests get a program from linked() or the shared shader cache and judge
 * it in two ways: callsDuring() measures how far the state cache's call counter moves, and
 * uniformFloats() reads back what GL holds. The state cache is reset before and after each test
 * because it outlives them, and the file test puts back the bundle and search path it changes.
 */
#include "engine/render/VxGLProgram.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/VxDirector.h"
#include "engine/render/VxShaderCache.h"
#include "engine/support/VxFileUtils.h"
#include "engine/support/vxGLStateCache.h"
#include "platform/foundation/FileLocations.h"
#include "platform/math/MatrixStack.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/TempDir.h"

namespace {

// Passes the position through with no matrix, and the fragment below writes plain white, so the
// pair makes a program that uses no VX_ uniform.
constexpr const char* kPlainVertex = "attribute vec4 a_position;\nvoid main() { gl_Position = a_position; }\n";
constexpr const char* kPlainFragment = "void main() { gl_FragColor = vec4(1.0); }\n";

class VxGLProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body, so no test goes on without a context.
    ASSERT_NE(vxtest::HeadlessGL::context(16, 16), nullptr) << vxtest::HeadlessGL::error();
    vxGLStateCacheReset();
  }
  void TearDown() override {
    vxGLStateCacheReset();
    // glGetError hands back one recorded error per call, so this loops until none is left; a
    // leftover would otherwise show up in the next test.
    while (glGetError() != GL_NO_ERROR) {
    }
  }

  // Follows the order GL needs: an attribute index takes effect only at the next link, and uniform
  // locations exist only after it. Answers null when compiling or linking fails, so callers check
  // the result before using it.
  static Ref<VxGLProgram> linked(const char* vertex, const char* fragment) {
    auto program = VxGLProgram::programWithVertexShaderByteArray(vertex, fragment);
    if (!program) return nullptr;
    program->addAttribute("a_position", kVxAttribPosition);
    if (!program->link()) return nullptr;
    program->updateUniforms();
    return program;
  }

  // Runs the step at once and answers how much the counter grew: 0 means the value was held back,
  // 1 that a single call was counted.
  template <class Step>
  static std::uint64_t callsDuring(Step step) {
    const auto before = vxGLStateCallCount();
    step();
    return vxGLStateCallCount() - before;
  }

  // Reads from the program object, so the program need not be in use. Sixteen floats hold a mat4;
  // a vec4 fills the first four and the rest stay zero. For a name GL does not know, the query
  // only raises a GL error and the result is all zeros.
  static std::array<GLfloat, 16> uniformFloats(const VxGLProgram& program, const char* name) {
    std::array<GLfloat, 16> values{};
    glGetUniformfv(program.program(), glGetUniformLocation(program.program(), name), values.data());
    return values;
  }
};

// GLSL ES wants #version before anything else and #extension before ordinary code, so a header
// placed in front of the first two sources would break them. The third uses VX_Time without
// declaring it, so it compiles only if the header comes before main().
TEST_F(VxGLProgramTest, LeadingDirectivesOfASourceGoBeforeTheHeader) {
  const char* fragments[] = {
      "#extension GL_OES_standard_derivatives : enable\nvoid main() { gl_FragColor = vec4(fwidth(1.0)); }\n",
      ("#version 100\n// derivatives\n#extension GL_OES_standard_derivatives : enable\n"
       "void main() { gl_FragColor = vec4(fwidth(1.0)); }\n"),
      // A conditional around code is not split from it.
      "#ifdef GL_ES\nprecision lowp float;\n#endif\nvoid main() { gl_FragColor = VX_Time; }\n",
  };
  for (const char* fragment : fragments) {
    SCOPED_TRACE(fragment);
    EXPECT_NE(linked(kPlainVertex, fragment), nullptr);
  }
}

TEST_F(VxGLProgramTest, FailedCompileOrLinkIsLoggedAndRefused) {
  // The shaders are compiled inside the factory call, so capturing has to start before it.
  testing::internal::CaptureStderr();
  auto broken = VxGLProgram::programWithVertexShaderByteArray(kPlainVertex, "void main() { undeclared(); }\n");
  const auto compileLog = testing::internal::GetCapturedStderr();
  EXPECT_EQ(broken, nullptr);
  EXPECT_NE(compileLog.find("Vexel: the fragment shader does not compile: "), std::string::npos) << compileLog;

  // The fragment reads a varying the vertex shader never declares.
  auto unlinked = VxGLProgram::programWithVertexShaderByteArray(
      kPlainVertex, "varying lowp vec4 v_missing;\nvoid main() { gl_FragColor = v_missing; }\n");
  // Each shader compiles on its own; the missing varying is found only when the two are linked.
  ASSERT_NE(unlinked, nullptr);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(unlinked->link());
  const auto linkLog = testing::internal::GetCapturedStderr();
  EXPECT_NE(linkLog.find("Vexel: the shader program does not link: "), std::string::npos) << linkLog;
  EXPECT_NE(unlinked->programLog(), std::nullopt);
  EXPECT_EQ(unlinked->vertexShaderLog(), std::nullopt);  // the shaders are gone after link
}

TEST_F(VxGLProgramTest, RepeatedUniformValueIsSentOnce) {
  auto program = VxShaderCache::sharedShaderCache()->programForKey(kVxShader_PositionTexture_uColor);
  ASSERT_NE(program, nullptr);
  program->use();
  const GLint color = program->uniformLocationForName("u_color");
  ASSERT_GE(color, 0);

  // The first colour goes out, the same one again is held back, and a different one goes out. The
  // read-back of 0, 1, 0, 1 shows that the last value arrived.
  EXPECT_EQ(callsDuring([&] { program->setUniformLocationWithF1(color, 1, 0, 0, 1); }), 1u);
  EXPECT_EQ(callsDuring([&] { program->setUniformLocationWithF1(color, 1, 0, 0, 1); }), 0u);
  EXPECT_EQ(callsDuring([&] { program->setUniformLocationWithF1(color, 0, 1, 0, 1); }), 1u);
  const auto sent = uniformFloats(*program, "u_color");
  EXPECT_EQ((std::array<GLfloat, 4>{sent[0], sent[1], sent[2], sent[3]}), (std::array<GLfloat, 4>{0, 1, 0, 1}));

  const float one = 1.0f;
  // GL answers -1 for a name that is not an active uniform, so such a location counts as no change
  // and nothing is sent.
  EXPECT_FALSE(program->updateUniformLocation(-1, &one, sizeof(one)));
  EXPECT_EQ(callsDuring([&] { program->setUniformLocationWithF1(-1, 2.0f); }), 0u);
  // Bytes of another size at a location are a change, not a short comparison.
  const GLfloat pair[2] = {0, 1};
  // The record holds 0, 1, 0, 1 in 16 bytes and the pair is 0, 1 in 8. Comparing only the first 8
  // bytes would find them equal and answer false.
  EXPECT_TRUE(program->updateUniformLocation(color, pair, sizeof(pair)));
}

TEST_F(VxGLProgramTest, BuiltinUniformsAreSentWhenUsedAndChanged) {
  auto none = linked(kPlainVertex, kPlainFragment);
  ASSERT_NE(none, nullptr);
  none->use();
  EXPECT_EQ(callsDuring([&] { none->setUniformsForBuiltins(); }), 0u);

  auto mvp = VxShaderCache::sharedShaderCache()->programForKey(kVxShader_PositionColor);
  ASSERT_NE(mvp, nullptr);
  // The projection moves x by 1 and the model-view moves y by 2, so each stack leaves its own
  // trace in the product. The mode stays at model-view, which the later translation relies on.
  vxMatrixMode(kVxGLProjection);
  vxMatrixLoadIdentity();
  vxMatrixTranslate(1, 0, 0);
  vxMatrixMode(kVxGLModelView);
  vxMatrixLoadIdentity();
  vxMatrixTranslate(0, 2, 0);
  mvp->use();
  // One call, not two: the stacks go out as a single product. The repeat finds it unchanged and
  // sends nothing.
  EXPECT_EQ(callsDuring([&] { mvp->setUniformsForBuiltins(); }), 1u);
  EXPECT_EQ(callsDuring([&] { mvp->setUniformsForBuiltins(); }), 0u);
  const auto sent = uniformFloats(*mvp, "VX_MVPMatrix");
  // GL stores matrices by column, so elements 12 and 13 are the x and y translation.
  EXPECT_EQ(sent[12], 1.0f);  // projection x model-view: both translations
  EXPECT_EQ(sent[13], 2.0f);
  vxMatrixTranslate(0, 1, 0);
  EXPECT_EQ(callsDuring([&] { mvp->setUniformsForBuiltins(); }), 1u);

  auto timed = linked(kPlainVertex,
                      "void main() { gl_FragColor = VX_Time + VX_SinTime + VX_CosTime + VX_Random01; }\n");
  ASSERT_NE(timed, nullptr);
  timed->use();
  timed->setUniformsForBuiltins();
  const auto* director = VxDirector::sharedDirector();
  // Shader time is the frame count times the frame interval, not a clock reading, so it can be
  // worked out again here as long as no frame runs in between.
  const auto t = static_cast<float>(director->totalFrames() * director->animationInterval());
  const auto time = uniformFloats(*timed, "VX_Time");
  // With t = 2 the components would be 0.2, 2, 4 and 8.
  EXPECT_EQ((std::array<GLfloat, 4>{time[0], time[1], time[2], time[3]}),
            (std::array<GLfloat, 4>{t / 10, t, 2 * t, 4 * t}));
  EXPECT_FLOAT_EQ(uniformFloats(*timed, "VX_CosTime")[3], std::cos(t));
  for (int i = 0; i < 4; ++i) {
    const float r = uniformFloats(*timed, "VX_Random01")[i];
    EXPECT_GE(r, 0.0f);
    EXPECT_LT(r, 1.0f);
  }
}

TEST_F(VxGLProgramTest, ASharingProgramDrawsWithTheLinkedGLProgramAndNeverDeletesIt) {
  auto owner = linked(kPlainVertex, "uniform lowp vec4 u_color;\nvoid main() { gl_FragColor = u_color; }\n");
  ASSERT_NE(owner, nullptr);
  // Set before sharing, so the check below shows that the flag is handed on to the new program.
  owner->setFragmentIsColourTimesTexel(true);
  const GLint color = owner->uniformLocationForName("u_color");
  ASSERT_GE(color, 0);
  owner->use();
  owner->setUniformLocationWithF1(color, 1, 0, 0, 1);

  auto sharing = VxGLProgram::programSharing(owner);
  ASSERT_NE(sharing, nullptr);
  EXPECT_EQ(sharing->program(), owner->program());
  EXPECT_TRUE(sharing->fragmentIsColourTimesTexel());
  EXPECT_EQ(sharing->uniformLocationForName("u_color"), color);
  // Its own record of values sent: the owner's value is sent again.
  EXPECT_EQ(callsDuring([&] { sharing->setUniformLocationWithF1(color, 1, 0, 0, 1); }), 1u);
  EXPECT_EQ(callsDuring([&] { sharing->setUniformLocationWithF1(color, 1, 0, 0, 1); }), 0u);

  // Released, it leaves the GL program to its owner; it keeps the owner alive.
  const GLuint name = owner->program();
  // GL only marks a program for deletion while it is in use, and glIsProgram would go on answering
  // true. Taking it out of use first lets the check show whether it was deleted.
  vxGLStateUseProgram(0);
  sharing.reset();
  EXPECT_EQ(glIsProgram(name), GL_TRUE);
  sharing = VxGLProgram::programSharing(owner);
  owner.reset();
  EXPECT_EQ(glIsProgram(name), GL_TRUE);
  vxGLStateUseProgram(0);
  sharing.reset();
  EXPECT_EQ(glIsProgram(name), GL_FALSE);

  EXPECT_EQ(VxGLProgram::programSharing(nullptr), nullptr);
  EXPECT_EQ(VxGLProgram::programSharing(make<VxGLProgram>()), nullptr);  // no GL program
}

TEST_F(VxGLProgramTest, ShaderFilesComeFromTheBundleOnly) {
  vxtest::ScopedHome home;
  platform::FileLocations::shared().reset();
  auto* files = VxFileUtils::sharedFileUtils();
  // The file utilities are shared by the whole process, so the old settings are kept here to be
  // put back at the end.
  const auto previousBundle = files->bundle();
  const auto previousSearch = files->searchPath();
  const auto bundle = home.path() / "bundle";
  const auto download = home.path() / "Library" / "Resources";
  files->setBundle(bundle);
  // Files in the download directory can now be found by search path, yet the shader loader must
  // still refuse them.
  files->addSearchPath(download.string());
  vxtest::writeFile(bundle / "shaders/plain.vsh", kPlainVertex);
  vxtest::writeFile(bundle / "shaders/plain.fsh", kPlainFragment);
  vxtest::writeFile(download / "evil.vsh", kPlainVertex);
  vxtest::writeFile(download / "evil.fsh", kPlainFragment);
  vxtest::writeFile(home.path() / "outside.fsh", kPlainFragment);

  EXPECT_NE(VxGLProgram::programWithVertexShaderFilename("shaders/plain.vsh", "shaders/plain.fsh"), nullptr);
  EXPECT_NE(VxGLProgram::programWithVertexShaderFilename((bundle / "shaders/plain.vsh").string(), "none.fsh"),
            nullptr);
  EXPECT_EQ(VxGLProgram::programWithVertexShaderFilename("evil.vsh", "evil.fsh"), nullptr);
  // Seen from the bundle directory, ../outside.fsh leads to the file in the home directory; the
  // second argument names that same file by its absolute path.
  EXPECT_EQ(VxGLProgram::programWithVertexShaderFilename("../outside.fsh", (home.path() / "outside.fsh").string()),
            nullptr);

  // The checks above are EXPECT, which lets the test continue after a failure, so the settings are
  // restored even then.
  files->setBundle(previousBundle);
  files->setSearchPath(previousSearch);
  files->purgeCachedEntries();
  platform::FileLocations::shared().reset();
}

TEST_F(VxGLProgramTest, DescriptionNamesTheGLObjects) {
  auto program = linked(kPlainVertex, kPlainFragment);
  ASSERT_NE(program, nullptr);
  // The description contains the object's own address, so the expected text is built at run time.
  // Both shaders read 0 because linking has already released them.
  char address[32];
  std::snprintf(address, sizeof address, "%p", static_cast<const void*>(program.get()));
  EXPECT_EQ(program->description(), std::string("<VxGLProgram = ") + address + " | Program = " +
                                        std::to_string(program->program()) + ", VertexShader = 0, FragmentShader = 0>");
}

}  // namespace

/*
 * Tests the cache that skips GL calls whose effect is already in place. A typical test makes a
 * request and checks the state with the driver, then repeats the request and expects the call
 * counter to stand still. Resets and deletions must make the cache forget, or a needed call would
 * be skipped. The fixture needs a headless GL context and a build with assertions, since the calls
 * are not counted otherwise.
 */
#include "engine/support/vxGLStateCache.h"

#include <thread>

#include <gtest/gtest.h>

#include "tests/support/HeadlessGL.h"

// Vertex array objects of GL_OES_vertex_array_object (see vxGLStateCache.cpp).
extern "C" GL_APICALL void GL_APIENTRY glGenVertexArrays(GLsizei n, GLuint* arrays);
extern "C" GL_APICALL void GL_APIENTRY glDeleteVertexArrays(GLsizei n, const GLuint* arrays);

namespace {

constexpr GLenum kVertexArrayBinding = 0x85B5;  // GL_VERTEX_ARRAY_BINDING_OES

class VxGLStateCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef NDEBUG
    GTEST_SKIP() << "GL calls are counted in builds with assertions only";
#endif
    ASSERT_NE(vxtest::HeadlessGL::context(), nullptr) << vxtest::HeadlessGL::error();
    // The cache starts out knowing nothing, so the first request of a test has to reach GL
    // whatever the previous test left behind.
    vxGLStateCacheReset();
  }

  void TearDown() override {
    // Comes before the reset, because the cache must still know which attributes are on in order
    // to turn them off.
    vxGLStateEnableAttribs(0);
    vxGLStateCacheReset();
    // GL can hold several error flags and returns one per call, so they are read until none is
    // left for the next test.
    while (glGetError() != GL_NO_ERROR) {
    }
  }

  // GL calls the cache makes while `step` runs.
  template <class Step>
  static std::uint64_t callsDuring(Step step) {
    // The counter only ever runs on, so the difference is taken. Direct GL calls such as those in
    // integer() are not made by the cache and do not count.
    const auto before = vxGLStateCallCount();
    step();
    return vxGLStateCallCount() - before;
  }

  // Asks the driver itself, so a cache that recorded a state without setting it is caught.
  static GLint integer(GLenum name) {
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
  }

  static bool attribEnabled(GLuint index) {
    GLint enabled = -1;
    glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    return enabled == GL_TRUE;
  }
};

// The pair one and zero replaces the destination by the source, which is the same as no blending,
// so GL_BLEND is turned off.
TEST_F(VxGLStateCacheTest, BlendPairOneZeroDisablesBlendingAndRepeatsAreFree) {
  EXPECT_GT(callsDuring([] { vxGLStateSetBlend(GL_ONE, GL_ZERO); }), 0u);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(callsDuring([] { vxGLStateSetBlend(GL_ONE, GL_ZERO); }), 0u);

  EXPECT_GT(callsDuring([] { vxGLStateSetBlend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); }), 0u);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
  EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
  EXPECT_EQ(callsDuring([] { vxGLStateSetBlend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); }), 0u);

  // A reset forgets the pair: the same request is made again.
  vxGLStateCacheReset();
  EXPECT_GT(callsDuring([] { vxGLStateSetBlend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); }), 0u);
}

TEST_F(VxGLStateCacheTest, TextureBindingsAreCachedPerUnit) {
  GLuint textures[2] = {0, 0};
  glGenTextures(2, textures);
  const GLuint a = textures[0];
  const GLuint b = textures[1];

  EXPECT_GT(callsDuring([&] { vxGLStateBindTexture(a); }), 0u);
  EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(a));
  EXPECT_EQ(callsDuring([&] { vxGLStateBindTexture(a); }), 0u);
  EXPECT_EQ(callsDuring([&] { vxGLStateBindTextureUnit(16, b); }), 0u);  // no such unit

  // This leaves unit 1 active, so the binding read two lines below is that of unit 1, not unit 0.
  EXPECT_GT(callsDuring([&] { vxGLStateBindTextureUnit(1, b); }), 0u);
  EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
  EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(b));

  // Deleting the texture of unit 1 leaves that unit's entry; deleting unit
  // 0's makes the next bind of that name happen.
  vxGLStateDeleteTexture(b);
  EXPECT_EQ(callsDuring([&] { vxGLStateBindTextureUnit(1, b); }), 0u);
  // GL may hand out a deleted name again for a new texture. If unit 0 still remembered it, the
  // bind of that new texture would be skipped.
  vxGLStateDeleteTexture(a);
  EXPECT_GT(callsDuring([&] { vxGLStateBindTexture(a); }), 0u);
  vxGLStateBindTexture(0);
}

TEST_F(VxGLStateCacheTest, ProgramInUseIsCachedUntilDeleted) {
  const GLuint program = glCreateProgram();
  EXPECT_GT(callsDuring([&] { vxGLStateUseProgram(program); }), 0u);
  EXPECT_EQ(callsDuring([&] { vxGLStateUseProgram(program); }), 0u);
  vxGLStateDeleteProgram(program);
  // GL may reject the deleted name; what counts here is that the call is made, and TearDown clears
  // any error it leaves.
  EXPECT_GT(callsDuring([&] { vxGLStateUseProgram(program); }), 0u);
  vxGLStateUseProgram(0);
}

// GL keeps the enabled attributes per vertex array, and the cache's flags describe array 0. So
// array 0 must be bound again before the differences are applied, or they would change the wrong
// array: one bind, two enables and one disable make the 4 calls.
TEST_F(VxGLStateCacheTest, EnableAttribsUnbindsTheVertexArrayAndChangesOnlyWhatDiffers) {
  vxGLStateEnableAttribs(kVxAttribFlagColor);
  ASSERT_TRUE(attribEnabled(kVxAttribColor));

  GLuint vertexArray = 0;
  glGenVertexArrays(1, &vertexArray);
  ASSERT_NE(vertexArray, 0u);
  vxGLStateBindVertexArray(vertexArray);
  EXPECT_EQ(integer(kVertexArrayBinding), static_cast<GLint>(vertexArray));
  EXPECT_EQ(callsDuring([&] { vxGLStateBindVertexArray(vertexArray); }), 0u);

  // Bind 0, enable 0 and 2, disable 1.
  EXPECT_EQ(callsDuring([] { vxGLStateEnableAttribs(kVxAttribFlagPosition | kVxAttribFlagTexCoord); }), 4u);
  EXPECT_EQ(integer(kVertexArrayBinding), 0);
  EXPECT_TRUE(attribEnabled(kVxAttribPosition));
  EXPECT_FALSE(attribEnabled(kVxAttribColor));
  EXPECT_TRUE(attribEnabled(kVxAttribTexCoord));
  EXPECT_EQ(callsDuring([] { vxGLStateEnableAttribs(kVxAttribFlagPosition | kVxAttribFlagTexCoord); }), 0u);
  glDeleteVertexArrays(1, &vertexArray);
}

TEST_F(VxGLStateCacheTest, ALoaderThreadWithItsOwnContextKeepsItsOwnState) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  vxGLStateBindTexture(texture);
  // A shared context sees the same texture names but has bindings of its own, so what the main
  // thread has bound tells nothing about the loader's context.
  auto loaderContext = vxtest::HeadlessGL::context()->createSharedContext();
  ASSERT_NE(loaderContext, nullptr);

  std::uint64_t loaderCalls = 0;
  GLint loaderBinding = -1;
  std::thread loader([&] {
    // On failure loaderCalls stays 0 and the check after the join reports it; a gtest ASSERT here
    // would only leave the lambda.
    if (!loaderContext->makeCurrent()) return;
    loaderCalls = callsDuring([&] { vxGLStateBindTexture(texture); });
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &loaderBinding);
    vxGLStateBindTexture(0);
    // The context is released on the thread that held it, before the main thread destroys it after
    // the join.
    loaderContext->releaseCurrent();
  });
  loader.join();
  loaderContext.reset();

  // The main thread's binding did not make the loader skip its own.
  EXPECT_GT(loaderCalls, 0u);
  EXPECT_EQ(loaderBinding, static_cast<GLint>(texture));
  // Nor did the loader's work disturb what the main thread knows.
  EXPECT_EQ(callsDuring([&] { vxGLStateBindTexture(texture); }), 0u);
  EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture));
  vxGLStateDeleteTexture(texture);
}

}  // namespace

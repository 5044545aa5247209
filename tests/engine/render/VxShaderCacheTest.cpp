/*
 * Checks that the shared shader cache builds its builtin programs, draws correctly with them,
 * replaces them, and rebuilds them after a purge. Each test starts from a purged cache, so its
 * first request for the shared cache triggers a new build. Drawing tests render a quad over a
 * small headless surface with drawQuad() and compare single pixels. The later tests change how
 * programs come about: no current context, a custom program source, or the test support's kept
 * programs.
 */
#include "engine/render/VxShaderCache.h"

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/support/vxGLStateCache.h"
#include "platform/math/MatrixStack.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/engine/KeptShaderPrograms.h"

namespace {

// Side of the square surface in pixels, also used to index the pixels read back.
constexpr int kSize = 16;

// The order matters: one test compares this list, entry by entry, with the order in which the
// cache asks for its programs.
const char* const kBuiltinKeys[] = {
    kVxShader_PositionTextureColor,   kVxShader_PositionTextureColorAlphaTest, kVxShader_PositionColor,
    kVxShader_PositionTexture,        kVxShader_PositionTexture_uColor,        kVxShader_PositionTextureA8Color,
    kVxShader_Position_uColor,        kVxShader_PositionLengthTextureColor,
};

class VxShaderCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(vxtest::HeadlessGL::context(kSize, kSize), nullptr) << vxtest::HeadlessGL::error();
    // The cache's own build path: drawing fixtures earlier in the process
    // share kept programs.
    vxtest::stopKeepingBuiltinShaderPrograms();
    // Comes after the kept programs are switched off, so the next cache is built by the cache's
    // own code and not from programs kept earlier.
    VxShaderCache::purgeSharedShaderCache();
    vxGLStateCacheReset();
    // With both stacks at identity, quad corners from -1 to 1 cover the surface exactly, whether
    // or not a program applies the matrix. Model-view is left as the current mode.
    vxMatrixMode(kVxGLProjection);
    vxMatrixLoadIdentity();
    vxMatrixMode(kVxGLModelView);
    vxMatrixLoadIdentity();
  }
  void TearDown() override {
    // The attribute pointers set by drawQuad() refer to its local arrays, which are gone by now;
    // an array left enabled could be read by a later draw.
    vxGLStateEnableAttribs(0);
    vxGLStateBindTexture(0);
    vxGLStateCacheReset();
    while (glGetError() != GL_NO_ERROR) {
    }
  }

  // A 1x1 texture of one RGBA pixel, or of one alpha byte.
  static GLuint texture(std::vector<GLubyte> bytes, GLenum format) {
    // The new texture is still bound on return. drawQuad() binds none itself, so a textured draw
    // samples whichever texture was made last.
    GLuint name = 0;
    glGenTextures(1, &name);
    vxGLStateBindTexture(name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, format, 1, 1, 0, format, GL_UNSIGNED_BYTE, bytes.data());
    return name;
  }

  // Clears to transparent black and draws a quad over the whole surface with
  // one colour and texture coordinates from -1 to 1; answers the pixels.
  static std::vector<std::uint8_t> drawQuad(VxGLProgram& program, vxtest::Rgba color, unsigned attribs) {
    // The corners are in triangle strip order: bottom left, bottom right, top left, top right.
    const GLfloat positions[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    const GLfloat texCoords[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    const GLubyte colors[] = {color.r, color.g, color.b, color.a, color.r, color.g, color.b, color.a,
                              color.r, color.g, color.b, color.a, color.r, color.g, color.b, color.a};
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // One and zero replace the destination with the fragment's output, alpha included, so the
    // pixels read back are what the shader wrote, unmixed.
    vxGLStateSetBlend(GL_ONE, GL_ZERO);
    // Uniforms are written to the program in use, so use() has to come before the builtins are
    // sent.
    program.use();
    program.setUniformsForBuiltins();
    vxGLStateEnableAttribs(attribs);
    // With no buffer bound, GL takes the pointers below as addresses of the local arrays; with one
    // bound it would take them as offsets into that buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(kVxAttribPosition, 2, GL_FLOAT, GL_FALSE, 0, positions);
    // Normalised, so a byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(kVxAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, colors);
    glVertexAttribPointer(kVxAttribTexCoord, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    return vxtest::HeadlessGL::context(kSize, kSize)->readPixels();
  }

  // Pixel (8, 8) on the 16 by 16 surface, well inside the quad.
  static vxtest::Rgba centre(const std::vector<std::uint8_t>& pixels) {
    return vxtest::pixelAt(pixels, kSize, kSize / 2, kSize / 2);
  }
};

TEST_F(VxShaderCacheTest, AllBuiltinProgramsLinkWithTheirAttributesAtTheFixedIndices) {
  auto* cache = VxShaderCache::sharedShaderCache();
  ASSERT_NE(cache, nullptr);
  for (const char* key : kBuiltinKeys) {
    SCOPED_TRACE(key);
    auto program = cache->programForKey(key);
    ASSERT_NE(program, nullptr);
    GLint linked = GL_FALSE;
    glGetProgramiv(program->program(), GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    // Drawing code such as drawQuad() sets its pointers by fixed index without asking the program,
    // so an attribute linked elsewhere would read the wrong array.
    EXPECT_EQ(glGetAttribLocation(program->program(), "a_position"), static_cast<GLint>(kVxAttribPosition));
    // An attribute a program lacks answers -1.
    const GLint color = glGetAttribLocation(program->program(), "a_color");
    EXPECT_TRUE(color == -1 || color == static_cast<GLint>(kVxAttribColor));
    // Both spellings are tried because a program may declare either; the one it lacks answers -1.
    for (const char* name : {"a_texCoord", "a_texcoord"}) {
      const GLint texCoord = glGetAttribLocation(program->program(), name);
      EXPECT_TRUE(texCoord == -1 || texCoord == static_cast<GLint>(kVxAttribTexCoord)) << name;
    }
    // Only the plain textured program says its fragment is colour times texel.
    EXPECT_EQ(program->fragmentIsColourTimesTexel(), std::string(key) == kVxShader_PositionTextureColor);
  }
  EXPECT_EQ(cache->programForKey("NoSuchProgram"), nullptr);
}

TEST_F(VxShaderCacheTest, BuiltinProgramsDrawWhatTheirKeysSay) {
  auto* cache = VxShaderCache::sharedShaderCache();
  const GLuint green = texture({0, 255, 0, 255}, GL_RGBA);
  const vxtest::Rgba red{255, 0, 0, 255};
  // All three arrays are enabled for each draw; a program that lacks an attribute simply does not
  // read its array.
  const unsigned all = kVxAttribFlagPosition | kVxAttribFlagColor | kVxAttribFlagTexCoord;

  // Red vertices come out red without the texture, and white times the green texel gives green.
  // The third draw passes red vertices and still gets green, which shows that this program ignores
  // the vertex colour.
  EXPECT_EQ(centre(drawQuad(*cache->programForKey(kVxShader_PositionColor), red, all)), red);
  EXPECT_EQ(centre(drawQuad(*cache->programForKey(kVxShader_PositionTextureColor), {255, 255, 255, 255}, all)),
            (vxtest::Rgba{0, 255, 0, 255}));
  EXPECT_EQ(centre(drawQuad(*cache->programForKey(kVxShader_PositionTexture), red, all)),
            (vxtest::Rgba{0, 255, 0, 255}));

  auto uColor = cache->programForKey(kVxShader_Position_uColor);
  // The colour is stored in the program, so it has to be in use when the value is set; drawQuad()
  // leaves u_color alone, and blue wins over the red vertices.
  uColor->use();
  uColor->setUniformLocationWithF1(uColor->uniformLocationForName("u_color"), 0, 0, 1, 1);
  EXPECT_EQ(centre(drawQuad(*uColor, red, all)), (vxtest::Rgba{0, 0, 255, 255}));

  // The draw node's disc: covered in the middle, empty in the corners.
  const auto disc = drawQuad(*cache->programForKey(kVxShader_PositionLengthTextureColor), red, all);
  // Texture coordinates run from -1 to 1, so pixel 8 lies at 8.5 / 16 * 2 - 1 = 0.06 on each axis,
  // about 0.09 from the origin. Pixel 0 lies at -0.94 on each axis, about 1.33 away and so outside
  // a disc of radius 1.
  EXPECT_EQ(centre(disc), red);
  EXPECT_EQ(vxtest::pixelAt(disc, kSize, 0, 0), (vxtest::Rgba{0, 0, 0, 0}));

  // From here on this texture is the bound one, also for the alpha test below. Red times a texel
  // alpha of 128/255 keeps red at 255 and gives alpha 128, so the colour is not multiplied by
  // alpha.
  const GLuint halfAlpha = texture({128}, GL_ALPHA);
  EXPECT_EQ(centre(drawQuad(*cache->programForKey(kVxShader_PositionTextureA8Color), red, all)),
            (vxtest::Rgba{255, 0, 0, 128}));

  // Alpha test: the sample's alpha 128/255 passes 0.5 and not 0.6.
  auto alphaTest = cache->programForKey(kVxShader_PositionTextureColorAlphaTest);
  // The threshold is a uniform of the program and stays set until changed, so each draw uses the
  // value sent just before it: 128/255 is about 0.502. A rejected fragment leaves the cleared
  // pixel, hence four zeros.
  const GLint threshold = alphaTest->uniformLocationForName("VX_AlphaValue");
  alphaTest->use();
  alphaTest->setUniformLocationWithF1(threshold, 0.5f);
  EXPECT_EQ(centre(drawQuad(*alphaTest, {255, 255, 255, 255}, all)).a, 128);
  alphaTest->use();
  alphaTest->setUniformLocationWithF1(threshold, 0.6f);
  EXPECT_EQ(centre(drawQuad(*alphaTest, {255, 255, 255, 255}, all)), (vxtest::Rgba{0, 0, 0, 0}));

  vxGLStateDeleteTexture(halfAlpha);
  vxGLStateDeleteTexture(green);
}

TEST_F(VxShaderCacheTest, PurgeMakesTheNextCacheBuildNewPrograms) {
  auto* cache = VxShaderCache::sharedShaderCache();
  auto before = cache->programForKey(kVxShader_PositionColor);
  auto replacement = cache->programForKey(kVxShader_PositionTexture);
  // Adding under a key already in use replaces its program, while adding null leaves the current
  // one in place.
  cache->addProgram(replacement, kVxShader_PositionColor);
  EXPECT_EQ(cache->programForKey(kVxShader_PositionColor), replacement);
  cache->addProgram(nullptr, kVxShader_PositionColor);
  EXPECT_EQ(cache->programForKey(kVxShader_PositionColor), replacement);

  // The references in before and replacement outlive the purge, so a new program cannot reuse
  // their addresses and the comparisons below stay meaningful.
  VxShaderCache::purgeSharedShaderCache();
  auto after = VxShaderCache::sharedShaderCache()->programForKey(kVxShader_PositionColor);
  ASSERT_NE(after, nullptr);
  EXPECT_NE(after, before);
  EXPECT_NE(after, replacement);
}

TEST_F(VxShaderCacheTest, ACacheMadeWithoutACurrentContextBuildsItsProgramsOnceThereIsOne) {
  platform::GLContext* gl = vxtest::HeadlessGL::context(kSize, kSize);
  ASSERT_NE(gl, nullptr);
  VxShaderCache::purgeSharedShaderCache();
  gl->releaseCurrent();
  ASSERT_FALSE(platform::GLContext::anyCurrent());
  // Asking without a context still makes a cache, only an empty one. The pointer must stay good,
  // because the programs are later built into this same object.
  VxShaderCache* early = VxShaderCache::sharedShaderCache();
  ASSERT_NE(early, nullptr);
  EXPECT_EQ(early->programForKey(kVxShader_PositionColor), nullptr) << "nothing built without a context";
  EXPECT_EQ(VxShaderCache::sharedShaderCache(), early);

  ASSERT_TRUE(gl->makeCurrent());
  EXPECT_EQ(VxShaderCache::sharedShaderCache(), early) << "the same cache, now built";
  for (const char* key : kBuiltinKeys) {
    const Ref<VxGLProgram> program = early->programForKey(key);
    ASSERT_NE(program, nullptr) << key;
    EXPECT_NE(program->program(), 0u) << key;
  }
}

TEST_F(VxShaderCacheTest, ABuiltinProgramSourceIsAskedForEveryKeyAndItsAnswerKept) {
  std::vector<std::string> asked;
  // Has to be set before the first request for the shared cache, since that is when the programs
  // are built.
  VxShaderCache::setBuiltinProgramSource(
      [&asked](const std::string& key, const std::function<Ref<VxGLProgram>()>& build) -> Ref<VxGLProgram> {
        asked.push_back(key);
        // Null for one key shows that the source's answer is final: the cache stores no program
        // there and does not fall back to building its own.
        return key == kVxShader_PositionTexture ? nullptr : build();
      });
  auto* cache = VxShaderCache::sharedShaderCache();
  // Cleared as soon as the build is over, because the callback refers to the local vector. The
  // rebuild at the end then runs without it, so the list stays at its eight entries.
  VxShaderCache::setBuiltinProgramSource({});
  EXPECT_EQ(asked, std::vector<std::string>(std::begin(kBuiltinKeys), std::end(kBuiltinKeys)));
  for (const char* key : kBuiltinKeys) {
    EXPECT_EQ(cache->programForKey(key) == nullptr, std::string(key) == kVxShader_PositionTexture) << key;
  }
  // The flag is present although the program came through the callback, which itself only called
  // build().
  EXPECT_TRUE(cache->programForKey(kVxShader_PositionTextureColor)->fragmentIsColourTimesTexel());

  VxShaderCache::purgeSharedShaderCache();
  EXPECT_NE(VxShaderCache::sharedShaderCache()->programForKey(kVxShader_PositionTexture), nullptr);
  EXPECT_EQ(asked.size(), std::size(kBuiltinKeys));
}

// The test support's kept programs (KeptShaderPrograms.h): what a drawing test
// gets must look like a cache just built.
TEST_F(VxShaderCacheTest, KeptProgramsComeAsNewProgramsOnTheSameGLProgramsWithUniformsAtZero) {
  vxtest::keepBuiltinShaderPrograms();
  const unsigned all = kVxAttribFlagPosition | kVxAttribFlagColor | kVxAttribFlagTexCoord;
  const vxtest::Rgba red{255, 0, 0, 255};
  auto first = VxShaderCache::sharedShaderCache()->programForKey(kVxShader_Position_uColor);
  ASSERT_NE(first, nullptr);
  const GLuint name = first->program();
  const GLint color = first->uniformLocationForName("u_color");
  first->use();
  // Leaves blue in the GL program on purpose, so the zeros read back further down show that the
  // uniforms were cleared.
  first->setUniformLocationWithF1(color, 0, 0, 1, 1);
  EXPECT_EQ(centre(drawQuad(*first, red, all)), (vxtest::Rgba{0, 0, 255, 255}));

  // While a program of the earlier cache is held, the next cache builds its own.
  VxShaderCache::purgeSharedShaderCache();
  auto second = VxShaderCache::sharedShaderCache()->programForKey(kVxShader_Position_uColor);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second->program(), name);
  // Both references must go before the purge; while first is held, its GL program is not handed
  // out again.
  first.reset();
  second.reset();

  VxShaderCache::purgeSharedShaderCache();
  auto* cache = VxShaderCache::sharedShaderCache();
  auto third = cache->programForKey(kVxShader_Position_uColor);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->program(), name);
  // Nines are no expected value, so zeros afterwards can only come from the query. The location
  // found through first still holds, as this is the same linked GL program.
  GLfloat sent[4] = {9, 9, 9, 9};
  glGetUniformfv(name, color, sent);
  EXPECT_EQ((std::vector<GLfloat>(sent, sent + 4)), (std::vector<GLfloat>{0, 0, 0, 0}));
  // No value recorded: the same colour is sent again.
  third->use();
  const auto before = vxGLStateCallCount();
  // If the record of the earlier blue had survived while GL was set to zero, this call would be
  // held back and the quad would come out transparent black.
  third->setUniformLocationWithF1(color, 0, 0, 1, 1);
  EXPECT_EQ(vxGLStateCallCount() - before, 1u);
  EXPECT_EQ(centre(drawQuad(*third, red, all)), (vxtest::Rgba{0, 0, 255, 255}));
  for (const char* key : kBuiltinKeys) {
    EXPECT_EQ(cache->programForKey(key)->fragmentIsColourTimesTexel(), std::string(key) == kVxShader_PositionTextureColor)
        << key;
  }

  // Keeping programs is a setting for the whole process, so it is switched off again and the cache
  // built from kept programs is dropped.
  vxtest::stopKeepingBuiltinShaderPrograms();
  VxShaderCache::purgeSharedShaderCache();
}

}  // namespace

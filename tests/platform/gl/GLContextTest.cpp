/*
 * Checks a GL context against real pixels: tests clear or draw through plain GLES2 calls, then
 * compare what readPixels answers with exact bytes. Small helpers build a program, draw from
 * client memory and upload a texture; the check of a shared context runs on both a headless screen
 * and a window. GL counts rows from the bottom while readPixels answers the top row first, so many
 * expectations flip y. GL calls act on whichever context is current on the calling thread, so
 * tests that move a context between threads must release it on one before taking it on the other.
 */
#include "platform/gl/GLContext.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "platform/foundation/LargePages.h"
#include "platform/image/PngCodec.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/TempDir.h"

using platform::GLContext;
using vxtest::HeadlessGL;
using vxtest::pixelAt;
using vxtest::Rgba;

namespace {

// A compile error is recorded with its log but does not stop the caller: the shader is returned
// anyway, and linkProgram then fails at the link and answers 0.
GLuint compileShader(GLenum type, const char* source) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (!compiled) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    ADD_FAILURE() << "shader does not compile: " << log;
  }
  return shader;
}

// A linked program with the attribute "position" at location 0; 0 on failure.
GLuint linkProgram(const char* vertexSource, const char* fragmentSource) {
  GLuint vertex = compileShader(GL_VERTEX_SHADER, vertexSource);
  GLuint fragment = compileShader(GL_FRAGMENT_SHADER, fragmentSource);
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  // Attribute locations take effect at the next link, so this must come before glLinkProgram.
  // drawArrays relies on location 0 and never looks the attribute up.
  glBindAttribLocation(program, 0, "position");
  glLinkProgram(program);
  // Deleting an attached shader only marks it; GL frees it when the program goes, so callers have
  // just the program to delete.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (!linked) {
    glDeleteProgram(program);
    ADD_FAILURE() << "program does not link";
    return 0;
  }
  return program;
}

// Positions are already in clip space. The uv maps -1..1 to 0..1, so the corner (-1, -1) samples
// (0, 0), the first texel uploaded.
const char* const kPositionVertexShader = R"(
attribute vec2 position;
varying vec2 uv;
void main() {
  uv = position * 0.5 + 0.5;
  gl_Position = vec4(position, 0.0, 1.0);
}
)";

// Fragment shaders in GLES2 have no default precision for floats, so the precision line is
// required for this to compile.
const char* const kColourFragmentShader = R"(
precision mediump float;
uniform vec4 colour;
void main() { gl_FragColor = colour; }
)";

const char* const kTextureFragmentShader = R"(
precision mediump float;
varying vec2 uv;
uniform sampler2D texture;
void main() { gl_FragColor = texture2D(texture, uv); }
)";

// Takes x, y pairs, so eight floats make four vertices. The pointer is to client memory, which
// holds only while no buffer is bound to GL_ARRAY_BUFFER, and the vector must live until
// glDrawArrays has read it.
void drawArrays(GLenum mode, const std::vector<GLfloat>& positions) {
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, positions.data());
  glDrawArrays(mode, 0, static_cast<GLsizei>(positions.size() / 2));
  glDisableVertexAttribArray(0);
}

// Dividing by 255 gives the value an 8-bit channel stores back as the same byte. The clear obeys
// the scissor test, which several tests use to paint a rectangle.
void clearTo(Rgba colour) {
  glClearColor(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, colour.a / 255.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

// 2x2 texels, first row (bottom of the texture) first.
const Rgba kTexels[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {10, 20, 30, 128}};

// Needs a current context, and the caller deletes the texture.
GLuint uploadTexels() {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // The default minifying filter wants mipmaps; with only level 0 uploaded the texture would be
  // incomplete and sample as black. Nearest filtering also keeps each texel's bytes unblended.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, kTexels);
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

// Uploads kTexels on a thread of its own through a context shared with
// `context`, then draws the texture over the whole 2x2 screen of `context` and
// checks every pixel.
void expectTextureFromLoaderThreadIsDrawn(GLContext& context) {
  std::string error;
  // Making the loader must not take the current context away from the caller, and the loader has
  // no window or screen of its own to read back.
  std::unique_ptr<GLContext> loader = context.createSharedContext(&error);
  ASSERT_NE(loader, nullptr) << error;
  EXPECT_TRUE(context.isCurrent());
  EXPECT_FALSE(loader->isCurrent());
  EXPECT_EQ(loader->window(), nullptr);
  EXPECT_TRUE(loader->readPixels().empty());

  // Plain variables are enough for the results: the thread writes them, and they are read only
  // after join.
  GLuint texture = 0;
  bool loaderWasCurrent = false;
  std::thread thread([&] {
    loaderWasCurrent = loader->makeCurrent();
    if (!loaderWasCurrent) return;
    texture = uploadTexels();
    // Waits until the upload has really finished. Joining the thread orders the CPU side only, not
    // the GL commands of two contexts.
    glFinish();
    // Released before the thread ends, so the loader is not left current on a finished thread when
    // it is destroyed at the end of this function.
    loader->releaseCurrent();
  });
  thread.join();
  ASSERT_TRUE(loaderWasCurrent);
  ASSERT_NE(texture, 0u);

  ASSERT_TRUE(context.makeCurrent());
  // At 2x2 pixels each texel covers exactly one pixel, so every colour can be compared exactly.
  // The context keeps this size after the call.
  ASSERT_TRUE(context.resize(2, 2));
  glBindFramebuffer(GL_FRAMEBUFFER, context.defaultFramebuffer());
  glViewport(0, 0, 2, 2);
  clearTo({0, 0, 0, 0});
  GLuint program = linkProgram(kPositionVertexShader, kTextureFragmentShader);
  ASSERT_NE(program, 0u);
  glUseProgram(program);
  // Sets the uniform of the program in use, so it must follow glUseProgram. The value is the
  // texture unit, 0 for GL_TEXTURE0, not the texture's name.
  glUniform1i(glGetUniformLocation(program, "texture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  // The corners run bottom left, bottom right, top left, top right; as a strip they make two
  // triangles that fill the screen.
  drawArrays(GL_TRIANGLE_STRIP, {-1, -1, 1, -1, -1, 1, 1, 1});
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  glDeleteProgram(program);

  std::vector<std::uint8_t> pixels = context.readPixels();
  glDeleteTextures(1, &texture);
  ASSERT_EQ(pixels.size(), 2u * 2u * 4u);
  // The texture's first row lands at the bottom of the screen.
  EXPECT_EQ(pixelAt(pixels, 2, 0, 1), kTexels[0]);
  EXPECT_EQ(pixelAt(pixels, 2, 1, 1), kTexels[1]);
  EXPECT_EQ(pixelAt(pixels, 2, 0, 0), kTexels[2]);
  EXPECT_EQ(pixelAt(pixels, 2, 1, 0), kTexels[3]);
}

// Minor and major faults of the whole process so far, so only the difference between two calls
// means anything. The branch that skips under the sanitizer does not call it, hence maybe_unused.
[[maybe_unused]] long glTestPageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

// A software GL takes the state of every draw that changes it (a texture, a
// uniform) as blocks of some tens of kilobytes for the frame, and frees them
// all when the frame is drawn: megabytes a frame when the switches are in the
// hundreds. Once a context is made, such memory stays with the process for
// the next frame instead of going back to the system and being faulted in
// again page by page.
TEST(GLContextTest, MemoryAFrameFreesStaysForTheNextFrame) {
#ifdef VX_MEMORY_UNDER_ASAN
  GTEST_SKIP() << "the sanitizer's allocator hands out fresh memory on purpose";
#else
  ASSERT_NE(HeadlessGL::context(4, 4), nullptr) << HeadlessGL::error();
  constexpr std::size_t kBlock = 40 * 1024;
  constexpr int kBlocks = 512;  // 20 MiB
  // One frame's worth of memory: 512 blocks of 40 KiB. The ASSERT inside leaves only the lambda,
  // not the test.
  const auto frame = [] {
    std::vector<char*> blocks;
    for (int i = 0; i < kBlocks; ++i) {
      auto* block = static_cast<char*>(std::malloc(kBlock));
      ASSERT_NE(block, nullptr);
      // Touches every kilobyte, so each page of the block is really faulted in; memory that is
      // only allocated would cost no faults.
      for (std::size_t at = 0; at < kBlock; at += 1024) block[at] = static_cast<char>(i);
      blocks.push_back(block);
    }
    // Freeing the newest block first lets free memory grow at the end of the heap, the case in
    // which an allocator may give it back to the system.
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) std::free(*it);
  };
  // The first frame pays for faulting the memory in; only the second is measured. With 4 KiB pages
  // 20 MiB is 5120 faults, so 500 leaves room for unrelated ones.
  frame();
  const long before = glTestPageFaults();
  frame();
  // Faulted in again, the 20 MiB would take over five thousand.
  EXPECT_LT(glTestPageFaults() - before, 500);
#endif
}

}  // namespace

TEST(GLContextTest, ClearedScreenReadsBackTheExactColour) {
  // Besides the pure channels, these hold values next to the ends and the middle of the range,
  // where a rounding slip of one would show, and alphas below 255, which must not alter the
  // colour.
  const Rgba colours[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                          {0, 0, 0, 0},     {51, 102, 153, 204}, {1, 254, 127, 128}};
  GLContext* context = HeadlessGL::context(7, 5);
  ASSERT_NE(context, nullptr) << HeadlessGL::error();
  for (Rgba colour : colours) {
    SCOPED_TRACE(testing::Message() << colour);
    clearTo(colour);
    std::vector<std::uint8_t> pixels = context->readPixels();
    ASSERT_EQ(pixels.size(), 7u * 5u * 4u);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 7; ++x) ASSERT_EQ(pixelAt(pixels, 7, x, y), colour) << "at " << x << "," << y;
    }
  }
}

TEST(GLContextTest, ReadPixelsAnswersTheTopRowFirst) {
  GLContext* context = HeadlessGL::context(8, 8);
  ASSERT_NE(context, nullptr) << HeadlessGL::error();
  const Rgba blue{0, 0, 255, 255}, green{0, 255, 0, 255};
  clearTo(blue);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 4, 8, 4);  // GL rows 4-7: the upper half
  clearTo(green);
  // The scissor test is context state and would go on clipping later clears.
  glDisable(GL_SCISSOR_TEST);

  std::vector<std::uint8_t> pixels = context->readPixels();
  for (int y = 0; y < 8; ++y) {
    EXPECT_EQ(pixelAt(pixels, 8, 3, y), y < 4 ? green : blue) << "row " << y;
  }
}

TEST(GLContextTest, TriangleCoversExactlyThePixelsWhoseCentresLieInside) {
  // Corners at (0,0), (16,0) and (0,15) in window pixels: the slanted edge
  // 15x + 16y = 240 passes through no pixel centre, so each pixel is plainly
  // inside or outside.
  const int size = 16;
  GLContext* context = HeadlessGL::context(size, size);
  ASSERT_NE(context, nullptr) << HeadlessGL::error();
  const Rgba background{0, 0, 0, 255}, fill{255, 128, 0, 255};
  clearTo(background);

  GLuint program = linkProgram(kPositionVertexShader, kColourFragmentShader);
  ASSERT_NE(program, 0u);
  glUseProgram(program);
  // Written as 128 / 255 so that the green channel stores exactly 128, as in fill.
  glUniform4f(glGetUniformLocation(program, "colour"), 1.0f, 128 / 255.0f, 0.0f, 1.0f);
  // Window pixels to clip space: 0 gives -1, 16 gives 1 and 15 gives 0.875.
  auto ndc = [&](float pixels) { return pixels / (size / 2.0f) - 1.0f; };
  drawArrays(GL_TRIANGLES, {ndc(0), ndc(0), ndc(16), ndc(0), ndc(0), ndc(15)});
  glUseProgram(0);
  glDeleteProgram(program);

  std::vector<std::uint8_t> pixels = context->readPixels();
  int covered = 0;
  for (int row = 0; row < size; ++row) {
    for (int x = 0; x < size; ++x) {
      // Row 15 of the picture is the lowest, with its centre at cy 0.5.
      float cx = x + 0.5f, cy = (size - 1 - row) + 0.5f;  // window coordinates, origin at the bottom
      // At a pixel centre the sum is a whole number plus 15.5, so it never equals 240. On the
      // lowest row x = 14 gives 225.5, inside, and x = 15 gives 240.5, outside.
      bool inside = 15 * cx + 16 * cy < 240;
      covered += inside;
      ASSERT_EQ(pixelAt(pixels, size, x, row), inside ? fill : background) << "at " << x << "," << row;
    }
  }
  // The triangle's area is 120 pixels, so a count near that shows the comparison did not pass on
  // background alone.
  EXPECT_GT(covered, 100);
}

TEST(GLContextTest, SharedContextUploadsATextureOnAnotherThread) {
  GLContext* context = HeadlessGL::context(2, 2);
  ASSERT_NE(context, nullptr) << HeadlessGL::error();
  expectTextureFromLoaderThreadIsDrawn(*context);
}

TEST(GLContextTest, ScreenshotDecodesToTheScreenPixels) {
  GLContext* context = HeadlessGL::context(5, 3);
  ASSERT_NE(context, nullptr) << HeadlessGL::error();
  clearTo({10, 20, 30, 255});
  glEnable(GL_SCISSOR_TEST);
  // GL row 0 is the bottom, so this paints (0, 2) and (1, 2) of the picture; the next rectangle is
  // its top right pixel, (4, 0).
  glScissor(0, 0, 2, 1);
  clearTo({200, 100, 0, 255});
  glScissor(4, 2, 1, 1);
  clearTo({0, 0, 0, 0});
  glDisable(GL_SCISSOR_TEST);

  vxtest::TempDir dir;
  ASSERT_TRUE(context->saveScreenshot(dir / "screen.png"));
  std::string file = vxtest::readFile(dir / "screen.png");
  std::optional<platform::PngImage> image = platform::decodePng(platform::asView(file));
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 5);
  EXPECT_EQ(image->height, 3);
  EXPECT_EQ(image->rgba, context->readPixels());
  EXPECT_EQ(pixelAt(image->rgba, 5, 4, 0), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(pixelAt(image->rgba, 5, 0, 2), (Rgba{200, 100, 0, 255}));

  // The directory does not exist, so the file cannot be written and the call must say so.
  EXPECT_FALSE(context->saveScreenshot(dir / "missing" / "screen.png"));
}

TEST(GLContextTest, ResizeKeepsTheFramebufferAndRefusesImpossibleSizes) {
  GLContext* context = HeadlessGL::context(8, 8);
  ASSERT_NE(context, nullptr) << HeadlessGL::error();
  // A headless context draws into a framebuffer object of its own, so the name is not 0. It must
  // survive a resize, or callers that kept it would bind a stale one.
  unsigned framebuffer = context->defaultFramebuffer();
  EXPECT_NE(framebuffer, 0u);

  ASSERT_TRUE(context->resize(13, 3));
  EXPECT_EQ(context->defaultFramebuffer(), framebuffer);
  EXPECT_EQ(context->pixelWidth(), 13);
  EXPECT_EQ(context->pixelHeight(), 3);
  glViewport(0, 0, 13, 3);
  clearTo({9, 8, 7, 255});
  std::vector<std::uint8_t> pixels = context->readPixels();
  ASSERT_EQ(pixels.size(), 13u * 3u * 4u);
  EXPECT_EQ(pixelAt(pixels, 13, 12, 2), (Rgba{9, 8, 7, 255}));

  // A refused resize must change nothing: the size, the binding, the completeness and the pixels
  // drawn before are all checked afterwards.
  const std::pair<int, int> impossible[] = {{0, 4}, {4, 0}, {-1, 4}, {100000, 4}, {4, 100000}};
  for (auto [width, height] : impossible) {
    EXPECT_FALSE(context->resize(width, height)) << width << "x" << height;
    EXPECT_EQ(context->pixelWidth(), 13);
    EXPECT_EQ(context->pixelHeight(), 3);
  }
  GLint binding = -1;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
  EXPECT_EQ(static_cast<unsigned>(binding), framebuffer);
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  EXPECT_EQ(context->readPixels(), pixels);
}

TEST(GLContextTest, CreateRefusesAnEmptySize) {
  const std::pair<int, int> sizes[] = {{0, 16}, {16, 0}, {-5, 16}};
  for (auto [width, height] : sizes) {
    GLContext::Config config;
    config.width = width;
    config.height = height;
    std::string error;
    EXPECT_EQ(GLContext::create(config, &error), nullptr);
    EXPECT_FALSE(error.empty());
  }
}

TEST(GLContextTest, HeadlessScreenHasTheRequestedFormat) {
  struct Case {
    GLContext::ColorFormat color;
    GLContext::DepthFormat depth;
    GLint red, green, blue, alpha, depthBits, stencilBits;
  };
  const Case cases[] = {
      {GLContext::ColorFormat::RGBA8, GLContext::DepthFormat::None, 8, 8, 8, 8, 0, 0},
      {GLContext::ColorFormat::RGB565, GLContext::DepthFormat::Depth16, 5, 6, 5, 0, 16, 0},
      {GLContext::ColorFormat::RGBA8, GLContext::DepthFormat::Depth24Stencil8, 8, 8, 8, 8, 24, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "red bits " << c.red << ", depth bits " << c.depthBits);
    GLContext::Config config;
    config.width = 4;
    config.height = 4;
    config.color = c.color;
    config.depth = c.depth;
    std::string error;
    std::unique_ptr<GLContext> context = GLContext::create(config, &error);
    ASSERT_NE(context, nullptr) << error;
    ASSERT_TRUE(context->isCurrent());
    EXPECT_TRUE(context->isHeadless());
    EXPECT_EQ(context->window(), nullptr);

    // A new context must start with its own framebuffer bound and the viewport covering it, so
    // that a caller can draw at once.
    GLint bound = 0, bits[6] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<unsigned>(bound), context->defaultFramebuffer());
    const GLenum queries[6] = {GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS, GL_ALPHA_BITS, GL_DEPTH_BITS, GL_STENCIL_BITS};
    for (int i = 0; i < 6; ++i) glGetIntegerv(queries[i], &bits[i]);
    EXPECT_EQ(bits[0], c.red);
    EXPECT_EQ(bits[1], c.green);
    EXPECT_EQ(bits[2], c.blue);
    EXPECT_EQ(bits[3], c.alpha);
    EXPECT_EQ(bits[4], c.depthBits);
    EXPECT_EQ(bits[5], c.stencilBits);

    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 4);
    EXPECT_EQ(viewport[3], 4);
    clearTo({255, 0, 255, 7});
    // Without alpha bits the screen reads back as opaque, 255, whatever was cleared. The colour
    // uses only 0 and 255, which 5 and 6 bit channels keep exactly.
    EXPECT_EQ(pixelAt(context->readPixels(), 4, 3, 3), (Rgba{255, 0, 255, GLubyte(c.alpha ? 7 : 255)}));
  }
}

TEST(GLContextTest, HasExtensionMatchesWholeNamesOnly) {
  GLContext* context = HeadlessGL::context();
  ASSERT_NE(context, nullptr) << HeadlessGL::error();
  EXPECT_TRUE(context->hasExtension("GL_OES_rgb8_rgba8"));
  // The start or the end of a real name must not match, which a plain substring search would
  // allow; nor may two names joined by a space.
  EXPECT_FALSE(context->hasExtension("GL_OES_rgb8"));
  EXPECT_FALSE(context->hasExtension("OES_rgb8_rgba8"));
  EXPECT_FALSE(context->hasExtension(""));
  EXPECT_FALSE(context->hasExtension("GL_OES_rgb8_rgba8 GL_OES_packed_depth_stencil"));
  EXPECT_FALSE(context->hasExtension("GL_no_such_extension"));
}

TEST(GLContextTest, ContextIsCurrentOnOneThreadAtATime) {
  GLContext* context = HeadlessGL::context();
  ASSERT_NE(context, nullptr) << HeadlessGL::error();
  // Both start as true, so the test cannot pass unless the thread has really stored a refusal.
  bool madeCurrentElsewhere = true;
  bool readElsewhere = true;
  std::thread([&] {
    madeCurrentElsewhere = context->makeCurrent();
    readElsewhere = !context->readPixels().empty();
  }).join();
  EXPECT_FALSE(madeCurrentElsewhere);
  EXPECT_FALSE(readElsewhere);

  context->releaseCurrent();
  EXPECT_FALSE(context->isCurrent());
  bool currentThere = false;
  std::thread([&] {
    currentThere = context->makeCurrent() && context->isCurrent();
    // The other thread must let go before it ends, or the makeCurrent below would be refused here.
    context->releaseCurrent();
  }).join();
  EXPECT_TRUE(currentThere);
  EXPECT_TRUE(context->makeCurrent());
}

// When the display named cannot be opened SDL still starts, on a driver that
// shows nothing; that is no display, and the client draws offscreen instead.
TEST(GLContextTest, ADisplayThatCannotBeOpenedIsNoDisplay) {
  // Sets a variable, or unsets it for a null value, and puts the earlier state back at the end of
  // the scope. The old value is copied because setenv may invalidate what getenv returned.
  struct SetEnv {
    SetEnv(const char* name, const char* value) : name(name) {
      if (const char* old = std::getenv(name)) previous = old;
      value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~SetEnv() { previous ? ::setenv(name, previous->c_str(), 1) : ::unsetenv(name); }
    const char* name;
    std::optional<std::string> previous;
  };
  SetEnv display("DISPLAY", ":65000");
  SetEnv wayland("WAYLAND_DISPLAY", nullptr);
  SetEnv driver("SDL_VIDEODRIVER", nullptr);
  EXPECT_FALSE(GLContext::displayAvailable());
}

TEST(GLContextTest, WindowModeDrawsIntoTheWindow) {
  // Only an unset DISPLAY skips the test; one that is set but cannot be opened fails it.
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  ASSERT_TRUE(GLContext::displayAvailable());
  GLContext::Config config;
  config.width = 64;
  config.height = 48;
  config.headless = false;
  config.title = "GL context test";
  std::string error;
  std::unique_ptr<GLContext> context = GLContext::create(config, &error);
  ASSERT_NE(context, nullptr) << error;
  EXPECT_FALSE(context->isHeadless());
  EXPECT_NE(context->window(), nullptr);
  EXPECT_EQ(context->defaultFramebuffer(), 0u);
  EXPECT_EQ(context->pixelWidth(), 64);
  EXPECT_EQ(context->pixelHeight(), 48);

  clearTo({30, 60, 90, 255});
  // Read before present, since the back buffer's content is undefined after a swap.
  std::vector<std::uint8_t> pixels = context->readPixels();
  ASSERT_EQ(pixels.size(), 64u * 48u * 4u);
  EXPECT_EQ(pixelAt(pixels, 64, 63, 47), (Rgba{30, 60, 90, 255}));
  context->present();

  // Comes last because it resizes the window to 2x2.
  expectTextureFromLoaderThreadIsDrawn(*context);
}

// What a texture switch between draws costs: 256 small sprites (26 x 37
// pixels) on a 960 x 640 headless GL context, each drawn on its own, over one
// texture, over eight textures in texture order (eight switches a frame) and
// over eight textures taken in turn (a switch before every draw).
//
// The Engine benchmarks draw unbatched VxSprites through the engine; the Raw
// benchmarks draw the same quads with plain GL calls and no state cache,
// either as a hand-written renderer would or with the calls an unbatched
// sprite makes, so that what they share is the GL's own cost. Each benchmark
// times the whole frame, glFinish included, in wall-clock time; the CPU
// column is the calling thread's, where the GL takes the draws and bins them.
// Per frame they count the draws, the calls the engine's state cache made
// and the page faults of the whole process: the software GL keeps some tens
// of kilobytes of state for each draw that changes texture, which the process
// must keep between frames (see GLContext::create) rather than fault in anew.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "HeadlessStage.h"
#include "engine/core/VxNode.h"
#include "engine/nodes/VxSprite.h"
#include "engine/render/VxShaderCache.h"
#include "engine/render/VxTexture2D.h"
#include "engine/support/vxGLStateCache.h"
#include "platform/image/ImageDecoder.h"
#include "platform/math/MatrixStack.h"

namespace {

constexpr int kSwitchStageWidth = 960;
constexpr int kSwitchStageHeight = 640;
constexpr int kSwitchSpriteWidth = 26;
constexpr int kSwitchSpriteHeight = 37;
constexpr int kSwitchSprites = 256;
constexpr int kSwitchTextures = 8;

struct SwitchStage : HeadlessStage {
  std::vector<Ref<VxTexture2D>> textures;
};

// The context and eight pictures of one sprite each, loaded as the game
// loads its pictures (premultiplied), in eight shades.
SwitchStage* switchStage() {
  static auto* made = [] {
    auto* stage = new SwitchStage{headlessStage(kSwitchStageWidth, kSwitchStageHeight), {}};
    if (!stage->gl) return stage;
    for (int t = 0; t < kSwitchTextures; ++t) {
      platform::DecodedImage picture;
      picture.width = kSwitchSpriteWidth;
      picture.height = kSwitchSpriteHeight;
      picture.rgba.assign(std::size_t{kSwitchSpriteWidth} * kSwitchSpriteHeight * 4,
                          static_cast<unsigned char>(100 + 15 * t));
      picture.hasAlpha = true;
      stage->textures.push_back(VxTexture2D::textureWithCGImage(&picture, kVxResolutionUnknown));
    }
    return stage;
  }();
  return made;
}

// Which of the eight textures sprite i draws with.
enum class SwitchOrder { kOne, kSorted, kAlternating };

int textureOfSprite(int i, SwitchOrder order) {
  switch (order) {
    case SwitchOrder::kOne:
      return 0;
    case SwitchOrder::kSorted:
      return i * kSwitchTextures / kSwitchSprites;
    case SwitchOrder::kAlternating:
      break;
  }
  return i % kSwitchTextures;
}

CGPoint spritePlace(int i) {
  // A grid of 32 x 8 cells over the stage.
  return CGPoint{15.0f + 30.0f * static_cast<float>(i % 32), 25.0f + 45.0f * static_cast<float>(i / 32)};
}

// Page faults the whole process has taken so far (the GL's threads too).
long switchPageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

// Per frame: draws, the calls the engine's state cache made, page faults.
void countPerFrame(benchmark::State& state, unsigned draws, std::uint64_t glCalls, long faultsBefore) {
  state.counters["draws"] = draws;
  state.counters["gl_calls"] = static_cast<double>(glCalls);
  state.counters["faults"] =
      benchmark::Counter(static_cast<double>(switchPageFaults() - faultsBefore), benchmark::Counter::kAvgIterations);
}

// ---- Through the engine

void BM_TexSwitchEngine(benchmark::State& state) {
  SwitchStage* stage = switchStage();
  if (!readyOrSkip(state, stage->gl)) return;
  const auto order = static_cast<SwitchOrder>(state.range(0));
  Ref<VxNode> root = VxNode::node();
  for (int i = 0; i < kSwitchSprites; ++i) {
    auto sprite = VxSprite::spriteWithTexture(stage->textures[static_cast<std::size_t>(textureOfSprite(i, order))]);
    sprite->setPosition(spritePlace(i));
    root->addChild(sprite);
  }
  drawFrame(root.get());
  unsigned draws = 0;
  std::uint64_t glCalls = 0;
  const long faultsBefore = switchPageFaults();
  for (auto _ : state) {
    const unsigned drawsBefore = vxDrawCallCount;
    const std::uint64_t callsBefore = vxGLStateCallCount();
    drawFrame(root.get());
    draws = vxDrawCallCount - drawsBefore;
    glCalls = vxGLStateCallCount() - callsBefore;
  }
  countPerFrame(state, draws, glCalls, faultsBefore);
}
BENCHMARK(BM_TexSwitchEngine)
    ->ArgName("order")
    ->Arg(static_cast<int>(SwitchOrder::kOne))
    ->Arg(static_cast<int>(SwitchOrder::kSorted))
    ->Arg(static_cast<int>(SwitchOrder::kAlternating))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// ---- Plain GL calls

constexpr const char* kSwitchVertexShader = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_mvp;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
  gl_Position = u_mvp * a_position;
  v_color = a_color;
  v_texCoord = a_texCoord;
}
)";

constexpr const char* kSwitchFragmentShader = R"(
precision lowp float;
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
  gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

GLuint compileSwitchShader(GLenum type, const char* source) {
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

// The 256 quads as triangle strips in client memory, drawn one glDrawArrays
// each with the texture bound before it when it changes. With `as_sprite` 0
// the quads are in the stage's space under one matrix set once a frame, drawn
// with a program of the benchmark's own; with 1 the calls are an unbatched
// sprite's: the engine's program, each quad in its own space after its own
// model-view-projection matrix, glActiveTexture before each bind.
void BM_TexSwitchRaw(benchmark::State& state) {
  SwitchStage* stage = switchStage();
  if (!readyOrSkip(state, stage->gl)) return;
  const auto order = static_cast<SwitchOrder>(state.range(0));
  const bool matrixPerDraw = state.range(1) != 0;
  const bool engineProgram = matrixPerDraw;
  std::vector<_vxV3F_C4B_T2F> vertices(std::size_t{kSwitchSprites} * 4);
  const _vxColor4B white{255, 255, 255, 255};
  for (int i = 0; i < kSwitchSprites; ++i) {
    const CGPoint at = matrixPerDraw ? CGPoint{kSwitchSpriteWidth / 2.0f, kSwitchSpriteHeight / 2.0f} : spritePlace(i);
    const float x0 = at.x - kSwitchSpriteWidth / 2.0f, x1 = x0 + kSwitchSpriteWidth;
    const float y0 = at.y - kSwitchSpriteHeight / 2.0f, y1 = y0 + kSwitchSpriteHeight;
    _vxV3F_C4B_T2F* v = &vertices[std::size_t(i) * 4];  // top-left, bottom-left, top-right, bottom-right
    v[0] = {{x0, y1, 0}, white, {0, 0}};
    v[1] = {{x0, y0, 0}, white, {0, 1}};
    v[2] = {{x1, y1, 0}, white, {1, 0}};
    v[3] = {{x1, y0, 0}, white, {1, 1}};
  }
  const GLuint program = glCreateProgram();
  const GLuint vertexShader = compileSwitchShader(GL_VERTEX_SHADER, kSwitchVertexShader);
  const GLuint fragmentShader = compileSwitchShader(GL_FRAGMENT_SHADER, kSwitchFragmentShader);
  glAttachShader(program, vertexShader);
  glAttachShader(program, fragmentShader);
  glBindAttribLocation(program, kVxAttribPosition, "a_position");
  glBindAttribLocation(program, kVxAttribColor, "a_color");
  glBindAttribLocation(program, kVxAttribTexCoord, "a_texCoord");
  glLinkProgram(program);
  const GLuint drawProgram =
      engineProgram ? VxShaderCache::sharedShaderCache()->programForKey(kVxShader_PositionTextureColor)->program()
                    : program;
  // 2D projection of the stage, with each sprite's translation when it has a matrix of its own.
  std::vector<GLfloat> matrices;
  for (int i = 0; i < kSwitchSprites; ++i) {
    const CGPoint at = spritePlace(i);
    const float tx = matrixPerDraw ? at.x - kSwitchSpriteWidth / 2.0f : 0.0f;
    const float ty = matrixPerDraw ? at.y - kSwitchSpriteHeight / 2.0f : 0.0f;
    const GLfloat mvp[16] = {2.0f / kSwitchStageWidth, 0, 0, 0, 0, 2.0f / kSwitchStageHeight, 0, 0, 0, 0,
                             -1.0f / 1024, 0, -1 + 2 * tx / kSwitchStageWidth, -1 + 2 * ty / kSwitchStageHeight, 0, 1};
    matrices.insert(matrices.end(), mvp, mvp + 16);
  }
  const GLint mvpLocation = glGetUniformLocation(drawProgram, engineProgram ? "VX_MVPMatrix" : "u_mvp");
  std::vector<GLuint> names;
  for (int i = 0; i < kSwitchSprites; ++i) {
    names.push_back(stage->textures[static_cast<std::size_t>(textureOfSprite(i, order))]->name());
  }
  const auto frame = [&] {
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(drawProgram);
    glUniformMatrix4fv(mvpLocation, 1, GL_FALSE, matrices.data());
    glUniform1i(glGetUniformLocation(drawProgram, engineProgram ? "VX_Texture0" : "u_texture"), 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glEnableVertexAttribArray(kVxAttribPosition);
    glEnableVertexAttribArray(kVxAttribColor);
    glEnableVertexAttribArray(kVxAttribTexCoord);
    GLuint bound = 0;
    for (int i = 0; i < kSwitchSprites; ++i) {
      if (names[std::size_t(i)] != bound) {
        bound = names[std::size_t(i)];
        if (matrixPerDraw) glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, bound);
      }
      if (matrixPerDraw) glUniformMatrix4fv(mvpLocation, 1, GL_FALSE, &matrices[std::size_t(i) * 16]);
      constexpr GLsizei kStride = sizeof(_vxV3F_C4B_T2F);
      const auto* base = reinterpret_cast<const unsigned char*>(&vertices[std::size_t(i) * 4]);
      glVertexAttribPointer(kVxAttribPosition, 3, GL_FLOAT, GL_FALSE, kStride, base + offsetof(_vxV3F_C4B_T2F, vertices));
      glVertexAttribPointer(kVxAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride, base + offsetof(_vxV3F_C4B_T2F, colors));
      glVertexAttribPointer(kVxAttribTexCoord, 2, GL_FLOAT, GL_FALSE, kStride,
                            base + offsetof(_vxV3F_C4B_T2F, texCoords));
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    glFinish();
  };
  frame();
  const long faultsBefore = switchPageFaults();
  for (auto _ : state) frame();
  countPerFrame(state, kSwitchSprites, 0, faultsBefore);
  // The engine's benchmarks after this one find the state cache true.
  vxGLStateCacheReset();
  vxGLStateDeleteProgram(program);
  glDeleteShader(vertexShader);
  glDeleteShader(fragmentShader);
}
BENCHMARK(BM_TexSwitchRaw)
    ->ArgNames({"order", "as_sprite"})
    ->ArgsProduct({{static_cast<int>(SwitchOrder::kOne), static_cast<int>(SwitchOrder::kSorted),
                    static_cast<int>(SwitchOrder::kAlternating)},
                   {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

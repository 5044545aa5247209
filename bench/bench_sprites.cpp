// A frame of N moving sprites (1,000, 10,000 and 50,000) of 26 x 37 pixels
// on a 960 x 640 headless GL context, each drawn on its own and all in one
// batch node. The Cpu benchmarks time the engine's own share (moving the
// sprites and bringing their transforms and quads up to date); the Frame
// benchmarks time the whole frame including the GL draw (the visit, the draw
// calls and glFinish, in wall-clock time since the GL's rasteriser runs on
// threads of its own), so the draw's share is Frame minus Cpu. Each reports
// the time per sprite.
//
// ObjectFloor is the least the two passes of BatchedCpu cost with one object
// of a sprite's size per sprite, whatever the sprite computes.
//
// The Reference benchmarks draw the same quads without the engine: one vertex
// array the CPU writes (each sprite's four corners from its position and a
// sine and cosine computed once), sent whole each frame and drawn with raw GL
// calls in runs of 170 quads, with the blend a batch node chooses for the
// texture. The ratio of a Frame to its Reference is the engine's overhead
// over a hand-written renderer on the same GL; before the first Reference
// frame both paths draw one frame of the same sprites and must leave the same
// pixels, or the Reference benchmarks stop with an error.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "HeadlessStage.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxGLView.h"
#include "engine/nodes/VxSprite.h"
#include "engine/nodes/VxSpriteBatchNode.h"
#include "engine/render/VxTexture2D.h"
#include "engine/support/vxGLStateCache.h"
#include "platform/foundation/LargePages.h"
#include "platform/foundation/SlabAllocator.h"
#include "platform/gl/GLContext.h"
#include "platform/image/ImageDecoder.h"
#include "platform/math/MatrixStack.h"

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 640;
constexpr int kSpriteWidth = 26;
constexpr int kSpriteHeight = 37;

// The context, director and texture every benchmark draws with, made once.
// The texture is a flat grey picture of one sprite, partly transparent,
// loaded as the game loads its pictures (premultiplied).
TexturedStage* stage() {
  static auto* made = [] {
    auto* stage = new TexturedStage{headlessStage(kWidth, kHeight), nullptr};
    if (!stage->gl) return stage;
    platform::DecodedImage picture;
    picture.width = kSpriteWidth;
    picture.height = kSpriteHeight;
    picture.rgba.assign(std::size_t{kSpriteWidth} * kSpriteHeight * 4, 200);
    picture.hasAlpha = true;
    stage->texture = VxTexture2D::textureWithCGImage(&picture, kVxResolutionUnknown);
    return stage;
  }();
  return made;
}

struct Scene {
  Ref<VxNode> root;
  Ref<VxSpriteBatchNode> batch;  // null when the sprites draw themselves
  std::vector<VxSprite*> sprites;
};

Scene makeScene(int count, bool batched) {
  Scene scene;
  scene.root = VxNode::node();
  VxNode* parent = scene.root.get();
  if (batched) {
    scene.batch =
        VxSpriteBatchNode::batchNodeWithTexture(stage()->texture, static_cast<std::uint32_t>(count));
    scene.root->addChild(scene.batch);
    parent = scene.batch.get();
  }
  scene.sprites.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    auto sprite = VxSprite::spriteWithTexture(stage()->texture);
    sprite->setPosition(CGPoint{static_cast<float>(i % kWidth), static_cast<float>((i / kWidth) % kHeight)});
    sprite->setRotation(static_cast<float>(i % 360));
    parent->addChild(sprite);
    scene.sprites.push_back(sprite.get());
  }
  return scene;
}

void move(const Scene& scene, int frame) {
  const float step = (frame & 1) ? 1.0f : -1.0f;
  for (VxSprite* s : scene.sprites) s->setPosition(CGPoint{s->position().x + step, s->position().y});
}

void perSprite(benchmark::State& state) {
  state.counters["per_sprite"] =
      benchmark::Counter(static_cast<double>(state.range(0)),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Moving the sprites and what the engine computes for them: for unbatched
// sprites the node-to-parent transforms (their quads do not change), for
// batched ones the batch node's walk that its draw begins with (the
// transforms and the corners written into the atlas).
void spritesCpu(benchmark::State& state, bool batched) {
  if (!readyOrSkip(state, stage()->gl)) return;
  Scene scene = makeScene(static_cast<int>(state.range(0)), batched);
  int frame = 0;
  for (auto _ : state) {
    move(scene, frame++);
    if (batched) {
      scene.batch->updateQuads();
    } else {
      for (VxSprite* s : scene.sprites) benchmark::DoNotOptimize(s->nodeToParentTransform());
    }
  }
  perSprite(state);
}

// The whole frame: moving, visiting, drawing, and waiting for the GL.
void spritesFrame(benchmark::State& state, bool batched) {
  if (!readyOrSkip(state, stage()->gl)) return;
  Scene scene = makeScene(static_cast<int>(state.range(0)), batched);
  int frame = 0;
  for (auto _ : state) {
    move(scene, frame++);
    drawFrame(scene.root.get());
  }
  perSprite(state);
}

void BM_SpritesUnbatchedCpu(benchmark::State& state) { spritesCpu(state, false); }
void BM_SpritesBatchedCpu(benchmark::State& state) { spritesCpu(state, true); }
void BM_SpritesUnbatchedFrame(benchmark::State& state) { spritesFrame(state, false); }
void BM_SpritesBatchedFrame(benchmark::State& state) { spritesFrame(state, true); }

// ---- What one object per sprite costs at least ----

// A block the size of a VxSprite, from where sprites come.
struct alignas(VxSprite) FloorBlock {
  float x = 0;
  unsigned char rest[sizeof(VxSprite) - sizeof(float)]{};

  static void* operator new(std::size_t size, std::align_val_t alignment) {
    return platform::SlabAllocator::shared().allocate(size, static_cast<std::size_t>(alignment));
  }
  static void operator delete(void* pointer, std::size_t size, std::align_val_t alignment) noexcept {
    platform::SlabAllocator::shared().deallocate(pointer, size, static_cast<std::size_t>(alignment));
  }
};

// The two passes of BatchedCpu with nothing computed: N blocks the size of a
// sprite, made one after another like the sprites and from the same
// allocator, the first pass changing one float in each (the move), the
// second reading it into four corners written to an array (the quads into
// the atlas). Whatever a sprite computes, BatchedCpu cannot go below this;
// the difference is the sprite's own work and the other cache line it reads.
void BM_SpritesObjectFloor(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  std::vector<std::unique_ptr<FloorBlock>> blocks;
  blocks.reserve(count);
  for (std::size_t i = 0; i < count; ++i) blocks.push_back(std::make_unique<FloorBlock>());
  // An array like the atlas's.
  std::vector<_vxV3F_C4B_T2F_Quad, platform::LargePageAllocator<_vxV3F_C4B_T2F_Quad>> quads(count);
  int frame = 0;
  for (auto _ : state) {
    const float step = (frame++ & 1) ? 1.0f : -1.0f;
    for (auto& block : blocks) block->x += step;
    benchmark::ClobberMemory();
    _vxV3F_C4B_T2F_Quad* quad = quads.data();
    for (const auto& block : blocks) {
      const float x = block->x;
      quad->tl.vertices = _vxVertex3F{x, kSpriteHeight, 0};
      quad->bl.vertices = _vxVertex3F{x, 0, 0};
      quad->tr.vertices = _vxVertex3F{x + kSpriteWidth, kSpriteHeight, 0};
      quad->br.vertices = _vxVertex3F{x + kSpriteWidth, 0, 0};
      ++quad;
    }
    benchmark::DoNotOptimize(quads.data());
    benchmark::ClobberMemory();
  }
  perSprite(state);
}

// ---- The reference renderer ----

constexpr unsigned kRefQuadsPerBlock = 16384;  // what 16-bit indices address
constexpr unsigned kRefQuadsPerDraw = 170;

const char* const kRefVertexShader = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_mvp;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
  gl_Position = u_mvp * a_position;
  v_color = a_color;
  v_texCoord = a_texCoord;
}
)";

const char* const kRefFragmentShader = R"(
precision lowp float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
  gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

GLuint compileShader(GLenum type, const char* source) {
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

struct ReferenceSprite {
  float x, y;    // the anchor point's position
  float cs, sn;  // cosine and sine of the turn
};

// N sprites like makeScene's, their quads in one array, and the GL objects
// that draw them.
class ReferenceRenderer {
 public:
  ReferenceRenderer(int count, const VxTexture2D& texture) : sprites_(static_cast<std::size_t>(count)) {
    vertices_.resize(sprites_.size() * 4);
    for (int i = 0; i < count; ++i) {
      const float r = -static_cast<float>(i % 360) * 0.017453292f;
      sprites_[static_cast<std::size_t>(i)] =
          ReferenceSprite{static_cast<float>(i % kWidth), static_cast<float>((i / kWidth) % kHeight),
                          std::cos(r), std::sin(r)};
    }
    // The corners' colour and texture coordinates (the whole picture) stay;
    // the positions are written every frame.
    const _vxColor4B white{255, 255, 255, 255};
    const float s = static_cast<float>(kSpriteWidth) / static_cast<float>(texture.pixelsWide());
    const float t = static_cast<float>(kSpriteHeight) / static_cast<float>(texture.pixelsHigh());
    for (std::size_t q = 0; q < sprites_.size(); ++q) {
      _vxV3F_C4B_T2F* v = &vertices_[q * 4];  // top-left, bottom-left, top-right, bottom-right
      v[0] = {{0, 0, 0}, white, {0.0f, 0.0f}};
      v[1] = {{0, 0, 0}, white, {0.0f, t}};
      v[2] = {{0, 0, 0}, white, {s, 0.0f}};
      v[3] = {{0, 0, 0}, white, {s, t}};
    }
    // What a batch node chooses: colours premultiplied by alpha are added,
    // others are first scaled by their alpha.
    blendSource_ = texture.hasPremultipliedAlpha() ? GL_ONE : GL_SRC_ALPHA;
    std::vector<GLushort> indices(std::size_t{kRefQuadsPerBlock} * 6);
    for (unsigned q = 0; q < kRefQuadsPerBlock; ++q) {
      const auto first = static_cast<GLushort>(4 * q);
      const GLushort quad[6] = {first,
                                static_cast<GLushort>(first + 1),
                                static_cast<GLushort>(first + 2),
                                static_cast<GLushort>(first + 3),
                                static_cast<GLushort>(first + 2),
                                static_cast<GLushort>(first + 1)};
      std::copy(quad, quad + 6, indices.begin() + static_cast<std::ptrdiff_t>(q) * 6);
    }
    program_ = glCreateProgram();
    vertexShader_ = compileShader(GL_VERTEX_SHADER, kRefVertexShader);
    fragmentShader_ = compileShader(GL_FRAGMENT_SHADER, kRefFragmentShader);
    glAttachShader(program_, vertexShader_);
    glAttachShader(program_, fragmentShader_);
    glBindAttribLocation(program_, kVxAttribPosition, "a_position");
    glBindAttribLocation(program_, kVxAttribColor, "a_color");
    glBindAttribLocation(program_, kVxAttribTexCoord, "a_texCoord");
    glLinkProgram(program_);
    mvpLocation_ = glGetUniformLocation(program_, "u_mvp");
    textureLocation_ = glGetUniformLocation(program_, "u_texture");
    glGenBuffers(2, buffers_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                 indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  }

  ~ReferenceRenderer() {
    glDeleteBuffers(2, buffers_);
    // Through the state cache, which must not keep the program as current.
    vxGLStateDeleteProgram(program_);
    glDeleteShader(vertexShader_);
    glDeleteShader(fragmentShader_);
  }

  // Moves every sprite and writes its corners.
  void move(int frame) {
    const float step = (frame & 1) ? 1.0f : -1.0f;
    _vxV3F_C4B_T2F* v = vertices_.data();
    for (ReferenceSprite& s : sprites_) {
      s.x += step;
      // The quad turned about its centre.
      constexpr float kHalfWidth = kSpriteWidth / 2.0f;
      constexpr float kHalfHeight = kSpriteHeight / 2.0f;
      const float tx = s.x + s.sn * kHalfHeight - s.cs * kHalfWidth;
      const float ty = s.y - s.sn * kHalfWidth - s.cs * kHalfHeight;
      const auto corner = [&](float u, float w) {
        return _vxVertex3F{s.cs * u - s.sn * w + tx, s.sn * u + s.cs * w + ty, 0};
      };
      v[0].vertices = corner(0, kSpriteHeight);
      v[1].vertices = corner(0, 0);
      v[2].vertices = corner(kSpriteWidth, kSpriteHeight);
      v[3].vertices = corner(kSpriteWidth, 0);
      v += 4;
    }
  }

  // Sends the array and draws it. The program, texture, blend, vertex array
  // object and attribute switches go through the engine's state cache only
  // so that the engine's benchmarks after this one find it true.
  void draw(GLuint texture) {
    vxGLStateUseProgram(program_);
    // 2D projection of the stage: x 0..kWidth, y 0..kHeight, z -1024..1024.
    const GLfloat mvp[16] = {
        2.0f / kWidth, 0, 0, 0, 0, 2.0f / kHeight, 0, 0, 0, 0, -1.0f / 1024, 0, -1, -1, 0, 1};
    glUniformMatrix4fv(mvpLocation_, 1, GL_FALSE, mvp);
    glUniform1i(textureLocation_, 0);
    vxGLStateBindTexture(texture);
    vxGLStateSetBlend(blendSource_, GL_ONE_MINUS_SRC_ALPHA);
    vxGLStateBindVertexArray(0);
    vxGLStateEnableAttribs(kVxAttribFlagPosition | kVxAttribFlagColor | kVxAttribFlagTexCoord);

    glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(_vxV3F_C4B_T2F)),
                 vertices_.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
    const auto quads = static_cast<unsigned>(sprites_.size());
    for (unsigned block = 0; block * kRefQuadsPerBlock < quads; ++block) {
      constexpr GLsizei kStride = sizeof(_vxV3F_C4B_T2F);
      const std::size_t base = std::size_t{block} * kRefQuadsPerBlock * 4 * sizeof(_vxV3F_C4B_T2F);
      const auto at = [base](std::size_t field) { return reinterpret_cast<const void*>(base + field); };
      glVertexAttribPointer(kVxAttribPosition, 3, GL_FLOAT, GL_FALSE, kStride,
                            at(offsetof(_vxV3F_C4B_T2F, vertices)));
      glVertexAttribPointer(kVxAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                            at(offsetof(_vxV3F_C4B_T2F, colors)));
      glVertexAttribPointer(kVxAttribTexCoord, 2, GL_FLOAT, GL_FALSE, kStride,
                            at(offsetof(_vxV3F_C4B_T2F, texCoords)));
      const unsigned end = std::min(quads - block * kRefQuadsPerBlock, kRefQuadsPerBlock);
      for (unsigned first = 0; first < end; first += kRefQuadsPerDraw) {
        const unsigned n = std::min(kRefQuadsPerDraw, end - first);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(std::size_t{first} * 6 * sizeof(GLushort)));
      }
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  }

 private:
  std::vector<ReferenceSprite> sprites_;
  std::vector<_vxV3F_C4B_T2F> vertices_;
  GLuint program_ = 0, vertexShader_ = 0, fragmentShader_ = 0;
  GLint mvpLocation_ = -1, textureLocation_ = -1;
  GLenum blendSource_ = GL_ONE;
  GLuint buffers_[2] = {0, 0};  // vertices, indices
};

// The picture on the stage, RGBA rows from the bottom.
std::vector<unsigned char> readStage() {
  std::vector<unsigned char> pixels(std::size_t{kWidth} * kHeight * 4);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

// Whether the reference draws the picture the batch node draws: one frame
// of the same moved sprites each way, compared pixel by pixel.
bool referenceDrawsLikeTheEngine() {
  static const bool same = [] {
    constexpr int kCount = 2000;
    Scene scene = makeScene(kCount, true);
    move(scene, 0);
    drawFrame(scene.root.get());
    const std::vector<unsigned char> engine = readStage();
    ReferenceRenderer renderer(kCount, *stage()->texture);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer.move(0);
    renderer.draw(stage()->texture->name());
    const std::vector<unsigned char> reference = readStage();
    std::size_t differing = 0;
    for (std::size_t p = 0; p < engine.size(); p += 4) {
      if (!std::equal(&engine[p], &engine[p + 4], &reference[p])) ++differing;
    }
    if (differing != 0) {
      std::fprintf(stderr, "bench_sprites: %zu of %d pixels differ between the two paths\n", differing,
                   kWidth * kHeight);
    }
    return differing == 0;
  }();
  return same;
}

// Moving the reference sprites and writing their corners.
void BM_SpritesReferenceCpu(benchmark::State& state) {
  if (!readyOrSkip(state, stage()->gl)) return;
  ReferenceRenderer renderer(static_cast<int>(state.range(0)), *stage()->texture);
  int frame = 0;
  for (auto _ : state) renderer.move(frame++);
  perSprite(state);
}

// The reference's whole frame: moving, sending, drawing, and waiting for the GL.
void BM_SpritesReferenceFrame(benchmark::State& state) {
  if (!readyOrSkip(state, stage()->gl)) return;
  if (!referenceDrawsLikeTheEngine()) {
    state.SkipWithError("the reference draws other pixels than the batch node");
    return;
  }
  ReferenceRenderer renderer(static_cast<int>(state.range(0)), *stage()->texture);
  int frame = 0;
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT);
    renderer.move(frame++);
    renderer.draw(stage()->texture->name());
    glFinish();
  }
  perSprite(state);
}

}  // namespace

BENCHMARK(BM_SpritesUnbatchedCpu)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritesBatchedCpu)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritesObjectFloor)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritesUnbatchedFrame)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SpritesBatchedFrame)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SpritesReferenceCpu)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritesReferenceFrame)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

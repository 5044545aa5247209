// A frame of N moving sprites (1,000, 10,000 and 50,000), each drawn on its
// own and all in one batch node, on the headless GL context. The Cpu
// benchmarks time the engine's own share (moving the sprites and bringing
// their transforms and quads up to date); the Frame benchmarks time the whole
// frame including the GL draw (the visit, the draw calls and glFinish, in
// wall-clock time since the GL's rasteriser runs on threads of its own), so
// the draw's share is Frame minus Cpu. Each reports the time per sprite.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "HeadlessStage.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxGLView.h"
#include "engine/nodes/VxSprite.h"
#include "engine/nodes/VxSpriteBatchNode.h"
#include "engine/render/VxTexture2D.h"
#include "platform/gl/GLContext.h"
#include "platform/math/MatrixStack.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 320;

// The context, director and texture every benchmark draws with, made once.
TexturedStage* stage() {
  static auto* made = new TexturedStage(makeTexturedStage(kWidth, kHeight));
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
    auto sprite = VxSprite::spriteWithTexture(stage()->texture, CGRect{{0, 0}, {16, 16}});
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
// batched ones the transforms and the quads written into the atlas.
void spritesCpu(benchmark::State& state, bool batched) {
  if (!stage()->gl) {
    state.SkipWithError("no headless GL context");
    return;
  }
  Scene scene = makeScene(static_cast<int>(state.range(0)), batched);
  int frame = 0;
  for (auto _ : state) {
    move(scene, frame++);
    if (batched) {
      for (VxSprite* s : scene.sprites) s->updateTransform();
    } else {
      for (VxSprite* s : scene.sprites) benchmark::DoNotOptimize(s->nodeToParentTransform());
    }
  }
  perSprite(state);
}

// The whole frame: moving, visiting, drawing, and waiting for the GL.
void spritesFrame(benchmark::State& state, bool batched) {
  if (!stage()->gl) {
    state.SkipWithError("no headless GL context");
    return;
  }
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

}  // namespace

BENCHMARK(BM_SpritesUnbatchedCpu)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritesBatchedCpu)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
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

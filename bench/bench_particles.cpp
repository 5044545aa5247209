// A frame of 10 quad particle systems of 500 particles each, on the headless
// GL context. Each system emits 250 particles a second that live 2 seconds,
// so about 500 are alive and some are born and die in every frame. The Update
// benchmark times the systems' per-frame step (emission, motion, the quads and
// their upload to the vertex buffer); the Frame benchmark times the whole frame
// including the visit, the draw calls and glFinish (wall-clock time, since the
// GL's rasteriser runs on threads of its own), so the draw's share is Frame
// minus Update. Each reports the time per particle.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "HeadlessStage.h"
#include "engine/core/VxDirector.h"
#include "engine/particles/VxParticleSystemQuad.h"
#include "engine/render/VxTexture2D.h"
#include "platform/foundation/Random.h"
#include "platform/math/MatrixStack.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 320;
constexpr int kSystems = 10;
constexpr std::uint32_t kParticles = 500;
constexpr float kFrame = 1.0f / 60;

// The context, director and texture every benchmark draws with, made once.
TexturedStage* stage() {
  static auto* made = new TexturedStage(makeTexturedStage(kWidth, kHeight));
  return made;
}

struct Scene {
  Ref<VxNode> root;
  std::vector<VxParticleSystemQuad*> systems;
};

// Ten fountains across the screen, run for 2.5 seconds so that their
// populations are steady.
Scene makeScene() {
  platform::Random::shared().seed(7);
  Scene scene;
  scene.root = VxNode::node();
  for (int i = 0; i < kSystems; ++i) {
    auto s = VxParticleSystemQuad::particleWithTotalParticles(kParticles);
    s->setTexture(stage()->texture);
    s->setDuration(kVxParticleDurationInfinity);
    s->setPosition(CGPoint{40.0f + 40.0f * static_cast<float>(i), 40});
    s->setPosVar(CGPoint{10, 0});
    s->setLife(2);
    s->setEmissionRate(static_cast<float>(kParticles) / 2);
    s->setAngle(90);
    s->setAngleVar(20);
    s->setSpeed(120);
    s->setSpeedVar(30);
    s->setGravity(CGPoint{0, -60});
    s->setRadialAccel(5);
    s->setTangentialAccel(10);
    s->setStartSize(12);
    s->setStartSizeVar(4);
    s->setEndSize(4);
    s->setStartSpin(0);
    s->setEndSpin(180);
    s->setStartColor(_vxColor4F{1, 0.6f, 0.2f, 1});
    s->setEndColor(_vxColor4F{0.2f, 0.2f, 0.8f, 0});
    s->setBlendAdditive(true);
    scene.root->addChild(s);
    scene.systems.push_back(s.get());
  }
  for (int frame = 0; frame < 150; ++frame) {
    for (VxParticleSystemQuad* s : scene.systems) s->update(kFrame);
  }
  return scene;
}

void perParticle(benchmark::State& state) {
  state.counters["per_particle"] =
      benchmark::Counter(static_cast<double>(kSystems) * kParticles,
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ParticlesUpdate(benchmark::State& state) {
  if (!readyOrSkip(state, stage()->gl)) return;
  Scene scene = makeScene();
  for (auto _ : state) {
    for (VxParticleSystemQuad* s : scene.systems) s->update(kFrame);
  }
  perParticle(state);
}

void BM_ParticlesFrame(benchmark::State& state) {
  if (!readyOrSkip(state, stage()->gl)) return;
  Scene scene = makeScene();
  for (auto _ : state) {
    for (VxParticleSystemQuad* s : scene.systems) s->update(kFrame);
    drawFrame(scene.root.get());
  }
  perParticle(state);
}

}  // namespace

BENCHMARK(BM_ParticlesUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticlesFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

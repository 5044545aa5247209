#pragma once
// What the drawing benchmarks of a program share.
//
// - One headless GL context for the whole program, with the director's view
//   on it, in 2D projection. The text and picture caches the benchmarks fill
//   belong to the context they were made in, so a second context would draw
//   with another's objects: every file of a program asks for this one.
// - One scratch home (ScratchHome.h).
// - Skipping a benchmark whose stage could not be made (readyOrSkip).
// - Putting a file's own scene on the director, whether or not another
//   file's scene runs already.
// - The stage of a file whose benchmarks open the game's screens: the
//   bundle, a fresh scene running on the director and the game hooks'
//   scene answering it (openBenchSceneStage).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "BuildPaths.h"
#include "ScratchHome.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxGLView.h"
#include "engine/core/VxNode.h"
#include "engine/core/VxScene.h"
#include "engine/render/VxTexture2D.h"
#include "engine/support/VxFileUtils.h"
#include "platform/gl/GLContext.h"
#include "platform/math/MatrixStack.h"

struct HeadlessStage {
  platform::GLContext* gl = nullptr;  // the program's context; null when none can be made
  Ref<VxGLView> view;
};

// The program's stage at `width` x `height`. The first call makes the context
// and attaches the director to it; a later call at another size resizes the
// context's screen and attaches a view of that size. `gl` is null when no
// headless context can be made or the size is refused.
// Whether what a benchmark draws on is there (a stage, its GL context, a
// device profile made current); when it is not, the benchmark is marked
// skipped, and the caller returns.
template <class Made>
bool readyOrSkip(benchmark::State& state, const Made& made) {
  if (static_cast<bool>(made)) return true;
  state.SkipWithError("no headless GL context");
  return false;
}

inline HeadlessStage headlessStage(int width, int height) {
  static std::unique_ptr<platform::GLContext>* context = [] {
    setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 0);
    return new std::unique_ptr<platform::GLContext>();
  }();
  static HeadlessStage* stage = new HeadlessStage;
  if (!*context) {
    platform::GLContext::Config config;
    config.width = width;
    config.height = height;
    *context = platform::GLContext::create(config);
    if (!*context) return {};
  } else if ((*context)->pixelWidth() != width || (*context)->pixelHeight() != height) {
    if (!(*context)->resize(width, height)) return {};
    stage->view = nullptr;
  }
  if (!stage->view) {
    stage->gl = context->get();
    stage->view =
        VxGLView::viewWithFrame(CGRect{{0, 0}, {static_cast<float>(width), static_cast<float>(height)}},
                                kEAGLColorFormatRGBA8, 0, false, stage->gl, false, 0);
    VxDirector::sharedDirector()->setView(stage->view);
    VxDirector::sharedDirector()->setProjection(kVxProjectionOrtho);
  }
  return *stage;
}

// Makes `scene` the director's running scene (replacing another file's) and
// draws one frame, so that the nodes added to it are entered.
inline void runBenchScene(const Ref<VxScene>& scene) {
  VxDirector* director = VxDirector::sharedDirector();
  if (director->runningScene()) {
    director->replaceScene(scene);
  } else {
    director->runWithScene(scene);
  }
  director->drawScene();
}

// The source tree's application images and sheets, the bundle of the
// benchmarks that draw the game's screens (for programs with build paths).
inline std::filesystem::path benchResourcesBundle() {
  return std::filesystem::path(vxbench::buildpaths::kSourceDir) / "resources";
}

// A file's stage for the game's screens: the program's headless stage and
// the file's own scene.
struct BenchSceneStage {
  HeadlessStage headless;
  Ref<VxScene> scene;
};

// Sets `stage` up: the program's headless stage at `width` x `height`,
// `bundle` as the bundle (with the file lookups' cache emptied), and a fresh
// scene made the director's running scene, which `gameSceneHook` (the game
// hooks' scene hook, when given) answers from then on. False, with no scene,
// when there is no GL context or no bundle.
inline bool openBenchSceneStage(BenchSceneStage& stage, int width, int height,
                                const std::filesystem::path& bundle,
                                std::function<VxNode*()>* gameSceneHook) {
  stage.headless = headlessStage(width, height);
  if (!stage.headless.gl || bundle.empty()) return false;
  VxFileUtils::sharedFileUtils()->setBundle(bundle);
  VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  stage.scene = VxScene::node();
  if (gameSceneHook) *gameSceneHook = [scene = stage.scene.get()] { return static_cast<VxNode*>(scene); };
  runBenchScene(stage.scene);
  return true;
}

// A stage with the flat grey 32 x 32 texture the sprite and particle
// benchmarks draw with; `texture` stays null when `gl` is null.
struct TexturedStage : HeadlessStage {
  Ref<VxTexture2D> texture;
};

inline TexturedStage makeTexturedStage(int width, int height) {
  TexturedStage stage{headlessStage(width, height), nullptr};
  if (!stage.gl) return stage;
  std::vector<unsigned char> pixels(32 * 32 * 4, 200);
  stage.texture = VxTexture2D::textureWithData(pixels.data(), kVxPixelRGBA8888, 32, 32, CGSize{32, 32});
  return stage;
}

// Draws one frame of the tree under `root` and waits for the GL to finish it.
inline void drawFrame(VxNode* root) {
  glClear(GL_COLOR_BUFFER_BIT);
  vxMatrixMode(kVxGLModelView);
  vxMatrixPush();
  root->visit();
  vxMatrixPop();
  glFinish();
}

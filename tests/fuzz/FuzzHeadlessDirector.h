#pragma once
// The set-up of a fuzz target that plays scenes: a headless 480 x 320 GL
// context made current for the life of the process, the director drawing
// into it with an orthographic projection, and a scratch home of its own
// (VEXGAME_HOME) named `homeName` under the temporary folder. Software GL
// runs on the calling thread and keeps no shader cache. `fuzzRunningScene`
// is the one scene the director runs for the process, drawn once.
// `fuzzDrawsInput` tells which inputs a target also draws; `warmFuzzTarget`
// runs the target on its seed inputs before libFuzzer starts.

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/VxDirector.h"
#include "engine/core/VxGLView.h"
#include "engine/core/VxScene.h"
#include "engine/support/VxArray.h"
#include "platform/gl/GLContext.h"
#include "ui/BrowLayer.h"
#include "ui/ShowItem.h"

inline void startHeadlessFuzzDirector(const char* homeName) {
  ::setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 0);
  ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  ::setenv("LP_NUM_THREADS", "0", 0);
  ::setenv("ALSOFT_DRIVERS", "null", 0);
  static const std::string home = (std::filesystem::temp_directory_path() / homeName).string();
  std::filesystem::create_directories(home);
  ::setenv("VEXGAME_HOME", home.c_str(), 1);

  platform::GLContext::Config config;
  config.width = 480;
  config.height = 320;
  config.headless = true;
  std::string error;
  static platform::GLContext* gl = platform::GLContext::create(config, &error).release();
  if (!gl || !gl->makeCurrent()) std::abort();
  glBindFramebuffer(GL_FRAMEBUFFER, gl->defaultFramebuffer());
  glViewport(0, 0, 480, 320);
  static Ref<VxGLView> view =
      VxGLView::viewWithFrame(CGRect{{0, 0}, {480, 320}}, kEAGLColorFormatRGBA8, 0, false, gl, false, 0);
  VxDirector* director = VxDirector::sharedDirector();
  director->setView(view);
  director->setProjection(kVxProjectionOrtho);
}

inline VxScene& fuzzRunningScene() {
  static Ref<VxScene> scene = [] {
    Ref<VxScene> made = VxScene::node();
    VxDirector::sharedDirector()->runWithScene(made);
    VxDirector::sharedDirector()->drawScene();
    return made;
  }();
  return *scene;
}

// Whether the target draws its screen for this input as well as reading and
// checking it. A screen and a frame of the software renderer cost many times
// what reading a reply does under the sanitizers, so a target draws the
// first input of the process (an input run alone to reproduce a failure is
// drawn) and one input in kFuzzDrawEvery, chosen by the input's bytes (so
// that a saved input that failed while drawing draws again); every input is
// read and checked.
inline constexpr std::uint32_t kFuzzDrawEvery = 16;

// Set while warmFuzzTarget runs the seeds: every input draws.
inline bool& fuzzWarmingUp() {
  static bool warming = false;
  return warming;
}

// Until the first input libFuzzer gives.
inline bool& fuzzFirstInput() {
  static bool first = true;
  return first;
}

inline bool fuzzDrawsInput(const std::uint8_t* data, std::size_t size) {
  if (fuzzWarmingUp()) return true;
  if (std::exchange(fuzzFirstInput(), false)) return true;
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
  return hash % kFuzzDrawEvery == 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// Runs the target twice on a few of its seed inputs (the first
// kFuzzWarmSeeds files of VX_FUZZ_SEEDS, its folder under tests/fuzz/corpus,
// by name), drawing every time, from LLVMFuzzerInitialize. The first screens and frames of a process cost
// many times the later ones: the software renderer compiles its shader
// variants, fonts load, and the text and texture caches fill. Done before
// libFuzzer starts, that cost is neither counted against the target's inputs
// a second nor seen by the leak check as memory an input kept. What the seeds
// left on the running scene (toasts and the like) goes, and the toasts start
// again from none, so that fuzzing starts as a fresh process would. The first
// input libFuzzer gives still draws. A few seeds warm the caches as well as
// all of them would, and libFuzzer counts this time against the target's
// seconds: a target with hundreds of seeds spent its run warming up.
inline constexpr std::size_t kFuzzWarmSeeds = 8;
inline void warmFuzzTarget() {
#ifdef VX_FUZZ_SEEDS
  VxScene& scene = fuzzRunningScene();
  std::vector<VxNode*> kept;
  if (VxArray* children = scene.children()) {
    for (platform::Object* child : *children) kept.push_back(static_cast<VxNode*>(child));
  }
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(VX_FUZZ_SEEDS, error)) {
    files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  if (files.size() > kFuzzWarmSeeds) files.resize(kFuzzWarmSeeds);
  std::vector<std::string> seeds;
  for (const std::filesystem::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The chat frames stay loaded for the process, as while the chat panel is
  // open; otherwise every rich text read in a panel loads and parses them again.
  gameui::ChatFrameList::retain();
  fuzzWarmingUp() = true;
  for (int round = 0; round < 2; ++round) {
    for (const std::string& seed : seeds) {
      LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(seed.data()), seed.size());
    }
  }
  fuzzWarmingUp() = false;
  std::vector<Ref<VxNode>> left;
  if (VxArray* children = scene.children()) {
    for (platform::Object* child : *children) {
      auto* node = static_cast<VxNode*>(child);
      if (std::find(kept.begin(), kept.end(), node) == kept.end()) left.emplace_back(node);
    }
  }
  for (const Ref<VxNode>& child : left) scene.removeChild(child, true);
  gameui::ShowItem::removeAllTips();
  gameui::ShowItem::stopAll();
#endif
}

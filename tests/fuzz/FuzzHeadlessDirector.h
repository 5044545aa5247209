#pragma once
// The set-up of a fuzz target that plays scenes: a headless 480 x 320 GL
// context made current for the life of the process, the director drawing
// into it with an orthographic projection, and a scratch home of its own
// (VEXGAME_HOME) named `homeName` under the temporary folder. Software GL
// runs on the calling thread and keeps no shader cache. `fuzzRunningScene`
// is the one scene the director runs for the process, drawn once.
// `fuzzDrawsInput` tells which inputs a target also draws.

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "engine/core/VxDirector.h"
#include "engine/core/VxGLView.h"
#include "engine/core/VxScene.h"
#include "platform/gl/GLContext.h"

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

inline bool fuzzDrawsInput(const std::uint8_t* data, std::size_t size) {
  static bool first = true;
  if (std::exchange(first, false)) return true;
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
  return hash % kFuzzDrawEvery == 0;
}

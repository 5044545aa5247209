#pragma once
// The headless surface the drawing benchmarks share: one offscreen GL context
// of the given size with the director's view on it, in 2D projection.

#include <cstdlib>
#include <memory>

#include "engine/core/VxDirector.h"
#include "engine/core/VxGLView.h"
#include "platform/gl/GLContext.h"

struct HeadlessStage {
  std::unique_ptr<platform::GLContext> gl;
  Ref<VxGLView> view;
};

// Makes the context and attaches the director to it; `gl` stays null when no
// headless context can be made.
inline HeadlessStage makeHeadlessStage(int width, int height) {
  setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 0);
  HeadlessStage stage;
  platform::GLContext::Config config;
  config.width = width;
  config.height = height;
  stage.gl = platform::GLContext::create(config);
  if (!stage.gl) return stage;
  stage.view = VxGLView::viewWithFrame(CGRect{{0, 0}, {static_cast<float>(width), static_cast<float>(height)}},
                                       kEAGLColorFormatRGBA8, 0, false, stage.gl.get(), false, 0);
  VxDirector::sharedDirector()->setView(stage.view);
  VxDirector::sharedDirector()->setProjection(kVxProjectionOrtho);
  return stage;
}

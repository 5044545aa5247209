#pragma once
// The headless surface the drawing benchmarks share: one offscreen GL context
// of the given size with the director's view on it, in 2D projection.

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/VxDirector.h"
#include "engine/core/VxGLView.h"
#include "engine/core/VxNode.h"
#include "engine/render/VxTexture2D.h"
#include "platform/gl/GLContext.h"
#include "platform/math/MatrixStack.h"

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

// A stage with the flat grey 32 x 32 texture the sprite and particle
// benchmarks draw with; `texture` stays null when `gl` is null.
struct TexturedStage : HeadlessStage {
  Ref<VxTexture2D> texture;
};

inline TexturedStage makeTexturedStage(int width, int height) {
  TexturedStage stage{makeHeadlessStage(width, height), nullptr};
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

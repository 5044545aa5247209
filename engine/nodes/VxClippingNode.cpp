#include "engine/nodes/VxClippingNode.h"

#include "engine/render/VxGLProgram.h"
#include "engine/render/VxShaderCache.h"
#include "engine/support/VxArray.h"
#include "platform/math/MatrixStack.h"

namespace {

// Shared by every clipping node of the process (director's thread only).
// The stencil bits of the framebuffer, -1 until the first clipping node reads them.
GLint gStencilBits = -1;
// The clipping level being drawn, -1 while none is.
GLint gLayer = -1;

// Gives `node` and everything below it (depth first, children in order) the program.
void setProgramRecursively(VxNode* node, const Ref<VxGLProgram>& program) {
  node->setShaderProgram(program);
  const VxArray* children = node->children();
  if (!children) return;
  for (std::uint32_t i = 0; i < children->count(); ++i) {
    setProgramRecursively(static_cast<VxNode*>(children->objectAtIndex(i)), program);
  }
}

}  // namespace

VxClippingNode::~VxClippingNode() = default;

Ref<VxClippingNode> VxClippingNode::clippingNode() { return makeNode<VxClippingNode>(); }

Ref<VxClippingNode> VxClippingNode::clippingNodeWithStencil(const Ref<VxNode>& stencil) {
  auto node = make<VxClippingNode>();
  return node->initWithStencil(stencil) ? node : nullptr;
}

bool VxClippingNode::init() { return initWithStencil(nullptr); }

bool VxClippingNode::initWithStencil(const Ref<VxNode>& stencil) {
  if (!VxNode::init()) return false;
  setStencil(stencil);
  setAlphaThreshold(1);
  setInverted(false);
  if (gStencilBits == -1) glGetIntegerv(GL_STENCIL_BITS, &gStencilBits);
  return true;
}

void VxClippingNode::onEnter() {
  VxNode::onEnter();
  if (stencil_) stencil_->onEnter();
}

void VxClippingNode::onEnterTransitionDidFinish() {
  VxNode::onEnterTransitionDidFinish();
  if (stencil_) stencil_->onEnterTransitionDidFinish();
}

void VxClippingNode::onExitTransitionDidStart() {
  if (stencil_) stencil_->onExitTransitionDidStart();
  VxNode::onExitTransitionDidStart();
}

void VxClippingNode::onExit() {
  if (stencil_) stencil_->onExit();
  VxNode::onExit();
}

void VxClippingNode::setStencil(const Ref<VxNode>& stencil) { stencil_ = stencil; }

void VxClippingNode::visit() {
  // No stencil buffer: drawn as a plain node.
  if (gStencilBits < 1) {
    VxNode::visit();
    return;
  }
  // Nothing defines the clip: everything outside it (inverted) or nothing.
  if (!stencil_ || !stencil_->visible()) {
    if (inverted_) VxNode::visit();
    return;
  }
  // Every bit is taken by the enclosing clipping nodes.
  if (gLayer + 1 == gStencilBits) {
    VxNode::visit();
    return;
  }

  gLayer++;
  const GLuint mask = 1u << gLayer;
  const GLuint maskLayerLe = mask | (mask - 1);

  // The stencil state to put back afterwards.
  const GLboolean currentStencilEnabled = glIsEnabled(GL_STENCIL_TEST);
  GLint currentWriteMask = 0, currentFunc = 0, currentRef = 0, currentValueMask = 0;
  GLint currentFail = 0, currentPassDepthFail = 0, currentPassDepthPass = 0;
  glGetIntegerv(GL_STENCIL_WRITEMASK, &currentWriteMask);
  glGetIntegerv(GL_STENCIL_FUNC, &currentFunc);
  glGetIntegerv(GL_STENCIL_REF, &currentRef);
  glGetIntegerv(GL_STENCIL_VALUE_MASK, &currentValueMask);
  glGetIntegerv(GL_STENCIL_FAIL, &currentFail);
  glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &currentPassDepthFail);
  glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &currentPassDepthPass);

  glEnable(GL_STENCIL_TEST);
  glStencilMask(mask);

  GLboolean currentDepthWriteMask = GL_TRUE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &currentDepthWriteMask);
  glDepthMask(GL_FALSE);

  // This level's bit starts all set (inverted) or clear; the write mask keeps
  // the other levels' bits.
  glClearStencil(inverted_ ? ~0 : 0);
  glClear(GL_STENCIL_BUFFER_BIT);

  // Every stencil fragment fails: no colour is written, and the level's bit is
  // set (or cleared, inverted) where the stencil draws.
  glStencilFunc(GL_NEVER, static_cast<GLint>(mask), mask);
  glStencilOp(inverted_ ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);

  if (alphaThreshold_ < 1) {
    Ref<VxGLProgram> program =
        VxShaderCache::sharedShaderCache()->programForKey(kVxShader_PositionTextureColorAlphaTest);
    if (program) {
      const GLint alphaValueLocation = glGetUniformLocation(program->program(), "VX_AlphaValue");
      program->use();
      program->setUniformLocationWithF1(alphaValueLocation, alphaThreshold_);
      setProgramRecursively(stencil_.get(), program);
    }
  }

  vxMatrixPush();
  transform();
  stencil_->visit();
  vxMatrixPop();

  glDepthMask(currentDepthWriteMask);

  // A pixel passes where this level's bit and those of every enclosing level are set.
  glStencilFunc(GL_EQUAL, static_cast<GLint>(maskLayerLe), maskLayerLe);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);

  VxNode::visit();

  glStencilFunc(static_cast<GLenum>(currentFunc), currentRef, static_cast<GLuint>(currentValueMask));
  glStencilOp(static_cast<GLenum>(currentFail), static_cast<GLenum>(currentPassDepthFail),
              static_cast<GLenum>(currentPassDepthPass));
  glStencilMask(static_cast<GLuint>(currentWriteMask));
  if (!currentStencilEnabled) glDisable(GL_STENCIL_TEST);

  gLayer--;
}

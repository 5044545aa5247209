#pragma once
// Runs of textured quads drawn as one draw. A node's walk over its children
// draws consecutive plain sprites that share a texture, program, blend and
// server state (and the node itself, when it is such a sprite, with the
// children that follow its own draw) in one GL call instead of one each:
// each quad's corners are taken into the walking node's space on the CPU, and
// the run is drawn under the walking node's matrix. Draw order is kept: a run
// is made only of sprites drawn one right after the other, and it ends at the
// first node that draws otherwise.
//
// Main thread only; one run is collected at a time.

#include "engine/support/vxTypes.h"

class VxGLProgram;

// What the quads of one run must share.
struct vxQuadRunKey {
  VxGLProgram* program = nullptr;  // not held
  GLuint texture = 0;
  GLenum blendSource = 0;
  GLenum blendDestination = 0;
  int glServerState = 0;
  bool operator==(const vxQuadRunKey&) const = default;
};

// One node's part of a run: its key and its quad in its own space.
struct vxQuadRunPart {
  vxQuadRunKey key;
  const _vxV3F_C4B_T2F_Quad* quad = nullptr;  // the node's own
};

// Starts a run (dropping what an unfinished one collected).
void vxQuadRunBegin();
// Adds a quad as it stands (the walking node's own, in its space).
void vxQuadRunAdd(const _vxV3F_C4B_T2F_Quad& quad);
// Adds a child's quad, taken into the walking node's space by the child's
// transform to its parent and vertex z (as VxNode::transform applies them).
void vxQuadRunAdd(const _vxV3F_C4B_T2F_Quad& quad, const CGAffineTransform& toParent, float vertexZ);
// The quads collected since vxQuadRunBegin.
unsigned vxQuadRunCount();
// Draws the collected quads with the key's program, texture and blend under
// the current matrices, as one draw for vxDrawCallCount (sent to the GL in
// calls of at most 170 quads, which the software rasteriser takes faster).
void vxQuadRunDraw(const vxQuadRunKey& key);

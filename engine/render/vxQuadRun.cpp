/*
 * Collects textured quads in one static list and draws them together as indexed triangles.
 * vxQuadRunBegin empties the list, the two vxQuadRunAdd forms append copies, and vxQuadRunDraw
 * sets the GL state from the key and sends the list in batches. Drawing leaves the list filled, so
 * a new run has to start with vxQuadRunBegin.
 */
#include "engine/render/vxQuadRun.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/render/VxGLProgram.h"
#include "engine/support/vxGLStateCache.h"

namespace {

// The longest GL call of a run, in quads (1,020 indices).
constexpr unsigned kQuadRunQuadsPerCall = 170;

struct QuadRunStore {
  std::vector<_vxV3F_C4B_T2F_Quad> quads;
  std::vector<GLushort> indices;
};

QuadRunStore& quadRunStore() {
  static QuadRunStore store;
  return store;
}

// Two triangles a quad (top-left, bottom-left, top-right / bottom-right,
// top-right, bottom-left): the same two triangles a sprite's strip draws.
const GLushort* quadRunIndices() {
  // Built on first use and then reused by every batch, as the indices count from the batch's first
  // vertex. The largest is 169 * 4 + 3 = 679, well inside a GLushort.
  std::vector<GLushort>& indices = quadRunStore().indices;
  if (indices.empty()) {
    indices.reserve(kQuadRunQuadsPerCall * 6);
    for (unsigned q = 0; q < kQuadRunQuadsPerCall; ++q) {
      const auto v = static_cast<GLushort>(q * 4);
      for (GLushort i : {v, static_cast<GLushort>(v + 1), static_cast<GLushort>(v + 2),
                         static_cast<GLushort>(v + 3), static_cast<GLushort>(v + 2), static_cast<GLushort>(v + 1)}) {
        indices.push_back(i);
      }
    }
  }
  return indices.data();
}

void quadRunTransformCorner(_vxV3F_C4B_T2F& corner, const CGAffineTransform& t, float vertexZ) {
  // Both inputs are copied first because y also depends on the old x. With a=0, b=1, c=-1, d=0,
  // tx=10, ty=0, the corner (2,3) becomes (7,2).
  const float x = corner.vertices.x;
  const float y = corner.vertices.y;
  corner.vertices.x = t.a * x + t.c * y + t.tx;
  corner.vertices.y = t.b * x + t.d * y + t.ty;
  corner.vertices.z += vertexZ;
}

}  // namespace

void vxQuadRunBegin() { quadRunStore().quads.clear(); }

void vxQuadRunAdd(const _vxV3F_C4B_T2F_Quad& quad) { quadRunStore().quads.push_back(quad); }

void vxQuadRunAdd(const _vxV3F_C4B_T2F_Quad& quad, const CGAffineTransform& toParent, float vertexZ) {
  // The corners are changed in the stored copy, so the node's own quad stays in its own space.
  _vxV3F_C4B_T2F_Quad& q = quadRunStore().quads.emplace_back(quad);
  for (_vxV3F_C4B_T2F* corner : {&q.tl, &q.bl, &q.tr, &q.br}) quadRunTransformCorner(*corner, toParent, vertexZ);
}

unsigned vxQuadRunCount() { return static_cast<unsigned>(quadRunStore().quads.size()); }

void vxQuadRunDraw(const vxQuadRunKey& key) {
  const std::vector<_vxV3F_C4B_T2F_Quad>& quads = quadRunStore().quads;
  if (quads.empty() || !key.program) return;
  vxGLStateEnable(key.glServerState);
  key.program->use();
  key.program->setUniformsForBuiltins();
  vxGLStateSetBlend(key.blendSource, key.blendDestination);
  vxGLStateBindTexture(key.texture);
  vxGLStateEnableAttribs(kVxAttribFlagPosition | kVxAttribFlagColor | kVxAttribFlagTexCoord);

  const GLushort* indices = quadRunIndices();
  constexpr GLsizei stride = sizeof(_vxV3F_C4B_T2F);
  for (std::size_t start = 0; start < quads.size(); start += kQuadRunQuadsPerCall) {
    const auto n = static_cast<GLsizei>(std::min<std::size_t>(kQuadRunQuadsPerCall, quads.size() - start));
    // Moving the base pointer lets each batch use indices from 0: 400 quads go out as 170, 170 and
    // 60. It relies on the corners lying in memory as tl, bl, tr, br, matching the index order.
    const auto* base = reinterpret_cast<const unsigned char*>(&quads[start].tl);
    glVertexAttribPointer(kVxAttribPosition, 3, GL_FLOAT, GL_FALSE, stride, base + offsetof(_vxV3F_C4B_T2F, vertices));
    glVertexAttribPointer(kVxAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride, base + offsetof(_vxV3F_C4B_T2F, texCoords));
    glVertexAttribPointer(kVxAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, base + offsetof(_vxV3F_C4B_T2F, colors));
    glDrawElements(GL_TRIANGLES, n * 6, GL_UNSIGNED_SHORT, indices);
  }
  ++vxDrawCallCount;
}

/*
 * Draws points, lines and triangle fans with one flat-colour program, feeding GL directly from
 * arrays in memory. The drawing calls go through beginPrimitive, which loads the program on
 * demand, makes it current, sets its uniforms and points the position attribute at the vertices;
 * the caller then issues the draw. Colour, point size, program and uniform locations live in one
 * static PrimState. The filled shapes pass their own colour past it.
 */
#include "engine/render/vxDrawingPrimitives.h"

#include <array>

#include "engine/render/VxGLProgram.h"
#include "engine/render/VxShaderCache.h"
#include "engine/support/vxGLStateCache.h"

namespace {

// The process-wide state of the primitives.
struct PrimState {
  Ref<VxGLProgram> program;
  bool prepared = false;
  GLint colorLocation = -1;
  GLint pointSizeLocation = -1;
  std::array<GLfloat, 4> color{1, 1, 1, 1};
  GLfloat pointSize = 1;
};

PrimState& primState() {
  static PrimState s;
  return s;
}

// The attribute pointer is set with stride 0, so GL steps 8 bytes from one point to the next; a
// wider CGPoint would shift every vertex after the first.
static_assert(sizeof(CGPoint) == 2 * sizeof(GLfloat), "points are fed to GL as two packed floats");

// Prepares and makes the program current with its built-in uniforms and the
// given colour, with the position attribute alone enabled and fed from
// `vertices`. False (nothing set up) when there is no program.
bool beginPrimitive(const GLfloat* color, const void* vertices) {
  vxPrimPrepare();
  PrimState& s = primState();
  if (!s.program) return false;
  s.program->use();
  s.program->setUniformsForBuiltins();
  s.program->setUniformLocationWith4fv(s.colorLocation, color, 1);
  vxGLStateEnableAttribs(kVxAttribFlagPosition);
  glVertexAttribPointer(kVxAttribPosition, 2, GL_FLOAT, GL_FALSE, 0, vertices);
  return true;
}

}  // namespace

void vxPrimPrepare() {
  PrimState& s = primState();
  if (s.prepared) return;
  Ref<VxGLProgram> program = VxShaderCache::sharedShaderCache()->programForKey(kVxShader_Position_uColor);
  // Without the program (no GL context) nothing is marked, so a later drawing tries again.
  if (!program) return;
  s.program = program;
  s.colorLocation = program->uniformLocationForName("u_color");
  s.pointSizeLocation = program->uniformLocationForName("u_pointSize");
  s.prepared = true;
}

// Clearing the flag with the program matters: were it left set, vxPrimPrepare would return early
// and beginPrimitive would refuse every later draw.
void vxPrimRelease() {
  PrimState& s = primState();
  s.program.reset();
  s.prepared = false;
  s.colorLocation = -1;
  s.pointSizeLocation = -1;
}

void vxPrimDot(const CGPoint& point) { vxPrimDots(&point, 1); }

void vxPrimDots(const CGPoint* points, unsigned int numberOfPoints) {
  if (!points) return;
  PrimState& s = primState();
  if (!beginPrimitive(s.color.data(), points)) return;
  // Set only after beginPrimitive has succeeded, since the uniform belongs to the program made
  // current there.
  s.program->setUniformLocationWithF1(s.pointSizeLocation, s.pointSize);
  glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(numberOfPoints));
  vxDrawCallCount++;
}

void vxPrimSegment(const CGPoint& origin, const CGPoint& destination) {
  PrimState& s = primState();
  const std::array<CGPoint, 2> vertices{origin, destination};
  if (!beginPrimitive(s.color.data(), vertices.data())) return;
  glDrawArrays(GL_LINES, 0, 2);
  vxDrawCallCount++;
}

void vxPrimBoxOutline(const CGPoint& origin, const CGPoint& destination) {
  vxPrimSegment(CGPoint{origin.x, origin.y}, CGPoint{destination.x, origin.y});
  vxPrimSegment(CGPoint{destination.x, origin.y}, CGPoint{destination.x, destination.y});
  vxPrimSegment(CGPoint{destination.x, destination.y}, CGPoint{origin.x, destination.y});
  vxPrimSegment(CGPoint{origin.x, destination.y}, CGPoint{origin.x, origin.y});
}

void vxPrimBoxFilled(const CGPoint& origin, const CGPoint& destination, _vxColor4F color) {
  // The corners go round the edge, as the fan needs: (0,0) and (4,2) give (0,0), (4,0), (4,2),
  // (0,2), drawn as triangles 0-1-2 and 0-2-3.
  const std::array<CGPoint, 4> vertices{origin, CGPoint{destination.x, origin.y}, destination,
                                        CGPoint{origin.x, destination.y}};
  vxPrimPolygonFilled(vertices.data(), 4, color);
}

void vxPrimPolygonFilled(const CGPoint* vertices, unsigned int numberOfPoints, _vxColor4F color) {
  if (!vertices) return;
  const std::array<GLfloat, 4> colour{color.r, color.g, color.b, color.a};
  if (!beginPrimitive(colour.data(), vertices)) return;
  glDrawArrays(GL_TRIANGLE_FAN, 0, static_cast<GLsizei>(numberOfPoints));
}

void vxPrimSetColorF(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { primState().color = {r, g, b, a}; }

void vxPrimSetColorB(GLubyte r, GLubyte g, GLubyte b, GLubyte a) {
  // The float divisor keeps the fraction: 128 gives about 0.502, where integer division would give
  // 0.
  primState().color = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

void vxPrimSetDotSize(GLfloat size) { primState().pointSize = size * vxContentScaleFactor; }

/*
 * Turns dots, segments and polygons into triangles in a vertex array held in memory, and draws all
 * of them with one GL call. Each shape method first reserves its whole vertex count with
 * ensureCapacity, then writes with append, and last sets dirty_. The next render uploads the array
 * while dirty_ is set and draws the first bufferCount_ vertices. A shape whose room cannot be had
 * adds nothing. init must run first, because render draws nothing without vbo_.
 */
#include "engine/nodes/VxDrawNode.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <new>
#include <vector>

#include "engine/render/VxGLProgram.h"
#include "engine/render/VxShaderCache.h"
#include "engine/support/VxConfiguration.h"
#include "engine/support/vxGLStateCache.h"
#include "engine/support/vxPointExtension.h"
#include "platform/gl/GLError.h"

namespace {

using Vertex = _vxV2F_C4B_T2F;
constexpr std::size_t kVertexBytes = sizeof(Vertex);
constexpr GLsizei kStride = static_cast<GLsizei>(kVertexBytes);
// The vertex count stays a positive GLsizei, and its bytes a GLsizeiptr.
constexpr std::uint64_t kMaxVertices = std::numeric_limits<std::int32_t>::max() / kVertexBytes;

// The integer part of channel x 255, held to 0..255.
GLubyte channelByte(GLfloat channel) {
  // A channel of 0.5 gives 127.5 and so 127; the range tests come before the cast because
  // converting a float outside the byte's range is undefined.
  const float scaled = channel * 255.0f;
  if (!(scaled > 0)) return 0;  // NaN too
  if (scaled >= 255.0f) return 255;
  return static_cast<GLubyte>(scaled);
}

_vxColor4B colorBytes(const _vxColor4F& c) {
  return _vxColor4B{channelByte(c.r), channelByte(c.g), channelByte(c.b), channelByte(c.a)};
}

CGPoint add(CGPoint a, CGPoint b) { return CGPoint{a.x + b.x, a.y + b.y}; }
CGPoint sub(CGPoint a, CGPoint b) { return CGPoint{a.x - b.x, a.y - b.y}; }
CGPoint mult(CGPoint a, float s) { return CGPoint{a.x * s, a.y * s}; }
CGPoint neg(CGPoint a) { return CGPoint{-a.x, -a.y}; }
CGPoint perp(CGPoint a) { return CGPoint{-a.y, a.x}; }
float dot(CGPoint a, CGPoint b) { return a.x * b.x + a.y * b.y; }
_vxTex2F tex(CGPoint a) { return _vxTex2F{a.x, a.y}; }

bool usesVertexArrays() {
  return VxConfiguration::sharedConfiguration()->checkForGLExtension("GL_OES_vertex_array_object");
}

}  // namespace

VxDrawNode::VxDrawNode() = default;

VxDrawNode::~VxDrawNode() {
  if (vbo_ != 0) glDeleteBuffers(1, &vbo_);
  vxGLStateDeleteVertexArray(vao_);
}

bool VxDrawNode::init() {
  if (!VxNode::init()) return false;
  blendFunc_ = _vxBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  setShaderProgram(VxShaderCache::sharedShaderCache()->programForKey(kVxShader_PositionLengthTextureColor));
  if (!ensureCapacity(kInitialCapacity)) return false;

  if (usesVertexArrays()) {
    // The vertex array records the attribute switches and pointers set while it is bound, so
    // render can restore them with one bind.
    vao_ = vxGLGenVertexArray();
    vxGLStateBindVertexArray(vao_);
  }
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bufferCapacity_ * kVertexBytes), buffer_.data(),
               GL_STREAM_DRAW);
  if (vao_ != 0) {
    glEnableVertexAttribArray(kVxAttribPosition);
    glEnableVertexAttribArray(kVxAttribColor);
    glEnableVertexAttribArray(kVxAttribTexCoord);
    pointAttributes();
    vxGLStateBindVertexArray(0);
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  platform::checkGLError("-[VxDrawNode init]", __LINE__);
  dirty_ = true;
  return true;
}

// Each pointer captures the buffer bound to GL_ARRAY_BUFFER at this moment, so vbo_ must be bound
// before the call. The last argument is then a byte offset into that buffer.
void VxDrawNode::pointAttributes() {
  glVertexAttribPointer(kVxAttribPosition, 2, GL_FLOAT, GL_FALSE, kStride,
                        reinterpret_cast<const void*>(offsetof(Vertex, vertices)));
  glVertexAttribPointer(kVxAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                        reinterpret_cast<const void*>(offsetof(Vertex, colors)));
  glVertexAttribPointer(kVxAttribTexCoord, 2, GL_FLOAT, GL_FALSE, kStride,
                        reinterpret_cast<const void*>(offsetof(Vertex, texCoords)));
}

bool VxDrawNode::ensureCapacity(std::uint32_t count) {
  const std::uint64_t needed = static_cast<std::uint64_t>(bufferCount_) + count;
  if (needed <= bufferCapacity_) return true;
  // With 510 of 512 vertices used, 6 more give a capacity of 1024, while 1000 more give 1512.
  // Either holds the request, as bufferCount_ does not exceed the old capacity.
  const std::uint64_t capacity =
      std::uint64_t{bufferCapacity_} + std::max<std::uint64_t>(bufferCapacity_, count);
  if (capacity > kMaxVertices) return false;
  try {
    buffer_.resize(static_cast<std::size_t>(capacity));
  } catch (const std::bad_alloc&) {
    return false;  // the vertices stay as they were
  }
  // Set after the resize has succeeded, so it matches the size of buffer_ even when memory runs
  // out.
  bufferCapacity_ = static_cast<std::uint32_t>(capacity);
  return true;
}

void VxDrawNode::draw() {
  if (!shaderProgram_) return;
  vxGLStateSetBlend(blendFunc_.src, blendFunc_.dst);
  shaderProgram_->use();
  shaderProgram_->setUniformsForBuiltins();
  render();
}

void VxDrawNode::render() {
  if (vbo_ == 0) return;
  if (dirty_) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The whole capacity is sent, unused tail included; glBufferData makes new storage, so a grown
    // array needs no other step.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bufferCapacity_ * kVertexBytes), buffer_.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    dirty_ = false;
  }
  if (vao_ != 0) {
    vxGLStateBindVertexArray(vao_);
  } else {
    // Without a vertex array the attributes are global state that other nodes may change, so they
    // are set on each draw.
    vxGLStateEnableAttribs(kVxAttribFlagPosition | kVxAttribFlagColor | kVxAttribFlagTexCoord);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    pointAttributes();
  }
  glDrawArrays(GL_TRIANGLES, 0, bufferCount_);
  if (vao_ == 0) glBindBuffer(GL_ARRAY_BUFFER, 0);
  vxDrawCallCount++;
  platform::checkGLError("-[VxDrawNode render]", __LINE__);
}

// Neither checks the room nor sets dirty_; the shape methods do both, once per shape.
void VxDrawNode::append(const CGPoint& position, const _vxColor4B& color, const _vxTex2F& texCoords) {
  buffer_[bufferCount_++] = Vertex{_vxVertex2F{position.x, position.y}, color, texCoords};
}

// A square of side 2r whose texture coordinates run from -1 to 1, so their length is 0 at the
// centre and 1 on the circle of radius r.
void VxDrawNode::drawDot(const CGPoint& p, float r, const _vxColor4F& color) {
  if (!ensureCapacity(6)) return;
  const _vxColor4B c = colorBytes(color);
  append(CGPoint{p.x - r, p.y - r}, c, _vxTex2F{-1, -1});
  append(CGPoint{p.x - r, p.y + r}, c, _vxTex2F{-1, 1});
  append(CGPoint{p.x + r, p.y + r}, c, _vxTex2F{1, 1});
  append(CGPoint{p.x - r, p.y - r}, c, _vxTex2F{-1, -1});
  append(CGPoint{p.x + r, p.y + r}, c, _vxTex2F{1, 1});
  append(CGPoint{p.x + r, p.y - r}, c, _vxTex2F{1, -1});
  dirty_ = true;
}

// Builds three quads: a cap past b, the body and a cap before a. For a = (0, 0), b = (10, 0) and
// radius 2, n is (0, 1) and t is (-1, 0); q0 and q1 are (12, -2) and (12, 2), q2 to q5 are the
// body's corners, and q6 and q7 are (-2, -2) and (-2, 2).
void VxDrawNode::drawSegmentFrom(const CGPoint& a, const CGPoint& b, float radius, const _vxColor4F& color) {
  if (!ensureCapacity(18)) return;
  const _vxColor4B c = colorBytes(color);
  const CGPoint n = perp(vxPointNormalize(sub(b, a)));
  const CGPoint t = perp(n);  // = -d
  const CGPoint N = mult(n, radius);
  const CGPoint T = mult(t, radius);

  const CGPoint q0 = sub(b, add(N, T));
  const CGPoint q1 = add(b, sub(N, T));
  const CGPoint q2 = sub(b, N);
  const CGPoint q3 = add(b, N);
  const CGPoint q4 = sub(a, N);
  const CGPoint q5 = add(a, N);
  const CGPoint q6 = sub(a, sub(N, T));
  const CGPoint q7 = add(a, add(N, T));

  // Body corners carry only n or -n, so the length grows across the segment alone; the caps add t,
  // so there it grows towards the tip too, which gives the round end.
  const _vxTex2F nt = tex(neg(add(n, t)));  // -(n + t)
  const _vxTex2F nMinusT = tex(sub(n, t));
  const _vxTex2F minusN = tex(neg(n));
  const _vxTex2F plusN = tex(n);
  const _vxTex2F tMinusN = tex(sub(t, n));
  const _vxTex2F nPlusT = tex(add(n, t));

  append(q0, c, nt), append(q1, c, nMinusT), append(q2, c, minusN);
  append(q3, c, plusN), append(q1, c, nMinusT), append(q2, c, minusN);
  append(q3, c, plusN), append(q4, c, minusN), append(q2, c, minusN);
  append(q3, c, plusN), append(q4, c, minusN), append(q5, c, plusN);
  append(q6, c, tMinusN), append(q4, c, minusN), append(q5, c, plusN);
  append(q6, c, tMinusN), append(q7, c, nPlusT), append(q5, c, plusN);
  dirty_ = true;
}

void VxDrawNode::drawPolyWithVerts(const CGPoint* verts, std::uint32_t count, const _vxColor4F& fillColor,
                                   float borderWidth, const _vxColor4F& borderColor) {
  // Counts are taken signed: the fill loop runs to c - 3, which must not wrap.
  const std::int64_t c = count;
  if (!verts || c < 2) return;
  // A fan of c - 2 triangles plus two per edge: 4 vertices give 2 + 8 = 10 triangles, 30 vertices.
  const std::int64_t triangles = 3 * c - 2;
  // Tested before the cast below, which would cut a count that does not fit 32 bits.
  if (static_cast<std::uint64_t>(3 * triangles) > kMaxVertices) return;
  if (!ensureCapacity(static_cast<std::uint32_t>(3 * triangles))) return;

  std::vector<CGPoint> offsets(static_cast<std::size_t>(c));
  std::vector<CGPoint> normals(static_cast<std::size_t>(c));
  for (std::int64_t i = 0; i < c; ++i) {
    const CGPoint prev = verts[(i - 1 + c) % c];
    const CGPoint here = verts[i];
    const CGPoint next = verts[(i + 1) % c];
    const CGPoint n1 = vxPointNormalize(perp(sub(here, prev)));
    const CGPoint n2 = vxPointNormalize(perp(sub(next, here)));
    // Scales the sum of the two unit normals so that it reaches distance 1 from both edges. On a
    // straight run the dot is 1 and the offset is the normal itself; at a right angle the dot is 0
    // and the offset has length 1.41.
    const double scale = 1.0 / (static_cast<double>(dot(n1, n2)) + 1.0);
    offsets[i] = mult(add(n1, n2), static_cast<float>(scale));
    normals[i] = n2;
  }

  const bool outline = borderColor.a > 0 && borderWidth > 0;
  const _vxColor4B fill = colorBytes(fillColor);
  const _vxColor4B border = colorBytes(borderColor);
  const _vxTex2F zero{0, 0};

  // For clockwise vertices the offsets point outward. Without a border the fill then stops half a
  // point short, and the strip below fades across the edge; with one, the fill reaches the
  // vertices and the border covers borderWidth to each side of them.
  const float inset = outline ? 0.0f : 0.5f;
  // A fan around the first vertex, which covers convex shapes only: 4 vertices give 0-1-2 and
  // 0-2-3.
  for (std::int64_t i = 0; i < c - 2; ++i) {
    append(sub(verts[0], mult(offsets[0], inset)), fill, zero);
    append(sub(verts[i + 1], mult(offsets[i + 1], inset)), fill, zero);
    append(sub(verts[i + 2], mult(offsets[i + 2], inset)), fill, zero);
  }

  for (std::int64_t i = 0; i < c; ++i) {
    const std::int64_t j = (i + 1) % c;
    const CGPoint m = normals[i];
    const float w = outline ? borderWidth : 0.5f;
    const _vxColor4B colour = outline ? border : fill;
    // A border's coordinates have length 1 on both sides and 0 midway, so both sides soften; the
    // plain strip runs from 0 at its inner side to 1 at its outer side.
    const _vxTex2F innerTex = outline ? tex(neg(m)) : zero;
    const _vxTex2F outerTex = tex(m);
    const CGPoint inner0 = sub(verts[i], mult(offsets[i], w));
    const CGPoint inner1 = sub(verts[j], mult(offsets[j], w));
    const CGPoint outer0 = add(verts[i], mult(offsets[i], w));
    const CGPoint outer1 = add(verts[j], mult(offsets[j], w));
    append(inner0, colour, innerTex), append(inner1, colour, innerTex), append(outer1, colour, outerTex);
    append(inner0, colour, innerTex), append(outer0, colour, outerTex), append(outer1, colour, outerTex);
  }
  dirty_ = true;
}

void VxDrawNode::clear() {
  bufferCount_ = 0;
  dirty_ = true;
}

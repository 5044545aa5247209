#pragma once
// A node that keeps a growing list of coloured triangles (dots, thick
// segments with round ends, polygons with an optional border) in one vertex
// buffer and draws them all with one draw call. Texture coordinates carry the
// distance from a shape's edge, which the shader turns into soft round edges.
// Shapes are in the node's own coordinates (points) and stay until clear.

#include <cstdint>
#include <vector>

#include "engine/core/VxBlendProtocol.h"
#include "engine/core/VxNode.h"
#include "engine/support/vxTypes.h"

class VxDrawNode : public VxNode, public VxBlendProtocol {
 public:
  // The vertices a new node has room for.
  static constexpr std::uint32_t kInitialCapacity = 512;

  VxDrawNode();
  ~VxDrawNode() override;

  static Ref<VxDrawNode> node() { return makeNode<VxDrawNode>(); }

  // Blend (ONE, ONE_MINUS_SRC_ALPHA), the length-texture-colour program, room
  // for 512 vertices and the GL buffer (and vertex array object).
  bool init() override;

  // Makes room for `count` more vertices: when they do not fit, the capacity
  // grows by the larger of itself and `count`. False (nothing changed) when
  // the memory cannot be had.
  bool ensureCapacity(std::uint32_t count);

  void draw() override;
  // Uploads the vertices when they changed, then draws them.
  void render();

  // Two triangles around `position`, radius `radius`.
  void drawDot(const CGPoint& position, float radius, const _vxColor4F& color);
  // A segment `radius` thick on each side, with round ends reaching `radius`
  // beyond `from` and `to`.
  void drawSegmentFrom(const CGPoint& from, const CGPoint& to, float radius, const _vxColor4F& color);
  // A convex polygon, filled, with a border `borderWidth` wide when the border
  // colour shows (alpha > 0) and the width is positive. Fewer than 2 vertices
  // (or none given) draw nothing; 2 give the border only.
  void drawPolyWithVerts(const CGPoint* verts, std::uint32_t count, const _vxColor4F& fillColor,
                         float borderWidth, const _vxColor4F& borderColor);
  // Forgets every shape; the capacity and GL objects stay.
  void clear();

  _vxBlendFunc blendFunc() const override { return blendFunc_; }
  void setBlendFunc(const _vxBlendFunc& blendFunc) override { blendFunc_ = blendFunc; }

 protected:
  // Appends a vertex (the room is there).
  void append(const CGPoint& position, const _vxColor4B& color, const _vxTex2F& texCoords);
  // Points the attributes at the bound buffer.
  static void pointAttributes();

  // Fields in the order of the data model.
  GLuint vao_ = 0;
  GLuint vbo_ = 0;
  std::uint32_t bufferCapacity_ = 0;
  std::int32_t bufferCount_ = 0;
  std::vector<_vxV2F_C4B_T2F> buffer_;  // bufferCapacity_ vertices, the first bufferCount_ in use
  _vxBlendFunc blendFunc_{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  bool dirty_ = false;
};

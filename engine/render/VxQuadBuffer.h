#pragma once
// Textured quads for the GL: the quads in CPU memory, a 16-bit index array
// with two triangles per quad, a vertex buffer, an index buffer and (where the
// GL has them) a vertex array object describing both. The texture atlas and
// the particle quad renderer keep their quads in one.
//
// Quad i is vertices 4i..4i+3 (top-left, bottom-left, top-right, bottom-right)
// and uses the indices 4i, 4i+1, 4i+2, 4i+3, 4i+2, 4i+1. Indices count from
// the start of a block of 16,384 quads, so that any capacity can be drawn.
// A range goes to the GL as draws of at most kQuadsPerDraw quads (the GL
// rasterises such short draws much faster than long ones), none crossing a
// block; the caller counts it as one draw in vxDrawCallCount.

#include <cstddef>
#include <vector>

#include "engine/support/vxTypes.h"
#include "platform/foundation/LargePages.h"

class VxQuadBuffer {
 public:
  using Quad = _vxV3F_C4B_T2F_Quad;

  // Quads one 16-bit index block addresses.
  static constexpr unsigned kQuadsPerIndexBlock = 16384;
  // The longest run one GL draw takes: 1,020 indices.
  static constexpr unsigned kQuadsPerDraw = 170;

  // `positionComponents` of each vertex's position go to the shader: 3 (x, y,
  // z) or 2 (x, y).
  explicit VxQuadBuffer(int positionComponents);
  // Deletes the GL objects on the director's thread.
  ~VxQuadBuffer();
  VxQuadBuffer(const VxQuadBuffer&) = delete;
  VxQuadBuffer& operator=(const VxQuadBuffer&) = delete;

  // Room for `capacity` quads (storage for at least one, so that an empty
  // buffer still has its arrays): the quads up to the smaller capacity are
  // kept and the others are zero, the indices are filled for the whole
  // capacity, and GL buffers already made are re-sent. False, with nothing
  // changed, when the memory cannot be had.
  bool allocate(unsigned capacity);
  // Gives up the arrays (not the GL objects); capacity 0, quads() null.
  void freeArrays();
  // Whether the arrays are there.
  bool hasArrays() const { return !quads_.empty(); }
  unsigned capacity() const { return capacity_; }

  // Null without arrays.
  Quad* quads() { return quads_.empty() ? nullptr : quads_.data(); }
  const Quad* quads() const { return quads_.empty() ? nullptr : quads_.data(); }
  // capacity x 6 entries; null without arrays.
  const GLushort* indices() const { return indices_.empty() ? nullptr : indices_.data(); }

  // Makes the buffers (sent the whole arrays) and the vertex array object, on
  // the director's thread (waiting for it when called from another thread).
  // Nothing without arrays.
  void setupGL();
  // Deletes the GL objects, on the director's thread without waiting.
  void releaseGL();
  // Whether setupGL made the buffers.
  bool hasGL() const { return buffers_[0] != 0; }

  // Sends the first `count` quads (at most the capacity) to a fresh vertex
  // store of the whole capacity, with this usage hint.
  void upload(unsigned count, GLenum usage);
  // Draws `n` quads from `start` (a range within the capacity) as one logical
  // draw: the caller has made its program current and set its uniforms, the
  // texture and the blend. Nothing without buffers or for a range outside
  // the capacity.
  void draw(unsigned start, unsigned n);

 private:
  void fillIndices();
  void sendArrays();
  void pointAttributes(unsigned block) const;
  void bindVertexData(unsigned block);

  int positionComponents_;
  unsigned capacity_ = 0;
  // On huge pages when large: a batch writes into them every frame.
  std::vector<Quad, platform::LargePageAllocator<Quad>> quads_;
  std::vector<GLushort> indices_;
  GLuint buffers_[2] = {0, 0};  // vertex buffer, index buffer
  GLuint vertexArray_ = 0;
  // Whether the vertex array object is in use (the GL has them).
  bool usesVAO_ = false;
  // The index block the vertex array object's attribute pointers start at.
  unsigned vaoBlock_ = 0;
};

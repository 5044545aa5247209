#pragma once
// An array of textured quads that share one texture, drawn a contiguous run at
// a time. The atlas owns the quads in CPU memory, an index array with two
// triangles per quad, a vertex buffer, an index buffer and (where the GL has
// them) a vertex array object describing both. The vertex buffer is refreshed
// from the quads before a draw whenever they changed.
//
// Quad i is vertices 4i..4i+3 (top-left, bottom-left, top-right, bottom-right)
// and uses the indices 4i, 4i+1, 4i+2, 4i+3, 4i+2, 4i+1. Indices are 16-bit and
// count from the start of a block of 16,384 quads, so that any capacity can be
// drawn: a run that crosses blocks goes to the GL as one draw per block, and is
// still one draw for vxDrawCallCount.
//
// The atlas never grows by itself (callers call resizeCapacity first). A
// request that would reach beyond the capacity, or take quads that are not in
// use, does nothing.

#include <cstdint>
#include <string>

#include "engine/support/vxTypes.h"
#include "platform/foundation/Object.h"

class VxTexture2D;

class VxTextureAtlas : public platform::Object {
 public:
  // Quads one 16-bit index block addresses.
  static constexpr unsigned kQuadsPerIndexBlock = 16384;

  VxTextureAtlas();
  ~VxTextureAtlas() override;

  // Null when the texture cannot be had or the arrays cannot be allocated.
  static Ref<VxTextureAtlas> textureAtlasWithFile(const std::string& file, unsigned capacity);
  static Ref<VxTextureAtlas> textureAtlasWithTexture(VxTexture2D* texture, unsigned capacity);

  // The texture from the texture cache's addImage; false without one.
  virtual bool initWithFile(const std::string& file, unsigned capacity);
  // Holds the texture, allocates zero-filled quads and indices for `capacity`
  // quads, fills the indices and makes the GL buffers; false when an
  // allocation fails or there is no texture.
  virtual bool initWithTexture(VxTexture2D* texture, unsigned capacity);

  // "<VxTextureAtlas = 0x... | totalQuads =  N>".
  std::string description() const override;

  unsigned totalQuads() const { return totalQuads_; }
  unsigned capacity() const { return capacity_; }
  VxTexture2D* texture() const { return texture_.get(); }
  void setTexture(VxTexture2D* texture);

  // The quad array, for the caller to write into; marks the atlas dirty.
  _vxV3F_C4B_T2F_Quad* quads();
  // Takes over `quads`, an array of `capacity` quads from the C allocator,
  // which the atlas frees later. The previous array is left to the caller.
  // Null is refused.
  void setQuads(_vxV3F_C4B_T2F_Quad* quads);
  // The index array (capacity x 6 entries).
  const GLushort* indices() const { return indices_; }

  // Copies the quad to `index` (below the capacity); the count becomes at
  // least index + 1.
  void updateQuad(const _vxV3F_C4B_T2F_Quad* quad, unsigned index);
  // Moves the quads from `index` up by one (or by `amount`) and copies the new
  // ones in; `index` is at most totalQuads and the result fits the capacity.
  void insertQuad(const _vxV3F_C4B_T2F_Quad* quad, unsigned index);
  void insertQuads(const _vxV3F_C4B_T2F_Quad* quads, unsigned index, unsigned amount);
  // Takes the quad at `oldIndex` out and puts it at `newIndex`; the quads
  // between shift by one towards the old place.
  void insertQuadFromIndex(unsigned oldIndex, unsigned newIndex);
  // Moves the block of `amount` quads at `oldIndex` so that it starts at
  // `newIndex`; the quads between shift by `amount` towards its old place.
  void moveQuadsFromIndex(unsigned oldIndex, unsigned amount, unsigned newIndex);
  void removeQuadAtIndex(unsigned index);
  void removeQuadsAtIndex(unsigned index, unsigned amount);
  void removeAllQuads();

  // Reallocates both arrays for `newCapacity` quads (the count is cut to it)
  // and re-sends the buffers. On an allocation failure the atlas is left empty
  // with capacity 0 and the answer is false.
  bool resizeCapacity(unsigned newCapacity);

  // For callers that manage the quads themselves (the particle batch node):
  // zero `amount` quads from `index`; add to the count; copy the quads from
  // `oldIndex` to the end of those in use so that they start at `newIndex`.
  void fillWithEmptyQuadsFromIndex(unsigned index, unsigned amount);
  void increaseTotalQuadsWith(unsigned amount);
  void moveQuadsFromIndex(unsigned oldIndex, unsigned newIndex);

  // Draw the quads in use, the first n, or n from `start`, as one logical draw.
  // The caller has made its program current, set its uniforms and the blend.
  void drawQuads();
  void drawNumberOfQuads(unsigned n);
  void drawNumberOfQuads(unsigned n, unsigned start);

  // Fills the index array for the whole capacity.
  void setupIndices();
  // Makes the buffers and the vertex array object on the director's thread
  // (waiting for it when called from another thread).
  void setupVBOandVAO();
  // Re-sends both arrays after a resize.
  void mapBuffers();

 private:
  // Vertex buffer refresh and the draws of one run, on the GL thread.
  void refreshVertexBuffer(unsigned count);
  void bindVertexData(unsigned block);
  void releaseGLObjects();
  void freeArrays();

  unsigned totalQuads_ = 0;
  unsigned capacity_ = 0;
  _vxV3F_C4B_T2F_Quad* quads_ = nullptr;  // C allocator, owned
  GLushort* indices_ = nullptr;           // C allocator, owned
  Ref<VxTexture2D> texture_;
  GLuint buffersVBO_[2] = {0, 0};  // vertex buffer, index buffer
  bool dirty_ = false;
  GLuint VAOname_ = 0;
  // Whether the vertex array object is in use (the GL has them).
  bool usesVAO_ = false;
  // The index block the vertex array object's attribute pointers start at.
  unsigned vaoBlock_ = 0;
  // Quads the vertex buffer holds from the quad array since the last refresh.
  unsigned uploadedQuads_ = 0;
};

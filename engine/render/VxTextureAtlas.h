#pragma once
// An array of textured quads that share one texture, drawn a contiguous run at
// a time. The quads, their indices and the GL buffers are a VxQuadBuffer
// (see there for the layout and how a run goes to the GL); the vertex buffer
// is refreshed from the quads before a draw whenever they changed. A drawn
// run is one draw for vxDrawCallCount.
//
// The atlas never grows by itself (callers call resizeCapacity first). A
// request that would reach beyond the capacity, or take quads that are not in
// use, does nothing.

#include <cstdint>
#include <string>

#include "engine/render/VxQuadBuffer.h"
#include "engine/support/vxTypes.h"
#include "platform/foundation/Object.h"

class VxTexture2D;

class VxTextureAtlas : public platform::Object {
 public:
  // Quads one 16-bit index block addresses.
  static constexpr unsigned kQuadsPerIndexBlock = VxQuadBuffer::kQuadsPerIndexBlock;

  VxTextureAtlas();
  ~VxTextureAtlas() override;

  // Null when the texture cannot be had or the arrays cannot be allocated.
  static Ref<VxTextureAtlas> textureAtlasWithFile(const std::string& file, unsigned capacity);
  static Ref<VxTextureAtlas> textureAtlasWithTexture(VxTexture2D* texture, unsigned capacity);

  // The texture from the texture cache's addImage; false without one.
  virtual bool initWithFile(const std::string& file, unsigned capacity);
  // Holds the texture, allocates zero-filled quads and indices for `capacity`
  // quads and makes the GL buffers; false when an allocation fails or there
  // is no texture.
  virtual bool initWithTexture(VxTexture2D* texture, unsigned capacity);

  // "<VxTextureAtlas = 0x... | totalQuads =  N>".
  std::string description() const override;

  unsigned totalQuads() const { return totalQuads_; }
  unsigned capacity() const { return buffer_.capacity(); }
  VxTexture2D* texture() const { return texture_.get(); }
  void setTexture(VxTexture2D* texture);

  // The quad array, for the caller to write into; marks the atlas dirty.
  _vxV3F_C4B_T2F_Quad* quads();
  // Copies `capacity` quads from `quads` over the atlas's own; the caller
  // keeps its array. Null is refused.
  void setQuads(const _vxV3F_C4B_T2F_Quad* quads);
  // The index array (capacity x 6 entries).
  const GLushort* indices() const { return buffer_.indices(); }

  // Copies the quad to `index` (below the capacity); the count becomes at
  // least index + 1.
  void updateQuad(const _vxV3F_C4B_T2F_Quad* quad, unsigned index) {
    _vxV3F_C4B_T2F_Quad* const data = buffer_.quads();
    if (!quad || !data || index >= capacity()) return;
    if (index >= totalQuads_) totalQuads_ = index + 1;
    data[index] = *quad;
    dirty_ = true;
  }
  // The quad at `index` (below the capacity) for the caller to write whole,
  // as updateQuad would; null otherwise.
  _vxV3F_C4B_T2F_Quad* quadForUpdate(unsigned index) {
    _vxV3F_C4B_T2F_Quad* const data = buffer_.quads();
    if (!data || index >= capacity()) return nullptr;
    if (index >= totalQuads_) totalQuads_ = index + 1;
    dirty_ = true;
    return data + index;
  }
  // The quad at `index` (below the capacity) to read; null otherwise.
  const _vxV3F_C4B_T2F_Quad* quadAt(unsigned index) const {
    const _vxV3F_C4B_T2F_Quad* const data = buffer_.quads();
    return data && index < capacity() ? data + index : nullptr;
  }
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

  // Reallocates both arrays for `newCapacity` quads (the count is cut to it;
  // new quads are zero) and re-sends the buffers. On an allocation failure the atlas is left empty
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

 private:
  unsigned totalQuads_ = 0;
  VxQuadBuffer buffer_{3};  // positions with z
  Ref<VxTexture2D> texture_;
  bool dirty_ = false;
  // Quads the vertex buffer holds from the quad array since the last refresh.
  unsigned uploadedQuads_ = 0;
};

/*
 * Keeps quads and their indices in CPU arrays, mirrors them in two GL buffers and draws ranges of
 * them as short runs of triangles. The arrays come first: allocate fills them, setupGL copies them
 * to the GL, upload refreshes the vertices and draw issues the runs. Sixteen-bit indices reach
 * 65,536 vertices, so index values restart in each block and the attribute pointers move forward
 * instead. With a vertex array object the pointers are remembered between draws; without one they
 * are set again for each block drawn.
 */
#include "engine/render/VxQuadBuffer.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "engine/support/VxConfiguration.h"
#include "engine/support/vxGLStateCache.h"
#include "engine/support/vxThreadBlocks.h"

// Vertex array objects come from GL_OES_vertex_array_object; the GL library
// exports them under their ES 3.0 names, which Mesa serves on ES 2.0 contexts
// that have the extension.

namespace {

using Quad = VxQuadBuffer::Quad;

constexpr std::size_t kQuadBytes = sizeof(Quad);
constexpr std::size_t kIndicesPerQuad = 6;
constexpr std::size_t kIndexBytesPerQuad = kIndicesPerQuad * sizeof(GLushort);
// Four vertices of 24 bytes: three floats, four colour bytes and two floats. The byte offsets
// below count on there being no padding.
static_assert(kQuadBytes == 96);
// 170 quads make 1,020 indices; 171 would make 1,026 and fail here.
static_assert(VxQuadBuffer::kQuadsPerDraw * kIndicesPerQuad <= 1024);

}  // namespace

VxQuadBuffer::VxQuadBuffer(int positionComponents) : positionComponents_(positionComponents) {}

VxQuadBuffer::~VxQuadBuffer() { releaseGL(); }

// ---- Arrays ----

bool VxQuadBuffer::allocate(unsigned capacity) {
  // At least one slot, because hasArrays judges by whether the vector is empty. With a capacity of
  // 0 the arrays exist but draw still refuses every range.
  const std::size_t slots = std::max(capacity, 1u);
  std::vector<Quad, platform::LargePageAllocator<Quad>> quads;
  std::vector<GLushort> indices;
  // Both new arrays are built aside, so a failure in either leaves the old quads, indices and
  // capacity as they were.
  try {
    quads.resize(slots);
    indices.resize(slots * kIndicesPerQuad);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  std::copy_n(quads_.begin(), std::min(quads_.size(), slots), quads.begin());
  quads_.swap(quads);
  indices_.swap(indices);
  // Set before fillIndices and sendArrays, which both take their sizes from capacity_.
  capacity_ = capacity;
  fillIndices();
  if (hasGL()) sendArrays();
  return true;
}

void VxQuadBuffer::freeArrays() {
  // Swapping with an empty temporary gives the memory back, which clear() would not do. Since
  // capacity_ drops to 0, draw then does nothing even if the GL buffers remain.
  decltype(quads_)().swap(quads_);
  std::vector<GLushort>().swap(indices_);
  capacity_ = 0;
}

void VxQuadBuffer::fillIndices() {
  for (unsigned i = 0; i < capacity_; ++i) {
    // Indices count from the start of the quad's block.
    const auto first = static_cast<GLushort>(4 * (i % kQuadsPerIndexBlock));
    GLushort* quad = indices_.data() + std::size_t{i} * kIndicesPerQuad;
    quad[0] = first;
    quad[1] = static_cast<GLushort>(first + 1);
    quad[2] = static_cast<GLushort>(first + 2);
    // The second triangle runs 3, 2, 1 so that it winds the same way as 0, 1, 2; another order
    // could have one half culled.
    quad[3] = static_cast<GLushort>(first + 3);
    quad[4] = static_cast<GLushort>(first + 2);
    quad[5] = static_cast<GLushort>(first + 1);
  }
}

// ---- GL objects ----

void VxQuadBuffer::pointAttributes(unsigned block) const {
  constexpr GLsizei kStride = sizeof(_vxV3F_C4B_T2F);
  const std::size_t offset = std::size_t{block} * kQuadsPerIndexBlock * kQuadBytes;
  const auto at = [offset](std::size_t field) { return reinterpret_cast<const void*>(offset + field); };
  // With two components z is left out, but the stride still covers the whole vertex.
  glVertexAttribPointer(kVxAttribPosition, positionComponents_, GL_FLOAT, GL_FALSE, kStride,
                        at(offsetof(_vxV3F_C4B_T2F, vertices)));
  // GL_TRUE scales the colour bytes from 0..255 to 0..1 for the shader.
  glVertexAttribPointer(kVxAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                        at(offsetof(_vxV3F_C4B_T2F, colors)));
  glVertexAttribPointer(kVxAttribTexCoord, 2, GL_FLOAT, GL_FALSE, kStride,
                        at(offsetof(_vxV3F_C4B_T2F, texCoords)));
}

void VxQuadBuffer::setupGL() {
  if (!hasArrays()) return;
  auto work = [this] {
    usesVAO_ = VxConfiguration::sharedConfiguration()->checkForGLExtension("GL_OES_vertex_array_object");
    if (usesVAO_) {
      vertexArray_ = vxGLGenVertexArray();
      // Bound before the index buffer, because a vertex array object records the
      // GL_ELEMENT_ARRAY_BUFFER binding made while it is bound.
      vxGLStateBindVertexArray(vertexArray_);
    }
    glGenBuffers(2, buffers_);

    glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::size_t{capacity_} * kQuadBytes), quads_.data(),
                 GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(std::size_t{capacity_} * kIndexBytesPerQuad), indices_.data(),
                 GL_STATIC_DRAW);
    if (usesVAO_) {
      glEnableVertexAttribArray(kVxAttribPosition);
      glEnableVertexAttribArray(kVxAttribColor);
      glEnableVertexAttribArray(kVxAttribTexCoord);
      pointAttributes(0);
      vaoBlock_ = 0;
      // Must come before the index buffer is unbound below; otherwise the vertex array object
      // would record 0 as its index buffer and its draws would have no indices.
      vxGLStateBindVertexArray(0);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  };
  // The vertex array object belongs to the context it is made in: the view's.
  if (VxConfiguration::sharedConfiguration()->supportsShareableVAO()) {
    work();
  } else {
    // Waits for the work, which captures this and reads the arrays, so both must outlive it.
    vxRunOnGLThread(work, true);
  }
}

void VxQuadBuffer::sendArrays() {
  // No vertex array object may be bound here: binding and then unbinding the index buffer would
  // change the one in use. The buffer names stay the same, so this buffer's own vertex array
  // object remains valid.
  vxGLStateBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::size_t{capacity_} * kQuadBytes), quads_.data(),
               GL_DYNAMIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::size_t{capacity_} * kIndexBytesPerQuad),
               indices_.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void VxQuadBuffer::releaseGL() {
  if (buffers_[0] == 0 && buffers_[1] == 0 && vertexArray_ == 0) return;
  // The names are copied because the deletion may run after this object is gone: the destructor
  // comes through here and does not wait. Clearing the fields first makes hasGL false at once and
  // a second call harmless.
  const GLuint vertexBuffer = buffers_[0];
  const GLuint indexBuffer = buffers_[1];
  const GLuint vertexArray = vertexArray_;
  buffers_[0] = buffers_[1] = 0;
  vertexArray_ = 0;
  usesVAO_ = false;
  // The objects live in the view's context. The state cache must not keep a
  // deleted vertex array object as bound: a new object given the same name
  // would be taken as bound already.
  vxRunOnGLThread(
      [vertexBuffer, indexBuffer, vertexArray] {
        vxGLStateDeleteVertexArray(vertexArray);
        const GLuint buffers[2] = {vertexBuffer, indexBuffer};
        glDeleteBuffers(2, buffers);
      },
      false);
}

void VxQuadBuffer::upload(unsigned count, GLenum usage) {
  if (!hasGL() || !hasArrays()) return;
  // Reading past the end of quads_ is prevented by this clamp.
  count = std::min(count, capacity_);
  glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
  // A fresh store (the GL keeps the old one for draws still using it) with
  // the quads asked for: made from them when they fill it, which spares the
  // GL a second pass over the store.
  const auto storeBytes = static_cast<GLsizeiptr>(std::size_t{capacity_} * kQuadBytes);
  if (count == capacity_) {
    glBufferData(GL_ARRAY_BUFFER, storeBytes, quads_.data(), usage);
  } else {
    glBufferData(GL_ARRAY_BUFFER, storeBytes, nullptr, usage);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(std::size_t{count} * kQuadBytes),
                    quads_.data());
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void VxQuadBuffer::bindVertexData(unsigned block) {
  if (usesVAO_) {
    vxGLStateBindVertexArray(vertexArray_);
    // The pointers already start at this block, so binding the object is enough. A range that
    // stays within one block sets them once at most.
    if (vaoBlock_ == block) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
    pointAttributes(block);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    vaoBlock_ = block;
    return;
  }
  // Without a vertex array object, both buffers stay bound for the draw calls that follow; draw
  // unbinds them at its end.
  vxGLStateEnableAttribs(kVxAttribFlagPosition | kVxAttribFlagColor | kVxAttribFlagTexCoord);
  glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
  pointAttributes(block);
}

void VxQuadBuffer::draw(unsigned start, unsigned n) {
  if (n == 0 || !hasGL()) return;
  // Written as a subtraction because start + n could wrap round for large values and pass the
  // test.
  if (start >= capacity_ || n > capacity_ - start) return;

  const unsigned end = start + n;
  // The outer loop goes block by block, the inner one in runs of up to 170 quads. With a capacity
  // of 20,000, draw(16300, 200) gives 84 quads (504 indices) from block 0, then 116 quads (696
  // indices) from block 1.
  for (unsigned first = start; first < end;) {
    const unsigned block = first / kQuadsPerIndexBlock;
    const unsigned blockEnd = std::min(end, (block + 1) * kQuadsPerIndexBlock);
    bindVertexData(block);
    for (; first < blockEnd;) {
      const unsigned last = std::min(blockEnd, first + kQuadsPerDraw);
      // The offset into the index buffer counts from quad 0, not from the block: quad 16,384 is at
      // byte 196,608, where the indices read 0, 1, 2 again and the moved pointers supply the rest.
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((last - first) * kIndicesPerQuad), GL_UNSIGNED_SHORT,
                     reinterpret_cast<const void*>(std::size_t{first} * kIndexBytesPerQuad));
      first = last;
    }
  }
  // With a vertex array object still bound, unbinding the index buffer would remove it from that
  // object.
  if (!usesVAO_) {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  }
}

#include "engine/render/VxTextureAtlas.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxConfiguration.h"
#include "engine/support/vxGLStateCache.h"
#include "engine/support/vxThreadBlocks.h"
#include "platform/foundation/RunLoop.h"

// Vertex array objects come from GL_OES_vertex_array_object; the GL library
// exports them under their ES 3.0 names, which Mesa serves on ES 2.0 contexts
// that have the extension.

namespace {

using Quad = _vxV3F_C4B_T2F_Quad;

constexpr std::size_t kQuadBytes = sizeof(Quad);
constexpr std::size_t kIndicesPerQuad = 6;
constexpr std::size_t kIndexBytesPerQuad = kIndicesPerQuad * sizeof(GLushort);
static_assert(kQuadBytes == 96);


void pointAttributes(std::size_t offset) {
  constexpr GLsizei kStride = sizeof(_vxV3F_C4B_T2F);
  const auto at = [offset](std::size_t field) { return reinterpret_cast<const void*>(offset + field); };
  glVertexAttribPointer(kVxAttribPosition, 3, GL_FLOAT, GL_FALSE, kStride, at(offsetof(_vxV3F_C4B_T2F, vertices)));
  glVertexAttribPointer(kVxAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride, at(offsetof(_vxV3F_C4B_T2F, colors)));
  glVertexAttribPointer(kVxAttribTexCoord, 2, GL_FLOAT, GL_FALSE, kStride, at(offsetof(_vxV3F_C4B_T2F, texCoords)));
}

std::size_t blockOffset(unsigned block) {
  return std::size_t{block} * VxTextureAtlas::kQuadsPerIndexBlock * kQuadBytes;
}

}  // namespace

VxTextureAtlas::VxTextureAtlas() = default;

VxTextureAtlas::~VxTextureAtlas() {
  releaseGLObjects();
  freeArrays();
}

Ref<VxTextureAtlas> VxTextureAtlas::textureAtlasWithFile(const std::string& file, unsigned capacity) {
  auto atlas = make<VxTextureAtlas>();
  return atlas->initWithFile(file, capacity) ? atlas : nullptr;
}

Ref<VxTextureAtlas> VxTextureAtlas::textureAtlasWithTexture(VxTexture2D* texture, unsigned capacity) {
  auto atlas = make<VxTextureAtlas>();
  return atlas->initWithTexture(texture, capacity) ? atlas : nullptr;
}

bool VxTextureAtlas::initWithFile(const std::string& file, unsigned capacity) {
  Ref<VxTexture2D> texture = VxTextureCache::sharedTextureCache()->addImage(file);
  if (!texture) return false;
  return initWithTexture(texture.get(), capacity);
}

bool VxTextureAtlas::initWithTexture(VxTexture2D* texture, unsigned capacity) {
  if (!texture) return false;
  capacity_ = capacity;
  totalQuads_ = 0;
  texture_ = Ref<VxTexture2D>(texture);
  // At least one element each, so that a zero capacity still has arrays.
  quads_ = static_cast<Quad*>(std::calloc(std::max(capacity, 1u), kQuadBytes));
  indices_ = static_cast<GLushort*>(std::calloc(std::max(capacity, 1u), kIndexBytesPerQuad));
  if (!quads_ || !indices_) {
    freeArrays();
    capacity_ = 0;
    texture_.reset();
    return false;
  }
  setupIndices();
  setupVBOandVAO();
  dirty_ = true;
  return true;
}

std::string VxTextureAtlas::description() const {
  return fmt::format("<{} = {} | totalQuads =  {}>", className(), static_cast<const void*>(this), totalQuads_);
}

void VxTextureAtlas::setTexture(VxTexture2D* texture) { texture_ = Ref<VxTexture2D>(texture); }

// ---- Quads ----

Quad* VxTextureAtlas::quads() {
  dirty_ = true;
  return quads_;
}

void VxTextureAtlas::setQuads(Quad* quads) {
  if (!quads) return;
  quads_ = quads;
  dirty_ = true;
  // The new array's contents are unknown to the vertex buffer.
  uploadedQuads_ = 0;
}

void VxTextureAtlas::updateQuad(const Quad* quad, unsigned index) {
  if (!quad || !quads_ || index >= capacity_) return;
  totalQuads_ = std::max(index + 1, totalQuads_);
  quads_[index] = *quad;
  dirty_ = true;
}

void VxTextureAtlas::insertQuad(const Quad* quad, unsigned index) { insertQuads(quad, index, 1); }

void VxTextureAtlas::insertQuads(const Quad* quads, unsigned index, unsigned amount) {
  if (!quads || !quads_ || amount == 0 || index > totalQuads_) return;
  if (amount > capacity_ - totalQuads_) return;
  const unsigned moving = totalQuads_ - index;
  std::memmove(quads_ + index + amount, quads_ + index, moving * kQuadBytes);
  std::memmove(quads_ + index, quads, amount * kQuadBytes);
  totalQuads_ += amount;
  dirty_ = true;
}

void VxTextureAtlas::insertQuadFromIndex(unsigned oldIndex, unsigned newIndex) {
  if (oldIndex == newIndex) return;
  if (oldIndex >= totalQuads_ || newIndex >= totalQuads_) return;
  const Quad taken = quads_[oldIndex];
  if (oldIndex < newIndex) {
    std::memmove(quads_ + oldIndex, quads_ + oldIndex + 1, (newIndex - oldIndex) * kQuadBytes);
  } else {
    std::memmove(quads_ + newIndex + 1, quads_ + newIndex, (oldIndex - newIndex) * kQuadBytes);
  }
  quads_[newIndex] = taken;
  dirty_ = true;
}

void VxTextureAtlas::moveQuadsFromIndex(unsigned oldIndex, unsigned amount, unsigned newIndex) {
  if (oldIndex == newIndex || amount == 0) return;
  // Both the block and its new place lie within the quads in use.
  if (oldIndex >= totalQuads_ || amount > totalQuads_ - oldIndex) return;
  if (newIndex >= totalQuads_ || amount > totalQuads_ - newIndex) return;
  std::vector<Quad> block(quads_ + oldIndex, quads_ + oldIndex + amount);
  if (newIndex < oldIndex) {
    std::memmove(quads_ + newIndex + amount, quads_ + newIndex, (oldIndex - newIndex) * kQuadBytes);
  } else {
    std::memmove(quads_ + oldIndex, quads_ + oldIndex + amount, (newIndex - oldIndex) * kQuadBytes);
  }
  std::memcpy(quads_ + newIndex, block.data(), amount * kQuadBytes);
  dirty_ = true;
}

void VxTextureAtlas::removeQuadAtIndex(unsigned index) { removeQuadsAtIndex(index, 1); }

void VxTextureAtlas::removeQuadsAtIndex(unsigned index, unsigned amount) {
  if (amount == 0 || index >= totalQuads_ || amount > totalQuads_ - index) return;
  const unsigned after = totalQuads_ - index - amount;
  std::memmove(quads_ + index, quads_ + index + amount, after * kQuadBytes);
  totalQuads_ -= amount;
  dirty_ = true;
}

void VxTextureAtlas::removeAllQuads() {
  totalQuads_ = 0;
  // A later draw of quads beyond the count must not take stale vertices.
  dirty_ = true;
}

bool VxTextureAtlas::resizeCapacity(unsigned newCapacity) {
  if (newCapacity == capacity_) return true;
  totalQuads_ = std::min(totalQuads_, newCapacity);
  capacity_ = newCapacity;

  const std::size_t slots = std::max(newCapacity, 1u);
  auto* newQuads = static_cast<Quad*>(std::realloc(quads_, slots * kQuadBytes));
  if (newQuads) quads_ = newQuads;
  auto* newIndices = newQuads ? static_cast<GLushort*>(std::realloc(indices_, slots * kIndexBytesPerQuad)) : nullptr;
  if (newIndices) indices_ = newIndices;
  if (!newQuads || !newIndices) {
    freeArrays();
    capacity_ = 0;
    totalQuads_ = 0;
    uploadedQuads_ = 0;
    return false;
  }
  setupIndices();
  mapBuffers();
  dirty_ = true;
  return true;
}

void VxTextureAtlas::fillWithEmptyQuadsFromIndex(unsigned index, unsigned amount) {
  if (!quads_ || index >= capacity_) return;
  amount = std::min(amount, capacity_ - index);
  std::memset(static_cast<void*>(quads_ + index), 0, amount * kQuadBytes);
}

void VxTextureAtlas::increaseTotalQuadsWith(unsigned amount) {
  if (amount > capacity_ - totalQuads_) return;
  totalQuads_ += amount;
  // The vertex buffer must hold every quad the next draw takes.
  dirty_ = true;
}

void VxTextureAtlas::moveQuadsFromIndex(unsigned oldIndex, unsigned newIndex) {
  if (!quads_ || oldIndex >= totalQuads_ || newIndex >= capacity_) return;
  const unsigned amount = totalQuads_ - oldIndex;
  if (amount > capacity_ - newIndex) return;
  std::memmove(quads_ + newIndex, quads_ + oldIndex, amount * kQuadBytes);
}

// ---- GL buffers ----

void VxTextureAtlas::setupIndices() {
  if (!indices_) return;
  for (unsigned i = 0; i < capacity_; ++i) {
    // Indices count from the start of the quad's block.
    const auto first = static_cast<GLushort>(4 * (i % kQuadsPerIndexBlock));
    GLushort* quad = indices_ + std::size_t{i} * kIndicesPerQuad;
    quad[0] = first;
    quad[1] = static_cast<GLushort>(first + 1);
    quad[2] = static_cast<GLushort>(first + 2);
    quad[3] = static_cast<GLushort>(first + 3);
    quad[4] = static_cast<GLushort>(first + 2);
    quad[5] = static_cast<GLushort>(first + 1);
  }
}

void VxTextureAtlas::setupVBOandVAO() {
  auto work = [this] {
    usesVAO_ = VxConfiguration::sharedConfiguration()->checkForGLExtension("GL_OES_vertex_array_object");
    if (usesVAO_) {
      VAOname_ = vxGLGenVertexArray();
      vxGLStateBindVertexArray(VAOname_);
    }
    glGenBuffers(2, buffersVBO_);

    glBindBuffer(GL_ARRAY_BUFFER, buffersVBO_[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::size_t{capacity_} * kQuadBytes), quads_,
                 GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffersVBO_[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::size_t{capacity_} * kIndexBytesPerQuad),
                 indices_, GL_STATIC_DRAW);
    if (usesVAO_) {
      glEnableVertexAttribArray(kVxAttribPosition);
      glEnableVertexAttribArray(kVxAttribColor);
      glEnableVertexAttribArray(kVxAttribTexCoord);
      pointAttributes(0);
      vaoBlock_ = 0;
      vxGLStateBindVertexArray(0);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    uploadedQuads_ = capacity_;
  };
  // The vertex array object belongs to the context it is made in: the view's.
  if (VxConfiguration::sharedConfiguration()->supportsShareableVAO()) {
    work();
  } else {
    vxRunOnGLThread(work, true);
  }
}

void VxTextureAtlas::mapBuffers() {
  if (buffersVBO_[0] == 0) return;
  vxGLStateBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, buffersVBO_[0]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::size_t{capacity_} * kQuadBytes), quads_,
               GL_DYNAMIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffersVBO_[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::size_t{capacity_} * kIndexBytesPerQuad),
               indices_, GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  uploadedQuads_ = capacity_;
}

void VxTextureAtlas::refreshVertexBuffer(unsigned count) {
  glBindBuffer(GL_ARRAY_BUFFER, buffersVBO_[0]);
  // A fresh store (the GL keeps the old one for draws still using it), then
  // the quads the draw needs.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::size_t{capacity_} * kQuadBytes), nullptr,
               GL_DYNAMIC_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(std::size_t{count} * kQuadBytes), quads_);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  uploadedQuads_ = count;
  dirty_ = false;
}

void VxTextureAtlas::bindVertexData(unsigned block) {
  if (usesVAO_) {
    vxGLStateBindVertexArray(VAOname_);
    if (vaoBlock_ == block) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffersVBO_[0]);
    pointAttributes(blockOffset(block));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    vaoBlock_ = block;
    return;
  }
  vxGLStateEnableAttribs(kVxAttribFlagPosition | kVxAttribFlagColor | kVxAttribFlagTexCoord);
  glBindBuffer(GL_ARRAY_BUFFER, buffersVBO_[0]);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffersVBO_[1]);
  pointAttributes(blockOffset(block));
}

void VxTextureAtlas::drawQuads() { drawNumberOfQuads(totalQuads_, 0); }

void VxTextureAtlas::drawNumberOfQuads(unsigned n) { drawNumberOfQuads(n, 0); }

void VxTextureAtlas::drawNumberOfQuads(unsigned n, unsigned start) {
  if (n == 0 || !quads_ || buffersVBO_[0] == 0) return;
  if (start >= capacity_ || n > capacity_ - start) return;
  if (texture_) vxGLStateBindTexture(texture_->name());

  const unsigned end = start + n;
  if (dirty_ || end > uploadedQuads_) refreshVertexBuffer(std::max(end, totalQuads_));

  // One GL draw per index block the run touches.
  for (unsigned first = start; first < end;) {
    const unsigned block = first / kQuadsPerIndexBlock;
    const unsigned last = std::min(end, (block + 1) * kQuadsPerIndexBlock);
    bindVertexData(block);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((last - first) * kIndicesPerQuad), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(std::size_t{first} * kIndexBytesPerQuad));
    first = last;
  }
  if (!usesVAO_) {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  }
  ++vxDrawCallCount;
}

// ---- Lifetime ----

void VxTextureAtlas::releaseGLObjects() {
  if (buffersVBO_[0] == 0 && buffersVBO_[1] == 0 && VAOname_ == 0) return;
  const GLuint vertexBuffer = buffersVBO_[0];
  const GLuint indexBuffer = buffersVBO_[1];
  const GLuint vertexArray = VAOname_;
  buffersVBO_[0] = buffersVBO_[1] = 0;
  VAOname_ = 0;
  // The objects live in the view's context.
  vxRunOnGLThread(
      [vertexBuffer, indexBuffer, vertexArray] {
        vxGLStateDeleteVertexArray(vertexArray);
        const GLuint buffers[2] = {vertexBuffer, indexBuffer};
        glDeleteBuffers(2, buffers);
      },
      false);
}

void VxTextureAtlas::freeArrays() {
  std::free(quads_);
  std::free(indices_);
  quads_ = nullptr;
  indices_ = nullptr;
}

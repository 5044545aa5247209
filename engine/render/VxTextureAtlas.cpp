/*
 * Edits an ordered quad array in memory and leaves sending the edited quads to the next draw.
 * Edits such as insertQuads and removeQuadsAtIndex shift the array, adjust the count and set
 * dirty_; drawNumberOfQuads then uploads once, however many edits came before. uploadedQuads_
 * records how far the vertex buffer is filled, so a run reaching past it also forces an upload.
 * The count stays within the capacity, and the range checks rely on that when they subtract.
 */
#include "engine/render/VxTextureAtlas.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxConfiguration.h"
#include "engine/support/vxGLStateCache.h"

namespace {

using Quad = _vxV3F_C4B_T2F_Quad;

constexpr std::size_t kAtlasQuadBytes = sizeof(Quad);

}  // namespace

VxTextureAtlas::VxTextureAtlas() = default;

VxTextureAtlas::~VxTextureAtlas() = default;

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
  // A null texture returns before anything is touched, so an atlas already in use stays as it was.
  // Past this point a repeated init drops the old count, buffers and arrays.
  if (!texture) return false;
  totalQuads_ = 0;
  texture_ = Ref<VxTexture2D>(texture);
  buffer_.releaseGL();
  buffer_.freeArrays();
  if (!buffer_.allocate(capacity)) {
    texture_.reset();
    return false;
  }
  buffer_.setupGL();
  uploadedQuads_ = buffer_.capacity();
  dirty_ = true;
  return true;
}

std::string VxTextureAtlas::description() const {
  return fmt::format("<{} = {} | totalQuads =  {}>", className(), static_cast<const void*>(this),
                     totalQuads_);
}

void VxTextureAtlas::setTexture(VxTexture2D* texture) { texture_ = Ref<VxTexture2D>(texture); }

// ---- Quads ----

Quad* VxTextureAtlas::quads() {
  // The flag is set when the pointer is handed out, not when it is written through, and an upload
  // clears it: to write again after a draw, call quads() again.
  dirty_ = true;
  return buffer_.quads();
}

void VxTextureAtlas::setQuads(const Quad* quads) {
  Quad* own = buffer_.quads();
  if (!quads || !own) return;
  std::memmove(static_cast<void*>(own), quads, std::size_t{capacity()} * kAtlasQuadBytes);
  dirty_ = true;
  // The new contents are unknown to the vertex buffer.
  uploadedQuads_ = 0;
}

void VxTextureAtlas::insertQuad(const Quad* quad, unsigned index) { insertQuads(quad, index, 1); }

void VxTextureAtlas::insertQuads(const Quad* quads, unsigned index, unsigned amount) {
  Quad* const data = buffer_.quads();
  if (!quads || !data || amount == 0 || index > totalQuads_) return;
  // Subtracting avoids totalQuads_ + amount, which could wrap around.
  if (amount > capacity() - totalQuads_) return;
  const unsigned moving = totalQuads_ - index;
  // The tail moves up before the new quads land on its old place. With 5 quads, index 2 and amount
  // 3, quads 2 to 4 go to 5 to 7 and the count becomes 8.
  std::memmove(data + index + amount, data + index, moving * kAtlasQuadBytes);
  std::memmove(data + index, quads, amount * kAtlasQuadBytes);
  totalQuads_ += amount;
  dirty_ = true;
}

void VxTextureAtlas::insertQuadFromIndex(unsigned oldIndex, unsigned newIndex) {
  Quad* const data = buffer_.quads();
  if (oldIndex == newIndex) return;
  if (oldIndex >= totalQuads_ || newIndex >= totalQuads_) return;
  // The shift overwrites the old place, hence the copy. Moving quad 1 to 3 brings quads 2 and 3
  // down to 1 and 2.
  const Quad taken = data[oldIndex];
  if (oldIndex < newIndex) {
    std::memmove(data + oldIndex, data + oldIndex + 1, (newIndex - oldIndex) * kAtlasQuadBytes);
  } else {
    std::memmove(data + newIndex + 1, data + newIndex, (oldIndex - newIndex) * kAtlasQuadBytes);
  }
  data[newIndex] = taken;
  dirty_ = true;
}

void VxTextureAtlas::moveQuadsFromIndex(unsigned oldIndex, unsigned amount, unsigned newIndex) {
  Quad* const data = buffer_.quads();
  if (oldIndex == newIndex || amount == 0) return;
  // Both the block and its new place lie within the quads in use.
  if (oldIndex >= totalQuads_ || amount > totalQuads_ - oldIndex) return;
  if (newIndex >= totalQuads_ || amount > totalQuads_ - newIndex) return;
  // newIndex is where the block starts after the move: for A B C D E with oldIndex 1, amount 2 and
  // newIndex 3, the result is A D E B C.
  std::vector<Quad> block(data + oldIndex, data + oldIndex + amount);
  if (newIndex < oldIndex) {
    std::memmove(data + newIndex + amount, data + newIndex, (oldIndex - newIndex) * kAtlasQuadBytes);
  } else {
    std::memmove(data + oldIndex, data + oldIndex + amount, (newIndex - oldIndex) * kAtlasQuadBytes);
  }
  std::memcpy(data + newIndex, block.data(), amount * kAtlasQuadBytes);
  dirty_ = true;
}

void VxTextureAtlas::removeQuadAtIndex(unsigned index) { removeQuadsAtIndex(index, 1); }

void VxTextureAtlas::removeQuadsAtIndex(unsigned index, unsigned amount) {
  Quad* const data = buffer_.quads();
  if (amount == 0 || index >= totalQuads_ || amount > totalQuads_ - index) return;
  const unsigned after = totalQuads_ - index - amount;
  std::memmove(data + index, data + index + amount, after * kAtlasQuadBytes);
  totalQuads_ -= amount;
  dirty_ = true;
}

void VxTextureAtlas::removeAllQuads() {
  totalQuads_ = 0;
  // A later draw of quads beyond the count must not take stale vertices.
  dirty_ = true;
}

bool VxTextureAtlas::resizeCapacity(unsigned newCapacity) {
  if (newCapacity == capacity()) return true;
  totalQuads_ = std::min(totalQuads_, newCapacity);
  // The buffer re-sends both arrays to the GL buffers it has.
  if (!buffer_.allocate(newCapacity)) {
    buffer_.freeArrays();
    totalQuads_ = 0;
    uploadedQuads_ = 0;
    return false;
  }
  uploadedQuads_ = buffer_.hasGL() ? newCapacity : 0;
  dirty_ = true;
  return true;
}

void VxTextureAtlas::fillWithEmptyQuadsFromIndex(unsigned index, unsigned amount) {
  Quad* const data = buffer_.quads();
  if (!data || index >= capacity()) return;
  // Clipped, not refused: with capacity 10, index 8 and amount 5, two quads are zeroed. The count
  // does not change.
  amount = std::min(amount, capacity() - index);
  std::memset(static_cast<void*>(data + index), 0, amount * kAtlasQuadBytes);
}

void VxTextureAtlas::increaseTotalQuadsWith(unsigned amount) {
  if (amount > capacity() - totalQuads_) return;
  totalQuads_ += amount;
  // The vertex buffer must hold every quad the next draw takes.
  dirty_ = true;
}

void VxTextureAtlas::moveQuadsFromIndex(unsigned oldIndex, unsigned newIndex) {
  Quad* const data = buffer_.quads();
  if (!data || oldIndex >= totalQuads_ || newIndex >= capacity()) return;
  // The destination is checked against the capacity, not the count, which stays as it is: with 5
  // quads, oldIndex 2 and newIndex 4, three quads land on 4 to 6.
  const unsigned amount = totalQuads_ - oldIndex;
  if (amount > capacity() - newIndex) return;
  std::memmove(data + newIndex, data + oldIndex, amount * kAtlasQuadBytes);
}

// ---- Drawing ----

void VxTextureAtlas::drawQuads() { drawNumberOfQuads(totalQuads_, 0); }

void VxTextureAtlas::drawNumberOfQuads(unsigned n) { drawNumberOfQuads(n, 0); }

void VxTextureAtlas::drawNumberOfQuads(unsigned n, unsigned start) {
  if (n == 0 || !buffer_.hasArrays() || !buffer_.hasGL()) return;
  if (start >= capacity() || n > capacity() - start) return;
  if (texture_) vxGLStateBindTexture(texture_->name());

  const unsigned end = start + n;
  if (dirty_ || end > uploadedQuads_) {
    // Covers the quads in use as well as this run: drawing 4 of 10 quads uploads 10, so a later
    // draw of the rest needs no upload.
    const unsigned count = std::max(end, totalQuads_);
    buffer_.upload(count, GL_DYNAMIC_DRAW);
    uploadedQuads_ = count;
    dirty_ = false;
  }
  buffer_.draw(start, n);
  ++vxDrawCallCount;
}

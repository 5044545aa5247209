#include "engine/effects/VxTiledGrid3D.h"

#include "engine/core/VxDirector.h"
#include "engine/render/VxGLProgram.h"
#include "engine/render/VxTexture2D.h"
#include "engine/support/vxGLStateCache.h"

namespace {

// 16-bit indices reach this many corners.
constexpr double kMaxCorners = 65536;

// The tiles are handed to GL as tightly packed 3-float corners.
static_assert(sizeof(_vxQuad3) == 4 * 3 * sizeof(GLfloat));

}  // namespace

Ref<VxTiledGrid3D> VxTiledGrid3D::gridWithSize(CGSize gridSize, const Ref<VxTexture2D>& texture,
                                               bool flipped) {
  auto grid = make<VxTiledGrid3D>();
  return grid->initWithSize(gridSize, texture, flipped) ? grid : nullptr;
}

Ref<VxTiledGrid3D> VxTiledGrid3D::gridWithSize(CGSize gridSize) {
  auto grid = make<VxTiledGrid3D>();
  return grid->initWithSize(gridSize) ? grid : nullptr;
}

bool VxTiledGrid3D::isSizeSupported(CGSize gridSize) const { return supportsSize(gridSize); }

bool VxTiledGrid3D::supportsSize(CGSize gridSize) {
  return isWholeSize(gridSize) && 4 * double{gridSize.width} * double{gridSize.height} <= kMaxCorners;
}

std::int64_t VxTiledGrid3D::elementAt(CGPoint pos) const {
  // Written so that not-a-number fails.
  if (!(pos.x >= 0 && pos.y >= 0 && pos.x < gridSize_.width && pos.y < gridSize_.height)) return -1;
  const auto element = static_cast<std::int64_t>(pos.x * gridSize_.height + pos.y);
  return element < static_cast<std::int64_t>(vertices_.size()) ? element : -1;
}

_vxQuad3 VxTiledGrid3D::tile(CGPoint pos) const {
  const std::int64_t element = elementAt(pos);
  return element < 0 ? _vxQuad3{} : vertices_[static_cast<std::size_t>(element)];
}

_vxQuad3 VxTiledGrid3D::originalTile(CGPoint pos) const {
  const std::int64_t element = elementAt(pos);
  return element < 0 ? _vxQuad3{} : originalVertices_[static_cast<std::size_t>(element)];
}

void VxTiledGrid3D::setTile(CGPoint pos, const _vxQuad3& coords) {
  const std::int64_t element = elementAt(pos);
  if (element >= 0) vertices_[static_cast<std::size_t>(element)] = coords;
}

void VxTiledGrid3D::calculateVertexPoints() {
  const float width = texture_ ? static_cast<float>(texture_->pixelsWide()) : 0.0f;
  const float height = texture_ ? static_cast<float>(texture_->pixelsHigh()) : 0.0f;
  const float imageH = texture_ ? texture_->contentSizeInPixels().height : 0.0f;
  // A texture without pixels (none given) leaves the coordinates at 0.
  const auto u = [width](float px) { return width > 0 ? px / width : 0.0f; };
  const auto v = [height](float py) { return height > 0 ? py / height : 0.0f; };

  const unsigned W = columns();
  const unsigned H = rows();
  const std::size_t tiles = static_cast<std::size_t>(W) * H;
  vertices_.assign(tiles, _vxQuad3{});
  texCoordinates_.assign(tiles * 4, _vxTex2F{});
  indices_.assign(tiles * 6, 0);

  std::size_t k = 0;
  for (unsigned x = 0; x < W; ++x) {
    for (unsigned y = 0; y < H; ++y, ++k) {
      const float x1 = static_cast<float>(x) * step_.x;
      const float x2 = x1 + step_.x;
      const float y1 = static_cast<float>(y) * step_.y;
      const float y2 = y1 + step_.y;

      vertices_[k] = _vxQuad3{{x1, y1, 0}, {x2, y1, 0}, {x1, y2, 0}, {x2, y2, 0}};

      float vb = y1;
      float vt = y2;
      if (isTextureFlipped_) {
        vb = imageH - y1;
        vt = imageH - y2;
      }
      _vxTex2F* coords = &texCoordinates_[k * 4];
      coords[0] = _vxTex2F{u(x1), v(vb)};
      coords[1] = _vxTex2F{u(x2), v(vb)};
      coords[2] = _vxTex2F{u(x1), v(vt)};
      coords[3] = _vxTex2F{u(x2), v(vt)};
    }
  }

  for (std::size_t tile = 0; tile < tiles; ++tile) {
    const auto first = static_cast<GLushort>(tile * 4);
    GLushort* cell = &indices_[tile * 6];
    cell[0] = first;
    cell[1] = static_cast<GLushort>(first + 1);
    cell[2] = static_cast<GLushort>(first + 2);
    cell[3] = static_cast<GLushort>(first + 1);
    cell[4] = static_cast<GLushort>(first + 2);
    cell[5] = static_cast<GLushort>(first + 3);
  }

  originalVertices_ = vertices_;
}

void VxTiledGrid3D::blit() {
  if (!shaderProgram_ || indices_.empty()) return;
  shaderProgram_->use();
  shaderProgram_->setUniformsForBuiltins();
  vxGLStateEnableAttribs(kVxAttribFlagPosition | kVxAttribFlagTexCoord);
  // The arrays live in client memory.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  glVertexAttribPointer(kVxAttribPosition, 3, GL_FLOAT, GL_FALSE, 0, vertices_.data());
  glVertexAttribPointer(kVxAttribTexCoord, 2, GL_FLOAT, GL_FALSE, 0, texCoordinates_.data());
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_SHORT, indices_.data());
  ++vxDrawCallCount;
}

void VxTiledGrid3D::reuse() {
  if (reuseGrid_ > 0) {
    originalVertices_ = vertices_;
    --reuseGrid_;
  }
}

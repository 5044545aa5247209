#include "engine/effects/VxGrid3D.h"

#include <cmath>

#include "engine/core/VxDirector.h"
#include "engine/render/VxGLProgram.h"
#include "engine/render/VxTexture2D.h"
#include "engine/support/vxGLStateCache.h"

namespace {

// 16-bit indices reach this many points.
constexpr double kMaxPoints = 65536;

}  // namespace

Ref<VxGrid3D> VxGrid3D::gridWithSize(CGSize gridSize, const Ref<VxTexture2D>& texture, bool flipped) {
  auto grid = make<VxGrid3D>();
  return grid->initWithSize(gridSize, texture, flipped) ? grid : nullptr;
}

Ref<VxGrid3D> VxGrid3D::gridWithSize(CGSize gridSize) {
  auto grid = make<VxGrid3D>();
  return grid->initWithSize(gridSize) ? grid : nullptr;
}

bool VxGrid3D::isSizeSupported(CGSize gridSize) const { return supportsSize(gridSize); }

bool VxGrid3D::supportsSize(CGSize gridSize) {
  return isWholeSize(gridSize) && (double{gridSize.width} + 1) * (double{gridSize.height} + 1) <= kMaxPoints;
}

std::int64_t VxGrid3D::elementAt(CGPoint pos) const {
  // Written so that not-a-number fails.
  if (!(pos.x >= 0 && pos.y >= 0 && pos.x <= gridSize_.width && pos.y <= gridSize_.height)) return -1;
  const auto element = static_cast<std::int64_t>(pos.x * (gridSize_.height + 1) + pos.y);
  return element < static_cast<std::int64_t>(vertices_.size()) ? element : -1;
}

_vxVertex3F VxGrid3D::vertex(CGPoint pos) const {
  const std::int64_t element = elementAt(pos);
  return element < 0 ? _vxVertex3F{} : vertices_[static_cast<std::size_t>(element)];
}

_vxVertex3F VxGrid3D::originalVertex(CGPoint pos) const {
  const std::int64_t element = elementAt(pos);
  return element < 0 ? _vxVertex3F{} : originalVertices_[static_cast<std::size_t>(element)];
}

void VxGrid3D::setVertex(CGPoint pos, const _vxVertex3F& vertex) {
  const std::int64_t element = elementAt(pos);
  if (element >= 0) vertices_[static_cast<std::size_t>(element)] = vertex;
}

void VxGrid3D::calculateVertexPoints() {
  const float width = texture_ ? static_cast<float>(texture_->pixelsWide()) : 0.0f;
  const float height = texture_ ? static_cast<float>(texture_->pixelsHigh()) : 0.0f;
  const float imageH = texture_ ? texture_->contentSizeInPixels().height : 0.0f;

  const unsigned W = columns();
  const unsigned H = rows();
  const std::size_t points = static_cast<std::size_t>(W + 1) * (H + 1);
  vertices_.assign(points, _vxVertex3F{});
  texCoordinates_.assign(points, _vxTex2F{});
  indices_.assign(static_cast<std::size_t>(W) * H * 6, 0);

  for (unsigned x = 0; x < W; ++x) {
    for (unsigned y = 0; y < H; ++y) {
      const float x1 = static_cast<float>(x) * step_.x;
      const float x2 = x1 + step_.x;
      const float y1 = static_cast<float>(y) * step_.y;
      const float y2 = y1 + step_.y;

      const auto a = static_cast<GLushort>(x * (H + 1) + y);
      const auto b = static_cast<GLushort>((x + 1) * (H + 1) + y);
      const auto c = static_cast<GLushort>((x + 1) * (H + 1) + (y + 1));
      const auto d = static_cast<GLushort>(x * (H + 1) + (y + 1));

      GLushort* cell = &indices_[static_cast<std::size_t>(y * W + x) * 6];
      const GLushort cellIndices[6] = {a, b, d, b, c, d};
      for (int k = 0; k < 6; ++k) cell[k] = cellIndices[k];

      const GLushort corners[4] = {a, b, c, d};
      const _vxVertex3F positions[4] = {{x1, y1, 0}, {x2, y1, 0}, {x2, y2, 0}, {x1, y2, 0}};
      for (int k = 0; k < 4; ++k) {
        vertices_[corners[k]] = positions[k];
        const float px = positions[k].x;
        const float py = positions[k].y;
        // A texture without pixels (none given) leaves the coordinates at 0.
        const float u = width > 0 ? px / width : 0.0f;
        const float v = height > 0 ? (isTextureFlipped_ ? imageH - py : py) / height : 0.0f;
        texCoordinates_[corners[k]] = _vxTex2F{u, v};
      }
    }
  }

  originalVertices_ = vertices_;
}

void VxGrid3D::blit() {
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

void VxGrid3D::reuse() {
  if (reuseGrid_ > 0) {
    originalVertices_ = vertices_;
    --reuseGrid_;
  }
}

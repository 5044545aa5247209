// VxParticleSystemQuad: the quad and index blocks, the GL buffers, texture
// coordinates, the quad of each particle, the upload and the draw, and
// joining and leaving a batch.

#include "engine/particles/VxParticleSystemQuad.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "engine/nodes/VxSpriteFrame.h"
#include "engine/particles/VxParticleBatchNode.h"
#include "engine/render/VxGLProgram.h"
#include "engine/render/VxShaderCache.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureAtlas.h"
#include "engine/support/VxConfiguration.h"
#include "engine/support/vxGLStateCache.h"

namespace {

using Quad = _vxV3F_C4B_T2F_Quad;

constexpr float kQuadDegreesToRadians = 0.017453292f;

// A colour component as a byte: × 255, converted to an integer and kept in 8
// bits. Values no integer can hold (not-a-number, infinities) give 0.
inline GLubyte colorByte(float component) {
  const float v = component * 255.0f;
  if (!(v > -2147483648.0f && v < 2147483648.0f)) return 0;
  return static_cast<GLubyte>(static_cast<std::int32_t>(v));
}

}  // namespace

VxParticleSystemQuad::VxParticleSystemQuad() = default;

VxParticleSystemQuad::~VxParticleSystemQuad() = default;

Ref<VxParticleSystemQuad> VxParticleSystemQuad::node() { return makeNode<VxParticleSystemQuad>(); }

Ref<VxParticleSystemQuad> VxParticleSystemQuad::particleWithFile(const std::string& file) {
  return makeParticleWithFile<VxParticleSystemQuad>(file);
}

Ref<VxParticleSystemQuad> VxParticleSystemQuad::particleWithTotalParticles(std::uint32_t count) {
  return makeParticleWithTotalParticles<VxParticleSystemQuad>(count);
}

bool VxParticleSystemQuad::initWithTotalParticles(std::uint32_t count) {
  if (!VxParticleSystem::initWithTotalParticles(count)) return false;
  // A system initialised again starts from fresh blocks and buffers.
  buffer_.releaseGL();
  if (!allocMemory()) return false;
  buffer_.setupGL();
  setShaderProgram(VxShaderCache::sharedShaderCache()->programForKey(kVxShader_PositionTextureColor));
  return true;
}

bool VxParticleSystemQuad::allocMemory() {
  freeMemory();
  return buffer_.allocate(quadSlots());
}

void VxParticleSystemQuad::freeMemory() { buffer_.freeArrays(); }

// ---- Count ----

void VxParticleSystemQuad::setTotalParticles(std::uint32_t count) {
  count = std::min(count, kVxParticleMaxTotal);
  if (count > allocatedParticles_) {
    const std::size_t slots = count;
    auto* particles = static_cast<sVxParticle*>(std::realloc(particles_, slots * sizeof(sVxParticle)));
    if (particles) particles_ = particles;
    // A batched system has no blocks of its own: the batch holds its quads.
    const bool ownBlocks = !batchNode_;
    if (!particles || (ownBlocks && !buffer_.allocate(count))) return;

    std::memset(static_cast<void*>(particles_), 0, slots * sizeof(sVxParticle));
    particleCount_ = 0;
    allocatedParticles_ = totalParticles_ = count;
    if (batchNode_) {
      for (std::uint32_t i = 0; i < totalParticles_; ++i) particles_[i].atlasIndex = i;
    } else {
      // The new quads get the texture coordinates the others have. The
      // buffer has re-sent its arrays to the GL buffers it had; a system
      // without them gets them now.
      std::memset(static_cast<void*>(buffer_.quads()), 0, slots * sizeof(Quad));
      if (texture_) initTexCoordsWithRect(textureRect_);
      if (!buffer_.hasGL()) buffer_.setupGL();
    }
  } else {
    totalParticles_ = count;
  }
  resetSystem();
}

// ---- Texture ----

Quad* VxParticleSystemQuad::quadBlock(std::uint32_t* count) {
  *count = 0;
  if (batchNode_) {
    VxTextureAtlas* atlas = batchNode_->textureAtlas();
    if (!atlas || atlasIndex_ >= atlas->capacity()) return nullptr;
    *count = std::min(totalParticles_, atlas->capacity() - atlasIndex_);
    return atlas->quads() + atlasIndex_;
  }
  if (!buffer_.hasArrays()) return nullptr;
  *count = quadSlots();
  return buffer_.quads();
}

void VxParticleSystemQuad::initTexCoordsWithRect(const CGRect& rect) {
  textureRect_ = rect;
  VxTexture2D* tex = texture();
  if (!tex || tex->pixelsWide() == 0 || tex->pixelsHigh() == 0) return;
  const float scale = vxContentScaleFactor;
  const auto wide = static_cast<float>(tex->pixelsWide());
  const auto high = static_cast<float>(tex->pixelsHigh());
  const float left = rect.origin.x * scale / wide;
  const float right = left + rect.size.width * scale / wide;
  // The texture's rows run downward: the rectangle's top is its smaller v.
  const float top = rect.origin.y * scale / high;
  const float bottom = top + rect.size.height * scale / high;

  std::uint32_t count = 0;
  Quad* quads = quadBlock(&count);
  for (std::uint32_t i = 0; i < count; ++i) {
    quads[i].bl.texCoords = _vxTex2F{left, bottom};
    quads[i].br.texCoords = _vxTex2F{right, bottom};
    quads[i].tl.texCoords = _vxTex2F{left, top};
    quads[i].tr.texCoords = _vxTex2F{right, top};
  }
}

void VxParticleSystemQuad::setTexture(const Ref<VxTexture2D>& texture, const CGRect& rect) {
  const GLuint current = texture_ ? texture_->name() : 0;
  const GLuint next = texture ? texture->name() : 0;
  if (next != current || (texture_ == nullptr) != (texture == nullptr)) VxParticleSystem::setTexture(texture);
  initTexCoordsWithRect(rect);
}

void VxParticleSystemQuad::setTexture(const Ref<VxTexture2D>& texture) {
  const CGSize size = texture ? texture->contentSize() : CGSizeZero;
  setTexture(texture, CGRect{CGPointZero, size});
}

void VxParticleSystemQuad::setDisplayFrame(const Ref<VxSpriteFrame>& frame) {
  if (!frame) return;
  Ref<VxTexture2D> frameTexture = frame->texture();
  const GLuint current = texture_ ? texture_->name() : 0;
  if (frameTexture && frameTexture->name() != current) setTexture(frameTexture);
}

// ---- Quads ----

void VxParticleSystemQuad::updateQuadWithParticle(sVxParticle* particle, CGPoint newPosition) {
  Quad* quad = nullptr;
  if (batchNode_) {
    VxTextureAtlas* atlas = batchNode_->textureAtlas();
    const std::uint64_t index = std::uint64_t{atlasIndex_} + particle->atlasIndex;
    if (!atlas || index >= atlas->capacity()) return;
    quad = atlas->quads() + index;
  } else {
    if (!buffer_.hasArrays() || particleIdx_ >= quadSlots()) return;
    quad = buffer_.quads() + particleIdx_;
  }

  _vxColor4F c = particle->color;
  if (opacityModifyRGB_) c = _vxColor4F{c.r * c.a, c.g * c.a, c.b * c.a, c.a};
  const _vxColor4B color{colorByte(c.r), colorByte(c.g), colorByte(c.b), colorByte(c.a)};
  quad->bl.colors = quad->br.colors = quad->tl.colors = quad->tr.colors = color;

  const float h = particle->size / 2;
  const float x = newPosition.x;
  const float y = newPosition.y;
  if (particle->rotation != 0) {
    const float r = -particle->rotation * kQuadDegreesToRadians;
    const float cr = std::cos(r);
    const float sr = std::sin(r);
    const auto corner = [&](float dx, float dy) {
      return _vxVertex3F{x + dx * cr - dy * sr, y + dx * sr + dy * cr, 0};
    };
    // The corners' z is left as it is.
    const _vxVertex3F bl = corner(-h, -h), br = corner(h, -h), tr = corner(h, h), tl = corner(-h, h);
    quad->bl.vertices.x = bl.x;
    quad->bl.vertices.y = bl.y;
    quad->br.vertices.x = br.x;
    quad->br.vertices.y = br.y;
    quad->tr.vertices.x = tr.x;
    quad->tr.vertices.y = tr.y;
    quad->tl.vertices.x = tl.x;
    quad->tl.vertices.y = tl.y;
  } else {
    quad->bl.vertices.x = x - h;
    quad->bl.vertices.y = y - h;
    quad->br.vertices.x = x + h;
    quad->br.vertices.y = y - h;
    quad->tl.vertices.x = x - h;
    quad->tl.vertices.y = y + h;
    quad->tr.vertices.x = x + h;
    quad->tr.vertices.y = y + h;
  }
}

void VxParticleSystemQuad::postStep() {
  // The live quads, in a fresh store of the buffer.
  buffer_.upload(std::min(particleCount_, totalParticles_), GL_STREAM_DRAW);
}

void VxParticleSystemQuad::draw() {
  // Without a program (no GL context when the system was made) or buffers
  // (batched) nothing draws.
  if (!shaderProgram_ || !buffer_.hasGL()) return;
  vxGLStateEnable(glServerState_);
  shaderProgram_->use();
  shaderProgram_->setUniformsForBuiltins();
  vxGLStateBindTexture(texture_ ? texture_->name() : 0);
  vxGLStateSetBlend(blendFunc_.src, blendFunc_.dst);
  // The buffers hold totalParticles quads.
  buffer_.draw(0, std::min(particleIdx_, totalParticles_));
  ++vxDrawCallCount;
}

// ---- Batching ----

void VxParticleSystemQuad::setBatchNode(VxParticleBatchNode* batchNode) {
  if (batchNode_ == batchNode) return;
  VxParticleBatchNode* previous = batchNode_;
  VxParticleSystem::setBatchNode(batchNode);

  if (batchNode && !previous) {
    // The quads move into the batch's block.
    VxTextureAtlas* atlas = batchNode->textureAtlas();
    if (atlas && buffer_.hasArrays() && atlasIndex_ < atlas->capacity()) {
      const std::uint32_t count = std::min(totalParticles_, atlas->capacity() - atlasIndex_);
      std::memcpy(static_cast<void*>(atlas->quads() + atlasIndex_), buffer_.quads(),
                  std::size_t{count} * sizeof(Quad));
    }
    freeMemory();
    buffer_.releaseGL();
  } else if (!batchNode && previous) {
    // Leaving: the system takes its own blocks and buffers back.
    if (allocMemory()) {
      VxTexture2D* batchTexture = previous->texture();
      setTexture(Ref<VxTexture2D>(batchTexture));
      buffer_.setupGL();
    }
  }
}

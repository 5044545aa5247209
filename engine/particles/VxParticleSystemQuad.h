#pragma once
// Draws a particle system's particles as textured, coloured, optionally
// rotated squares: one quad per particle slot in a quad buffer of its own
// (2D positions), drawn as one logical draw. Quad i of the system holds live particle
// i after an update, and the first particleCount quads are uploaded each
// frame. Joined to a VxParticleBatchNode, the system writes its quads into
// its block of the batch's atlas instead and gives up its own buffers until
// it leaves the batch.

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/particles/VxParticleSystem.h"
#include "engine/render/VxQuadBuffer.h"

class VxSpriteFrame;

class VxParticleSystemQuad : public VxParticleSystem {
 public:
  VxParticleSystemQuad();
  ~VxParticleSystemQuad() override;

  static Ref<VxParticleSystemQuad> node();
  static Ref<VxParticleSystemQuad> particleWithFile(const std::string& file);
  static Ref<VxParticleSystemQuad> particleWithTotalParticles(std::uint32_t count);

  // The system's initialiser, then the quad buffer with its GL objects and
  // the "ShaderPositionTextureColor" program.
  bool initWithTotalParticles(std::uint32_t count) override;
  // Zero-filled quads and their indices (4i, 4i+1, 4i+2, 4i+3, 4i+2, 4i+1)
  // for every record allocated (at least totalParticles); false (nothing
  // kept) when they cannot be allocated.
  bool allocMemory();

  // A larger count than allocated reallocates every block (all particles are
  // gone); a smaller one keeps the blocks. Both reset the system. Counts are
  // kept within kVxParticleMaxTotal; a failed reallocation changes nothing.
  void setTotalParticles(std::uint32_t count) override;

  // The texture coordinates of every quad from a rectangle of the texture,
  // in points.
  void initTexCoordsWithRect(const CGRect& rect);
  void setTexture(const Ref<VxTexture2D>& texture, const CGRect& rect);
  // The whole texture.
  void setTexture(const Ref<VxTexture2D>& texture) override;
  // The frame's texture (its whole picture) when it is another one.
  void setDisplayFrame(const Ref<VxSpriteFrame>& frame);

  void updateQuadWithParticle(sVxParticle* particle, CGPoint newPosition) override;
  // Uploads the first particleCount quads.
  void postStep() override;
  void draw() override;

  void setBatchNode(VxParticleBatchNode* batchNode) override;

  // The quads (none while batched).
  const _vxV3F_C4B_T2F_Quad* quads() const { return buffer_.quads(); }
  const GLushort* indices() const { return buffer_.indices(); }

 private:
  // The quads a texture rectangle or a particle goes to: the batch atlas's
  // block while batched, otherwise this system's own; `count` receives how
  // many may be written from the start of the answer.
  _vxV3F_C4B_T2F_Quad* quadBlock(std::uint32_t* count);
  // The quads the blocks and buffers are made for: every record allocated, so
  // that a count raised again within them never runs past the quads (a system
  // leaving a batch with a lowered count takes its blocks back at that size).
  std::uint32_t quadSlots() const { return std::max(allocatedParticles_, totalParticles_); }
  void freeMemory();

  // Without arrays or GL objects while batched.
  VxQuadBuffer buffer_{2};  // x and y of the positions go to the shader
  // The rectangle of the texture the quads show, in points: new quads get it.
  CGRect textureRect_{};
};

#pragma once
// Draws a particle system's particles as textured, coloured, optionally
// rotated squares: one quad per particle slot in a vertex buffer of its own,
// drawn with one indexed draw call. Quad i of the system holds live particle
// i after an update, and the first particleCount quads are uploaded each
// frame. Joined to a VxParticleBatchNode, the system writes its quads into
// its block of the batch's atlas instead and gives up its own buffers until
// it leaves the batch.

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/particles/VxParticleSystem.h"

class VxSpriteFrame;

class VxParticleSystemQuad : public VxParticleSystem {
 public:
  VxParticleSystemQuad();
  ~VxParticleSystemQuad() override;

  static Ref<VxParticleSystemQuad> node();
  static Ref<VxParticleSystemQuad> particleWithFile(const std::string& file);
  static Ref<VxParticleSystemQuad> particleWithTotalParticles(std::uint32_t count);

  // The system's initialiser, then the quads, the indices, the GL buffers and
  // the "ShaderPositionTextureColor" program.
  bool initWithTotalParticles(std::uint32_t count) override;
  // Zero-filled quads and indices for every record allocated (at least
  // totalParticles); false (nothing kept) when either cannot be allocated.
  bool allocMemory();
  // The six indices of every quad of the block: 4i, 4i+1, 4i+2, 4i+3, 4i+2,
  // 4i+1.
  void initIndices();
  // The vertex buffer, the index buffer and (where the GL has them) the
  // vertex array object, on the director's thread.
  void initVAO();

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
  const _vxV3F_C4B_T2F_Quad* quads() const { return quads_; }
  const GLushort* indices() const { return indices_; }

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
  void releaseGLObjects();

  _vxV3F_C4B_T2F_Quad* quads_ = nullptr;  // C allocator, owned
  GLushort* indices_ = nullptr;           // C allocator, owned
  GLuint VAOname_ = 0;
  GLuint buffersVBO_[2] = {0, 0};  // vertices, indices
  // Whether the vertex array object is in use (the GL has them).
  bool usesVAO_ = false;
  // The rectangle of the texture the quads show, in points: new quads get it.
  CGRect textureRect_{};
};

#pragma once
// Lets several quad particle systems that share one texture and blend
// function draw from one texture atlas with one draw call. Its children are
// VxParticleSystemQuad nodes; child k owns the atlas quads from its atlasIndex
// to atlasIndex + totalParticles - 1, and the blocks follow the children's
// order without gaps. The systems write their quads straight into their
// blocks in their updates; dead particles are collapsed to points, so blocks
// move only when children are added, reordered or removed.

#include <cstdint>
#include <string>

#include "engine/core/VxNode.h"
#include "engine/core/VxTextureProtocol.h"
#include "engine/support/vxTypes.h"

class VxParticleSystem;
class VxTexture2D;
class VxTextureAtlas;

class VxParticleBatchNode : public VxNode, public VxTextureProtocol {
 public:
  // The capacity of the makers without one.
  static constexpr std::uint32_t kDefaultCapacity = 500;

  VxParticleBatchNode();
  ~VxParticleBatchNode() override;

  static Ref<VxParticleBatchNode> batchNodeWithTexture(const Ref<VxTexture2D>& texture);
  static Ref<VxParticleBatchNode> batchNodeWithTexture(const Ref<VxTexture2D>& texture,
                                                       std::uint32_t capacity);
  static Ref<VxParticleBatchNode> batchNodeWithFile(const std::string& file);
  static Ref<VxParticleBatchNode> batchNodeWithFile(const std::string& file, std::uint32_t capacity);

  // A new atlas of `capacity` quads with the texture; false when it cannot be
  // made (no texture, no memory).
  virtual bool initWithTexture(const Ref<VxTexture2D>& texture, std::uint32_t capacity);
  // The texture cache's texture for the file.
  virtual bool initWithFile(const std::string& file, std::uint32_t capacity);

  // ---- Drawing: the children are not visited, the atlas draws them ----

  void visit() override;
  void draw() override;

  // ---- Children ----

  using VxNode::addChild;
  // Takes a particle system only (false otherwise, or when it cannot be
  // given room in the atlas); the system must use this batch's texture and
  // blend function. The first child sets the batch's blend function.
  bool addChild(const Ref<VxNode>& child, int z, int tag) override;
  // Inserts the child by z order (equal z orders keep their arrival order)
  // and answers its position.
  std::uint32_t addChildHelper(VxParticleSystem* child, int z, int tag);
  // The first position whose child's z order is greater than z, or the count.
  std::uint32_t searchNewPositionInChildrenForZ(int z) const;
  void reorderChild(const Ref<VxNode>& child, int z) override;
  // The child's position, and the position it moves to for z order z.
  void getCurrentIndex(std::uint32_t* oldIndex, std::uint32_t* newIndex, VxNode* child, int z) const;
  using VxNode::removeChild;
  // Takes the child's block out of the atlas; the child takes its own
  // buffers back.
  void removeChild(const Ref<VxNode>& child, bool cleanup) override;
  void removeChildAtIndex(std::uint32_t index, bool cleanup);
  void removeAllChildrenWithCleanup(bool cleanup) override;
  // Makes room for the system's block at `index` (growing the atlas when
  // needed); false when the atlas cannot grow.
  bool insertChild(VxParticleSystem* system, std::uint32_t index);
  // Each child's block starts where the previous one ends.
  void updateAllAtlasIndexes();
  bool increaseAtlasCapacityTo(std::uint32_t quantity);
  // Collapses that quad to a point, so that it covers no pixels.
  void disableParticle(std::uint32_t particleIndex);

  // ---- Texture and blending ----

  VxTexture2D* texture() const override;
  void setTexture(const Ref<VxTexture2D>& texture) override;
  // A texture without premultiplied alpha blends (SRC_ALPHA, ONE_MINUS_SRC_ALPHA).
  void updateBlendFunc();
  _vxBlendFunc blendFunc() const override { return blendFunc_; }
  void setBlendFunc(const _vxBlendFunc& blendFunc) override { blendFunc_ = blendFunc; }

  VxTextureAtlas* textureAtlas() const { return textureAtlas_.get(); }
  void setTextureAtlas(const Ref<VxTextureAtlas>& atlas);

 private:
  Ref<VxTextureAtlas> textureAtlas_;
  _vxBlendFunc blendFunc_{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
};

#pragma once
// Draws every sprite of its subtree, all sharing its texture, with one draw
// call. Each such sprite keeps its quad in the node's texture atlas; the node
// keeps those sprites (its descendants) in atlas order. Additions and z-order
// changes only mark the node; the next visit sorts the children and moves the
// quads into drawing order: depth first, each sprite's children of negative z,
// then the sprite, then its other children.

#include <cstdint>
#include <string>

#include "engine/core/VxNode.h"
#include "engine/core/VxTextureProtocol.h"
#include "engine/support/vxTypes.h"

class VxArray;
class VxSprite;
class VxTexture2D;
class VxTextureAtlas;

class VxSpriteBatchNode : public VxNode, public VxTextureProtocol {
 public:
  // The capacity of the factories that take none.
  static constexpr std::uint32_t kDefaultCapacity = 29;

  VxSpriteBatchNode();
  ~VxSpriteBatchNode() override;

  static Ref<VxSpriteBatchNode> batchNodeWithTexture(const Ref<VxTexture2D>& texture);
  static Ref<VxSpriteBatchNode> batchNodeWithTexture(const Ref<VxTexture2D>& texture, std::uint32_t capacity);
  // A missing image gives a node without a picture (it still takes sprites).
  static Ref<VxSpriteBatchNode> batchNodeWithFile(const std::string& file);
  static Ref<VxSpriteBatchNode> batchNodeWithFile(const std::string& file, std::uint32_t capacity);

  // An empty texture, capacity 0.
  bool init() override;
  // The designated initialiser. A null texture is replaced by an empty one.
  virtual bool initWithTexture(const Ref<VxTexture2D>& texture, std::uint32_t capacity);
  virtual bool initWithFile(const std::string& file, std::uint32_t capacity);

  VxTextureAtlas* textureAtlas() const { return textureAtlas_.get(); }
  // Holds the new atlas; the descendants are pointed at it.
  void setTextureAtlas(const Ref<VxTextureAtlas>& atlas);
  _vxBlendFunc blendFunc() const override { return blendFunc_; }
  void setBlendFunc(const _vxBlendFunc& blendFunc) override { blendFunc_ = blendFunc; }
  // Every sprite of the subtree in atlas order.
  VxArray* descendants() const { return descendants_.get(); }

  // The atlas's texture.
  VxTexture2D* texture() const override;
  void setTexture(const Ref<VxTexture2D>& texture) override;
  // A texture without premultiplied alpha gives (SRC_ALPHA, ONE_MINUS_SRC_ALPHA);
  // otherwise the blend function stays as it is.
  void updateBlendFunc();

  // ---- Node overrides ----

  void visit() override;
  // updateQuads, then the atlas in one draw.
  void draw() override;
  // Recomputes the quad of every dirty sprite of the subtree into the atlas
  // (VxSprite::updateTransforms over the children).
  void updateQuads();
  using VxNode::addChild;
  // Sprites only; refused (false) also when the atlas cannot grow for them.
  bool addChild(const Ref<VxNode>& child, int z, int tag) override;
  void reorderChild(const Ref<VxNode>& child, int z) override;
  using VxNode::removeChild;
  void removeChild(const Ref<VxNode>& child, bool cleanup) override;
  void removeChildAtIndex(std::uint32_t index, bool cleanup);
  void removeAllChildrenWithCleanup(bool cleanup) override;
  void sortAllChildren() override;

  // ---- Atlas bookkeeping ----

  // Adopts the sprite and its subtree at the end of the atlas; false (nothing
  // changed) when the atlas cannot grow for them.
  bool appendChild(const Ref<VxSprite>& sprite);
  // Adopts the sprite at `index` (at most the number of descendants) and its
  // children where they belong; false when there is no room.
  bool insertChildInAtlasAtIndex(const Ref<VxSprite>& sprite, std::uint32_t index);
  // Gives the sprite and its subtree back their unbatched state.
  void removeSpriteFromAtlas(VxSprite* sprite);
  // Places the sprite's subtree in drawing order from `*currentIndex` on.
  void updateAtlasIndex(VxSprite* sprite, std::uint32_t* currentIndex);
  // Exchanges the descendants and quads at the two indices.
  void swap(std::uint32_t oldIndex, std::uint32_t newIndex);
  // Stores the reorder flag.
  void reorderBatch(bool reorder) { isReorderChildDirty_ = reorder; }
  // Grows the atlas to (capacity x 4 + 4) / 3; false when it did not grow.
  virtual bool increaseAtlasCapacity();
  // Numbers the subtree of `node` in drawing order from `index`; answers the
  // next index. Nothing moves.
  std::uint32_t rebuildIndexInOrder(VxNode* node, std::uint32_t index);
  std::uint32_t highestAtlasIndexInChild(VxSprite* sprite);
  std::uint32_t lowestAtlasIndexInChild(VxSprite* sprite);
  // Where a child of this z-order belongs in the atlas.
  std::uint32_t atlasIndexForChild(VxSprite* sprite, int z);

  // ---- Direct quads (tile layers) ----

  // Inserts the sprite's quad at `index` and writes its transformed quad
  // there; the sprite becomes neither a child nor a descendant.
  bool insertQuadFromSprite(VxSprite* sprite, std::uint32_t index);
  // The same without inserting: the transformed quad overwrites the slot.
  bool updateQuadFromSprite(VxSprite* sprite, std::uint32_t index);
  // Adds the child with its z as atlas index, among the descendants in index
  // order, without a quad and without a later reorder. Null when refused.
  VxSpriteBatchNode* addSpriteWithoutQuad(const Ref<VxSprite>& child, int z, int tag);

 protected:
  // Grows the atlas until `count` more quads fit. When growing fails, the
  // atlas is given back its capacity and the descendants' quads, and the
  // answer is false.
  bool makeRoomFor(std::uint32_t count);
  // Appends one sprite and its subtree; the room is there.
  void appendSubtree(VxSprite* sprite);
  bool insertSubtree(VxSprite* sprite, std::uint32_t index);

  Ref<VxTextureAtlas> textureAtlas_;
  _vxBlendFunc blendFunc_{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  Ref<VxArray> descendants_;
};

// VxSpriteBatchNode: adoption of sprites, lazy sorting into drawing order,
// atlas growth and the one draw call.

#include "engine/nodes/VxSpriteBatchNode.h"

#include <algorithm>

#include "engine/core/VxNodeGrid.h"
#include "engine/nodes/VxSprite.h"
#include "engine/render/VxShaderCache.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureAtlas.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxArray.h"
#include "engine/support/vxGLStateCache.h"
#include "platform/math/MatrixStack.h"

namespace {

// Keeps two parallel lists for the sprites under one node, the descendants array and the atlas's
// quads, tied together by the atlas index stored in the sprite. Adding a child makes room for its
// whole subtree, links it and appends it at the end with the node marked dirty; removal closes the
// gap in both lists. visit() then sorts the children, swaps entries into drawing order, refreshes
// the quads and draws. A sprite whose index changes while its quad stays put must first take that
// quad back from the atlas.
inline VxSprite* batchedSpriteAt(const vxArray* arr, std::uint32_t i) {
  return dynamic_cast<VxSprite*>(arr->objects[i]);
}

// The sprite and every sprite below it.
std::uint32_t subtreeSize(const VxSprite* sprite) {
  // Starts at 1 for the sprite itself: a sprite with two child sprites, one of which has a child
  // sprite of its own, gives 4. Children that are not sprites are left out together with what
  // hangs below them, just as appendSubtree and insertSubtree skip them, so the room asked for
  // matches the quads inserted.
  std::uint32_t n = 1;
  if (VxArray* children = sprite->children()) {
    for (platform::Object* child : *children) {
      if (auto* s = dynamic_cast<const VxSprite*>(child)) n += subtreeSize(s);
    }
  }
  return n;
}

}  // namespace

VxSpriteBatchNode::VxSpriteBatchNode() = default;
VxSpriteBatchNode::~VxSpriteBatchNode() {
  // A sprite that outlives the node leaves it as a removed one does: it
  // forgets the node and its atlas, which go now, and lays its quad out as
  // a sprite of its own.
  if (descendants_) {
    for (platform::Object* item : *descendants_) {
      if (auto* sprite = dynamic_cast<VxSprite*>(item)) {
        // The atlas is still alive here, since members are released only after the destructor body
        // has run.
        sprite->takeQuadFromAtlas();
        sprite->setBatchNode(nullptr);
      }
    }
  }
}

// ---- Creation

Ref<VxSpriteBatchNode> VxSpriteBatchNode::batchNodeWithTexture(const Ref<VxTexture2D>& texture) {
  return batchNodeWithTexture(texture, kDefaultCapacity);
}

Ref<VxSpriteBatchNode> VxSpriteBatchNode::batchNodeWithTexture(const Ref<VxTexture2D>& texture,
                                                               std::uint32_t capacity) {
  auto node = make<VxSpriteBatchNode>();
  return node->initWithTexture(texture, capacity) ? node : nullptr;
}

Ref<VxSpriteBatchNode> VxSpriteBatchNode::batchNodeWithFile(const std::string& file) {
  return batchNodeWithFile(file, kDefaultCapacity);
}

Ref<VxSpriteBatchNode> VxSpriteBatchNode::batchNodeWithFile(const std::string& file, std::uint32_t capacity) {
  auto node = make<VxSpriteBatchNode>();
  return node->initWithFile(file, capacity) ? node : nullptr;
}

// With capacity 0 the atlas grows on the first addition: the growth formula turns 0 into 1, then
// 2, 4 and 6.
bool VxSpriteBatchNode::init() { return initWithTexture(make<VxTexture2D>(), 0); }

bool VxSpriteBatchNode::initWithTexture(const Ref<VxTexture2D>& texture, std::uint32_t capacity) {
  if (!VxNode::init()) return false;
  // Set before updateBlendFunc below, which only replaces this value for a texture without
  // premultiplied alpha and otherwise leaves it alone.
  blendFunc_ = _vxBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  // The atlas needs a texture; a node without a picture draws an empty one.
  Ref<VxTexture2D> tex = texture ? texture : make<VxTexture2D>();
  textureAtlas_ = VxTextureAtlas::textureAtlasWithTexture(tex.get(), capacity);
  if (!textureAtlas_) return false;
  // Must follow the creation of the atlas, because the texture it examines is read through the
  // atlas.
  updateBlendFunc();
  children_ = VxArray::arrayWithCapacity(capacity);
  descendants_ = VxArray::arrayWithCapacity(capacity);
  setShaderProgram(VxShaderCache::sharedShaderCache()->programForKey(kVxShader_PositionTextureColor));
  return true;
}

bool VxSpriteBatchNode::initWithFile(const std::string& file, std::uint32_t capacity) {
  return initWithTexture(VxTextureCache::sharedTextureCache()->addImage(file), capacity);
}

void VxSpriteBatchNode::setTextureAtlas(const Ref<VxTextureAtlas>& atlas) {
  if (atlas == textureAtlas_) return;
  // Held until the sprites have taken their corners back from it.
  const Ref<VxTextureAtlas> previous = textureAtlas_;
  textureAtlas_ = atlas;
  // The sprites do not hold the atlas: none may keep pointing at the old one.
  if (descendants_) {
    for (platform::Object* item : *descendants_) {
      if (auto* sprite = dynamic_cast<VxSprite*>(item)) sprite->setTextureAtlas(atlas.get());
    }
  }
}

// ---- Texture

VxTexture2D* VxSpriteBatchNode::texture() const { return textureAtlas_ ? textureAtlas_->texture() : nullptr; }

void VxSpriteBatchNode::setTexture(const Ref<VxTexture2D>& texture) {
  if (!textureAtlas_) return;
  textureAtlas_->setTexture(texture.get());
  // Runs after the atlas has the new texture, so that the choice is based on the new one and not
  // on the one replaced.
  updateBlendFunc();
}

void VxSpriteBatchNode::updateBlendFunc() {
  VxTexture2D* tex = texture();
  // A missing texture is treated like one without premultiplied alpha.
  if (!tex || !tex->hasPremultipliedAlpha()) blendFunc_ = _vxBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
}

// ---- Drawing

void VxSpriteBatchNode::visit() {
  // An invisible node returns before sorting, so its reorder mark stays set and the work is done
  // on the first visit after it is shown again.
  if (!visible_) return;
  vxMatrixPush();
  const bool gridActive = grid_ && grid_->active();
  if (gridActive) {
    grid_->beforeDraw();
    transformAncestors();
  }
  // Sorting comes before draw() because updateQuads writes through the sprites' atlas indices, and
  // those are final only once the sort has run. The children are not visited one by one: their
  // quads leave with the single atlas draw.
  sortAllChildren();
  transform();
  draw();
  if (gridActive) grid_->afterDraw(this);
  vxMatrixPop();
  orderOfArrival_ = 0;
}

void VxSpriteBatchNode::draw() {
  if (!textureAtlas_ || textureAtlas_->totalQuads() == 0) return;
  // Without a program (no GL context when the node was made) nothing draws.
  if (!shaderProgram_) return;
  vxGLStateEnable(glServerState_);
  shaderProgram_->use();
  shaderProgram_->setUniformsForBuiltins();
  // Has to precede drawQuads, or the atlas would be drawn with the corners of the previous frame
  // for sprites that have moved since.
  updateQuads();
  vxGLStateSetBlend(blendFunc_.src, blendFunc_.dst);
  textureAtlas_->drawQuads();
}

void VxSpriteBatchNode::updateQuads() {
  if (children_) VxSprite::updateTransforms(children_->data(), nullptr);
}

// ---- Children

bool VxSpriteBatchNode::addChild(const Ref<VxNode>& child, int z, int tag) {
  auto* sprite = dynamic_cast<VxSprite*>(child.get());
  // Room for the whole subtree is made before the child is linked, so a refusal here leaves the
  // node without a half-adopted child. A null child fails the cast and is refused as well.
  // appendSubtree relies on this check and makes none of its own.
  if (!sprite || !makeRoomFor(subtreeSize(sprite))) return false;
  if (!VxNode::addChild(child, z, tag)) return false;
  appendSubtree(sprite);
  return true;
}

void VxSpriteBatchNode::reorderChild(const Ref<VxNode>& child, int z) {
  // An unchanged z returns early, which spares the node a new sort.
  if (!child || z == child->zOrder()) return;
  VxNode::reorderChild(child, z);
}

void VxSpriteBatchNode::removeChild(const Ref<VxNode>& child, bool cleanup) {
  auto* sprite = dynamic_cast<VxSprite*>(child.get());
  if (!sprite || !children_ || !vxObjectArrayContains(children_->data(), sprite)) return;
  // Comes before the base class unlinks the child, while the sprite still has its atlas index and
  // its place under this node. Only direct children get this far; a deeper descendant is turned
  // away by the test above.
  removeSpriteFromAtlas(sprite);
  VxNode::removeChild(child, cleanup);
}

void VxSpriteBatchNode::removeChildAtIndex(std::uint32_t index, bool cleanup) {
  if (!children_ || index >= children_->count()) return;
  // The temporary reference keeps the child alive while the arrays let go of it.
  removeChild(Ref<VxNode>(static_cast<VxNode*>(children_->objectAtIndex(index))), cleanup);
}

void VxSpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
  // Walks the descendants and not the children, so that grandchildren and deeper sprites are
  // detached from the node too. It must run before the list is emptied below.
  for (platform::Object* item : *descendants_) {
    if (auto* sprite = dynamic_cast<VxSprite*>(item)) sprite->setBatchNode(nullptr);
  }
  VxNode::removeAllChildrenWithCleanup(cleanup);
  descendants_->removeAllObjects();
  if (textureAtlas_) textureAtlas_->removeAllQuads();
}

void VxSpriteBatchNode::sortAllChildren() {
  if (!isReorderChildDirty_) return;
  VxNode::sortAllChildren();
  if (children_ && children_->count() > 0) {
    const vxArray* arr = children_->data();
    // The children's own child lists are sorted before any index is handed out, because
    // updateAtlasIndex reads them in array order and expects negative z first.
    for (std::uint32_t i = 0; i < arr->count; ++i) static_cast<VxNode*>(arr->objects[i])->sortAllChildren();
    // One counter runs through all the subtrees, so the next child starts where the previous one's
    // subtree ended.
    std::uint32_t index = 0;
    for (std::uint32_t i = 0; i < arr->count; ++i) {
      if (VxSprite* child = batchedSpriteAt(arr, i)) updateAtlasIndex(child, &index);
    }
  }
  isReorderChildDirty_ = false;
}

// ---- Atlas bookkeeping

bool VxSpriteBatchNode::increaseAtlasCapacity() {
  if (!textureAtlas_) return false;
  // Computed in 64 bits so that the multiplication cannot wrap. The default 29 becomes 120 / 3 =
  // 40, and 40 becomes 164 / 3 = 54; the added 4 makes even a capacity of 0 grow.
  const std::uint64_t grown = (static_cast<std::uint64_t>(textureAtlas_->capacity()) * 4 + 4) / 3;
  const auto quantity = static_cast<unsigned>(std::min<std::uint64_t>(grown, 0xFFFFFFFFu));
  return textureAtlas_->resizeCapacity(quantity);
}

bool VxSpriteBatchNode::makeRoomFor(std::uint32_t count) {
  if (!textureAtlas_) return false;
  // Remembered so that a failure after several rounds of growth can go back to the size the caller
  // started with.
  const unsigned before = textureAtlas_->capacity();
  if (textureAtlas_->capacity() - textureAtlas_->totalQuads() < count) {
    // A failed resize loses the atlas's quads: the sprites keep them whole.
    for (platform::Object* item : *descendants_) {
      if (auto* sprite = dynamic_cast<VxSprite*>(item)) sprite->takeQuadFromAtlas();
    }
  }
  // Repeats because one step may not be enough: with 28 of 29 slots used and 13 wanted, 40 leaves
  // 12 free, so a second step to 54 is taken. The subtraction is unsigned and relies on the quads
  // never outnumbering the capacity.
  while (textureAtlas_->capacity() - textureAtlas_->totalQuads() < count) {
    const unsigned capacity = textureAtlas_->capacity();
    // The capacity is compared as well as the result, since at the 32-bit limit the clamped size
    // equals the old one and the loop would otherwise never end.
    if (increaseAtlasCapacity() && textureAtlas_->capacity() > capacity) continue;

    // A failed resize leaves the atlas empty: give it back its size and the
    // descendants' quads, which the sprites still hold.
    if (textureAtlas_->capacity() < before && textureAtlas_->resizeCapacity(before)) {
      // Bounded by the restored capacity, and started at the current quad count, so that slots
      // beyond the atlas are not written and quads still present are left alone.
      const std::uint32_t n = std::min<std::uint32_t>(descendants_->count(), before);
      for (std::uint32_t i = textureAtlas_->totalQuads(); i < n; ++i) {
        if (auto* sprite = dynamic_cast<VxSprite*>(descendants_->objectAtIndex(i))) {
          const _vxV3F_C4B_T2F_Quad quad = sprite->quad();
          textureAtlas_->updateQuad(&quad, i);
        }
      }
    }
    return false;
  }
  return true;
}

bool VxSpriteBatchNode::appendChild(const Ref<VxSprite>& sprite) {
  if (!sprite || !makeRoomFor(subtreeSize(sprite.get()))) return false;
  appendSubtree(sprite.get());
  return true;
}

void VxSpriteBatchNode::appendSubtree(VxSprite* sprite) {
  // The subtree goes to the end whatever its z-order; this mark makes the next visit put it in its
  // place. With three descendants present, a sprite with two child sprites takes indices 3, 4 and
  // 5, parent first.
  isReorderChildDirty_ = true;
  sprite->setBatchNode(this);
  sprite->setDirty(true);

  descendants_->addObject(sprite);
  // Taken after the sprite was added, so it is the sprite's own position in the descendants and
  // also the slot for its quad.
  const std::uint32_t index = descendants_->count() - 1;
  sprite->setAtlasIndex(index);
  const _vxV3F_C4B_T2F_Quad quad = sprite->quad();
  textureAtlas_->insertQuad(&quad, index);

  if (VxArray* children = sprite->children()) {
    const vxArray* arr = children->data();
    for (std::uint32_t i = 0; i < arr->count; ++i) {
      if (VxSprite* child = batchedSpriteAt(arr, i)) appendSubtree(child);
    }
  }
}

bool VxSpriteBatchNode::insertChildInAtlasAtIndex(const Ref<VxSprite>& sprite, std::uint32_t index) {
  if (!sprite || index > descendants_->count() || !makeRoomFor(subtreeSize(sprite.get()))) return false;
  return insertSubtree(sprite.get(), index);
}

bool VxSpriteBatchNode::insertSubtree(VxSprite* sprite, std::uint32_t index) {
  if (index > descendants_->count()) return false;
  sprite->setBatchNode(this);
  sprite->setAtlasIndex(index);
  sprite->setDirty(true);

  const _vxV3F_C4B_T2F_Quad quad = sprite->quad();
  const unsigned quadsBefore = textureAtlas_->totalQuads();
  textureAtlas_->insertQuad(&quad, index);
  // Tells whether the atlas really shifted its later quads. If the count did not change, they are
  // still in their old slots, and the loop below has those sprites take their quads back before
  // their indices move on.
  const bool quadsMoved = textureAtlas_->totalQuads() != quadsBefore;

  descendants_->insertObject(sprite, index);
  const vxArray* all = descendants_->data();
  // Starts after the inserted sprite, which already has its index. Inserting at 2 among five
  // descendants moves the indices 2, 3 and 4 to 3, 4 and 5.
  for (std::uint32_t i = index + 1; i < all->count; ++i) {
    VxSprite* later = batchedSpriteAt(all, i);
    if (!later) continue;
    if (!quadsMoved) later->takeQuadFromAtlas();
    later->setAtlasIndex(later->atlasIndex() + 1);
  }

  if (VxArray* children = sprite->children()) {
    const vxArray* arr = children->data();
    for (std::uint32_t i = 0; i < arr->count; ++i) {
      // The position is worked out anew for each child because earlier insertions shift indices.
      // With the parent at 4, a first child of z -1 takes 4 and pushes the parent to 5; a next
      // child of z 2 then goes to 6.
      if (VxSprite* child = batchedSpriteAt(arr, i))
        insertSubtree(child, atlasIndexForChild(child, child->zOrder()));
    }
  }
  return true;
}

void VxSpriteBatchNode::removeSpriteFromAtlas(VxSprite* sprite) {
  if (!sprite) return;
  Ref<VxSprite> keep(sprite);  // the descendants may hold the last reference
  // A sprite whose index lies beyond the quads has none to remove, so the atlas closes no gap and
  // the later sprites must take their quads back before being renumbered.
  const bool quadsMoved = textureAtlas_ && sprite->atlasIndex() < textureAtlas_->totalQuads();
  if (quadsMoved) textureAtlas_->removeQuadAtIndex(sprite->atlasIndex());
  sprite->setBatchNode(nullptr);

  const std::uint32_t index = descendants_->indexOfObject(sprite);
  if (index != kVxNotFound) {
    descendants_->removeObjectAtIndex(index);
    const vxArray* all = descendants_->data();
    // Sprites of the removed subtree that come later are renumbered here too, so their indices
    // still match their slots when the recursion below removes them in turn.
    for (std::uint32_t i = index; i < all->count; ++i) {
      VxSprite* later = batchedSpriteAt(all, i);
      if (!later) continue;
      if (!quadsMoved) later->takeQuadFromAtlas();
      later->setAtlasIndex(later->atlasIndex() - 1);
    }
  }

  if (VxArray* children = sprite->children()) {
    const vxArray* arr = children->data();
    for (std::uint32_t i = 0; i < arr->count; ++i) {
      if (VxSprite* child = batchedSpriteAt(arr, i)) removeSpriteFromAtlas(child);
    }
  }
}

// Walks the subtree in drawing order and puts the sprite in when the first child of z 0 or more
// turns up. Starting at 5, a sprite with children of z -1 and 2 gives 5 to the first child, 6 to
// itself and 7 to the second. The child lists must already be sorted.
void VxSpriteBatchNode::updateAtlasIndex(VxSprite* sprite, std::uint32_t* currentIndex) {
  auto place = [&] {
    const std::uint32_t old = sprite->atlasIndex();
    // swap moves the quad along unless an index lies outside the quads.
    if (old != *currentIndex) sprite->takeQuadFromAtlas();
    sprite->setAtlasIndex(*currentIndex);
    sprite->setOrderOfArrival(0);
    // The sprite has its new index by now; swap gives the old one to the sprite it displaces.
    if (old != *currentIndex) swap(old, *currentIndex);
    ++*currentIndex;
  };

  VxArray* children = sprite->children();
  if (!children || children->count() == 0) {
    place();
    return;
  }
  const vxArray* arr = children->data();
  bool placed = false;
  if (static_cast<VxNode*>(arr->objects[0])->zOrder() >= 0) {
    place();
    placed = true;
  }
  for (std::uint32_t i = 0; i < arr->count; ++i) {
    VxSprite* child = batchedSpriteAt(arr, i);
    if (!child) continue;
    if (!placed && child->zOrder() >= 0) {
      place();
      placed = true;
    }
    updateAtlasIndex(child, currentIndex);
  }
  // With negative children only, the sprite comes after all of them.
  if (!placed) place();
}

// Updates the index of the displaced sprite only; the caller sets that of the sprite moving to
// newIndex. If either index is outside the descendants or the quads, nothing is exchanged, so the
// two lists never get moved separately.
void VxSpriteBatchNode::swap(std::uint32_t oldIndex, std::uint32_t newIndex) {
  vxArray* all = descendants_->data();
  if (oldIndex >= all->count || newIndex >= all->count || !textureAtlas_) return;
  if (oldIndex >= textureAtlas_->totalQuads() || newIndex >= textureAtlas_->totalQuads()) return;

  _vxV3F_C4B_T2F_Quad* quads = textureAtlas_->quads();
  if (VxSprite* atNew = batchedSpriteAt(all, newIndex)) atNew->setAtlasIndex(oldIndex);
  std::swap(all->objects[oldIndex], all->objects[newIndex]);
  std::swap(quads[oldIndex], quads[newIndex]);
}

// Goes over the children twice, negative z before the node and the rest after it, so the two
// groups need not be sorted apart beforehand. The batch node itself takes no number: from 0,
// children of z 1 and -1 get 1 and 0, and the answer is 2.
std::uint32_t VxSpriteBatchNode::rebuildIndexInOrder(VxNode* node, std::uint32_t index) {
  if (!node) return index;
  VxArray* children = node->children();
  if (children) {
    for (platform::Object* item : *children) {
      auto* child = static_cast<VxNode*>(item);
      if (child->zOrder() < 0) index = rebuildIndexInOrder(child, index);
    }
  }
  if (node != this) {
    if (auto* sprite = dynamic_cast<VxSprite*>(node)) {
      sprite->takeQuadFromAtlas();  // the quad stays where it is
      sprite->setAtlasIndex(index);
    }
    ++index;
  }
  if (children) {
    for (platform::Object* item : *children) {
      auto* child = static_cast<VxNode*>(item);
      if (child->zOrder() >= 0) index = rebuildIndexInOrder(child, index);
    }
  }
  return index;
}

// Follows the last child down until a sprite has no children or its last child is not a sprite,
// and answers that sprite's index without comparing any others.
std::uint32_t VxSpriteBatchNode::highestAtlasIndexInChild(VxSprite* sprite) {
  VxArray* children = sprite->children();
  if (!children || children->count() == 0) return sprite->atlasIndex();
  auto* last = dynamic_cast<VxSprite*>(children->lastObject());
  return last ? highestAtlasIndexInChild(last) : sprite->atlasIndex();
}

std::uint32_t VxSpriteBatchNode::lowestAtlasIndexInChild(VxSprite* sprite) {
  VxArray* children = sprite->children();
  if (!children || children->count() == 0) return sprite->atlasIndex();
  auto* first = dynamic_cast<VxSprite*>(children->objectAtIndex(0));
  return first ? lowestAtlasIndexInChild(first) : sprite->atlasIndex();
}

// The sprite must already be in its parent's child list, since the answer comes from the sibling
// before it. Under the batch node, a sprite whose previous sibling's subtree ends at 6 belongs at
// 7, and the first child belongs at 0.
std::uint32_t VxSpriteBatchNode::atlasIndexForChild(VxSprite* sprite, int z) {
  VxNode* parent = sprite->parent();
  if (!parent || !parent->children()) return 0;
  VxArray* siblings = parent->children();
  const std::uint32_t i = siblings->indexOfObject(sprite);
  if (i == kVxNotFound) return 0;
  auto* previous = i > 0 ? dynamic_cast<VxSprite*>(siblings->objectAtIndex(i - 1)) : nullptr;

  if (parent == this) {
    if (i == 0) return 0;
    return previous ? highestAtlasIndexInChild(previous) + 1 : 0;
  }
  auto* parentSprite = dynamic_cast<VxSprite*>(parent);
  if (!parentSprite) return 0;
  // A first child of negative z takes the parent's own slot, which pushes the parent up by one;
  // otherwise it goes right behind the parent.
  if (i == 0) return z < 0 ? parentSprite->atlasIndex() : parentSprite->atlasIndex() + 1;
  if (!previous) return parentSprite->atlasIndex() + 1;
  // The signs differ when this is the first child of z 0 or more after negative ones, so the
  // parent lies between the two siblings and the child follows the parent.
  if ((previous->zOrder() < 0) != (z < 0)) return parentSprite->atlasIndex() + 1;
  return highestAtlasIndexInChild(previous) + 1;
}

// ---- Direct quads

bool VxSpriteBatchNode::insertQuadFromSprite(VxSprite* sprite, std::uint32_t index) {
  if (!sprite || !textureAtlas_) return false;
  while (index >= textureAtlas_->capacity() || textureAtlas_->capacity() == textureAtlas_->totalQuads()) {
    // Asks for one quad more than is free, which forces at least one growth step. With capacity
    // 29, 10 quads and index 35, it asks for 20 where 19 are free and the atlas grows to 40,
    // enough to end the loop.
    if (!makeRoomFor(textureAtlas_->capacity() - textureAtlas_->totalQuads() + 1)) return false;
  }
  sprite->setBatchNode(this);
  sprite->setAtlasIndex(index);
  const _vxV3F_C4B_T2F_Quad quad = sprite->quad();
  textureAtlas_->insertQuad(&quad, index);
  // Marked dirty so that the updateTransform that follows recomputes the quad just inserted.
  sprite->setDirty(true);
  sprite->updateTransform();
  return true;
}

bool VxSpriteBatchNode::updateQuadFromSprite(VxSprite* sprite, std::uint32_t index) {
  if (!sprite || !textureAtlas_) return false;
  while (index >= textureAtlas_->capacity() || textureAtlas_->capacity() == textureAtlas_->totalQuads()) {
    if (!makeRoomFor(textureAtlas_->capacity() - textureAtlas_->totalQuads() + 1)) return false;
  }
  sprite->setBatchNode(this);
  sprite->setAtlasIndex(index);
  sprite->setDirty(true);
  sprite->updateTransform();
  return true;
}

VxSpriteBatchNode* VxSpriteBatchNode::addSpriteWithoutQuad(const Ref<VxSprite>& child, int z, int tag) {
  // A child that already has a parent is refused before anything is changed.
  if (!child || child->parent()) return nullptr;
  child->setAtlasIndex(static_cast<std::uint32_t>(z));

  const vxArray* all = descendants_->data();
  std::uint32_t i = 0;
  // Finds the first descendant whose index is not below z. With indices 0, 3 and 7, a z of 5 stops
  // at the third and inserts before it, which keeps the list in index order.
  while (i < all->count) {
    VxSprite* d = batchedSpriteAt(all, i);
    if (d && d->atlasIndex() >= static_cast<std::uint32_t>(z)) break;
    ++i;
  }
  descendants_->insertObject(child.get(), i);

  if (!VxNode::addChild(child, z, tag)) {
    // Undoes the insertion, so a refused child does not stay among the descendants.
    descendants_->removeObjectAtIndex(i);
    return nullptr;
  }
  // Clears the reorder mark, because a sort on the next visit would replace the index taken from z
  // with a consecutive one.
  reorderBatch(false);
  return this;
}

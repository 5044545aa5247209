// VxParticleBatchNode: the shared atlas, the children's blocks in it, and
// the one draw call.

#include "engine/particles/VxParticleBatchNode.h"

#include <algorithm>

#include "engine/core/VxNodeGrid.h"
#include "engine/particles/VxParticleSystem.h"
#include "engine/render/VxGLProgram.h"
#include "engine/render/VxShaderCache.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureAtlas.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxArray.h"
#include "engine/support/vxGLStateCache.h"
#include "platform/math/MatrixStack.h"

namespace {

// The unchecked cast relies on addChild, which takes nothing but particle systems into the list.
inline VxParticleSystem* systemAt(const vxArray* arr, std::uint32_t i) {
  return static_cast<VxParticleSystem*>(arr->objects[i]);
}

}  // namespace

VxParticleBatchNode::VxParticleBatchNode() = default;

VxParticleBatchNode::~VxParticleBatchNode() {
  // A system that outlives its batch must not keep pointing at it.
  if (children_) {
    const vxArray* arr = children_->data();
    for (std::uint32_t i = 0; i < arr->count; ++i) {
      VxParticleSystem* system = systemAt(arr, i);
      // A count of 1 means only the children array holds the system, so it goes away with the
      // batch and needs no update.
      if (system->retainCount() > 1) system->setBatchNode(nullptr);
    }
  }
}

// ---- Creation

Ref<VxParticleBatchNode> VxParticleBatchNode::batchNodeWithTexture(const Ref<VxTexture2D>& texture) {
  return batchNodeWithTexture(texture, kDefaultCapacity);
}

Ref<VxParticleBatchNode> VxParticleBatchNode::batchNodeWithTexture(const Ref<VxTexture2D>& texture,
                                                                   std::uint32_t capacity) {
  auto node = make<VxParticleBatchNode>();
  return node->initWithTexture(texture, capacity) ? node : nullptr;
}

Ref<VxParticleBatchNode> VxParticleBatchNode::batchNodeWithFile(const std::string& file) {
  return batchNodeWithFile(file, kDefaultCapacity);
}

Ref<VxParticleBatchNode> VxParticleBatchNode::batchNodeWithFile(const std::string& file,
                                                                std::uint32_t capacity) {
  auto node = make<VxParticleBatchNode>();
  return node->initWithFile(file, capacity) ? node : nullptr;
}

bool VxParticleBatchNode::initWithTexture(const Ref<VxTexture2D>& texture, std::uint32_t capacity) {
  if (!VxNode::init()) return false;
  textureAtlas_ = VxTextureAtlas::textureAtlasWithTexture(texture.get(), capacity);
  if (!textureAtlas_) return false;
  children_ = VxArray::arrayWithCapacity(capacity);
  // This blend, for premultiplied colours, is only a start: the first child added replaces it with
  // its own.
  blendFunc_ = _vxBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  setShaderProgram(VxShaderCache::sharedShaderCache()->programForKey(kVxShader_PositionTextureColor));
  return true;
}

bool VxParticleBatchNode::initWithFile(const std::string& file, std::uint32_t capacity) {
  return initWithTexture(VxTextureCache::sharedTextureCache()->addImage(file), capacity);
}

void VxParticleBatchNode::setTextureAtlas(const Ref<VxTextureAtlas>& atlas) { textureAtlas_ = atlas; }

// ---- Drawing

void VxParticleBatchNode::visit() {
  // Children are not visited one by one: their particles sit in the shared atlas, so the single
  // draw() covers them all. The grid's two calls enclose that draw, and the matrix pushed here is
  // popped last.
  if (!visible_) return;
  vxMatrixPush();
  const bool gridActive = grid_ && grid_->active();
  if (gridActive) {
    grid_->beforeDraw();
    transformAncestors();
  }
  transform();
  draw();
  if (gridActive) grid_->afterDraw(this);
  vxMatrixPop();
}

void VxParticleBatchNode::draw() {
  if (!textureAtlas_ || textureAtlas_->totalQuads() == 0) return;
  // Without a program (no GL context when the node was made) nothing draws.
  if (!shaderProgram_) return;
  vxGLStateEnable(glServerState_);
  // The program has to be in use before its uniforms are set, as OpenGL sets them on the current
  // program.
  shaderProgram_->use();
  shaderProgram_->setUniformsForBuiltins();
  vxGLStateSetBlend(blendFunc_.src, blendFunc_.dst);
  textureAtlas_->drawQuads();
}

// ---- Children

bool VxParticleBatchNode::addChild(const Ref<VxNode>& child, int z, int tag) {
  auto* system = dynamic_cast<VxParticleSystem*>(child.get());
  if (!system || system->parent() || !textureAtlas_) return false;
  // One draw call can have only one blend, so the first system's applies to the whole batch; later
  // systems do not change it.
  if (!children_ || children_->count() == 0) blendFunc_ = system->blendFunc();

  const std::uint32_t pos = addChildHelper(system, z, tag);
  std::uint32_t atlasIndex = 0;
  if (pos != 0) {
    const VxParticleSystem* previous = systemAt(children_->data(), pos - 1);
    // A system's block starts where the one before it ends: if that starts at quad 100 and has 50
    // particles, this one gets 150.
    atlasIndex = previous->atlasIndex() + previous->totalParticles();
  }
  // insertChild fails before it moves or counts a quad. The undo therefore uses the base class's
  // removal, since this class's own would take quads out of the atlas that were never added.
  if (!insertChild(system, atlasIndex)) {
    // No room in the atlas: the system is not taken.
    VxNode::removeChild(child, false);
    updateAllAtlasIndexes();
    return false;
  }
  system->setBatchNode(this);
  return true;
}

std::uint32_t VxParticleBatchNode::addChildHelper(VxParticleSystem* child, int z, int tag) {
  if (!children_) children_ = VxArray::arrayWithCapacity(4);
  // The position is found before the new z is set, and the list must already be in z order for it
  // to be right. In a running batch the child also enters here, before insertChild gives it an
  // atlas block.
  const std::uint32_t pos = searchNewPositionInChildrenForZ(z);
  children_->insertObject(child, pos);
  child->setTag(tag);
  child->_setZOrder(z);
  child->setParent(this);
  if (isRunning_) {
    child->onEnter();
    child->onEnterTransitionDidFinish();
  }
  return pos;
}

std::uint32_t VxParticleBatchNode::searchNewPositionInChildrenForZ(int z) const {
  if (!children_) return 0;
  const vxArray* arr = children_->data();
  for (std::uint32_t i = 0; i < arr->count; ++i) {
    // Only a greater z stops the search, so a new child lands after those with an equal z. Adding
    // z 1 to children with z 0, 1, 1, 3 gives position 3.
    if (systemAt(arr, i)->zOrder() > z) return i;
  }
  return arr->count;
}

void VxParticleBatchNode::reorderChild(const Ref<VxNode>& child, int z) {
  auto* system = dynamic_cast<VxParticleSystem*>(child.get());
  if (!system || !children_ || !children_->containsObject(system)) return;
  if (z == child->zOrder()) return;

  if (children_->count() > 1) {
    std::uint32_t oldIndex = 0, newIndex = 0;
    // The child still has its old z here; getCurrentIndex compares the others with the new one.
    getCurrentIndex(&oldIndex, &newIndex, system, z);
    if (oldIndex != newIndex) {
      // Taking the system out of the array may drop its last reference, so this one keeps it alive
      // until it is back in.
      Ref<VxParticleSystem> keep(system);
      children_->removeObjectAtIndex(oldIndex);
      children_->insertObject(system, newIndex);

      // The old block start must be read before the indexes are renumbered, because the quads
      // still lie there and have to be moved from it.
      const std::uint32_t oldAtlasIndex = system->atlasIndex();
      updateAllAtlasIndexes();
      const std::uint32_t newAtlasIndex = system->atlasIndex();
      // An atlas taken away through setTextureAtlas has no quads to move.
      if (textureAtlas_) {
        textureAtlas_->moveQuadsFromIndex(oldAtlasIndex, system->totalParticles(), newAtlasIndex);
      }
      system->updateWithNoTime();
    }
  }
  system->_setZOrder(z);
}

// Finds the child's present slot and the slot it takes after being removed, in one pass. With A,
// B, C at z 0, 1, 2, moving A to z 1 finds C at 2, less one for A's freed slot, so 1: B, A, C.
// Moving C to z 0 finds B at 1 with nothing to subtract: A, C, B.
void VxParticleBatchNode::getCurrentIndex(std::uint32_t* oldIndex, std::uint32_t* newIndex, VxNode* child,
                                          int z) const {
  bool foundCurrent = false, foundNew = false;
  std::uint32_t minusOne = 0;
  const vxArray* arr = children_ ? children_->data() : nullptr;
  const std::uint32_t count = arr ? arr->count : 0;
  *oldIndex = *newIndex = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    VxNode* node = systemAt(arr, i);
    if (node->zOrder() > z && !foundNew) {
      *newIndex = i;
      foundNew = true;
      if (foundCurrent) break;
    }
    if (node == child) {
      *oldIndex = i;
      foundCurrent = true;
      // The child's own slot is freed before it lands further on.
      if (!foundNew) minusOne = 1;
      if (foundNew) break;
    }
  }
  // No child has a greater z, so the child goes to the end.
  if (!foundNew) *newIndex = count;
  *newIndex -= minusOne;
}

void VxParticleBatchNode::removeChild(const Ref<VxNode>& child, bool cleanup) {
  auto* system = dynamic_cast<VxParticleSystem*>(child.get());
  if (!system || !children_ || !children_->containsObject(system)) return;
  // The base removal may release the last other reference, while the lines after it still read the
  // system's block and size.
  Ref<VxParticleSystem> keep(system);
  VxNode::removeChild(child, cleanup);
  if (textureAtlas_) {
    textureAtlas_->removeQuadsAtIndex(system->atlasIndex(), system->totalParticles());
    // Removing a block leaves stale quads behind the new end. With 300 quads, taking out 100
    // leaves 200, and quads 200 to 299 are emptied.
    textureAtlas_->fillWithEmptyQuadsFromIndex(textureAtlas_->totalQuads(), system->totalParticles());
  }
  system->setBatchNode(nullptr);
  // Systems behind the removed one now start earlier, so their indexes are counted again.
  updateAllAtlasIndexes();
}

void VxParticleBatchNode::removeChildAtIndex(std::uint32_t index, bool cleanup) {
  if (!children_ || index >= children_->count()) return;
  removeChild(Ref<VxNode>(systemAt(children_->data(), index)), cleanup);
}

void VxParticleBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
  if (children_) {
    const vxArray* arr = children_->data();
    // The links are cleared first, while the array still lists the systems. The quads then go all
    // at once below, without closing a gap for each child.
    for (std::uint32_t i = 0; i < arr->count; ++i) systemAt(arr, i)->setBatchNode(nullptr);
  }
  VxNode::removeAllChildrenWithCleanup(cleanup);
  if (textureAtlas_) textureAtlas_->removeAllQuads();
}

bool VxParticleBatchNode::insertChild(VxParticleSystem* system, std::uint32_t index) {
  if (!system || !textureAtlas_) return false;
  system->setAtlasIndex(index);
  const std::uint32_t amount = system->totalParticles();
  // The sum is taken in 64 bits so that it cannot wrap round and pass the capacity test. With 450
  // quads in an atlas of 500, a system of 100 needs 550; the atlas grows to exactly that, and
  // quads 450 to 549 are emptied.
  const std::uint64_t needed = std::uint64_t{textureAtlas_->totalQuads()} + amount;
  if (needed > textureAtlas_->capacity()) {
    if (needed > UINT32_MAX || !increaseAtlasCapacityTo(static_cast<std::uint32_t>(needed))) return false;
    // Grown quads hold whatever the allocator left there.
    textureAtlas_->fillWithEmptyQuadsFromIndex(textureAtlas_->capacity() - amount, amount);
  }
  if (index + amount != textureAtlas_->totalQuads()) textureAtlas_->moveQuadsFromIndex(index, index + amount);
  textureAtlas_->increaseTotalQuadsWith(amount);
  updateAllAtlasIndexes();
  return true;
}

// Blocks lie end to end in child order, so each start is the sum of the particle totals before it:
// systems of 100, 50 and 200 start at 0, 100 and 150. It changes the numbers only; moving the
// quads is up to the caller.
void VxParticleBatchNode::updateAllAtlasIndexes() {
  if (!children_) return;
  std::uint32_t index = 0;
  const vxArray* arr = children_->data();
  for (std::uint32_t i = 0; i < arr->count; ++i) {
    VxParticleSystem* system = systemAt(arr, i);
    system->setAtlasIndex(index);
    index += system->totalParticles();
  }
}

bool VxParticleBatchNode::increaseAtlasCapacityTo(std::uint32_t quantity) {
  return textureAtlas_ && textureAtlas_->resizeCapacity(quantity);
}

// The index counts quads across the whole atlas, not within one system. With all four corners at
// one x and y the quad has no area and draws nothing, yet it keeps its place, so no other index
// shifts.
void VxParticleBatchNode::disableParticle(std::uint32_t particleIndex) {
  if (!textureAtlas_ || particleIndex >= textureAtlas_->capacity()) return;
  _vxV3F_C4B_T2F_Quad& quad = textureAtlas_->quads()[particleIndex];
  quad.br.vertices.x = quad.br.vertices.y = 0;
  quad.tr.vertices.x = quad.tr.vertices.y = 0;
  quad.tl.vertices.x = quad.tl.vertices.y = 0;
  quad.bl.vertices.x = quad.bl.vertices.y = 0;
}

// ---- Texture

VxTexture2D* VxParticleBatchNode::texture() const {
  return textureAtlas_ ? textureAtlas_->texture() : nullptr;
}

void VxParticleBatchNode::setTexture(const Ref<VxTexture2D>& texture) {
  if (!textureAtlas_) return;
  textureAtlas_->setTexture(texture.get());
  // Only the premultiplied default is swapped for the blend that suits colours not multiplied by
  // alpha; a blend chosen otherwise is kept.
  if (texture && !texture->hasPremultipliedAlpha() && blendFunc_.src == GL_ONE &&
      blendFunc_.dst == GL_ONE_MINUS_SRC_ALPHA) {
    blendFunc_ = _vxBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  }
}

void VxParticleBatchNode::updateBlendFunc() {
  VxTexture2D* tex = texture();
  // Unlike setTexture, this replaces whatever blend is set, though only for a texture without
  // premultiplied alpha.
  if (tex && !tex->hasPremultipliedAlpha()) blendFunc_ = _vxBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
}

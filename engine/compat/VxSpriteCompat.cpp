// The older names of VxSprite's operations that are not defined in its header.

#include "engine/nodes/VxSprite.h"
#include "engine/nodes/VxSpriteBatchNode.h"
#include "engine/nodes/VxSpriteFrame.h"
#include "engine/render/VxTexture2D.h"

namespace {

// A null batch node gives a null texture, so both callers below can pass their argument on
// unchecked.
Ref<VxTexture2D> textureOf(VxSpriteBatchNode* batchNode) {
  return Ref<VxTexture2D>(batchNode ? batchNode->texture() : nullptr);
}

}  // namespace

// The batch node is attached only once the sprite has been made with that node's texture.
Ref<VxSprite> VxSprite::spriteWithBatchNode(VxSpriteBatchNode* batchNode, const CGRect& rect) {
  Ref<VxSprite> sprite = spriteWithTexture(textureOf(batchNode), rect);
  if (sprite) sprite->setBatchNode(batchNode);
  return sprite;
}

// When the texture init fails, the batch node is not set.
bool VxSprite::initWithBatchNode(VxSpriteBatchNode* batchNode, const CGRect& rect) {
  if (!initWithTexture(textureOf(batchNode), rect)) return false;
  setBatchNode(batchNode);
  return true;
}

Ref<VxSpriteFrame> VxSprite::displayedFrame() const { return displayFrame(); }

/*
 * Writes a stored flag to the target sprite on update, ignoring the progress.
 */
#include "engine/actions/VxFlipX.h"

#include "engine/nodes/VxSprite.h"

Ref<VxFlipX> VxFlipX::actionWithFlipX(bool flip) {
  auto action = make<VxFlipX>();
  return action->initWithFlipX(flip) ? action : nullptr;
}

bool VxFlipX::initWithFlipX(bool flip) {
  if (!VxActionInstant::init()) return false;
  flipX_ = flip;
  return true;
}

Ref<VxAction> VxFlipX::copy() const { return actionWithFlipX(flipX_); }

void VxFlipX::update(float) {
  if (auto* sprite = dynamic_cast<VxSprite*>(target_)) sprite->setFlipX(flipX_);
}

// Negates the stored flag, not the sprite's earlier state: the reverse of a flip to true sets
// false even if the sprite began flipped.
Ref<VxFiniteTimeAction> VxFlipX::reverse() const { return actionWithFlipX(!flipX_); }

/*
 * Writes a stored flag to the target sprite on update, ignoring the progress.
 */
#include "engine/actions/VxFlipY.h"

#include "engine/nodes/VxSprite.h"

Ref<VxFlipY> VxFlipY::actionWithFlipY(bool flip) {
  auto action = make<VxFlipY>();
  return action->initWithFlipY(flip) ? action : nullptr;
}

bool VxFlipY::initWithFlipY(bool flip) {
  if (!VxActionInstant::init()) return false;
  flipY_ = flip;
  return true;
}

Ref<VxAction> VxFlipY::copy() const { return actionWithFlipY(flipY_); }

void VxFlipY::update(float) {
  if (auto* sprite = dynamic_cast<VxSprite*>(target_)) sprite->setFlipY(flipY_);
}

// Negates the stored flag, not the sprite's earlier state: the reverse of a flip to true sets
// false even if the sprite began flipped.
Ref<VxFiniteTimeAction> VxFlipY::reverse() const { return actionWithFlipY(!flipY_); }

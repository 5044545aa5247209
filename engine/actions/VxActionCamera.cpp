/*
 * Records where a node's camera stands when an action starts, so that derived actions can work
 * from those vectors.
 */
#include "engine/actions/VxActionCamera.h"

#include "engine/actions/VxReverseTime.h"
#include "engine/core/VxCamera.h"
#include "engine/core/VxNode.h"

Ref<VxActionCamera> VxActionCamera::actionWithDuration(float duration) {
  auto action = make<VxActionCamera>();
  return action->initWithDuration(duration) ? action : nullptr;
}

Ref<VxAction> VxActionCamera::copy() const { return actionWithDuration(duration()); }

void VxActionCamera::startWithTarget(platform::Object* target) {
  VxActionInterval::startWithTarget(target);
  // A target that is not a node, or has no camera, leaves the remembered vectors as they were.
  auto* node = dynamic_cast<VxNode*>(target);
  if (!node) return;
  VxCamera* camera = node->camera();
  if (!camera) return;
  camera->centerX(centerXOrig_, centerYOrig_, centerZOrig_);
  camera->eyeX(eyeXOrig_, eyeYOrig_, eyeZOrig_);
  camera->upX(upXOrig_, upYOrig_, upZOrig_);
}

Ref<VxFiniteTimeAction> VxActionCamera::reverse() const {
  // The wrapper takes a non-const reference, so the const is cast away to pass this very object.
  return VxReverseTime::actionWithAction(Ref<VxFiniteTimeAction>(const_cast<VxActionCamera*>(this)));
}

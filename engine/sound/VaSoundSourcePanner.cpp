/*
 * Moves a sound source's pan, which is the x of its OpenAL position; without a VaSoundSource
 * target, reading answers 0 and the other calls do nothing.
 */
#include "engine/sound/VaSoundSourcePanner.h"

#include "engine/sound/VaSoundSource.h"

void VaSoundSourcePanner::_setTargetProperty(float value) {
  if (auto* target = targetAs<VaSoundSource>()) target->setPan(value);
}

float VaSoundSourcePanner::_getTargetProperty() {
  auto* target = targetAs<VaSoundSource>();
  return target ? target->pan() : 0.0f;
}

void VaSoundSourcePanner::_stopTarget() {
  if (auto* target = targetAs<VaSoundSource>()) target->stop();
}

const std::type_info& VaSoundSourcePanner::_allowableType() const { return typeid(VaSoundSource); }

/*
 * Moves a sound source's pitch; reading it back asks OpenAL for the source's present value, and
 * answers 0 when the target or its engine is gone.
 */
#include "engine/sound/VaSoundSourcePitchBender.h"

#include "engine/sound/VaSoundSource.h"

void VaSoundSourcePitchBender::_setTargetProperty(float value) {
  if (auto* target = targetAs<VaSoundSource>()) target->setPitch(value);
}

float VaSoundSourcePitchBender::_getTargetProperty() {
  auto* target = targetAs<VaSoundSource>();
  return target ? target->pitch() : 0.0f;
}

void VaSoundSourcePitchBender::_stopTarget() {
  if (auto* target = targetAs<VaSoundSource>()) target->stop();
}

const std::type_info& VaSoundSourcePitchBender::_allowableType() const { return typeid(VaSoundSource); }

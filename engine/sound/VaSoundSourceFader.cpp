/*
 * Fades one sound source through its gain; while the source is muted, the steps only change its
 * stored gain and are heard after unmuting.
 */
#include "engine/sound/VaSoundSourceFader.h"

#include "engine/sound/VaSoundSource.h"

void VaSoundSourceFader::_setTargetProperty(float value) {
  if (auto* target = targetAs<VaSoundSource>()) target->setGain(value);
}

float VaSoundSourceFader::_getTargetProperty() {
  auto* target = targetAs<VaSoundSource>();
  return target ? target->gain() : 0.0f;
}

void VaSoundSourceFader::_stopTarget() {
  if (auto* target = targetAs<VaSoundSource>()) target->stop();
}

const std::type_info& VaSoundSourceFader::_allowableType() const { return typeid(VaSoundSource); }

/*
 * Ties the property modifier to an engine's master gain; with no VaSoundEngine as target, reading
 * answers 0 while setting and stopping do nothing.
 */
#include "engine/sound/VaSoundEngineFader.h"

#include "engine/sound/VaSoundEngine.h"

void VaSoundEngineFader::_setTargetProperty(float value) {
  if (auto* target = targetAs<VaSoundEngine>()) target->setMasterGain(value);
}

float VaSoundEngineFader::_getTargetProperty() {
  auto* target = targetAs<VaSoundEngine>();
  return target ? target->masterGain() : 0.0f;
}

void VaSoundEngineFader::_stopTarget() {
  if (auto* target = targetAs<VaSoundEngine>()) target->stopAllSounds();
}

const std::type_info& VaSoundEngineFader::_allowableType() const { return typeid(VaSoundEngine); }

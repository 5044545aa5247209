/*
 * Connects the property modifier's hooks to a long audio source's volume; with no target, or one
 * of another type, setting and stopping do nothing and the getter answers 0.
 */
#include "engine/sound/VaLongAudioSourceFader.h"

#include "engine/sound/VaLongAudioSource.h"

void VaLongAudioSourceFader::_setTargetProperty(float value) {
  if (auto* target = targetAs<VaLongAudioSource>()) target->setVolume(value);
}

float VaLongAudioSourceFader::_getTargetProperty() {
  auto* target = targetAs<VaLongAudioSource>();
  return target ? target->volume() : 0.0f;
}

void VaLongAudioSourceFader::_stopTarget() {
  if (auto* target = targetAs<VaLongAudioSource>()) target->pause();
}

const std::type_info& VaLongAudioSourceFader::_allowableType() const { return typeid(VaLongAudioSource); }

#pragma once
// Fades a long audio source: moves its volume and pauses it at the end when told to.

#include "engine/sound/VaPropertyModifier.h"

class VaLongAudioSourceFader : public VaPropertyModifier {
 protected:
  void _setTargetProperty(float value) override;
  float _getTargetProperty() override;
  void _stopTarget() override;
  const std::type_info& _allowableType() const override;
};

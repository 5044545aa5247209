#pragma once
// Bends the pitch of a sound source: moves its pitch and stops it at the end when told to.

#include "engine/sound/VaPropertyModifier.h"

class VaSoundSourcePitchBender : public VaPropertyModifier {
 protected:
  void _setTargetProperty(float value) override;
  float _getTargetProperty() override;
  void _stopTarget() override;
  const std::type_info& _allowableType() const override;
};

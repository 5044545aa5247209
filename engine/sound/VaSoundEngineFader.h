#pragma once
// Fades the whole engine: moves its master gain and stops all its sounds at the end when told to.

#include "engine/sound/VaPropertyModifier.h"

class VaSoundEngineFader : public VaPropertyModifier {
 protected:
  void _setTargetProperty(float value) override;
  float _getTargetProperty() override;
  void _stopTarget() override;
  const std::type_info& _allowableType() const override;
};

#pragma once
// The boss screens' shadowed labels: "Verdana-Bold", shadow offset
// (-1.5, -1.5), blur 1.0, shadow (20, 20, 20) at alpha 128, one centred line;
// only the size and the fill colour differ (the same on both devices).

#include <string>

#include "engine/nodes/VxLabelFX.h"

namespace gamedungeons {

Ref<VxLabelFX> bossLabel(const std::string& text, float fontSize, _vxColor3B fill);

// Gives the label a new text; the same text again is not drawn again (a
// shadowed label renders its picture on every set).
void setBossLabelText(VxLabelFX* label, const std::string& text);

// The phone's value or the pad's.
float bossByDevice(float phone, float pad);

}  // namespace gamedungeons

/*
 * Makes the boss screens' labels through one factory, so their shared style is set in one place,
 * and changes their text.
 */
#include "dungeons/bossLabels.h"

#include "ui/uiDevice.h"

namespace gamedungeons {

Ref<VxLabelFX> bossLabel(const std::string& text, float fontSize, _vxColor3B fill) {
  return VxLabelFX::labelWithString(text, "Verdana-Bold", fontSize, CGSize{-1.5f, -1.5f}, 1.0f,
                                    _vxColor4B{20, 20, 20, 128}, _vxColor4B{fill.r, fill.g, fill.b, 255});
}

void setBossLabelText(VxLabelFX* label, const std::string& text) {
  // A null label is skipped.
  if (label && label->string() != text) label->setString(text);
}

float bossByDevice(float phone, float pad) { return gameui::onPad() ? pad : phone; }

}  // namespace gamedungeons

// The synthesis window's pictures: the two buttons (synthesise one,
// synthesise all), the header bar of its columns and the arrow marking the
// chosen family.

#include <string>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

void drawSynthesisPictures(Painter& p) {
  const Colour body{196, 120, 36};
  for (int state = 1; state <= 2; ++state) {
    const bool pressed = state == 2;
    p.both({"images/ui/button/bt_synthesize_" + std::to_string(state) + ".png", 64, 24, 128, 48},
           [&](Canvas& c, double u) { drawLabelButton(c, p.fonts, "合成", body, pressed, u); });
    p.both({"images/ui/button/bt_all_synthesize_" + std::to_string(state) + ".png", 64, 24, 128, 48},
           [&](Canvas& c, double u) { drawLabelButton(c, p.fonts, "全部合成", body, pressed, u); });
  }
  // A gold band with a darker edge, stretched by the window to each bar.
  p.both({"images/ui/panel/columnTop.png", 40, 8, 80, 16}, [](Canvas& c, double u) {
    const double w = c.width(), h = c.height();
    const Shape band = roundRect(0, 0, w, h, 2 * u);
    c.fill(band, kGoldDark);
    c.fill(inset(band, 0.8 * u), kGold);
    c.fill(intersect(inset(band, 0.8 * u), roundRect(0, 0, w, h * 0.45, 0)), shade(kGold, 1.1));
  });
  // An arrow pointing left at the chosen family.
  p.both({"images/ui/panel/t34.png", 12, 16, 24, 32}, [](Canvas& c, double u) {
    const double w = c.width(), h = c.height();
    c.fill(convex({{w, 0}, {0, h / 2}, {w, h}}), kGoldDark);
    c.fill(convex({{w - 1.2 * u, 2 * u}, {2 * u, h / 2}, {w - 1.2 * u, h - 2 * u}}), kGold);
  });
}

}  // namespace uiimages

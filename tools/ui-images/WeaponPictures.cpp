// The weapons window's pictures: its field (a dark hall with a lit stand at
// the left for the floating weapon and a darker column at the right for the
// texts), the reset and upgrade buttons, and the "upgraded" plate.

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

constexpr Colour kWeaponHall{46, 34, 26};
constexpr Colour kWeaponColumn{28, 22, 18, 200};

void drawWeaponField(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  // A warm glow over the stand, at two fifths of the width.
  c.fill(roundRect(0, 0, w, h, 0), [&](double x, double y) {
    const double d = std::hypot((x - w * 0.4) / w, (y - h * 0.45) / h);
    const double f = std::clamp(1.0 - d * 2.2, 0.0, 1.0);
    return Colour{static_cast<int>(kWeaponHall.r + 80 * f), static_cast<int>(kWeaponHall.g + 52 * f),
                  static_cast<int>(kWeaponHall.b + 20 * f)};
  });
  // The stand: a stone plinth under the weapon.
  const double sx = w * 0.4, sy = h * 0.62;
  c.fill(roundRect(sx - w * 0.12, sy, sx + w * 0.12, sy + h * 0.06, 3 * u), Colour{92, 84, 76});
  c.fill(roundRect(sx - w * 0.09, sy + h * 0.06, sx + w * 0.09, sy + h * 0.14, 2 * u), Colour{70, 64, 58});
  c.fill(border(roundRect(sx - w * 0.12, sy, sx + w * 0.12, sy + h * 0.06, 3 * u), 1 * u), kGoldDark);
  // The text column at the right.
  c.fill(roundRect(w * 0.68, 4 * u, w - 4 * u, h - 4 * u, 4 * u), kWeaponColumn);
  c.fill(border(roundRect(w * 0.68, 4 * u, w - 4 * u, h - 4 * u, 4 * u), 1 * u), kGoldDark);
  c.fill(border(roundRect(1 * u, 1 * u, w - 1 * u, h - 1 * u, 4 * u), 1.5 * u), kGoldDark);
}

// The "upgraded" plate: a red ribbon with gold text.
void drawWeaponDone(Canvas& c, platform::FontRasterizer& fonts, double u) {
  const double w = c.width(), h = c.height();
  const Shape band = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 6 * u);
  c.fill(band, Colour{150, 30, 20, 235});
  c.fill(border(band, 1.5 * u), kGold);
  auto style = centredText(kCjkFont, h * 0.5, Colour{252, 222, 120});
  addShadow(style, Colour{40, 8, 4}, 1.5 * u);
  c.text(fonts, "升级成功", style, 0, 0, w, h);
}

}  // namespace

void drawWeaponPictures(Painter& p) {
  p.both({"images/ui/panel/p7.jpg", 415, 270, 712, 478}, drawWeaponField);
  for (int state = 1; state <= 3; ++state) {
    // The third look is the disabled one: grey. Small: the phone shows it
    // half as large again.
    const Colour body = state == 3 ? Colour{120, 116, 110} : Colour{150, 92, 40};
    p.both({fmt::format("images/ui/button/bts_get_exp_{}.png", state), 46, 22, 92, 44},
           [&](Canvas& c, double u) { drawLabelButton(c, p.fonts, "重置", body, state == 2, u); });
  }
  for (int state = 1; state <= 2; ++state) {
    p.both({fmt::format("images/ui/button/bt_upgrade_{}.png", state), 60, 26, 120, 52},
           [&](Canvas& c, double u) { drawLabelButton(c, p.fonts, "升级", Colour{196, 100, 30}, state == 2, u); });
  }
  p.both({"images/ui/panel/weapon_ok.png", 110, 36, 220, 72},
         [&](Canvas& c, double u) { drawWeaponDone(c, p.fonts, u); });
}

}  // namespace uiimages

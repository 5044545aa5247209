// The battle-power plate of the hero panels: the plate itself (a dark bar
// with a gold rim and a crest at its left end), its title, and the digit
// strip its number is drawn with (ten gold digits, 7.5 x 12.5 points a cell,
// 15 x 25 pixels on both devices).

#include <algorithm>
#include <string>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

// Ten digits side by side from x = 0, each filling its cell: bright gold
// over a darker foot, with a dark shadow.
void drawPowerDigits(Canvas& c, platform::FontRasterizer& fonts, double u) {
  const double cell = 7.5 * u, height = 12.5 * u;
  for (int d = 0; d <= 9; ++d) {
    auto style = centredText(kLatinBold, std::min(cell * 1.75, height * 1.3), Colour{255, 214, 96});
    addShadow(style, Colour{60, 24, 6}, 0.8 * u);
    c.text(fonts, std::to_string(d), style, cell * d, 0, cell, height);
  }
}

// The plate: a dark band fading in from the left, a gold rim, and a crest
// (two crossed blades in a ring) in the first 35 points.
void drawPowerPlate(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape band = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, h / 2);
  c.fill(band, [w](double x, double) {
    const double t = std::clamp(x / w, 0.0, 1.0);
    return Colour{static_cast<int>(70 - 30 * t), static_cast<int>(30 - 12 * t), 12, 235};
  });
  c.fill(border(band, 1 * u), kGoldDark);
  c.fill(border(inset(band, 1.5 * u), 0.5 * u), withAlpha(kGold, 120));
  const double cx = 18 * u, cy = h / 2, r = h / 2 - 2 * u;
  c.fill(circle(cx, cy, r), Colour{120, 28, 18});
  c.fill(border(circle(cx, cy, r), 1.2 * u), kGold);
  c.fill(polyline({{cx - r * 0.55, cy + r * 0.55}, {cx + r * 0.55, cy - r * 0.55}}, 1.6 * u), kGold);
  c.fill(polyline({{cx - r * 0.55, cy - r * 0.55}, {cx + r * 0.55, cy + r * 0.55}}, 1.6 * u), kGold);
}

void drawPowerTitle(Canvas& c, platform::FontRasterizer& fonts, double u) {
  auto style = centredText(kCjkFont, c.height() * 0.8, Colour{255, 220, 120});
  addShadow(style, Colour{60, 24, 6}, 0.8 * u);
  c.text(fonts, "战力", style, 0, 0, c.width(), c.height());
}

}  // namespace

void drawHeroWidgetPictures(Painter& p) {
  p.both({"images/ui/num/num-2.png", 75, 13, 150, 26},
         [&](Canvas& c, double u) { drawPowerDigits(c, p.fonts, u); });
  // The number starts at 92.5 points and may run to ten digits (75 points).
  p.both({"images/ui/panel/character_panel/power-bg.png", 170, 26, 340, 52}, drawPowerPlate);
  p.both({"images/ui/panel/character_panel/power-title.png", 48, 18, 96, 36},
         [&](Canvas& c, double u) { drawPowerTitle(c, p.fonts, u); });
}

}  // namespace uiimages

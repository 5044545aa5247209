// The fates window's pictures: the hero's field (a night sky with a faint
// ring of stars where the six fate slots lie around the hero) and the button
// that leads to star-gazing.

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

// The night field: deep blue, lighter towards the centre, a thin gold ring
// at the slots' radius (81 of 100 points across on the phone's 200) and a
// scatter of small stars placed by a fixed rule, so the picture is the same
// on every run.
void drawFatesField(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const double cx = w / 2, cy = h / 2;
  const Shape field = roundRect(0, 0, w, h, 6 * u);
  c.fill(field, [&](double x, double y) {
    const double d = std::hypot((x - cx) / w, (y - cy) / h);
    const double f = std::clamp(1.0 - d * 1.6, 0.0, 1.0);
    return Colour{static_cast<int>(18 + 34 * f), static_cast<int>(22 + 30 * f),
                  static_cast<int>(48 + 60 * f)};
  });
  const double ring = std::min(w, h) * 0.405;
  c.fill(border(ellipse(cx, cy, ring, ring), 0.8 * u), Colour{226, 188, 104, 150});
  c.fill(border(ellipse(cx, cy, ring * 0.55, ring * 0.55), 0.6 * u), Colour{226, 188, 104, 90});
  for (int i = 0; i < 48; ++i) {
    const double x = std::fmod(i * 37.0 + 11.0, 97.0) / 97.0 * w;
    const double y = std::fmod(i * 53.0 + 7.0, 89.0) / 89.0 * h;
    const double r = (0.5 + (i % 3) * 0.35) * u;
    c.fill(circle(x, y, r), Colour{240, 236, 210, 120 + (i % 4) * 30});
  }
  c.fill(border(field, 1.5 * u), kGoldDark);
}

}  // namespace

void drawFatesPictures(Painter& p) {
  // The pad reads the field from the panel folder, the phone from wback.
  p.both({"images/ui/panel/GXBack01.png", 200, 220, 400, 440}, drawFatesField);
  p.both({"images/ui/wback/GXBack01.png", 200, 220, 400, 440}, drawFatesField);
  const Colour body{60, 86, 170};
  for (int state = 1; state <= 2; ++state) {
    p.both({"images/ui/button/bt_getxingchen_" + std::to_string(state) + ".png", 64, 24, 128, 48},
           [&](Canvas& c, double u) { drawLabelButton(c, p.fonts, "占星", body, state == 2, u); });
  }
}

}  // namespace uiimages

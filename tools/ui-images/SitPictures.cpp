// The sitting panel's plate: a dark plate with a gold rim, opaque (the map's
// figures and names stay out of its texts), and, at its left, a blue seal of
// a figure sitting cross-legged; the panel's texts stand on the right (from
// 95 points in).

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

void drawSitPlate(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 8 * u);
  c.fill(plate, Colour{24, 14, 8, 255});
  c.fill(border(plate, 1.2 * u), withAlpha(kGold, 220));
  c.fill(border(inset(plate, 3 * u), 0.6 * u), withAlpha(kGoldDark, 160));
  // The seal: a blue disc with a pale rim.
  const double r = h * 0.36;
  const Vec centre{h * 0.62, h / 2};
  c.fill(circle(centre.x, centre.y, r + 1.5 * u), withAlpha(kGold, 230));
  c.fill(circle(centre.x, centre.y, r), Colour{20, 110, 170});
  // The figure: a head, a body and crossed legs.
  const Colour figure{236, 244, 250};
  c.fill(circle(centre.x, centre.y - r * 0.45, r * 0.17), figure);
  c.fill(convex({{centre.x - r * 0.22, centre.y - r * 0.22},
                 {centre.x + r * 0.22, centre.y - r * 0.22},
                 {centre.x + r * 0.3, centre.y + r * 0.25},
                 {centre.x - r * 0.3, centre.y + r * 0.25}}),
         figure);
  c.fill(ellipse(centre.x, centre.y + r * 0.38, r * 0.62, r * 0.17), figure);
}

}  // namespace

void drawSitPictures(Painter& p) { p.both({"images/ui/sit/sitBg.png", 230, 80, 460, 160}, drawSitPlate); }

}  // namespace uiimages

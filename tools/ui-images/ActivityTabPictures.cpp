// The activity window's tab column: a tab at rest (a parchment plate), the
// selected tab (a lacquered plate with a gold rim) and the marker that
// points from the selected tab to the page it shows.

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

void drawActivityTabPlate(Canvas& c, double u, bool selected) {
  const double w = c.width(), h = c.height(), r = 5 * u;
  const Colour rim = selected ? kGold : kWoodLight;
  c.fill(roundRect(0, 0, w, h, r), selected ? kWoodDark : kWood);
  c.fill(roundRect(1.5 * u, 1.5 * u, w - 1.5 * u, h - 1.5 * u, r - 1.5 * u), [&](double, double y) {
    const double t = y / h;
    return selected ? shade(Colour{150, 46, 30}, 1.15 - 0.35 * t) : shade(kField, 1.05 - 0.2 * t);
  });
  c.fill(border(roundRect(1.5 * u, 1.5 * u, w - 1.5 * u, h - 1.5 * u, r - 1.5 * u), 1.2 * u), rim);
}

void drawActivityTabMarker(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  c.fill(convex({{1 * u, 1 * u}, {w - 1 * u, h / 2}, {1 * u, h - 1 * u}}), kGoldDark);
  c.fill(convex({{2.5 * u, 3 * u}, {w - 3 * u, h / 2}, {2.5 * u, h - 3 * u}}), kGold);
}

}  // namespace

void drawActivityTabPictures(Painter& p) {
  p.both({"images/ui/panel/t54-tab.png", 100, 34, 200, 68},
         [](Canvas& c, double u) { drawActivityTabPlate(c, u, false); });
  p.both({"images/ui/panel/t55.png", 100, 34, 200, 68},
         [](Canvas& c, double u) { drawActivityTabPlate(c, u, true); });
  p.both({"images/ui/panel/t56.png", 8, 14, 16, 28}, drawActivityTabMarker);
}

}  // namespace uiimages

// The bait panel's caption plate, and the buy-count panel's pictures: the
// count box (a dark well with a gold rim that the white count stands in) and
// its buy button, normal and pressed.

#include <string>

#include <fmt/format.h>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

void drawBaitCountBox(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape rim = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 4 * u);
  c.fill(rim, kGoldDark);
  c.fill(inset(rim, 1.2 * u), Colour{36, 22, 12, 240});
  c.fill(roundRect(2 * u, 2 * u, w - 2 * u, 4 * u, 2 * u), Colour{0, 0, 0, 90});
}

}  // namespace

void drawBaitPictures(Painter& p) {
  // The windows' caption plate, over the bait panel's top edge.
  p.both({"images/ui/fish/bait-title.png", 100, 26, 180, 44},
         [&](Canvas& c, double) { drawCaption(c, p.fonts, "选择鱼饵", c.height() / 26.0); });
  p.both({"images/ui/panel/p20.png", 55, 17, 110, 34}, drawBaitCountBox);
  const Colour buy{60, 140, 60};
  for (int state = 1; state <= 2; ++state) {
    p.both({fmt::format("images/ui/button/bt_buy2_{}.png", state), 70, 24, 140, 48},
           [&](Canvas& c, double u) { drawLabelButton(c, p.fonts, "购买", buy, state == 2, u); });
  }
}

}  // namespace uiimages

// The offer window and the reward-code entry: the window's background (a
// wooden frame whose left column carries four gold characters beside the
// place where the banner lies, against the right edge) and the code entry's
// "get" button, normal and pressed (the phone scales it up, so it is drawn
// smaller).

#include <algorithm>
#include <string>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

constexpr Colour kBannerColumn{92, 28, 20};
constexpr Colour kBannerGet{204, 120, 36};

// `column` is the width of the left column in design units.
void drawOfferBackground(Canvas& c, platform::FontRasterizer& fonts, double column, double u) {
  const double h = c.height();
  drawFrame(c, u, 8 * u, 10 * u, Colour{60, 36, 22});
  const Shape strip = roundRect(12 * u, 12 * u, column * u, h - 12 * u, 6 * u);
  c.fill(strip, [&](double, double y) { return shade(kBannerColumn, 1.2 - 0.4 * y / h); });
  c.fill(border(strip, 1.2 * u), kGold);
  const char* words[] = {"精", "彩", "活", "动"};
  const double cell = (h - 60 * u) / 4;
  for (int i = 0; i < 4; ++i) {
    auto style = centredText(kCjkFont, std::min(cell * 0.62, (column - 16) * u * 0.7), kGold);
    addShadow(style, kWoodDark, 1 * u);
    c.text(fonts, words[i], style, 12 * u, 30 * u + cell * i, column * u - 12 * u, cell);
  }
}

}  // namespace

void drawBannerPictures(Painter& p) {
  // Pad 780 x 660 points: the banner of 565 x 474 against the right edge,
  // raised by 25 from the middle; the phone's is half as large.
  p.both({"images/ui/panel/activity-bg.png", 390, 300, 780, 660},
         [&](Canvas& c, double u) { drawOfferBackground(c, p.fonts, 96, u); });
  for (int state : {1, 2}) {
    p.both({"images/ui/button/bt_soonget_" + std::to_string(state) + ".png", 46, 17, 120, 44},
           [&](Canvas& c, double u) { drawLabelButton(c, p.fonts, "领取", kBannerGet, state == 2, u); });
  }
}

}  // namespace uiimages

// The daily luck draw's pictures: the table (a green felt for the nine cards
// under a wooden rim, and on the right a plate for the draws left and the
// draw markers), the card's back (red lacquer with a gold lattice) and front
// (parchment in a gold frame; the reward is drawn on it), and the draw marker
// unlit and lit.

#include <algorithm>
#include <cmath>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

// The table, in phone points of 290 x 245 (y down), u pixels a point.
void drawLuckTable(Canvas& c, platform::FontRasterizer& fonts, double u) {
  const double w = c.width(), h = c.height();
  c.fill(roundRect(0, 0, w, h, 0), [&](double, double y) { return y < h / 2 ? kWood : shade(kWood, 0.85); });
  // The felt under the cards, as wide as the grid of either device.
  const Shape felt = roundRect(1 * u, 1 * u, 186 * u, h - 1 * u, 6 * u);
  c.fill(felt, [&](double x, double y) {
    const double d = std::hypot(x - 96 * u, y - h / 2) / (120 * u);
    return shade(Colour{38, 104, 62}, 1.0 - 0.35 * std::min(1.0, d));
  });
  c.fill(border(felt, 1.5 * u), kWoodDark);
  c.fill(border(inset(felt, 3 * u), 0.5 * u), withAlpha(kGold, 170));
  // The plate on the right: the rules, a title over the number's place
  // (the number stands 37.5 points up, x 242.5) and the markers' rail
  // (21.5 points up), inside the plate's rim.
  const Shape plate = roundRect(190 * u, 100 * u, w - 3 * u, h - 4 * u, 5 * u);
  c.fill(plate, kField);
  c.fill(border(plate, 1 * u), kWoodDark);
  auto rule = centredText(kCjkFont, 9 * u, kInk);
  c.text(fonts, "每日可翻开几张牌", rule, 196 * u, 112 * u, w - 202 * u, 14 * u);
  c.text(fonts, "翻开的牌即为奖励", rule, 196 * u, 128 * u, w - 202 * u, 14 * u);
  c.fill(border(roundRect(204 * u, 150 * u, w - 14 * u, 151 * u, 0.5 * u), 0.5 * u),
         withAlpha(kGoldDark, 200));
  auto title = centredText(kCjkFont, 10 * u, kInk);
  c.text(fonts, "今日剩余次数", title, 196 * u, 182 * u, w - 202 * u, 15 * u);
  c.fill(roundRect(220 * u, 198 * u, 265 * u, 214 * u, 4 * u), withAlpha(kWoodDark, 220));
  const Shape rail = roundRect(191.5 * u, 216 * u, w - 4.5 * u, 233 * u, 8 * u);
  c.fill(rail, withAlpha(kWoodDark, 170));
  c.fill(border(rail, 0.5 * u), withAlpha(kGold, 150));
}

void drawLuckCardBack(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape card = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 4 * u);
  c.fill(card, [&](double, double y) { return y < h / 2 ? Colour{168, 40, 32} : Colour{140, 28, 24}; });
  c.fill(border(card, 1 * u), kWoodDark);
  c.fill(border(inset(card, 3 * u), 0.8 * u), kGold);
  // A gold lattice of diamonds inside.
  for (double y = 10 * u; y < h - 8 * u; y += 9 * u) {
    for (double x = 10 * u; x < w - 8 * u; x += 9 * u) {
      c.fill(convex({{x, y - 3 * u}, {x + 3 * u, y}, {x, y + 3 * u}, {x - 3 * u, y}}), withAlpha(kGold, 140));
    }
  }
  c.fill(circle(w / 2, h / 2, 9 * u), kGoldDark);
  c.fill(circle(w / 2, h / 2, 7.5 * u), Colour{168, 40, 32});
  c.fill(border(circle(w / 2, h / 2, 5 * u), 1 * u), kGold);
}

void drawLuckCardFront(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape card = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 4 * u);
  c.fill(card, [&](double, double y) { return y < h * 0.6 ? kField : kFieldShade; });
  c.fill(border(card, 1 * u), kWoodDark);
  c.fill(border(inset(card, 2.5 * u), 0.8 * u), kGoldDark);
  // The name's band at the bottom.
  c.fill(roundRect(5 * u, h - 17 * u, w - 5 * u, h - 6 * u, 2 * u), withAlpha(kGold, 120));
}

void drawLuckMarker(Canvas& c, double u, bool lit) {
  const double w = c.width(), h = c.height();
  const double r = std::min(w, h) / 2 - 0.5 * u;
  c.fill(circle(w / 2, h / 2, r), lit ? kGoldDark : Colour{70, 60, 50});
  c.fill(circle(w / 2, h / 2, r - 1.5 * u), lit ? Colour{236, 196, 60} : Colour{110, 100, 90});
  // A small card sign.
  const Shape sign = roundRect(w / 2 - 3.5 * u, h / 2 - 5 * u, w / 2 + 3.5 * u, h / 2 + 5 * u, 1 * u);
  c.fill(sign, lit ? Colour{168, 40, 32} : Colour{80, 72, 64});
  c.fill(border(sign, 0.5 * u), lit ? kWhite : Colour{140, 130, 120});
}

}  // namespace

void drawActivityEDLoginPictures(Painter& p) {
  p.both({"images/ui/activity/bg.jpg", 290, 245, 580, 490},
         [&](Canvas& c, double u) { drawLuckTable(c, p.fonts, u); });
  p.both({"images/ui/activity/back.png", 55, 65, 110, 130}, drawLuckCardBack);
  p.both({"images/ui/activity/front.png", 55, 65, 110, 130}, drawLuckCardFront);
  p.both({"images/ui/activity/clogo.png", 22, 22, 44, 44},
         [](Canvas& c, double u) { drawLuckMarker(c, u, false); });
  p.both({"images/ui/activity/clogoselect.png", 22, 22, 44, 44},
         [](Canvas& c, double u) { drawLuckMarker(c, u, true); });
}

}  // namespace uiimages

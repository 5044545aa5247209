// The fish exchange window and the cash cow window: the fish market's
// backdrop (the pad's under panel/, the phone's under wback/), the box shut
// and ready to open, the empty cell; the cash cow's tree behind its card,
// the exchanges-left caption, the exchange arrow and the exchange button
// (up, held, off).

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

constexpr Colour kMarketWater{70, 130, 170};
constexpr Colour kMarketWaterDeep{30, 70, 110};
constexpr Colour kFishStall{150, 96, 50};
constexpr Colour kCowLeaf{70, 150, 70};
constexpr Colour kCowLeafDark{40, 100, 50};
constexpr Colour kCowSky{240, 226, 190};
constexpr Colour kCoinGold{244, 204, 80};

Colour fishMix(Colour a, Colour b, double t) {
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  auto mix = [t](int x, int y) { return static_cast<int>(x + (y - x) * t + 0.5); };
  return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

// The market by the river: water fading deeper towards the bottom, a wooden
// stall counter across the lower third and a few fish shapes in the water.
void drawFishMarket(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  c.fill(roundRect(0, 0, w, h, 0),
         [&](double, double y) { return fishMix(kMarketWater, kMarketWaterDeep, y / h); });
  for (int i = 0; i < 5; ++i) {
    const double cx = w * (0.15 + 0.17 * i), cy = h * (0.2 + 0.08 * (i % 3));
    c.fill(ellipse(cx, cy, 14 * u, 6 * u), withAlpha(Colour{210, 230, 240}, 110));
    c.fill(convex({{cx + 12 * u, cy}, {cx + 22 * u, cy - 6 * u}, {cx + 22 * u, cy + 6 * u}}),
           withAlpha(Colour{210, 230, 240}, 110));
  }
  const double top = h * 0.62;
  c.fill(roundRect(0, top, w, h, 0), kFishStall);
  for (double y = top + 10 * u; y < h; y += 14 * u)
    c.fill(roundRect(0, y, w, y + 1.2 * u, 0), shade(kFishStall, 0.7));
  c.fill(roundRect(0, top - 3 * u, w, top + 2 * u, 0), kWoodDark);
}

// The fish box: a wooden crate; ready, its lid sits ajar with light and a
// fish tail showing.
void drawFishBox(Canvas& c, bool ready, double u) {
  const double w = c.width(), h = c.height();
  const double top = h * 0.42;
  if (ready) {
    c.fill(convex({{w * 0.2, top}, {w * 0.8, top}, {w * 0.66, h * 0.1}, {w * 0.34, h * 0.1}}),
           Colour{255, 236, 150, 170});
    c.fill(roundRect(w * 0.06, h * 0.08, w * 0.94, h * 0.2, 3 * u), kWood);
    c.fill(border(roundRect(w * 0.06, h * 0.08, w * 0.94, h * 0.2, 3 * u), 1 * u), kWoodDark);
    c.fill(convex({{w * 0.45, top + 2 * u},
                   {w * 0.55, top + 2 * u},
                   {w * 0.62, top - 10 * u},
                   {w * 0.38, top - 10 * u}}),
           kMarketWater);
  } else {
    c.fill(roundRect(w * 0.06, top - 8 * u, w * 0.94, top + 2 * u, 3 * u), kWood);
    c.fill(border(roundRect(w * 0.06, top - 8 * u, w * 0.94, top + 2 * u, 3 * u), 1 * u), kWoodDark);
  }
  const Shape crate = roundRect(w * 0.08, top, w * 0.92, h - 1 * u, 3 * u);
  c.fill(crate, kWoodLight);
  for (double x = w * 0.08 + 10 * u; x < w * 0.92; x += 10 * u)
    c.fill(roundRect(x, top, x + 1 * u, h - 1 * u, 0), shade(kWoodLight, 0.75));
  c.fill(border(crate, 1.5 * u), kWoodDark);
  c.fill(roundRect(w * 0.08, top + (h - top) * 0.45, w * 0.92, top + (h - top) * 0.45 + 3 * u, 0), kGoldDark);
}

// The money tree: warm sky, a trunk and round leaf crowns hung with coins,
// the whole tree inside the picture's frame line.
void drawMoneyTree(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  c.fill(roundRect(0, 0, w, h, 6 * u),
         [&](double, double y) { return fishMix(kCowSky, kFieldShade, y / h); });
  c.fill(roundRect(0, h * 0.86, w, h, 6 * u), shade(kFieldShade, 0.8));
  c.fill(convex({{w * 0.45, h * 0.9}, {w * 0.55, h * 0.9}, {w * 0.53, h * 0.45}, {w * 0.47, h * 0.45}}),
         kWood);
  const double crowns[][3] = {{0.5, 0.3, 0.26}, {0.3, 0.4, 0.18}, {0.7, 0.4, 0.18}, {0.5, 0.16, 0.16}};
  // The crowns (and their coins) hang low enough that the top one's outline
  // stands 3u of sky under the frame's 2u line, on the phone's picture and
  // the pad's wider one alike.
  const double drop = std::max(0.0, 5 * u - (h * 0.16 - w * 0.16));
  for (const auto& k : crowns) c.fill(circle(w * k[0], h * k[1] + drop, w * k[2]), kCowLeaf);
  for (const auto& k : crowns)
    c.fill(border(circle(w * k[0], h * k[1] + drop, w * k[2]), 1.5 * u), kCowLeafDark);
  for (int i = 0; i < 9; ++i) {
    const double a = i * 2.4;
    const double x = w * (0.5 + 0.3 * std::cos(a) * (0.4 + 0.06 * i)),
                 y = h * (0.3 + 0.2 * std::sin(a) * 0.7) + drop;
    c.fill(circle(x, y, 5 * u), kCoinGold);
    c.fill(border(circle(x, y, 5 * u), 1 * u), kGoldDark);
  }
  c.fill(border(roundRect(0, 0, w, h, 6 * u), 2 * u), kWoodDark);
}

// The caption "今日剩余次数" on the left and, at its right end, the slot
// the count stands in (0.24 of the width).
void drawCowCaption(Canvas& c, platform::FontRasterizer& fonts, double u) {
  const double w = c.width(), h = c.height();
  const double slot = w * (1 - 0.24);
  const Shape plate = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 4 * u);
  c.fill(plate, Colour{60, 20, 14, 210});
  c.fill(border(plate, 0.8 * u), withAlpha(kGold, 230));
  c.text(fonts, "今日剩余次数", centredText(kCjkFont, 10 * u, kGold), 0, 0, slot, h);
  c.fill(roundRect(slot, 2.5 * u, w - 2.5 * u, h - 2.5 * u, 3 * u), Colour{30, 10, 6, 230});
}

void drawCowArrow(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape arrow =
      convex({{w * 0.05, h * 0.35}, {w * 0.6, h * 0.35}, {w * 0.6, h * 0.65}, {w * 0.05, h * 0.65}});
  c.fill(arrow, Colour{244, 170, 60});
  const Shape head = convex({{w * 0.55, h * 0.1}, {w * 0.97, h * 0.5}, {w * 0.55, h * 0.9}});
  c.fill(head, Colour{244, 170, 60});
  c.fill(border(head, 0.8 * u), Colour{120, 50, 10});
}

}  // namespace

void drawFishRewardPictures(Painter& p) {
  // The fish market's backdrop: the pad's under panel/, the phone's under
  // wback/ (each device shows only its own).
  {
    // As tall as the pad frame's field less the 8-point margin its sides
    // keep (600 - 2 x 8).
    Canvas pad(488, 584);
    drawFishMarket(pad, 2);
    p.out.save("images/ui/panel/p29.jpg", pad);
  }
  p.both({"images/ui/wback/p29.jpg", 308, 267, 0, 0}, drawFishMarket);
  p.both({"images/ui/panel/t64.png", 64, 56, 128, 112},
         [](Canvas& c, double u) { drawFishBox(c, false, u); });
  p.both({"images/ui/panel/t65.png", 64, 56, 128, 112}, [](Canvas& c, double u) { drawFishBox(c, true, u); });
  // The empty cell "images/ui/panel/itemNull.png" is the merchant's empty slot.

  const std::string dir = "images/ui/ctree/";
  p.both({dir + "ctree_bg.jpg", 220, 210, 600, 540}, drawMoneyTree);
  p.both({dir + "ctree_times.png", 100, 18, 200, 36},
         [&p](Canvas& c, double u) { drawCowCaption(c, p.fonts, u); });
  p.both({dir + "ctree_change.png", 18, 14, 36, 28}, drawCowArrow);
  p.both({"images/ui/button/bt_change_1.png", 56, 22, 112, 44}, [&p](Canvas& c, double u) {
    drawLabelButton(c, p.fonts, "兑换", Colour{190, 120, 40}, false, u);
  });
  p.both({"images/ui/button/bt_change_2.png", 56, 22, 112, 44}, [&p](Canvas& c, double u) {
    drawLabelButton(c, p.fonts, "兑换", Colour{190, 120, 40}, true, u);
  });
  p.both({"images/ui/button/bt_change_3.png", 56, 22, 112, 44}, [&p](Canvas& c, double u) {
    drawLabelButton(c, p.fonts, "兑换", Colour{120, 116, 110}, false, u);
  });
}

}  // namespace uiimages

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
constexpr Colour kCowSky{240, 226, 190};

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

// The money tree: a warm sky over a grassy mound, a tapering trunk with its
// roots and branches, one leafy crown (a single outline round overlapping
// clumps, lit from the upper left, darker underneath) hung with square-holed
// coins on red cords, and two ingots at its foot; the whole tree inside the
// picture's frame line.
void drawMoneyTree(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape picture = roundRect(0, 0, w, h, 6 * u);
  c.fill(picture, [&](double, double y) { return fishMix(Colour{250, 236, 196}, kCowSky, y / (h * 0.8)); });
  // A pale hill line behind the tree.
  c.fill(intersect(picture, ellipse(w * 0.3, h * 0.9, w * 0.5, h * 0.2)), Colour{214, 222, 170});
  c.fill(intersect(picture, ellipse(w * 0.8, h * 0.92, w * 0.45, h * 0.18)), Colour{204, 214, 160});
  // The mound the tree stands on.
  const Shape mound = intersect(picture, ellipse(w * 0.5, h * 1.08, w * 0.75, h * 0.24));
  c.fill(mound, [&](double, double y) {
    return fishMix(Colour{120, 170, 80}, Colour{80, 130, 56}, (y - h * 0.84) / (h * 0.16));
  });
  for (int i = 0; i < 14; ++i) {
    const double x = w * (0.08 + 0.064 * i), y = h * (0.9 + 0.03 * ((i * 7) % 3));
    c.fill(polyline({{x - 2 * u, y}, {x, y - 5 * u}, {x + 2 * u, y}}, 1 * u), Colour{70, 120, 50});
  }

  // The trunk: wide at the roots, narrowing into the crown, shaded on its
  // right side; two roots and three branches.
  const double base = h * 0.88, top = h * 0.42;
  const Colour bark{122, 80, 44}, barkDark{84, 52, 28};
  const auto barkAt = [&](double x, double) {
    return fishMix(shade(bark, 1.15), barkDark, (x - w * 0.44) / (w * 0.12));
  };
  c.fill(convex({{w * 0.43, base}, {w * 0.57, base}, {w * 0.535, top}, {w * 0.465, top}}), barkAt);
  c.fill(convex({{w * 0.43, base}, {w * 0.36, base + 2 * u}, {w * 0.46, base - h * 0.1}}), barkAt);
  c.fill(convex({{w * 0.57, base}, {w * 0.64, base + 2 * u}, {w * 0.54, base - h * 0.1}}), barkAt);
  c.fill(polyline({{w * 0.49, h * 0.55}, {w * 0.38, h * 0.42}, {w * 0.3, h * 0.38}}, 4 * u), bark);
  c.fill(polyline({{w * 0.51, h * 0.52}, {w * 0.62, h * 0.4}, {w * 0.7, h * 0.37}}, 4 * u), barkDark);
  c.fill(polyline({{w * 0.5, h * 0.45}, {w * 0.5, h * 0.25}}, 3.5 * u), bark);
  for (double y = top + 8 * u; y < base - 4 * u; y += 9 * u) {
    c.fill(polyline({{w * 0.48, y}, {w * 0.5, y + 3 * u}}, 0.8 * u), withAlpha(barkDark, 160));
  }

  // The crown: one shape round its clumps, hung low enough that its top
  // keeps 4u of sky under the frame's 2u line on both pictures, and ending
  // two thirds down the picture. Its clumps reach 0.98 of its scale up from
  // its middle and 0.6 down.
  struct Clump {
    double x, y, r;
  };
  const double skyOver = 6 * u;
  const double scale = std::min(w / 2 * 0.95, (h * 0.66 - skyOver) / 1.58);
  const double cy = skyOver + 0.98 * scale;
  const Clump clumps[] = {{0.0, -0.62, 0.36}, {-0.42, -0.4, 0.38}, {0.42, -0.4, 0.38},
                          {-0.7, 0.02, 0.32}, {0.7, 0.02, 0.32},   {-0.36, 0.14, 0.4},
                          {0.36, 0.14, 0.4},  {0.0, -0.1, 0.5},    {0.0, 0.28, 0.32}};
  Shape crown;
  for (const Clump& k : clumps) {
    const Shape one = circle(w / 2 + k.x * scale, cy + k.y * scale, k.r * scale);
    crown = crown ? unite(crown, one) : one;
  }
  const Colour leaf{96, 168, 72}, leafLight{150, 206, 104}, leafDark{46, 104, 50};
  c.fill(crown, [&](double x, double y) {
    const double t = ((x - w * 0.3) * 0.4 + (y - (cy - scale * 0.8)) * 0.9) / (scale * 1.9);
    return t < 0.5 ? fishMix(leafLight, leaf, t * 2) : fishMix(leaf, leafDark, (t - 0.5) * 2);
  });
  // Lighter tufts on the lit side of each clump, darker hollows under them.
  for (const Clump& k : clumps) {
    const double x = w / 2 + k.x * scale, y = cy + k.y * scale, r = k.r * scale;
    c.fill(intersect(crown, circle(x - r * 0.25, y - r * 0.3, r * 0.5)), withAlpha(leafLight, 90));
    c.fill(intersect(crown, subtract(circle(x, y + r * 0.15, r), circle(x, y - r * 0.1, r))),
           withAlpha(leafDark, 70));
  }
  c.fill(border(crown, 1.5 * u), withAlpha(leafDark, 200));

  // The coins on their cords, hanging from the crown, and their shine.
  const Vec coins[] = {{-0.5, -0.2}, {-0.15, -0.45}, {0.25, -0.3}, {0.55, -0.05}, {-0.62, 0.28},
                       {-0.2, 0.18}, {0.18, 0.32},   {0.5, 0.4},   {0.02, -0.02}};
  const double coin = std::max(5 * u, scale * 0.09);
  for (const Vec& k : coins) {
    const double x = w / 2 + k.x * scale, y = cy + k.y * scale;
    c.fill(polyline({{x, y - coin * 1.9}, {x, y - coin}}, 0.8 * u), Colour{190, 40, 30});
    c.fill(circle(x, y, coin), [&](double px, double py) {
      return fishMix(Colour{255, 230, 120}, Colour{214, 150, 40}, ((px - x) + (py - y)) / (coin * 2.4) + 0.5);
    });
    c.fill(border(circle(x, y, coin), 0.9 * u), Colour{150, 96, 24});
    const double hole = coin * 0.32;
    c.fill(roundRect(x - hole, y - hole, x + hole, y + hole, 0.4 * u), Colour{120, 76, 20});
    c.fill(polyline(arc(x, y, coin * 0.68, 3.6, 4.6, 6), 0.7 * u), withAlpha(kWhite, 170));
  }

  // Two ingots at the foot of the tree.
  for (const double x : {w * 0.3, w * 0.72}) {
    const double y = base + h * 0.035, s = std::max(6 * u, w * 0.035);
    c.fill(ellipse(x, y + s * 0.35, s * 1.5, s * 0.45), Colour{214, 150, 40});
    c.fill(ellipse(x, y, s * 0.75, s * 0.55), Colour{255, 214, 90});
    c.fill(polyline(arc(x, y, s * 0.5, 3.5, 4.8, 6), 0.7 * u), withAlpha(kWhite, 180));
    c.fill(border(ellipse(x, y + s * 0.35, s * 1.5, s * 0.45), 0.8 * u), Colour{150, 96, 24});
  }
  c.fill(border(picture, 2 * u), kWoodDark);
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
  // On the phone the card's tree fills most of the window under its caption
  // (the card scales it by 1.17 across and 1.136 up).
  p.both({dir + "ctree_bg.jpg", 260, 232, 600, 540}, drawMoneyTree);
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

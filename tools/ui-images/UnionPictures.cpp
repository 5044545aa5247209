// The guild map's windows' pictures. The engraving: the scene beside the
// tablets (a stone tablet under a roof with the guild's banners), a tablet
// row's backing, the three quality marks set in the quality frames and the
// engrave button. The cat: the scene of the money cat on its pedestal with
// coins, the collect button and the frames of the coins bursting from the cat
// when a collection comes in.

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

constexpr Colour kUnionSky{62, 78, 104};
constexpr Colour kUnionSkyLow{120, 110, 96};
constexpr Colour kUnionGround{84, 70, 52};
constexpr Colour kUnionStone{150, 146, 136};
constexpr Colour kUnionStoneDark{96, 92, 86};
constexpr Colour kUnionRoof{120, 30, 24};
constexpr Colour kUnionBanner{176, 40, 30};
constexpr Colour kUnionCoin{246, 204, 70};
constexpr Colour kUnionCoinDark{186, 140, 34};
constexpr Colour kUnionCatWhite{246, 240, 226};
constexpr Colour kUnionCatRed{206, 52, 40};

// A gold coin with a square hole.
void drawUnionCoin(Canvas& c, double x, double y, double r, int alpha = 255) {
  c.fill(circle(x, y, r), withAlpha(kUnionCoinDark, alpha));
  c.fill(circle(x, y, r * 0.82), withAlpha(kUnionCoin, alpha));
  const double s = r * 0.28;
  c.fill(roundRect(x - s, y - s, x + s, y + s, 0), withAlpha(kUnionCoinDark, alpha));
}

// The engraving scene: evening sky over a courtyard, a red-roofed pavilion
// sheltering a tall stone tablet with carved lines, a banner at each side.
void drawUnionEngraveScene(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  c.fill(roundRect(0, 0, w, h, 0), [&](double, double y) {
    const double t = std::clamp(y / (h * 0.7), 0.0, 1.0);
    return Colour{static_cast<int>(kUnionSky.r + (kUnionSkyLow.r - kUnionSky.r) * t),
                  static_cast<int>(kUnionSky.g + (kUnionSkyLow.g - kUnionSky.g) * t),
                  static_cast<int>(kUnionSky.b + (kUnionSkyLow.b - kUnionSky.b) * t)};
  });
  c.fill(roundRect(0, h * 0.7, w, h, 0), kUnionGround);
  for (int i = 0; i < 6; ++i) {
    const double y = h * 0.74 + i * h * 0.045;
    c.fill(roundRect(0, y, w, y + 0.8 * u, 0), shade(kUnionGround, 0.8));
  }
  // Pillars and roof.
  const double left = w * 0.22, right = w * 0.78, roofY = h * 0.16;
  for (double x : {left, right - 10 * u}) c.fill(roundRect(x, roofY, x + 10 * u, h * 0.74, 0), kUnionRoof);
  c.fill(convex({{left - 24 * u, roofY + 8 * u}, {w / 2, roofY - 30 * u}, {right + 24 * u, roofY + 8 * u}}),
         shade(kUnionRoof, 0.8));
  c.fill(roundRect(left - 26 * u, roofY + 6 * u, right + 26 * u, roofY + 14 * u, 3 * u), kWoodDark);
  // The tablet on its plinth.
  const double tw = w * 0.24, tx = w / 2 - tw / 2, ty = roofY + 30 * u, tb = h * 0.68;
  c.fill(roundRect(tx - 12 * u, tb, tx + tw + 12 * u, tb + 14 * u, 2 * u), kUnionStoneDark);
  const Shape tablet = roundRect(tx, ty, tx + tw, tb, 10 * u);
  c.fill(tablet, [&](double x, double) { return x < w / 2 ? kUnionStone : shade(kUnionStone, 0.9); });
  c.fill(border(tablet, 1.5 * u), kUnionStoneDark);
  for (int i = 0; i < 7; ++i) {
    const double y = ty + 20 * u + i * (tb - ty - 34 * u) / 7;
    c.fill(roundRect(tx + tw * 0.2, y, tx + tw * 0.8, y + 2 * u, 1 * u), kUnionStoneDark);
  }
  // Banners.
  for (double x : {w * 0.08, w * 0.86}) {
    c.fill(roundRect(x + 4 * u, h * 0.1, x + 6 * u, h * 0.72, 0), kWoodDark);
    c.fill(convex({{x + 6 * u, h * 0.12},
                   {x + 6 * u + w * 0.06, h * 0.12},
                   {x + 6 * u + w * 0.06, h * 0.42},
                   {x + 6 * u + w * 0.03, h * 0.38},
                   {x + 6 * u, h * 0.42}}),
           kUnionBanner);
  }
}

// A tablet row's backing: a dark wooden plate with a gold line, lighter at
// its top.
void drawUnionRow(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(1 * u, 1 * u, w - 1 * u, h - 1 * u, 5 * u);
  c.fill(plate, [&](double, double y) {
    return y < h * 0.3 ? Colour{92, 58, 32, 240} : Colour{66, 40, 22, 240};
  });
  c.fill(border(plate, 1 * u), kWoodDark);
  c.fill(border(inset(plate, 2.5 * u), 0.6 * u), withAlpha(kGold, 200));
}

// The mark in a quality frame: a small tablet, its stone tinted by quality.
void drawUnionQualityMark(Canvas& c, double u, Colour tint) {
  const double w = c.width(), h = c.height();
  const Shape tablet = roundRect(w * 0.28, h * 0.14, w * 0.72, h * 0.78, 5 * u);
  c.fill(tablet, tint);
  c.fill(border(tablet, 1 * u), shade(tint, 0.55));
  for (int i = 0; i < 3; ++i) {
    const double y = h * (0.3 + 0.13 * i);
    c.fill(roundRect(w * 0.36, y, w * 0.64, y + 1.2 * u, 0.6 * u), shade(tint, 0.55));
  }
  c.fill(roundRect(w * 0.2, h * 0.78, w * 0.8, h * 0.88, 1.5 * u), kUnionStoneDark);
}

// The cat scene: a warm hall with a round window, the money cat on a red
// cushion with its paw raised, and coins heaped before it; the right quarter
// is left plain for the window's text and button.
void drawUnionCatScene(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  c.fill(roundRect(0, 0, w, h, 0), [&](double, double y) {
    return y < h * 0.72 ? Colour{122, 60, 38} : Colour{88, 50, 30};
  });
  c.fill(circle(w * 0.2, h * 0.34, h * 0.24), Colour{238, 196, 120});
  c.fill(border(circle(w * 0.2, h * 0.34, h * 0.24), 4 * u), kWoodDark);
  c.fill(roundRect(w * 0.2 - 2 * u, h * 0.1, w * 0.2 + 2 * u, h * 0.58, 0), kWoodDark);
  c.fill(roundRect(w * 0.04, h * 0.34 - 2 * u, w * 0.36, h * 0.34 + 2 * u, 0), kWoodDark);
  // The cushion and the cat, left of the middle: the uses left and the
  // collect button stand at the right.
  const double cx = w * 0.5, base = h * 0.8;
  c.fill(ellipse(cx, base, w * 0.16, h * 0.06), kUnionCatRed);
  c.fill(ellipse(cx, base - h * 0.2, w * 0.1, h * 0.19), kUnionCatWhite);
  c.fill(circle(cx, base - h * 0.44, h * 0.13), kUnionCatWhite);
  for (double side : {-1.0, 1.0}) {
    c.fill(convex({{cx + side * h * 0.11, base - h * 0.5},
                   {cx + side * h * 0.05, base - h * 0.56},
                   {cx + side * h * 0.12, base - h * 0.62}}),
           kUnionCatWhite);
    c.fill(ellipse(cx + side * h * 0.05, base - h * 0.46, 2.2 * u, 3 * u), kInk);
  }
  c.fill(ellipse(cx, base - h * 0.41, 2 * u, 1.5 * u), kUnionCatRed);
  // The raised paw and the collar with its bell.
  c.fill(ellipse(cx + w * 0.09, base - h * 0.42, w * 0.025, h * 0.09), kUnionCatWhite);
  c.fill(roundRect(cx - w * 0.06, base - h * 0.33, cx + w * 0.06, base - h * 0.3, 1.5 * u), kUnionCatRed);
  drawUnionCoin(c, cx, base - h * 0.25, h * 0.05);
  // Coins heaped before it.
  for (int i = 0; i < 9; ++i) {
    const double x = cx - w * 0.2 + (i % 5) * w * 0.02 + (i / 5) * w * 0.01;
    const double y = base + h * 0.1 - (i / 5) * h * 0.04;
    drawUnionCoin(c, x, y, h * 0.035);
  }
}

// One frame of the coins bursting from the cat: coins flying out on rising
// arcs, fading as they go.
void drawUnionCatEffect(Canvas& c, double u, int frame, int frames) {
  const double w = c.width(), h = c.height();
  const double t = (frame + 1.0) / frames;
  for (int i = 0; i < 10; ++i) {
    const double a = kPi * (0.15 + 0.7 * i / 9.0);
    const double reach = t * w * 0.42;
    const double x = w / 2 + std::cos(a) * reach;
    const double y = h * 0.62 - std::sin(a) * reach * 0.9 + t * t * h * 0.3;
    drawUnionCoin(c, x, y, (6 + 2 * (i % 3)) * u, static_cast<int>(255 * (1 - 0.6 * t)));
  }
  // A glow where they leave the cat, dying away.
  c.fill(circle(w / 2, h * 0.62, (10 + 20 * t) * u), withAlpha(kUnionCoin, static_cast<int>(120 * (1 - t))));
}

}  // namespace

void drawUnionPictures(Painter& p) {
  p.both({"images/ui/union/image.jpg", 290, 246, 580, 492}, drawUnionEngraveScene);
  p.both({"images/ui/union/item-bg.png", 112, 76, 224, 152}, drawUnionRow);
  const Colour tints[] = {{120, 200, 120}, {100, 160, 230}, {190, 110, 230}};
  for (int q = 1; q <= 3; ++q) {
    p.both({"images/ui/union/union_quality" + std::to_string(q) + ".png", 30, 30, 60, 60},
           [tint = tints[q - 1]](Canvas& c, double u) { drawUnionQualityMark(c, u, tint); });
  }
  p.both({"images/ui/button/bts_union_engrave_1.png", 60, 22, 120, 44}, [&p](Canvas& c, double u) {
    drawLabelButton(c, p.fonts, "铭刻", Colour{176, 52, 34}, false, u);
  });
  p.both({"images/ui/button/bts_union_engrave_2.png", 60, 22, 120, 44}, [&p](Canvas& c, double u) {
    drawLabelButton(c, p.fonts, "铭刻", Colour{176, 52, 34}, true, u);
  });
  p.both({"images/ui/union/imagecat.jpg", 440, 250, 880, 500}, drawUnionCatScene);
  p.both({"images/ui/union/btn_domoney.png", 80, 30, 160, 60}, [&p](Canvas& c, double u) {
    drawLabelButton(c, p.fonts, "招财", Colour{206, 150, 30}, false, u);
  });
  constexpr int kFrames = 6;
  for (int f = 0; f < kFrames; ++f) {
    p.both({"images/animations/catEffects/" + std::to_string(f) + ".png", 150, 150, 300, 300},
           [f](Canvas& c, double u) { drawUnionCatEffect(c, u, f, kFrames); });
  }
}

}  // namespace uiimages

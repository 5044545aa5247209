// The abyss tower's screen pictures: the information rows' plate and their
// icons (the tower's floors, the boss's horned mask, a chest), the automatic
// climbing button, the countdown's panel, and the floor banner's plate and
// the closed and open chest the floor shows on the map.

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

constexpr Colour kAbyssNight{22, 16, 34};
constexpr Colour kAbyssViolet{92, 54, 140};
constexpr Colour kAbyssGlow{182, 132, 255};
constexpr Colour kAbyssStone{120, 112, 130};
constexpr Colour kAbyssRed{176, 40, 36};
constexpr Colour kAbyssChest{132, 74, 34};
constexpr Colour kAbyssBrass{230, 184, 80};

// The rows' plate: dark violet, fading out to the left, a gold hairline
// along its top and bottom.
void drawAbyssRowPlate(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  c.fill(roundRect(0, 0, w, h, h / 2), [&](double x, double) {
    const double t = std::clamp(x / (w * 0.35), 0.0, 1.0);
    return withAlpha(kAbyssNight, static_cast<int>(60 + 150 * t));
  });
  for (double y : {0.0, h - 1 * u}) {
    c.fill(roundRect(h / 2, y, w - h / 2, y + 1 * u, 0), [&](double x, double) {
      const double t = std::clamp((x - h / 2) / (w * 0.4), 0.0, 1.0);
      return withAlpha(kGold, static_cast<int>(40 + 200 * t));
    });
  }
}

// A round icon disc with a gold rim; `glyph` draws inside it.
void drawAbyssIconDisc(Canvas& c, double u,
                       const std::function<void(double cx, double cy, double r)>& glyph) {
  const double w = c.width(), h = c.height();
  const double r = std::min(w, h) / 2 - 0.5 * u;
  c.fill(circle(w / 2, h / 2, r), kGoldDark);
  c.fill(circle(w / 2, h / 2, r - 1.2 * u), kAbyssViolet);
  c.fill(circle(w / 2, h / 2 - r * 0.3, r * 0.6), withAlpha(kWhite, 30));
  glyph(w / 2, h / 2, r - 1.2 * u);
}

// The floors: a stepped tower.
void drawAbyssFloorGlyph(Canvas& c, double cx, double cy, double r) {
  for (int i = 0; i < 3; ++i) {
    const double half = r * (0.62 - 0.15 * i);
    const double bottom = cy + r * (0.55 - 0.36 * i);
    c.fill(roundRect(cx - half, bottom - r * 0.3, cx + half, bottom, r * 0.05),
           shade(kAbyssStone, 1.2 - 0.1 * i));
  }
  c.fill(convex({{cx, cy - r * 0.78}, {cx - r * 0.2, cy - r * 0.45}, {cx + r * 0.2, cy - r * 0.45}}),
         kAbyssGlow);
}

// The boss: a red horned mask.
void drawAbyssBossGlyph(Canvas& c, double cx, double cy, double r) {
  c.fill(
      convex({{cx - r * 0.5, cy - r * 0.25}, {cx - r * 0.75, cy - r * 0.8}, {cx - r * 0.25, cy - r * 0.4}}),
      kField);
  c.fill(
      convex({{cx + r * 0.5, cy - r * 0.25}, {cx + r * 0.75, cy - r * 0.8}, {cx + r * 0.25, cy - r * 0.4}}),
      kField);
  c.fill(ellipse(cx, cy + r * 0.08, r * 0.55, r * 0.62), kAbyssRed);
  for (double side : {-1.0, 1.0}) {
    c.fill(convex({{cx + side * r * 0.12, cy - r * 0.05},
                   {cx + side * r * 0.4, cy - r * 0.15},
                   {cx + side * r * 0.36, cy + r * 0.05}}),
           kAbyssBrass);
  }
  c.fill(roundRect(cx - r * 0.25, cy + r * 0.32, cx + r * 0.25, cy + r * 0.42, r * 0.04), kAbyssNight);
}

// A closed chest, drawn into the box (x0, y0)-(x1, y1).
void drawAbyssChest(Canvas& c, double u, double x0, double y0, double x1, double y1, bool open) {
  const double w = x1 - x0, h = y1 - y0;
  const double lidBottom = y0 + h * 0.42;
  // Body.
  const Shape body = roundRect(x0, lidBottom, x1, y1, 2 * u);
  c.fill(body, shade(kAbyssChest, 0.6));
  c.fill(inset(body, 1 * u), kAbyssChest);
  for (double x : {x0 + w * 0.18, x1 - w * 0.18 - w * 0.08}) {
    c.fill(roundRect(x, lidBottom, x + w * 0.08, y1, 0), kAbyssBrass);
  }
  if (open) {
    // The lid thrown back and the glow of what is inside.
    c.fill(roundRect(x0 + w * 0.04, y0, x1 - w * 0.04, y0 + h * 0.24, 2 * u), shade(kAbyssChest, 0.8));
    c.fill(ellipse(x0 + w / 2, lidBottom, w * 0.44, h * 0.12), Colour{255, 232, 140, 255});
    c.fill(ellipse(x0 + w / 2, lidBottom, w * 0.3, h * 0.07), kWhite);
  } else {
    const Shape lid = roundRect(x0, y0 + h * 0.1, x1, lidBottom + 1 * u, w * 0.2);
    c.fill(lid, shade(kAbyssChest, 0.6));
    c.fill(inset(lid, 1 * u), shade(kAbyssChest, 1.15));
    c.fill(roundRect(x0, lidBottom - 1.5 * u, x1, lidBottom + 1.5 * u, 0), kAbyssBrass);
    c.fill(roundRect(x0 + w * 0.42, lidBottom - 2 * u, x0 + w * 0.58, lidBottom + h * 0.18, 1 * u),
           kAbyssBrass);
    c.fill(circle(x0 + w / 2, lidBottom + h * 0.09, 1.2 * u), shade(kAbyssChest, 0.5));
  }
}

// The countdown's panel: a dark violet slab with a gold line inside its rim.
void drawAbyssCountdownPanel(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape outer = roundRect(0, 0, w, h, 8 * u);
  c.fill(outer, withAlpha(kAbyssNight, 230));
  c.fill(border(inset(outer, 3 * u), 1 * u), kGold);
  c.fill(roundRect(10 * u, 5 * u, w - 10 * u, h * 0.4, 4 * u), withAlpha(kAbyssGlow, 28));
}

}  // namespace

void drawAbyssPictures(Painter& p) {
  p.both({"images/ui/abyss/label-bg.png", 90, 20, 180, 40}, drawAbyssRowPlate);
  p.both({"images/ui/abyss/layer-icon.png", 20, 20, 40, 40}, [](Canvas& c, double u) {
    drawAbyssIconDisc(c, u, [&c](double x, double y, double r) { drawAbyssFloorGlyph(c, x, y, r); });
  });
  p.both({"images/ui/abyss/boss-icon.png", 20, 20, 40, 40}, [](Canvas& c, double u) {
    drawAbyssIconDisc(c, u, [&c](double x, double y, double r) { drawAbyssBossGlyph(c, x, y, r); });
  });
  p.both({"images/ui/abyss/box-icon.png", 20, 20, 40, 40}, [](Canvas& c, double u) {
    drawAbyssIconDisc(c, u, [&c, u](double x, double y, double r) {
      drawAbyssChest(c, u / 2, x - r * 0.62, y - r * 0.55, x + r * 0.62, y + r * 0.5, false);
    });
  });
  p.both({"images/ui/abyss/btn-auto.png", 25, 25, 50, 50}, [&p](Canvas& c, double u) {
    drawRoundButton(c, kAbyssViolet, false, u, [&](Vec centre, double r) {
      auto style = centredText(kCjkFont, r * 0.78, kWhite);
      addShadow(style, kAbyssNight, 0.8 * u);
      c.text(p.fonts, "挂机", style, centre.x - r, centre.y - r, 2 * r, 2 * r);
    });
  });
  p.both({"images/ui/abyss/bg-window.png", 220, 44, 440, 88}, drawAbyssCountdownPanel);
}

}  // namespace uiimages

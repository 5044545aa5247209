// The bag's pictures: the two digit strips of its icons (level digits with
// the level mark after the tenth digit, and stack counts), the empty-slot
// frame, the selected quality frames, the batch-sell marks, and the filter's
// button, drop-down and option highlight.

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

// Ten digits side by side, each `cell` x `height` pixels from x = 0, with a
// dark shadow so that they read over any picture. The icons set the digits of
// a number one cell apart, so a digit fills its cell: the face's figures
// advance 0.556 of its size, which makes the size 1.75 cells (a figure then
// stands 0.71 of the size tall, inside the cell's height of 1.33 cells).
void drawBagDigits(Canvas& c, platform::FontRasterizer& fonts, double u, double cell, double height,
                   Colour fill) {
  for (int d = 0; d <= 9; ++d) {
    auto style = centredText(kLatinBold, std::min(cell * 1.75, height * 1.35), fill);
    addShadow(style, Colour{20, 12, 6}, 0.8 * u);
    c.text(fonts, std::to_string(d), style, cell * d, 0, cell, height);
  }
}

// The level strip: white digits 15 x 20 pixels, then the level mark (a gold
// chevron) at (150, 0, 15, 25).
void drawBagLevelStrip(Canvas& c, platform::FontRasterizer& fonts, double u) {
  drawBagDigits(c, fonts, u, 7.5 * u, 10 * u, kWhite);
  const double x0 = 75 * u, w = 7.5 * u, h = 12.5 * u;
  const Shape chevron = convex({{x0 + 0.5 * u, h * 0.55}, {x0 + w / 2, h * 0.12}, {x0 + w - 0.5 * u, h * 0.55},
                                {x0 + w / 2, h * 0.38}});
  c.fill(chevron, kGold);
  c.fill(convex({{x0 + 0.5 * u, h * 0.9}, {x0 + w / 2, h * 0.5}, {x0 + w - 0.5 * u, h * 0.9},
                 {x0 + w / 2, h * 0.75}}),
         kGoldDark);
}

void drawBagCountStrip(Canvas& c, platform::FontRasterizer& fonts, double u) {
  drawBagDigits(c, fonts, u, 7.5 * u, 10 * u, Colour{255, 236, 130});
}

// An empty cell: a sunken dark square with a faint rim.
void drawBagEmptySlot(Canvas& c, double u) {
  const Shape box = roundRect(1 * u, 1 * u, c.width() - 1 * u, c.height() - 1 * u, 4 * u);
  c.fill(box, Colour{34, 22, 12, 200});
  c.fill(border(box, 1 * u), withAlpha(kGoldDark, 160));
  c.fill(intersect(inset(box, 1 * u), roundRect(0, 0, c.width(), 4 * u, 0)), Colour{0, 0, 0, 90});
}

// A selected quality frame: a bright rim and glow of the quality's colour.
void drawBagSelectFrame(Canvas& c, double u, int quality) {
  static constexpr Colour kBagSelectColours[] = {{238, 228, 208}, {49, 182, 82}, {6, 148, 216},
                                                 {239, 4, 222},   {247, 73, 0},  {247, 0, 0}};
  const Colour edge = kBagSelectColours[quality];
  const Shape box = roundRect(0.5 * u, 0.5 * u, c.width() - 0.5 * u, c.height() - 0.5 * u, 4 * u);
  c.fill(border(box, 3 * u), shade(edge, 1.25));
  c.fill(border(inset(box, 3 * u), 1.5 * u), withAlpha(kWhite, 150));
}

// The batch-sell tab on a slot's top edge: a box, empty or ticked.
void drawBagSellMark(Canvas& c, double u, bool ticked) {
  const double w = c.width(), h = c.height();
  const Shape tab = roundRect(0, -4 * u, w, h, 3 * u);
  c.fill(tab, ticked ? Colour{40, 130, 50, 230} : Colour{40, 30, 20, 210});
  c.fill(border(tab, 0.8 * u), withAlpha(kGold, 220));
  const double s = h - 4 * u;
  const Shape box = roundRect(w / 2 - s / 2, 2 * u, w / 2 + s / 2, 2 * u + s, 1.5 * u);
  c.fill(box, kField);
  if (ticked) {
    c.fill(polyline({{w / 2 - s * 0.32, 2 * u + s * 0.5}, {w / 2 - s * 0.05, 2 * u + s * 0.78},
                     {w / 2 + s * 0.36, 2 * u + s * 0.2}},
                    1.4 * u),
           Colour{20, 120, 30});
  }
}

// The filter button: a dark plate with a gold rim and a small drop arrow on
// the right (the label stands on the left).
void drawBagFilterButton(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, h * 0.3);
  c.fill(plate, Colour{48, 30, 16, 235});
  c.fill(border(plate, 0.8 * u), kGold);
  const double ax = w - h * 0.55, ay = h / 2;
  c.fill(convex({{ax - h * 0.2, ay - h * 0.1}, {ax + h * 0.2, ay - h * 0.1}, {ax, ay + h * 0.16}}), kGold);
}

// The drop-down's back: an opaque dark sheet with a gold edge (the bag's
// slots under it must not show through the options).
void drawBagFilterList(Canvas& c, double u) {
  const Shape sheet = roundRect(0.5 * u, 0.5 * u, c.width() - 0.5 * u, c.height() - 0.5 * u, 3 * u);
  c.fill(sheet, Colour{30, 20, 12, 255});
  c.fill(border(sheet, 0.8 * u), withAlpha(kGold, 200));
}

// The pressed option: a warm band fading to the ends.
void drawBagFilterItem(Canvas& c, double u) {
  const double w = c.width();
  c.fill(roundRect(1 * u, 0.5 * u, w - 1 * u, c.height() - 0.5 * u, 2 * u), [w](double x, double) {
    const double t = 1 - std::abs(x - w / 2) / (w / 2);
    return Colour{200, 150, 60, static_cast<int>(60 + 150 * t)};
  });
}

}  // namespace

void drawBagPictures(Painter& p) {
  // The digit strips are cut at fixed rectangles: 7.5 x 10 points a digit
  // (15 x 20 pixels on both devices), the level mark at 75 points.
  p.both({"images/ui/num/num-1.png", 83, 13, 166, 26},
         [&](Canvas& c, double u) { drawBagLevelStrip(c, p.fonts, u); });
  p.both({"images/ui/num/num-3.png", 75, 10, 150, 20},
         [&](Canvas& c, double u) { drawBagCountStrip(c, p.fonts, u); });
  p.both({"images/ui/common/quatily0.png", 43, 43, 86, 86}, drawBagEmptySlot);
  for (int quality = 0; quality <= 5; ++quality) {
    const std::string name = "images/ui/common/quality" + std::to_string(quality) + "Select.png";
    p.both({name, 40, 40, 80, 80}, [quality](Canvas& c, double u) { drawBagSelectFrame(c, u, quality); });
  }
  p.both({"images/ui/panel/pageItemSelect01.png", 18, 12, 36, 24},
         [](Canvas& c, double u) { drawBagSellMark(c, u, false); });
  p.both({"images/ui/panel/pageItemSelect02.png", 18, 12, 36, 24},
         [](Canvas& c, double u) { drawBagSellMark(c, u, true); });
  // The phone draws the filter's pictures at 1.6 times their size.
  p.both({"images/ui/panel/bt_filterBack.png", 50, 14, 160, 44}, drawBagFilterButton);
  p.both({"images/ui/panel/filterBack.png", 50, 64, 160, 204}, drawBagFilterList);
  p.both({"images/ui/panel/filterItem.png", 48, 12, 152, 38}, drawBagFilterItem);
}

}  // namespace uiimages

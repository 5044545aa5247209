// The rankings window's pictures: a row of the list (also the "more" row
// under it), the column header that is stretched across the list, and the
// picture at the window's lower right: a hanging scroll of the ranking over
// a small three-step podium, each step with its place and medal.

#include <algorithm>
#include <cmath>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

constexpr Colour kRankRowBody{72, 44, 24, 235};
constexpr Colour kRankRowShine{104, 66, 36, 235};
constexpr Colour kRankPaper{236, 222, 188};
constexpr Colour kRankPaperShade{214, 194, 150};
constexpr Colour kRankRed{150, 36, 26};

// A list row: a dark wooden strip, lighter along its top, a thin gold line
// inside its edge. White text stands on it.
void drawRankRow(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape strip = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 3 * u);
  c.fill(strip, [&](double, double y) { return y < h * 0.45 ? kRankRowShine : kRankRowBody; });
  c.fill(border(strip, 0.8 * u), kWoodDark);
  c.fill(border(inset(strip, 1.6 * u), 0.5 * u), withAlpha(kGoldDark, 200));
}

// The column header: parchment between two gold rules, square at the ends
// (it is stretched along its length), its lower half a little darker.
void drawRankColumnHeader(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  c.fill(roundRect(0, 0, w, h, 0),
         [&](double, double y) { return y < h * 0.5 ? kRankPaper : kRankPaperShade; });
  c.fill(roundRect(0, 0, w, 1.5 * u, 0), kGoldDark);
  c.fill(roundRect(0, h - 1.5 * u, w, h, 0), kGoldDark);
  c.fill(roundRect(0, 2.2 * u, w, 2.8 * u, 0), withAlpha(kGold, 220));
  c.fill(roundRect(0, h - 2.8 * u, w, h - 2.2 * u, 0), withAlpha(kGold, 220));
}

// The picture at the lower right: a hanging scroll with the ranking's title
// written down it, and below a podium of three steps with their places and
// medals.
void drawRankCorner(Canvas& c, platform::FontRasterizer& fonts, double u) {
  const double w = c.width(), h = c.height();
  // The scroll: two wooden rollers and the paper between them.
  const double left = w * 0.18, right = w * 0.82;
  const double top = 8 * u, bottom = h * 0.66;
  const Shape paper = roundRect(left, top + 6 * u, right, bottom - 6 * u, 0);
  c.fill(paper, [&](double x, double) {
    const double t = std::abs((x - w / 2) / (right - left));
    return t > 0.42 ? kRankPaperShade : kRankPaper;
  });
  c.fill(border(inset(paper, 4 * u), 1 * u), withAlpha(kRankRed, 200));
  for (double y : {top + 4 * u, bottom - 4 * u}) {
    const Shape roller = roundRect(left - 8 * u, y - 4 * u, right + 8 * u, y + 4 * u, 4 * u);
    c.fill(roller, kWood);
    c.fill(border(roller, 1 * u), kWoodDark);
    for (double x : {left - 8 * u, right + 8 * u}) c.fill(circle(x, y, 4.5 * u), kGold);
  }
  // The hanging cord.
  c.fill(polyline({{left + 6 * u, top}, {w / 2, 1 * u}, {right - 6 * u, top}}, 1 * u), kWoodDark);
  // The title, one character a line.
  const char* lines[] = {"英", "雄", "榜"};
  const double lineHeight = (bottom - top - 24 * u) / 3;
  auto style = centredText(kCjkFont, std::min(lineHeight * 0.78, (right - left) * 0.62), kRankRed);
  for (int i = 0; i < 3; ++i) {
    c.text(fonts, lines[i], style, left, top + 12 * u + lineHeight * i, right - left, lineHeight);
  }
  // The podium: steps 2, 1 and 3 from the left, each with its place carved
  // on its face and its medal standing on it (gold, silver, bronze), so that
  // the three places read as the ranking's emblem, not as empty stands.
  const double base = h - 2 * u, stepW = w * 0.26;
  const double heights[] = {h * 0.12, h * 0.18, h * 0.08};
  const double xs[] = {w / 2 - stepW * 1.5, w / 2 - stepW / 2, w / 2 + stepW / 2};
  const char* places[] = {"2", "1", "3"};
  struct Medal {
    Colour face, rim;
    double radius;
  };
  const Medal medals[] = {{{206, 210, 216}, {128, 132, 140}, 8.5 * u},
                          {kGold, kGoldDark, 10 * u},
                          {{205, 135, 80}, {130, 78, 40}, 8 * u}};
  for (int i = 0; i < 3; ++i) {
    const Shape step = roundRect(xs[i], base - heights[i], xs[i] + stepW, base, 1.5 * u);
    c.fill(step, i == 1 ? kWoodLight : kWood);
    c.fill(border(step, 1 * u), kWoodDark);
    auto number = centredText(kCjkFont, std::min(heights[i] * 0.7, stepW * 0.6), medals[i].face);
    addShadow(number, kWoodDark, 1 * u);
    c.text(fonts, places[i], number, xs[i], base - heights[i], stepW, heights[i]);
    // The medal on its step, on a red ribbon.
    const Medal& m = medals[i];
    const double mx = xs[i] + stepW / 2, my = base - heights[i] - m.radius - 4 * u;
    // The ribbon goes with the medal's radius in points (r 1 for a radius of
    // 10 points); the radius is in pixels, u already in it.
    const double r = m.radius / (10 * u);
    c.fill(convex({{mx - 9 * u * r, my - 16 * u * r},
                   {mx - 3 * u * r, my - 16 * u * r},
                   {mx + 2 * u * r, my},
                   {mx - 4 * u * r, my}}),
           kRankRed);
    c.fill(convex({{mx + 3 * u * r, my - 16 * u * r},
                   {mx + 9 * u * r, my - 16 * u * r},
                   {mx + 4 * u * r, my},
                   {mx - 2 * u * r, my}}),
           shade(kRankRed, 0.8));
    c.fill(circle(mx, my, m.radius), m.rim);
    c.fill(circle(mx, my, m.radius * 0.85), m.face);
    c.fill(border(circle(mx, my, m.radius * 0.6), 0.8 * u), m.rim);
  }
}

}  // namespace

void drawRankPictures(Painter& p) {
  p.both({"images/ui/panel/t63.png", 243, 19, 486, 38}, drawRankRow);
  p.both({"images/ui/panel/columnTop-1.png", 50, 16, 100, 32}, drawRankColumnHeader);
  p.both({"images/ui/panel/p28.png", 150, 220, 300, 440},
         [&p](Canvas& c, double u) { drawRankCorner(c, p.fonts, u); });
}

}  // namespace uiimages

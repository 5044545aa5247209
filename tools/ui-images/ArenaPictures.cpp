// The arena's pictures: the stone court behind the window, the two round
// buttons of its top row (rewards, ranking), the board of the rival cards
// with its title plate, the buy button, the card frame (and its pressed
// look), the power tag, the level digits and the log's divider.

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

constexpr Colour kArenaStone{92, 84, 78};
constexpr Colour kArenaStoneDark{58, 52, 48};
constexpr Colour kArenaSand{168, 140, 98};
constexpr Colour kArenaSandDark{132, 106, 72};
constexpr Colour kArenaRed{142, 34, 24};
constexpr Colour kArenaCard{236, 220, 184};
constexpr Colour kArenaCardPressed{212, 190, 146};

// The court: a stone wall with a row of banners above a sand floor, lit in
// the middle, darker toward the edges.
void drawArenaCourt(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const double floorTop = h * 0.42;
  c.fill(roundRect(0, 0, w, h, 0), [&](double x, double y) {
    const double edge = std::min(1.0, std::abs(x - w / 2) / (w / 2));
    if (y < floorTop) {
      // Courses of stone, every 14 points, joints offset row by row.
      const int row = static_cast<int>(y / (14 * u));
      const double joint = std::fmod(x + (row % 2) * 18 * u, 36 * u);
      const bool line = std::fmod(y, 14 * u) < 1 * u || joint < 1 * u;
      return shade(line ? kArenaStoneDark : kArenaStone, 1.0 - 0.35 * edge);
    }
    const double depth = (y - floorTop) / (h - floorTop);
    return shade(depth < 0.04 ? kArenaSandDark : kArenaSand, 1.0 - 0.3 * edge - 0.15 * depth);
  });
  // Banners hanging from the wall's top.
  for (int i = 0; i < 7; ++i) {
    const double cx = w * (i + 0.5) / 7;
    const double bw = 14 * u, bh = floorTop * 0.55;
    c.fill(convex({{cx - bw, 0}, {cx + bw, 0}, {cx + bw, bh}, {cx, bh - 8 * u}, {cx - bw, bh}}),
           i % 2 ? kArenaRed : shade(kArenaRed, 0.75));
    c.fill(roundRect(cx - bw - 2 * u, 0, cx + bw + 2 * u, 3 * u, 1 * u), kGoldDark);
  }
  // The line where the wall meets the floor.
  c.fill(roundRect(0, floorTop - 2 * u, w, floorTop + 1 * u, 0), kArenaStoneDark);
}

// A round button of the top row with one character on it.
void drawArenaRoundButton(Canvas& c, platform::FontRasterizer& fonts, const char* glyph, Colour body,
                          double u) {
  const double w = c.width(), h = c.height();
  const double r = std::min(w, h) / 2 - 1 * u;
  c.fill(circle(w / 2, h / 2 + 1 * u, r), kWoodDark);
  c.fill(circle(w / 2, h / 2, r - 1 * u), body);
  c.fill(border(circle(w / 2, h / 2, r - 2.5 * u), 1 * u), kGold);
  auto style = centredText(kCjkFont, r * 1.05, kWhite);
  addShadow(style, kWoodDark, 1 * u);
  c.text(fonts, glyph, style, 0, 0, w, h);
}

// The board of the rival cards: light parchment in a wooden frame with a
// gold trim (the names stand on it in dark red), a wooden strip along the
// bottom where the counts stand in white.
void drawArenaBoard(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape board = roundRect(1 * u, 1 * u, w - 1 * u, h - 1 * u, 6 * u);
  c.fill(board, [&](double, double y) {
    if (y > h - 34 * u) return withAlpha(kWood, 240);
    return shade(kField, 1.0 - 0.12 * (y / h));
  });
  c.fill(border(board, 3 * u), kWood);
  c.fill(border(board, 1 * u), kWoodDark);
  c.fill(border(inset(board, 3.5 * u), 0.6 * u), withAlpha(kGoldDark, 200));
  c.fill(roundRect(4 * u, h - 35 * u, w - 4 * u, h - 34 * u, 0), kGoldDark);
}

// The title plate: red with gold edges, square ends (it is stretched).
void drawArenaTitle(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(0, 0, w, h, 4 * u);
  c.fill(plate, kArenaRed);
  c.fill(border(plate, 1.5 * u), kGold);
}

// A card frame: parchment within a wooden edge; pressed, darker.
void drawArenaCard(Canvas& c, double u, bool pressed) {
  const double w = c.width(), h = c.height();
  const Shape card = roundRect(1 * u, 1 * u, w - 1 * u, h - 1 * u, 5 * u);
  c.fill(card, pressed ? kArenaCardPressed : kArenaCard);
  c.fill(border(card, 2 * u), kWood);
  c.fill(border(inset(card, 3 * u), 0.6 * u), withAlpha(kGoldDark, 200));
}

// The power tag: a small red flag with a gold edge.
void drawArenaPowerTag(Canvas& c, platform::FontRasterizer& fonts, double u) {
  const double w = c.width(), h = c.height();
  const Shape tag = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 2 * u);
  c.fill(tag, kArenaRed);
  c.fill(border(tag, 0.8 * u), kGold);
  auto style = centredText(kCjkFont, h * 0.75, kWhite);
  c.text(fonts, "战", style, 0, 0, w, h);
}

// Ten gold digits, one to a cell, with a dark shadow.
void drawArenaLevelDigits(Canvas& c, platform::FontRasterizer& fonts, double /*u*/) {
  const double cell = c.width() / 10.0, height = c.height();
  for (int d = 0; d <= 9; ++d) {
    // Dark red on the card's cream top, each digit inside its cell (the
    // atlas cuts a wider one at the cell's edge).
    auto style = centredText(kLatinBold, std::min(cell * 1.6, height * 1.2), Colour{120, 30, 8});
    c.text(fonts, std::to_string(d), style, cell * d, 0, cell, height);
  }
}

}  // namespace

void drawArenaPictures(Painter& p) {
  p.both({"images/ui/arena/bg.jpg", 568, 320, 1024, 768}, drawArenaCourt);
  p.both({"images/ui/arena/btn_openreward.png", 36, 36, 72, 72}, [&p](Canvas& c, double u) {
    drawArenaRoundButton(c, p.fonts, "奖", Colour{176, 112, 34}, u);
  });
  p.both({"images/ui/arena/btn_openrank.png", 36, 36, 72, 72}, [&p](Canvas& c, double u) {
    drawArenaRoundButton(c, p.fonts, "榜", Colour{52, 96, 150}, u);
  });
  p.both({"images/ui/arena/playerlist.png", 470, 145, 940, 290}, drawArenaBoard);
  p.both({"images/ui/arena/titlebg.png", 60, 24, 120, 48}, drawArenaTitle);
  p.both({"images/ui/arena/btn_buy1.png", 36, 22, 72, 44}, [&p](Canvas& c, double u) {
    drawLabelButton(c, p.fonts, "购买", Colour{60, 140, 60}, false, u);
  });
  p.both({"images/ui/arena/btn_buy2.png", 36, 22, 72, 44}, [&p](Canvas& c, double u) {
    drawLabelButton(c, p.fonts, "购买", Colour{60, 140, 60}, true, u);
  });
  p.both({"images/ui/arena/role_btn1.png", 62, 88, 124, 176},
         [](Canvas& c, double u) { drawArenaCard(c, u, false); });
  p.both({"images/ui/arena/role_btn2.png", 62, 88, 124, 176},
         [](Canvas& c, double u) { drawArenaCard(c, u, true); });
  p.both({"images/ui/arena/label_fpower.png", 14, 12, 28, 24},
         [&p](Canvas& c, double u) { drawArenaPowerTag(c, p.fonts, u); });
  // The log's divider, drawn at half its size across the log's frame.
  p.both({"images/ui/common/line.png", 500, 2, 1000, 4}, drawLine);
  p.both({"images/ui/arena/level_images.png", 60, 8, 120, 16},
         [&p](Canvas& c, double u) { drawArenaLevelDigits(c, p.fonts, u); });
}

}  // namespace uiimages

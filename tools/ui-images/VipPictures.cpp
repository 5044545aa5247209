// The top-up window's halves: the package cell frames of the three looks
// (plain, selected), the package pictures (a heap of ingots growing with the
// look), the first-purchase ribbon, the bonus badge, the VIP bar's groove and
// the VIP level plates 1 to 10, and the window's own buy button (normal and
// pressed), wider and taller than the small shops' buttons.

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

constexpr Colour kVipIngot{246, 204, 92};
constexpr Colour kVipIngotDark{176, 120, 36};
constexpr Colour kVipRibbon{198, 40, 34};
constexpr Colour kVipGroove{34, 22, 14};
constexpr Colour kVipBuy{206, 112, 28};

// A package cell: a rounded card, light above (the dark name reads on it)
// and the look's colour below (the yellow count reads on it), a gold rim
// when selected.
void drawVipCell(Canvas& c, Colour body, bool selected, double u) {
  const double w = c.width(), h = c.height();
  const Shape card = roundRect(1 * u, 1 * u, w - 1 * u, h - 1 * u, 6 * u);
  c.fill(card, [&](double, double y) { return shade(body, 1.15 - 0.3 * y / h); });
  c.fill(intersect(inset(card, 2 * u), roundRect(0, 0, w, h * 0.47, 0)),
         shade(kField, selected ? 1.05 : 0.97));
  c.fill(border(card, (selected ? 2 : 1) * u), selected ? kGold : shade(body, 0.55));
  c.fill(border(inset(card, 3 * u), 0.5 * u), withAlpha(selected ? kGold : kGoldDark, 150));
}

// One ingot: a boat-shaped body with a raised middle.
void drawVipIngot(Canvas& c, double cx, double cy, double size) {
  c.fill(ellipse(cx, cy + size * 0.15, size, size * 0.42), kVipIngotDark);
  c.fill(ellipse(cx, cy + size * 0.08, size * 0.92, size * 0.34), kVipIngot);
  c.fill(ellipse(cx, cy - size * 0.12, size * 0.42, size * 0.3), shade(kVipIngot, 1.1));
  c.fill(ellipse(cx - size * 0.15, cy - size * 0.2, size * 0.12, size * 0.06), withAlpha(kWhite, 150));
}

// A heap of ingots: more and bigger ones for the richer looks.
void drawVipHeap(Canvas& c, int look) {
  const double w = c.width(), h = c.height();
  const int count = look + 1;
  const double size = w / (3.2 + 0.2 * look);
  for (int i = 0; i < count; ++i) {
    const int row = i < 3 ? 0 : 1;
    const int inRow = row == 0 ? std::min(count, 3) : count - 3;
    const int at = row == 0 ? i : i - 3;
    const double cx = w / 2 + (at - (inRow - 1) / 2.0) * size * 0.95;
    const double cy = h - size * 0.55 - row * size * 0.55;
    drawVipIngot(c, cx, cy, size * 0.5);
  }
}

// Draws `text` in a box of `length` x `height` centred on (cx, cy), turned
// by `angle` radians clockwise (y down) about that centre: the words are
// drawn flat on a canvas of their own and each pixel of `c` takes the
// turned picture's colour and cover there (bilinear, premultiplied).
void drawTurnedText(Canvas& c, platform::FontRasterizer& fonts, std::string_view text,
                    const platform::TextStyle& style, double cx, double cy, double length, double height,
                    double angle) {
  const int fw = static_cast<int>(std::ceil(length)), fh = static_cast<int>(std::ceil(height));
  Canvas flat(fw, fh);
  flat.text(fonts, text, style, 0, 0, fw, fh);
  const std::vector<std::uint8_t> rgba = flat.straightRgba();
  const double cs = std::cos(angle), sn = std::sin(angle);
  // The flat picture's colour (premultiplied, 0 to 1) under the point of
  // `c` at (x, y).
  const auto sample = [&](double x, double y) {
    const double dx = x - cx, dy = y - cy;
    const double sx = cs * dx + sn * dy + fw / 2.0 - 0.5, sy = -sn * dx + cs * dy + fh / 2.0 - 0.5;
    const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
    const double fx = sx - x0, fy = sy - y0;
    std::array<double, 4> out{};
    for (int j = 0; j < 2; ++j) {
      for (int i = 0; i < 2; ++i) {
        const int tx = x0 + i, ty = y0 + j;
        if (tx < 0 || ty < 0 || tx >= fw || ty >= fh) continue;
        const double weight = (i ? fx : 1 - fx) * (j ? fy : 1 - fy);
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(ty) * fw + tx) * 4];
        const double a = p[3] / 255.0;
        for (int k = 0; k < 3; ++k) out[k] += weight * a * p[k] / 255.0;
        out[3] += weight * a;
      }
    }
    return out;
  };
  c.fill([&](double x, double y) { return 0.5 - sample(x, y)[3]; },
         [&](double x, double y) {
           const std::array<double, 4> s = sample(x, y);
           if (s[3] <= 0) return Colour{0, 0, 0, 255};
           const auto channel = [&](int k) {
             return static_cast<int>(std::lround(std::clamp(s[k] / s[3], 0.0, 1.0) * 255));
           };
           return Colour{channel(0), channel(1), channel(2), 255};
         });
}

void drawVipRibbon(Canvas& c, platform::FontRasterizer& fonts, double u) {
  const double w = c.width(), h = c.height();
  // A corner band across the lower-left corner, wide enough for its words,
  // which run along it.
  const Shape band = convex({{0, h * 0.1}, {w * 0.9, h}, {w * 0.35, h}, {0, h * 0.65}});
  c.fill(band, kVipRibbon);
  c.fill(border(band, 0.6 * u), kGold);
  auto style = centredText(kCjkFont, 7.5 * u, kWhite);
  addShadow(style, shade(kVipRibbon, 0.4), 0.5 * u);
  // The band's middle line runs from (0, 0.375 h) to (0.625 w, h).
  constexpr double kEighthTurn = 0.7853981633974483;
  drawTurnedText(c, fonts, "首充", style, w * 0.3125, h * 0.6875, 18 * u, 9 * u, kEighthTurn);
}

void drawVipBadge(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape tag = roundRect(1 * u, 1 * u, w - 1 * u, h - 1 * u, h / 2 - 1 * u);
  c.fill(tag, kVipRibbon);
  c.fill(border(tag, 1 * u), kGold);
}

void drawVipGroove(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape groove = roundRect(1 * u, 1 * u, w - 1 * u, h - 1 * u, h / 2 - 1 * u);
  c.fill(groove, kGoldDark);
  c.fill(inset(groove, 1.5 * u), kVipGroove);
}

void drawVipPlate(Canvas& c, platform::FontRasterizer& fonts, int level, double u) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(1 * u, 1 * u, w - 1 * u, h - 1 * u, 8 * u);
  const Colour body = level >= 7   ? Colour{150, 40, 160}
                      : level >= 4 ? Colour{40, 96, 176}
                                   : Colour{150, 100, 40};
  c.fill(plate, [&](double, double y) { return shade(body, 1.2 - 0.4 * y / h); });
  c.fill(border(plate, 1.5 * u), kGold);
  auto style = centredText(kLatinBold, h * 0.5, kGold);
  addShadow(style, shade(body, 0.3), 1 * u);
  c.text(fonts, "VIP" + std::to_string(level), style, 0, 0, w, h);
}

}  // namespace

void drawVipPictures(Painter& p) {
  const struct {
    int plain;
    Colour body;
  } looks[] = {{30, Colour{104, 72, 44}}, {32, Colour{52, 84, 120}}, {34, Colour{96, 52, 110}}};
  for (const auto& look : looks) {
    for (int selected = 0; selected < 2; ++selected) {
      p.both({"images/ui/panel/p" + std::to_string(look.plain + selected) + ".png", 153, 43, 307, 86},
             [&](Canvas& c, double u) { drawVipCell(c, look.body, selected == 1, u); });
    }
  }
  for (int look = 0; look < 5; ++look) {
    p.both({"images/ui/common/exchange" + std::to_string(look + 1) + ".png", 52, 35, 104, 70},
           [&](Canvas& c, double) { drawVipHeap(c, look); });
  }
  p.both({"images/ui/panel/p39.png", 28, 28, 56, 56},
         [&](Canvas& c, double u) { drawVipRibbon(c, p.fonts, u); });
  p.both({"images/ui/panel/p40.png", 36, 16, 72, 32}, drawVipBadge);
  p.both({"images/ui/common/eprogress_bg.png", 200, 15, 400, 30}, drawVipGroove);
  for (int level = 1; level <= 10; ++level) {
    p.both({"images/ui/common/VIP_" + std::to_string(level) + ".png", 46, 26, 92, 52},
           [&](Canvas& c, double u) { drawVipPlate(c, p.fonts, level, u); });
  }
  for (int state = 1; state <= 2; ++state) {
    p.both({"images/ui/button/bt_buy3_" + std::to_string(state) + ".png", 92, 28, 184, 56},
           [&](Canvas& c, double u) { drawLabelButton(c, p.fonts, "充值", kVipBuy, state == 2, u); });
  }
}

}  // namespace uiimages

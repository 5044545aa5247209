// The sacrifice window's pictures: its field (a dim shrine with a stone
// altar in the middle and, on the pad, a panel at the upper left for the two
// seals), the phone's plates behind each seal and its count, the buttons
// (free sacrifice, sacrifice for ingots, to recruitment), and the
// animations: the sacrifice's flames rising from the altar (folder 10) and
// the four results: the tiger seal (1), the dragon seal (2), a puff of
// smoke (3) and several seals together (4).

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

constexpr Colour kShrineDark{40, 20, 16};
constexpr Colour kShrineRed{104, 34, 24};
constexpr Colour kAltarStone{118, 108, 96};
constexpr Colour kTigerBody{232, 150, 40};
constexpr Colour kDragonBody{60, 150, 200};
// The wall added on top of the fields (pad pixels, phone points), up to the
// window frame's inner edge, so that no bare band shows under the caption.
constexpr int kPadHeadroom = 40;
constexpr int kPhoneHeadroom = 19;

// The altar whose table top lies at `top` (its centre at cx): a bronze
// tripod cauldron with handles and embers on a stone table with a gold-edged
// top, a carved front between two legs, and a plinth of two steps, the stone
// warmed by the fire's glow from above.
void drawAltar(Canvas& c, double u, double cx, double top) {
  const auto stone = [&](double y0, double y1, double lit) {
    return [=](double /*x*/, double y) {
      const double f = std::clamp((y - y0) / std::max(1.0, y1 - y0), 0.0, 1.0);
      const double k = lit * (1 - f) + 0.62 * f;
      return Colour{static_cast<int>(std::min(255.0, (kAltarStone.r + 26) * k)),
                    static_cast<int>(kAltarStone.g * k), static_cast<int>(kAltarStone.b * 0.92 * k)};
    };
  };
  // The plinth: two steps, the lower the wider.
  const Shape lower = roundRect(cx - 62 * u, top + 39 * u, cx + 62 * u, top + 44 * u, 1.5 * u);
  c.fill(lower, stone(top + 39 * u, top + 44 * u, 0.78));
  c.fill(border(lower, 0.8 * u), shade(kAltarStone, 0.45));
  const Shape upper = roundRect(cx - 56 * u, top + 34 * u, cx + 56 * u, top + 40 * u, 1.5 * u);
  c.fill(upper, stone(top + 34 * u, top + 40 * u, 0.88));
  c.fill(border(upper, 0.8 * u), shade(kAltarStone, 0.45));
  // The body: two legs and a carved front panel between them.
  const Shape body = roundRect(cx - 50 * u, top + 13 * u, cx + 50 * u, top + 35 * u, 1.5 * u);
  c.fill(body, stone(top + 13 * u, top + 35 * u, 0.9));
  c.fill(border(body, 0.8 * u), shade(kAltarStone, 0.45));
  const Shape front = roundRect(cx - 34 * u, top + 16 * u, cx + 34 * u, top + 32 * u, 1 * u);
  c.fill(front, Colour{92, 34, 24});
  c.fill(border(front, 1.2 * u), kGoldDark);
  // A gold lozenge carved in the middle, cloud scrolls at its sides.
  const double my = top + 24 * u;
  c.fill(convex({{cx, my - 6 * u}, {cx + 10 * u, my}, {cx, my + 6 * u}, {cx - 10 * u, my}}), kGoldDark);
  c.fill(convex({{cx, my - 3.5 * u}, {cx + 5.5 * u, my}, {cx, my + 3.5 * u}, {cx - 5.5 * u, my}}),
         Colour{200, 150, 70});
  for (const double side : {-1.0, 1.0}) {
    c.fill(border(circle(cx + side * 22 * u, my, 4 * u), 1 * u), kGoldDark);
    c.fill(circle(cx + side * 22 * u, my, 1.5 * u), kGoldDark);
  }
  // The table top: a slab wider than the body, its front edge in gold.
  const Shape slab = roundRect(cx - 70 * u, top, cx + 70 * u, top + 14 * u, 2 * u);
  c.fill(slab, stone(top, top + 14 * u, 1.08));
  c.fill(border(slab, 1 * u), shade(kAltarStone, 0.5));
  c.fill(roundRect(cx - 69 * u, top + 10 * u, cx + 69 * u, top + 12 * u, 0.8 * u), kGoldDark);
  // The cauldron: three legs, a round belly, a lip, two upright handles, and
  // embers glowing in its mouth.
  const Colour bronze{150, 96, 40}, bronzeDark{96, 58, 24};
  for (const double leg : {-20.0, 0.0, 20.0}) {
    c.fill(roundRect(cx + leg * u - 2.5 * u, top - 8 * u, cx + leg * u + 2.5 * u, top + 1 * u, 1 * u),
           bronzeDark);
  }
  const Shape belly = intersect(ellipse(cx, top - 14 * u, 30 * u, 13 * u),
                                roundRect(cx - 32 * u, top - 14 * u, cx + 32 * u, top - 2 * u, 0));
  c.fill(belly, [&](double x, double /*y*/) {
    const double f = std::clamp(0.75 + 0.35 * (1 - std::fabs(x - cx + 8 * u) / (30 * u)), 0.6, 1.1);
    return Colour{static_cast<int>(std::min(255.0, bronze.r * f)), static_cast<int>(bronze.g * f),
                  static_cast<int>(bronze.b * f)};
  });
  c.fill(border(belly, 0.8 * u), bronzeDark);
  c.fill(roundRect(cx - 27 * u, top - 9 * u, cx + 27 * u, top - 7 * u, 0.5 * u), kGoldDark);
  for (const double side : {-1.0, 1.0}) {
    c.fill(border(roundRect(cx + side * 22 * u - 4 * u, top - 25 * u, cx + side * 22 * u + 4 * u, top - 14 * u,
                            1.5 * u),
                  1.6 * u),
           bronzeDark);
  }
  c.fill(ellipse(cx, top - 14 * u, 32 * u, 4.5 * u), bronzeDark);
  c.fill(ellipse(cx, top - 14 * u, 28 * u, 3.2 * u), [&](double x, double /*y*/) {
    const double f = std::clamp(1 - std::fabs(x - cx) / (28 * u), 0.0, 1.0);
    return Colour{static_cast<int>(90 + 150 * f), static_cast<int>(30 + 90 * f), static_cast<int>(10 + 20 * f)};
  });
}

// The shrine: a dark red wall lit from the altar, pillars at both sides, the
// altar at (ax, ay) and, when `sealPanel`, a darker panel at the upper left
// behind the seals. The fractions are of the picture below its `headroom`
// (points of wall added on top, up to the window's frame), so that the altar
// keeps its distance from the picture's bottom.
void drawShrine(Canvas& c, double u, double ax, double ay, bool sealPanel, double headroom) {
  const double w = c.width(), h = c.height();
  const double top0 = headroom * u, hh = h - top0;
  const auto at = [&](double fraction) { return top0 + hh * fraction; };
  c.fill(roundRect(0, 0, w, h, 0), [&](double x, double y) {
    const double d = std::hypot((x - w * ax) / w, (y - at(ay)) / hh);
    const double f = std::clamp(1.0 - d * 1.8, 0.0, 1.0);
    return Colour{static_cast<int>(kShrineDark.r + (kShrineRed.r - kShrineDark.r + 60) * f),
                  static_cast<int>(kShrineDark.g + (kShrineRed.g - kShrineDark.g + 30) * f),
                  static_cast<int>(kShrineDark.b + (kShrineRed.b - kShrineDark.b + 8) * f)};
  });
  // Pillars.
  for (double x : {w * 0.04, w * 0.96}) {
    const Shape pillar = roundRect(x - 9 * u, 0, x + 9 * u, h, 2 * u);
    c.fill(pillar, Colour{120, 30, 20});
    c.fill(border(pillar, 1 * u), kGoldDark);
  }
  drawAltar(c, u, w * ax, at(ay) + 22 * u);
  if (sealPanel) {
    const Shape panel = roundRect(w * 0.02, at(0.13), w * 0.3, at(0.48), 6 * u);
    c.fill(panel, Colour{20, 10, 8, 200});
    c.fill(border(panel, 1.5 * u), kGoldDark);
  }
  c.fill(border(roundRect(0, 0, w, h, 4 * u), 2 * u), kGoldDark);
}

// The phone's plate behind a seal and its count.
void drawSealPlate(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, h / 2 - 1 * u);
  c.fill(plate, Colour{24, 12, 8, 215});
  c.fill(border(plate, 1 * u), kGoldDark);
}

// A seal: a square stamp of the body colour with its sign carved in.
void drawSeal(Canvas& c, platform::FontRasterizer& fonts, double cx, double cy, double size, Colour body,
              const char* sign, double u) {
  const Shape stamp = roundRect(cx - size / 2, cy - size / 2, cx + size / 2, cy + size / 2, size * 0.12);
  c.fill(stamp, shade(body, 0.55));
  c.fill(inset(stamp, size * 0.06), body);
  c.fill(border(inset(stamp, size * 0.12), 0.8 * u), shade(body, 0.5));
  auto style = centredText(kCjkFont, size * 0.56, shade(body, 0.35));
  c.text(fonts, sign, style, cx - size / 2, cy - size / 2, size, size);
}

// Rays of light behind a result, turned by `turn`.
void drawRays(Canvas& c, double turn, Colour colour, double reach) {
  const double w = c.width(), h = c.height();
  const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 * reach;
  for (int i = 0; i < 10; ++i) {
    const double a = turn + 2 * kPi * i / 10;
    const double half = kPi / 10 * 0.35;
    c.fill(convex({{cx, cy},
                   {cx + r * std::cos(a - half), cy + r * std::sin(a - half)},
                   {cx + r * std::cos(a + half), cy + r * std::sin(a + half)}}),
           [&](double x, double y) {
             const double d = std::hypot(x - cx, y - cy) / r;
             return withAlpha(colour, static_cast<int>(170 * std::max(0.0, 1 - d)));
           });
  }
}

// Frame `frame` of `frames` of the sacrifice: flames grow from the bowl and
// sparks rise.
void drawSacrificeFlames(Canvas& c, double u, int frame, int frames) {
  const double w = c.width(), h = c.height();
  const double t = (frame + 1.0) / frames;
  const double cx = w / 2, base = h * 0.78;
  const double height = h * (0.2 + 0.5 * t);
  for (int k = 0; k < 3; ++k) {
    const double sway = std::sin(frame * 1.3 + k * 2.1) * 6 * u;
    const double width = (26 - 7 * k) * u;
    const Colour colour = k == 0   ? Colour{220, 70, 20, 220}
                          : k == 1 ? Colour{250, 150, 30, 230}
                                   : Colour{255, 230, 120, 240};
    c.fill(convex({{cx - width, base},
                   {cx + width, base},
                   {cx + width * 0.4 + sway, base - height * (0.7 - 0.1 * k)},
                   {cx + sway, base - height * (1 - 0.15 * k)},
                   {cx - width * 0.4 + sway, base - height * (0.7 - 0.1 * k)}}),
           colour);
  }
  for (int s = 0; s < 6; ++s) {
    const double phase = std::fmod(t + s / 6.0, 1.0);
    const double x = cx + std::sin(s * 2.4) * 30 * u;
    const double y = base - phase * h * 0.7;
    c.fill(circle(x, y, (2.2 - phase) * u),
           withAlpha(Colour{255, 220, 120}, static_cast<int>(255 * (1 - phase))));
  }
}

// Frame `frame` of a result: the seal (or seals) over turning rays, or a
// puff of smoke for nothing.
void drawSealResult(Canvas& c, platform::FontRasterizer& fonts, double u, int kind, int frame) {
  const double w = c.width(), h = c.height();
  const double turn = kPi / 20 * frame;
  const double pulse = 1 + 0.04 * std::sin(frame * kPi / 2);
  switch (kind) {
    case 1:
      drawRays(c, turn, Colour{255, 210, 90}, 0.95);
      drawSeal(c, fonts, w / 2, h / 2, w * 0.36 * pulse, kTigerBody, "虎", u);
      break;
    case 2:
      drawRays(c, turn, Colour{140, 220, 255}, 0.95);
      drawSeal(c, fonts, w / 2, h / 2, w * 0.36 * pulse, kDragonBody, "龙", u);
      break;
    case 3:
      for (int k = 0; k < 5; ++k) {
        const double a = 2 * kPi * k / 5 + turn;
        const double r = w * (0.1 + 0.02 * frame);
        c.fill(circle(w / 2 + r * std::cos(a), h / 2 + r * std::sin(a), w * 0.12),
               Colour{150, 140, 130, static_cast<int>(150 - 25 * frame)});
      }
      break;
    default:
      drawRays(c, -turn, Colour{255, 240, 160}, 1.0);
      drawSeal(c, fonts, w * 0.34, h * 0.56, w * 0.28 * pulse, kTigerBody, "虎", u);
      drawSeal(c, fonts, w * 0.66, h * 0.56, w * 0.28 * pulse, kDragonBody, "龙", u);
      drawSeal(c, fonts, w * 0.5, h * 0.36, w * 0.28 * pulse, kTigerBody, "虎", u);
      break;
  }
}

}  // namespace

void drawSacrificePictures(Painter& p) {
  // The pad's field only the pad shows: its size, under the plain name. The
  // altar stands under the seal point (8 points right of the frame's centre,
  // 14 below it, the field itself 23 below).
  {
    Canvas pad(836, 560 + kPadHeadroom);
    drawShrine(pad, 2, (418.0 + 8) / 836, (280.0 - 9) / 560, true, kPadHeadroom / 2.0);
    p.out.save("images/ui/panel/p9.jpg", pad);
  }
  // The phone's field, only the phone shows.
  p.both({"images/ui/wback/p9_iphone.jpg", 544, 272 + kPhoneHeadroom, 0, 0}, [](Canvas& c, double u) {
    drawShrine(c, u, (272.0 + 4.5) / 544, (136.0 - 10.4) / 272, false, kPhoneHeadroom);
  });
  p.both({"images/ui/wback/pic_iphone.png", 130, 40, 0, 0}, drawSealPlate);

  const struct {
    const char* base;
    const char* label;
    Colour body;
  } buttons[] = {{"images/ui/button/bt_pray", "祭祀", Colour{178, 54, 40}},
                 {"images/ui/button/bt_gold_pray", "元宝祭祀", Colour{196, 132, 30}},
                 {"images/ui/button/bt_torecruit", "去招募", Colour{46, 120, 150}}};
  for (const auto& b : buttons) {
    for (int state = 1; state <= 2; ++state) {
      // The phone shows them half as large again.
      p.both({fmt::format("{}_{}.png", b.base, state), 56, 22, 124, 48},
             [&](Canvas& c, double u) { drawLabelButton(c, p.fonts, b.label, b.body, state == 2, u); });
    }
  }

  constexpr int kFlameFrames = 8;
  for (int frame = 0; frame < kFlameFrames; ++frame) {
    p.both({fmt::format("images/animations/seal/10/{}.png", frame), 100, 100, 200, 200},
           [&](Canvas& c, double u) { drawSacrificeFlames(c, u, frame, kFlameFrames); });
  }
  constexpr int kResultFrames = 4;
  for (int kind = 1; kind <= 4; ++kind) {
    for (int frame = 0; frame < kResultFrames; ++frame) {
      p.both({fmt::format("images/animations/seal/{}/{}.png", kind, frame), 100, 100, 200, 200},
             [&](Canvas& c, double u) { drawSealResult(c, p.fonts, u, kind, frame); });
    }
  }
}

}  // namespace uiimages

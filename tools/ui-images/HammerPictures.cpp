// The anvil window's pictures: the anvil on its stone floor (one for the
// pad's work area, one for the phone's), its two buttons (get ore,
// strengthen), the "done" plate, and the frames of the forging sparks and of
// the success ring.

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

constexpr Colour kAnvilIron{70, 74, 82};
constexpr Colour kAnvilIronLight{126, 132, 142};
constexpr Colour kAnvilFloor{64, 44, 30};
constexpr int kForgingFrames = 6;
constexpr int kUpSuccessFrames = 6;

// The floor: a dark field with a warm glow at the middle, and the anvil on
// a wooden block in the middle.
void drawAnvilScene(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  c.fill(roundRect(0, 0, w, h, 0), [&](double x, double y) {
    const double d = std::hypot((x - w / 2) / w, (y - h * 0.55) / h);
    const double f = std::clamp(1.0 - d * 1.6, 0.0, 1.0);
    return Colour{static_cast<int>(kAnvilFloor.r + 90 * f), static_cast<int>(kAnvilFloor.g + 50 * f),
                  static_cast<int>(kAnvilFloor.b + 14 * f)};
  });
  c.fill(border(roundRect(1 * u, 1 * u, w - 1 * u, h - 1 * u, 4 * u), 1.5 * u), kGoldDark);
  // The block.
  const double bx = w / 2, by = h * 0.72;
  c.fill(roundRect(bx - w * 0.16, by - h * 0.06, bx + w * 0.16, by + h * 0.16, 3 * u), kWood);
  c.fill(border(roundRect(bx - w * 0.16, by - h * 0.06, bx + w * 0.16, by + h * 0.16, 3 * u), 1 * u), kWoodDark);
  // The anvil: a face with a horn on the left, a waist and a foot.
  const double top = h * 0.42, face = h * 0.1;
  c.fill(convex({{bx - w * 0.24, top}, {bx + w * 0.22, top}, {bx + w * 0.2, top + face}, {bx - w * 0.12, top + face}}),
         kAnvilIron);
  c.fill(convex({{bx - w * 0.36, top + face * 0.2}, {bx - w * 0.24, top}, {bx - w * 0.2, top + face * 0.8}}),
         kAnvilIron);
  c.fill(convex({{bx - w * 0.07, top + face}, {bx + w * 0.07, top + face}, {bx + w * 0.05, by - h * 0.12},
                 {bx - w * 0.05, by - h * 0.12}}),
         shade(kAnvilIron, 0.85));
  c.fill(convex({{bx - w * 0.14, by - h * 0.12}, {bx + w * 0.14, by - h * 0.12}, {bx + w * 0.16, by - h * 0.06},
                 {bx - w * 0.16, by - h * 0.06}}),
         kAnvilIron);
  c.fill(roundRect(bx - w * 0.22, top, bx + w * 0.21, top + 2 * u, 1 * u), kAnvilIronLight);
}

// The "done" plate: a red ribbon with gold text.
void drawHammerDone(Canvas& c, platform::FontRasterizer& fonts, double u) {
  const double w = c.width(), h = c.height();
  const Shape band = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 6 * u);
  c.fill(band, Colour{150, 30, 20, 235});
  c.fill(border(band, 1.5 * u), kGold);
  auto style = centredText(kCjkFont, h * 0.5, Colour{252, 222, 120});
  addShadow(style, Colour{40, 8, 4}, 1.5 * u);
  c.text(fonts, "强化成功", style, 0, 0, w, h);
}

// Forging sparks: orange dots flying out from the centre, farther and fainter
// frame by frame.
void drawForgingSparks(Canvas& c, double u, int frame) {
  const double w = c.width(), h = c.height();
  const double t = (frame + 1.0) / kForgingFrames;
  const int alpha = static_cast<int>(255 * (1.0 - 0.7 * t));
  c.fill(circle(w / 2, h / 2, (6 + 6 * (1 - t)) * u), Colour{255, 236, 150, alpha});
  for (int i = 0; i < 10; ++i) {
    const double a = kPi * 2 * i / 10 + frame * 0.3;
    const double r = (6 + 30 * t) * u;
    c.fill(circle(w / 2 + std::cos(a) * r, h / 2 - std::abs(std::sin(a)) * r, 2.2 * u), Colour{255, 150, 30, alpha});
  }
}

// The success ring: a gold ring that grows and fades.
void drawUpSuccessRing(Canvas& c, double u, int frame) {
  const double w = c.width(), h = c.height();
  const double t = (frame + 1.0) / kUpSuccessFrames;
  const double r = (10 + 26 * t) * u;
  c.fill(border(circle(w / 2, h / 2, r), (4 - 2 * t) * u), withAlpha(kGold, static_cast<int>(255 * (1 - 0.6 * t))));
  c.fill(circle(w / 2, h / 2, r * 0.4), Colour{255, 250, 210, static_cast<int>(160 * (1 - t))});
}

}  // namespace

void drawHammerPictures(Painter& p) {
  p.both({"images/ui/panel/p12.jpg", 211, 198, 422, 396}, drawAnvilScene);
  p.both({"images/ui/wback/hammer_bg2.jpg", 235, 216, 0, 0}, drawAnvilScene);
  struct HammerButton {
    const char* base;
    const char* label;
    Colour body;
  };
  for (const HammerButton& b : {HammerButton{"images/ui/button/bt_get_ore", "采矿", Colour{54, 120, 170}},
                                HammerButton{"images/ui/button/bt_strengthen", "强化", Colour{196, 100, 30}}}) {
    for (int state = 1; state <= 2; ++state) {
      p.both({fmt::format("{}_{}.png", b.base, state), 60, 26, 120, 52},
             [&](Canvas& c, double u) { drawLabelButton(c, p.fonts, b.label, b.body, state == 2, u); });
    }
  }
  p.both({"images/ui/panel/hammer_ok.png", 110, 36, 220, 72},
         [&](Canvas& c, double u) { drawHammerDone(c, p.fonts, u); });
  for (int i = 0; i < kForgingFrames; ++i) {
    p.both({fmt::format("images/animations/uiforging/{}.png", i), 80, 80, 160, 160},
           [i](Canvas& c, double u) { drawForgingSparks(c, u, i); });
  }
  for (int i = 0; i < kUpSuccessFrames; ++i) {
    p.both({fmt::format("images/animations/uiupsucces/{}.png", i), 80, 80, 160, 160},
           [i](Canvas& c, double u) { drawUpSuccessRing(c, u, i); });
  }
}

}  // namespace uiimages

// The abyss tower's buff glow: frames of a violet orb whose ring of four
// sparks turns a little each frame. Frame 0 is also the buff marker and the
// spark that jumps to it after a won battle.

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

constexpr int kAbyssBuffFrames = 6;

void drawAbyssBuffGlow(Canvas& c, double u, int frame) {
  const double w = c.width(), h = c.height(), cx = w / 2, cy = h / 2, r = w * 0.4;
  const double pulse = 0.5 + 0.5 * std::cos(2 * kPi * frame / kAbyssBuffFrames);
  c.fill(circle(cx, cy, r), withAlpha(Colour{120, 40, 190}, static_cast<int>(70 + 40 * pulse)));
  c.fill(circle(cx, cy, r * 0.62), withAlpha(Colour{170, 80, 235}, 170));
  c.fill(circle(cx, cy, r * 0.34), withAlpha(Colour{235, 200, 255}, 230));
  c.fill(border(circle(cx, cy, r), 1.2 * u), withAlpha(Colour{220, 170, 255}, 200));
  for (int i = 0; i < 4; ++i) {
    const double a = kPi / 2 * i + kPi / 2 * frame / kAbyssBuffFrames;
    const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
    c.fill(circle(x, y, 2.6 * u), withAlpha(Colour{250, 220, 255}, 230));
    c.fill(circle(x, y, 1.2 * u), kWhite);
  }
}

}  // namespace

void drawAbyssBuffPictures(Painter& p) {
  for (int frame = 0; frame < kAbyssBuffFrames; ++frame) {
    p.both({fmt::format("images/animations/abyssbuff/{}.png", frame), 48, 48, 96, 96},
           [frame](Canvas& c, double u) { drawAbyssBuffGlow(c, u, frame); });
  }
}

}  // namespace uiimages

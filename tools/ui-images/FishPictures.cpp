// The fishing ground's pictures: the bite game's turning water plate, its
// centre with the float, the ring (the same picture for the target and the
// moving ring, so their scales compare) and the ring's highlight; the rod's
// cast frames (the first is its resting picture) and its waiting loop, the
// float bobbing on the water. The rod's foot, which stands on the spot, is
// at 18.6% of the frame's height from the bottom.

#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

const Colour kFishWater{28, 70, 110};
const Colour kFishWaterLight{70, 140, 190};
const Colour kFishFoam{210, 238, 250};
const Colour kFishRing{120, 230, 255};
const Colour kFishHighlight{255, 226, 120};
const Colour kFishFloatRed{210, 50, 40};
const Colour kFishRodDark{70, 42, 20};
const Colour kFishRodLight{160, 110, 60};
const Colour kFishStone{96, 92, 86};

constexpr int kFishCastFrames = 6;
constexpr int kFishLoopFrames = 4;

// The plate that turns round the game: a faint disc of water with thin
// curved waves and a dashed rim, so its turning shows. It is drawn over the
// moving ring, which must show through it.
void drawFishBack(Canvas& c, double u) {
  const double w = c.width(), cx = w / 2, cy = c.height() / 2, r = w / 2 - 1 * u;
  c.fill(circle(cx, cy, r), withAlpha(kFishWater, 45));
  for (int i = 0; i < 24; ++i) {
    const double a0 = 2 * kPi * i / 24, a1 = a0 + 2 * kPi / 48;
    c.fill(polyline(arc(cx, cy, r - 1.5 * u, a0, a1, 4), 1.6 * u), withAlpha(kGold, 200));
  }
  for (int i = 0; i < 6; ++i) {
    const double a = 2 * kPi * i / 6;
    std::vector<Vec> wave;
    for (int s = 0; s <= 10; ++s) {
      const double t = s / 10.0;
      const double rr = r * (0.55 + 0.38 * t);
      const double aa = a + 0.9 * t;
      wave.push_back({cx + rr * std::cos(aa), cy + rr * std::sin(aa)});
    }
    c.fill(polyline(wave, 1.2 * u), withAlpha(kFishWaterLight, 110));
  }
}

// The centre: the red and white float in the middle and four gold marks
// just outside the target ring, clear elsewhere, so that the target ring
// under it shows.
void drawFishCenter(Canvas& c, double u) {
  const double w = c.width(), cx = w / 2, cy = c.height() / 2, r = w / 2 - 1 * u;
  c.fill(circle(cx, cy, 9 * u), withAlpha(kFishWater, 150));
  for (int i = 0; i < 4; ++i) {
    const double a = kPi / 2 * i;
    c.fill(polyline({{cx + (r - 4 * u) * std::cos(a), cy + (r - 4 * u) * std::sin(a)},
                     {cx + r * std::cos(a), cy + r * std::sin(a)}},
                    2 * u),
           kGold);
  }
  const double f = 5 * u;
  c.fill(ellipse(cx, cy - f * 0.35, f * 0.7, f), kFishFloatRed);
  c.fill(ellipse(cx, cy + f * 0.55, f * 0.7, f * 0.55), kWhite);
  c.fill(polyline({{cx, cy - f * 2.1}, {cx, cy - f * 1.1}}, 1 * u), kInk);
}

// A ring of light, clear inside and out; `colour` its body.
void drawFishRing(Canvas& c, double u, Colour colour, double width) {
  const double w = c.width(), cx = w / 2, cy = c.height() / 2;
  const double r = w / 2 - 4 * u;
  c.fill(border(circle(cx, cy, r + 3 * u), width + 6 * u), withAlpha(colour, 70));
  c.fill(border(circle(cx, cy, r), width), colour);
  c.fill(border(circle(cx, cy, r - width * 0.3), width * 0.35), withAlpha(kWhite, 200));
}

// The rod's pivot, in pixels of a frame (y down): the foot the spot names.
Vec fishRodFoot(const Canvas& c) { return {c.width() * 0.5, c.height() * (1 - 0.186)}; }

// The stone the rod leans on and the rod at `angle` from upright (radians,
// positive towards the water on the right). Answers the rod's tip.
Vec drawFishRod(Canvas& c, double u, double angle) {
  const Vec foot = fishRodFoot(c);
  c.fill(ellipse(foot.x, foot.y + 3 * u, 11 * u, 6 * u), kFishStone);
  c.fill(ellipse(foot.x - 2 * u, foot.y + 1.5 * u, 7 * u, 3 * u), shade(kFishStone, 1.25));
  const double length = 44 * u;
  const Vec tip{foot.x + length * std::sin(angle), foot.y - length * std::cos(angle)};
  c.fill(polyline({foot, tip}, 3 * u), kFishRodDark);
  c.fill(polyline({foot, {(foot.x + tip.x) / 2, (foot.y + tip.y) / 2}}, 4.2 * u), kFishRodLight);
  c.fill(circle(foot.x + 2 * u * std::cos(angle), foot.y - 8 * u, 2.6 * u), kGoldDark);
  return tip;
}

void drawFishFloat(Canvas& c, double u, Vec at) {
  c.fill(ellipse(at.x, at.y + 2 * u, 7 * u, 2 * u), withAlpha(kFishFoam, 150));
  c.fill(ellipse(at.x, at.y - 1.5 * u, 2 * u, 3 * u), kFishFloatRed);
  c.fill(ellipse(at.x, at.y + 1 * u, 2 * u, 1.4 * u), kWhite);
}

// Cast frame `frame`: the rod swings from leaning back to out over the
// water; the line follows from the third frame.
void drawFishCast(Canvas& c, double u, int frame) {
  const double t = static_cast<double>(frame) / (kFishCastFrames - 1);
  const double angle = -0.5 + t * 1.55;
  const Vec tip = drawFishRod(c, u, angle);
  if (frame >= 2) {
    const double drop = (c.height() - 6 * u - tip.y) * t;
    const Vec end{tip.x - 2 * u, tip.y + drop};
    c.fill(polyline({tip, end}, 0.8 * u), withAlpha(kFishFoam, 230));
    if (frame == kFishCastFrames - 1) drawFishFloat(c, u, end);
  }
}

// Waiting frame `frame`: the rod out over the water, the float bobbing.
void drawFishWait(Canvas& c, double u, int frame) {
  const double bob = std::sin(2 * kPi * frame / kFishLoopFrames) * 1.5 * u;
  const Vec tip = drawFishRod(c, u, -0.5 + 1.55 + bob / (60 * u));
  const Vec end{tip.x - 2 * u, c.height() - 6 * u + bob};
  c.fill(polyline({tip, end}, 0.8 * u), withAlpha(kFishFoam, 230));
  drawFishFloat(c, u, end);
}

}  // namespace

void drawFishPictures(Painter& p) {
  p.both({"images/ui/fish/back.png", 140, 140, 280, 280}, drawFishBack);
  p.both({"images/ui/fish/center.png", 70, 70, 140, 140}, drawFishCenter);
  p.both({"images/ui/fish/light.png", 60, 60, 120, 120},
         [](Canvas& c, double u) { drawFishRing(c, u, kFishRing, 3 * u); });
  p.both({"images/ui/fish/light1.png", 60, 60, 120, 120},
         [](Canvas& c, double u) { drawFishRing(c, u, kFishHighlight, 5 * u); });
  for (int frame = 0; frame < kFishCastFrames; ++frame) {
    p.both({fmt::format("images/animations/uiflsh/start/{}.png", frame), 80, 70, 160, 140},
           [frame](Canvas& c, double u) { drawFishCast(c, u, frame); });
  }
  for (int frame = 0; frame < kFishLoopFrames; ++frame) {
    p.both({fmt::format("images/animations/uiflsh/loop/{}.png", frame), 80, 70, 160, 140},
           [frame](Canvas& c, double u) { drawFishWait(c, u, frame); });
  }
}

}  // namespace uiimages

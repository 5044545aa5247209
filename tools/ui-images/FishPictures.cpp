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

// The plate that turns behind the game: dark water with curved waves, so its
// turning shows.
void drawFishBack(Canvas& c, double u) {
  const double w = c.width(), cx = w / 2, cy = c.height() / 2, r = w / 2 - 1 * u;
  c.fill(circle(cx, cy, r), withAlpha(kFishWater, 210));
  c.fill(border(circle(cx, cy, r), 2 * u), withAlpha(kGold, 220));
  for (int i = 0; i < 6; ++i) {
    const double a = 2 * kPi * i / 6;
    std::vector<Vec> wave;
    for (int s = 0; s <= 10; ++s) {
      const double t = s / 10.0;
      const double rr = r * (0.55 + 0.35 * t);
      const double aa = a + 0.9 * t;
      wave.push_back({cx + rr * std::cos(aa), cy + rr * std::sin(aa)});
    }
    c.fill(polyline(wave, 2.2 * u), withAlpha(kFishWaterLight, 170));
  }
}

// The centre: a small pool with the red and white float in its middle.
void drawFishCenter(Canvas& c, double u) {
  const double w = c.width(), cx = w / 2, cy = c.height() / 2, r = w / 2 - 1 * u;
  c.fill(circle(cx, cy, r), withAlpha(shade(kFishWater, 0.8), 235));
  c.fill(border(circle(cx, cy, r), 1.5 * u), withAlpha(kGold, 230));
  c.fill(circle(cx, cy, r * 0.42), withAlpha(kFishWaterLight, 120));
  const double f = r * 0.22;
  c.fill(ellipse(cx, cy - f * 0.35, f * 0.7, f), kFishFloatRed);
  c.fill(ellipse(cx, cy + f * 0.55, f * 0.7, f * 0.55), kWhite);
  c.fill(polyline({{cx, cy - f * 2.1}, {cx, cy - f * 1.1}}, 1.2 * u), kInk);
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

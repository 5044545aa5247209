// The mine's tap bar: the dark trough, the fill's cap, body and pointer, the
// glow that lights the trough late in the fill, the target window laid over
// it, the tap mark, the ring of a missed tap, the frames of the strike a hit
// sets off, and the plate of the hint shown while the bar runs.

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

constexpr int kMiningStrikeFrames = 4;
const Colour kMiningTrough{24, 16, 10, 220};
const Colour kMiningFill{240, 176, 52};
const Colour kMiningFillDark{176, 104, 24};

// The trough the fill runs in: a dark rounded plate with a gold rim, the
// run itself a darker groove from x 18.5 to the far end.
void drawMiningTrough(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(1 * u, h / 2 - 11 * u, w - 1 * u, h / 2 + 11 * u, 10 * u);
  c.fill(plate, kMiningTrough);
  c.fill(border(plate, 1.2 * u), withAlpha(kGold, 230));
  c.fill(roundRect(16 * u, h / 2 - 7 * u, w - 16 * u, h / 2 + 7 * u, 4 * u), Colour{8, 6, 4, 235});
}

// A vertical gradient of the fill's colour: light on top, dark below.
void drawMiningFillBody(Canvas& c, double u, double rounding) {
  const double w = c.width(), h = c.height();
  c.fill(roundRect(0, 0, w, h, rounding * u), [h](double, double y) {
    const double t = y / h;
    return Colour{static_cast<int>(kMiningFill.r + (kMiningFillDark.r - kMiningFill.r) * t),
                  static_cast<int>(kMiningFill.g + (kMiningFillDark.g - kMiningFill.g) * t),
                  static_cast<int>(kMiningFill.b + (kMiningFillDark.b - kMiningFill.b) * t), 255};
  });
}

void drawMiningPointer(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape spike = convex({{0, 0}, {w, h / 2}, {0, h}});
  c.fill(spike, Colour{255, 240, 200});
  c.fill(border(spike, 0.8 * u), kGoldDark);
}

void drawMiningGlow(Canvas& c, double) {
  const double w = c.width(), h = c.height();
  c.fill(roundRect(0, 0, w, h, h / 2), [w, h](double x, double y) {
    const double dx = (x - w / 2) / (w / 2), dy = (y - h / 2) / (h / 2);
    const double fall = std::max(0.0, 1.0 - std::sqrt(dx * dx * 0.6 + dy * dy));
    return Colour{255, 226, 140, static_cast<int>(150 * fall)};
  });
}

// The target window: a translucent green band with bright ends.
void drawMiningRange(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  c.fill(roundRect(0, 0, w, h, 1 * u), Colour{80, 220, 110, 130});
  c.fill(roundRect(0, 0, 1 * u, h, 0), Colour{160, 255, 170, 230});
  c.fill(roundRect(w - 1 * u, 0, w, h, 0), Colour{160, 255, 170, 230});
}

void drawMiningLine(Canvas& c, double) {
  const double w = c.width(), h = c.height();
  c.fill(roundRect(0, 0, w, h, w / 2), Colour{255, 255, 255, 220});
}

void drawMiningRing(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  c.fill(border(circle(w / 2, h / 2, w / 2 - 2 * u), 1.6 * u), Colour{200, 200, 200, 230});
}

// The strike: a white-gold star burst that opens and fades frame by frame.
void drawMiningStrike(Canvas& c, double u, int frame) {
  const double w = c.width(), h = c.height(), cx = w / 2, cy = h / 2;
  const double grow = (frame + 1.0) / kMiningStrikeFrames;
  const int alpha = static_cast<int>(255 * (1.0 - 0.6 * frame / kMiningStrikeFrames));
  for (int i = 0; i < 8; ++i) {
    const double a = kPi / 4 * i + kPi / 8 * frame;
    const double r = (i % 2 == 0 ? 0.48 : 0.3) * w * grow;
    c.fill(polyline({{cx, cy}, {cx + r * std::cos(a), cy + r * std::sin(a)}}, 1.6 * u),
           withAlpha(Colour{255, 236, 150}, alpha));
  }
  c.fill(circle(cx, cy, w * 0.12 * (1.2 - grow * 0.5)), withAlpha(kWhite, alpha));
  (void)h;
}

// The hint's plate: a long dark band, clear at the rounded ends.
void drawMiningInfoPlate(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(1 * u, 1 * u, w - 1 * u, h - 1 * u, 8 * u);
  c.fill(plate, Colour{30, 20, 12, 215});
  c.fill(border(plate, 1 * u), withAlpha(kGold, 220));
}

}  // namespace

void drawMiningBarPictures(Painter& p) {
  const std::string dir = "images/effects/loading2/";
  p.both({dir + "bg.png", 250, 47, 500, 94}, drawMiningTrough);
  p.both({dir + "p-1.png", 4, 12, 8, 24}, [](Canvas& c, double u) { drawMiningFillBody(c, u, 2); });
  p.both({dir + "p-2.png", 2, 12, 4, 24}, [](Canvas& c, double u) { drawMiningFillBody(c, u, 0); });
  p.both({dir + "p-3.png", 6, 16, 12, 32}, drawMiningPointer);
  p.both({dir + "bg2.png", 214, 24, 428, 48}, drawMiningGlow);
  p.both({dir + "range.png", 10, 12, 20, 24}, drawMiningRange);
  p.both({dir + "line.png", 2, 18, 4, 36}, drawMiningLine);
  p.both({dir + "ring.png", 16, 16, 32, 32}, drawMiningRing);
  for (int frame = 0; frame < kMiningStrikeFrames; ++frame) {
    p.both({fmt::format("images/animations/minig/strike/{}.png", frame), 24, 24, 48, 48},
           [frame](Canvas& c, double u) { drawMiningStrike(c, u, frame); });
  }
  p.both({"images/ui/panel/p37.png", 260, 34, 520, 68}, drawMiningInfoPlate);
}

}  // namespace uiimages

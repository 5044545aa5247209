// The mine's screen pictures: the four collect buttons (single and batch, in
// silver and in ingots, each with its pressed look), the price plate, the
// obtained panel and the ore vein's glittering frames on the map.

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

constexpr Colour kMiningRock{84, 74, 66};
constexpr Colour kMiningRockLight{132, 118, 104};
constexpr Colour kMiningOre{214, 150, 72};
constexpr Colour kMiningSilver{96, 120, 140};
constexpr Colour kMiningIngot{186, 128, 30};
constexpr int kMiningVeinFrames = 6;

// The price plate: a dark translucent slab with a gold hairline.
void drawMiningPricePlate(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  c.fill(roundRect(0, 0, w, h, 6 * u), withAlpha(kGoldDark, 220));
  c.fill(roundRect(1 * u, 1 * u, w - 1 * u, h - 1 * u, 5 * u), withAlpha(kWoodDark, 215));
}

// The obtained panel: a framed band that the ore cells stand on.
void drawMiningObtainedPanel(Canvas& c, double u) {
  drawFrame(c, u, 5 * u, 8 * u, withAlpha(kWoodDark, 230));
}

// The vein: a rock with ore seams whose glints travel with the frame.
void drawMiningVein(Canvas& c, double u, int frame) {
  const double w = c.width(), h = c.height();
  c.fill(ellipse(w / 2, h * 0.6, w * 0.44, h * 0.34), kMiningRock);
  c.fill(ellipse(w * 0.44, h * 0.52, w * 0.28, h * 0.2), kMiningRockLight);
  const double seams[][2] = {{0.3, 0.62}, {0.52, 0.7}, {0.66, 0.55}, {0.42, 0.46}};
  for (const auto& s : seams) c.fill(circle(w * s[0], h * s[1], 4 * u), kMiningOre);
  const double t = frame / static_cast<double>(kMiningVeinFrames);
  for (int i = 0; i < 2; ++i) {
    const auto& s = seams[(frame + i * 2) % 4];
    const double r = (3 + 3 * std::sin((t + i * 0.5) * 2 * kPi)) * u;
    c.fill(circle(w * s[0], h * s[1], std::max(1.0 * u, r)), withAlpha(kWhite, 200));
  }
}

}  // namespace

void drawMiningPictures(Painter& p) {
  struct MiningButton {
    const char* base;
    const char* label;
    Colour body;
  };
  for (const MiningButton& b : {MiningButton{"images/ui/button/bt_gether1", "银两采矿", kMiningSilver},
                                MiningButton{"images/ui/button/bt_gether2", "元宝采矿", kMiningIngot},
                                MiningButton{"images/ui/button/bt_gether10", "银两十次", kMiningSilver},
                                MiningButton{"images/ui/button/bt_gether20", "元宝十次", kMiningIngot}}) {
    for (int state = 1; state <= 2; ++state) {
      p.both({fmt::format("{}_{}.png", b.base, state), 66, 26, 132, 52},
             [&](Canvas& c, double u) { drawLabelButton(c, p.fonts, b.label, b.body, state == 2, u); });
    }
  }
  p.both({"images/ui/panel/p36.png", 100, 30, 200, 60}, drawMiningPricePlate);
  p.both({"images/ui/panel/obtain.png", 220, 80, 300, 150}, drawMiningObtainedPanel);
  for (int i = 0; i < kMiningVeinFrames; ++i) {
    p.both({fmt::format("images/animations/minig/1/{}.png", i), 64, 48, 128, 96},
           [i](Canvas& c, double u) { drawMiningVein(c, u, i); });
  }
}

}  // namespace uiimages

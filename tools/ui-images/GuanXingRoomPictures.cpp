// The star-gazing room: the phone's top band, the floor the strip of cards
// and the star-gazer stand on, the plate under the coin displays, the draw
// and collect buttons (normal, pressed, disabled), the strip's arrow, the
// card plate, the trade mark, and the three colour effects of a draw (a
// burst of rays and sparks in green, blue or red, eight frames each).

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

constexpr Colour kStarNavy{16, 20, 52};
constexpr Colour kStarGlow{250, 236, 170};
constexpr Colour kStarStone{58, 60, 84};
constexpr Colour kStarOff{120, 120, 128};

// The top band of the phone: a dark navy strip with a gold hairline under it.
void drawStarBand(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  c.fill(roundRect(0, 0, w, h, 0), [h](double, double y) {
    const double t = y / h;
    return Colour{static_cast<int>(10 + 10 * t), static_cast<int>(12 + 12 * t), static_cast<int>(34 + 20 * t),
                  255};
  });
  c.fill(roundRect(0, h - 1.2 * u, w, h, 0), kGoldDark);
}

// The floor: a stone terrace whose top edge is a shallow arc, with a gold
// rim and a lighter walk along the middle where the cards lie.
void drawStarFloor(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const double rise = h * 0.18;
  const Shape terrace = [w, h, rise](double x, double y) {
    const double t = (x - w / 2) / (w / 2);
    const double top = rise * t * t;
    return std::max(top - y, y - h);
  };
  c.fill(terrace, [h](double, double y) {
    const double t = y / h;
    return Colour{static_cast<int>(70 - 22 * t), static_cast<int>(66 - 22 * t), static_cast<int>(96 - 30 * t),
                  240};
  });
  c.fill(border(terrace, 1.6 * u), withAlpha(kGold, 220));
  c.fill(roundRect(0.08 * w, h * 0.38, 0.92 * w, h * 0.82, h * 0.2), withAlpha(kStarNavy, 120));
  c.fill(border(roundRect(0.08 * w, h * 0.38, 0.92 * w, h * 0.82, h * 0.2), 0.8 * u),
         withAlpha(kGoldDark, 200));
}

// The plate under the coin displays: translucent dark, gold edge, rounded
// on its right end.
void drawStarMoneyPlate(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape plate = unite(roundRect(0, 0, w - h / 2, h, 0), roundRect(0, 0, w, h, h / 2));
  c.fill(plate, withAlpha(kStarNavy, 210));
  c.fill(border(plate, 1 * u), withAlpha(kGold, 200));
}

// The strip's arrow, pointing left: a gold chevron on a dark round plate.
void drawStarArrow(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, std::min(w, h) * 0.45);
  c.fill(plate, withAlpha(kStarNavy, 220));
  c.fill(border(plate, 1 * u), kGoldDark);
  c.fill(polyline({{w * 0.64, h * 0.22}, {w * 0.34, h * 0.5}, {w * 0.64, h * 0.78}}, 3 * u), kGold);
}

// The card plate: a dark rounded tile with a faint gold edge.
void drawStarCard(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape tile = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 3 * u);
  c.fill(tile, withAlpha(kStarStone, 230));
  c.fill(border(tile, 0.8 * u), withAlpha(kGold, 190));
}

// The trade mark: a small gold ingot.
void drawStarTradeMark(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape body =
      unite(ellipse(w / 2, h * 0.62, w * 0.46, h * 0.3), ellipse(w / 2, h * 0.42, w * 0.24, h * 0.26));
  c.fill(body, Colour{140, 90, 0});
  c.fill(inset(body, 0.6 * u), Colour{255, 206, 20});
  c.fill(ellipse(w / 2, h * 0.4, w * 0.12, h * 0.1), Colour{255, 244, 170});
}

// One frame of a draw's burst: rays turning and growing, a bright core and
// sparks flying out; it fades over the last frames.
void drawStarBurst(Canvas& c, double u, Colour tint, int frame, int frames) {
  const double w = c.width(), h = c.height();
  const double cx = w / 2, cy = h / 2;
  const double t = (frame + 1.0) / frames;
  const double fade = frame < frames - 3 ? 1.0 : (frames - frame) / 3.0;
  const double reach = (0.2 + 0.28 * t) * w;
  for (int ray = 0; ray < 8; ++ray) {
    const double a = ray * kPi / 4 + t * kPi / 6;
    const double len = reach * (ray % 2 == 0 ? 1.0 : 0.65);
    c.fill(polyline({{cx, cy}, {cx + std::cos(a) * len, cy + std::sin(a) * len}},
                    (ray % 2 == 0 ? 3.0 : 2.0) * u),
           withAlpha(tint, static_cast<int>(190 * fade)));
  }
  c.fill(circle(cx, cy, (6 + 6 * t) * u), withAlpha(tint, static_cast<int>(150 * fade)));
  c.fill(circle(cx, cy, (3 + 3 * t) * u), withAlpha(kStarGlow, static_cast<int>(255 * fade)));
  for (int spark = 0; spark < 12; ++spark) {
    const double a = spark * kPi / 6 + 0.3;
    const double r = reach * (0.5 + 0.5 * t) * (spark % 3 == 0 ? 1.0 : 0.8);
    c.fill(circle(cx + std::cos(a) * r, cy + std::sin(a) * r, 1.4 * u),
           withAlpha(kStarGlow, static_cast<int>(230 * fade)));
  }
}

}  // namespace

void drawGuanXingRoomPictures(Painter& p) {
  p.both({"images/ui/wback/GXRBack2.jpg", 568, 30, 0, 0}, drawStarBand);
  p.both({"images/ui/panel/GXRDownImage.png", 568, 90, 1024, 180}, drawStarFloor);
  p.both({"images/ui/panel/GXRMoneyBack.png", 150, 40, 300, 80}, drawStarMoneyPlate);
  p.both({"images/ui/button/bt_GXRDir.png", 20, 28, 40, 56}, drawStarArrow);
  p.both({"images/ui/panel/GXRCard.png", 24, 24, 48, 48}, drawStarCard);
  p.both({"images/ui/common/yuanbao.png", 10, 8, 20, 16}, drawStarTradeMark);

  const struct {
    const char* stem;
    const char* label;
    Colour body;
  } buttons[] = {{"images/ui/button/bt_random_guanxing", "观星", Colour{44, 118, 190}},
                 {"images/ui/button/bt_bat_random_guanxing", "十连观星", Colour{40, 96, 170}},
                 {"images/ui/button/bt_height_guanxing", "元宝观星", Colour{196, 120, 30}},
                 {"images/ui/button/bt_bat_height_guanxing", "十连元宝", Colour{180, 96, 24}},
                 {"images/ui/button/bt_gxr_all_get", "全部拾取", Colour{46, 150, 56}}};
  for (const auto& button : buttons) {
    for (int state = 1; state <= 3; ++state) {
      const std::string name = fmt::format("{}_{}.png", button.stem, state);
      p.both({name, 60, 22, 136, 44}, [&](Canvas& c, double u) {
        drawLabelButton(c, p.fonts, button.label, state == 3 ? kStarOff : button.body, state == 2, u);
      });
    }
  }

  const struct {
    char letter;
    Colour tint;
  } bursts[] = {{'g', Colour{90, 230, 110}}, {'b', Colour{80, 170, 255}}, {'r', Colour{255, 90, 70}}};
  constexpr int kBurstFrames = 8;
  for (const auto& burst : bursts) {
    for (int frame = 0; frame < kBurstFrames; ++frame) {
      const std::string name = fmt::format("images/ui/panel/uiguanxing-{}/{}.png", burst.letter, frame);
      p.both({name, 120, 120, 240, 240},
             [&](Canvas& c, double u) { drawStarBurst(c, u, burst.tint, frame, kBurstFrames); });
    }
  }
}

}  // namespace uiimages

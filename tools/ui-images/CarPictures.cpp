// The mounts window: its backdrop (a stable yard: sky over a sand floor with
// the round stand the selected mount and the player stand on), the shelf
// behind the strip of mounts, the plate under
// the counts of items 24 and 25, and the ride, buy and dismount buttons
// (normal, pressed, disabled), and the quality frames 0-5 behind the mount
// icons of the strip. The pad's backdrop, stand and plate live
// under images/ui/car/, the phone's under images/ui/wback/.

#include <algorithm>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

constexpr Colour kCarSky{150, 196, 222};
constexpr Colour kCarSkyLow{222, 226, 206};
constexpr Colour kCarSand{206, 174, 120};
constexpr Colour kCarSandDark{168, 132, 84};

Colour mixCarColours(Colour a, Colour b, double t) {
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  auto mix = [t](int x, int y) { return static_cast<int>(x + (y - x) * t + 0.5); };
  return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

// The yard: sky fading to haze at the horizon (a quarter down), sand below
// darkening towards the front, a fence along the horizon, and the stand, a
// flat stone disc whose top lies `stand` of the height down (where the
// window puts the player's feet).
void drawCarYard(Canvas& c, double u, double stand) {
  const double w = c.width(), h = c.height(), horizon = h * 0.25;
  c.fill(roundRect(0, 0, w, h, 0), [&](double, double y) {
    if (y < horizon) return mixCarColours(kCarSky, kCarSkyLow, y / horizon);
    return mixCarColours(kCarSand, kCarSandDark, (y - horizon) / (h - horizon));
  });
  const Colour post = shade(kWood, 0.9);
  c.fill(roundRect(0, horizon - 9 * u, w, horizon - 7 * u, 0), post);
  c.fill(roundRect(0, horizon - 4 * u, w, horizon - 2 * u, 0), post);
  for (double x = 6 * u; x < w; x += 28 * u)
    c.fill(roundRect(x, horizon - 13 * u, x + 3 * u, horizon, u), post);
  const double cx = w / 2, cy = h * stand, rx = 80 * u, ry = 16 * u;
  c.fill(ellipse(cx, cy + 7 * u, rx, ry), withAlpha(kWoodDark, 90));
  c.fill(ellipse(cx, cy + 4 * u, rx, ry), Colour{120, 110, 96});
  c.fill(ellipse(cx, cy, rx, ry), Colour{176, 166, 146});
  c.fill(border(ellipse(cx, cy, rx, ry), 1.2 * u), kGoldDark);
  c.fill(ellipse(cx, cy - ry * 0.2, rx * 0.7, ry * 0.55), withAlpha(kWhite, 40));
  c.fill(border(roundRect(0, 0, w, h, 0), 1.5 * u), withAlpha(kWoodDark, 200));
}

// The shelf behind the strip of mounts: a dark translucent band with gold
// hairlines, fading out at both ends.
void drawCarShelf(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  auto fade = [w](double x, int alpha) {
    const double edge = std::min(x, w - x) / (w * 0.12);
    return static_cast<int>(alpha * std::min(1.0, edge));
  };
  c.fill(roundRect(0, 2 * u, w, h - 2 * u, 0),
         [&](double x, double) { return withAlpha(kWoodDark, fade(x, 130)); });
  c.fill(roundRect(0, 2 * u, w, 3 * u, 0), [&](double x, double) { return withAlpha(kGold, fade(x, 200)); });
  c.fill(roundRect(0, h - 3 * u, w, h - 2 * u, 0),
         [&](double x, double) { return withAlpha(kGold, fade(x, 200)); });
}

// The plate under the two counts: a dark rounded band with a gold line.
void drawCarPayPlate(Canvas& c, double u) {
  const Shape plate =
      roundRect(0.5 * u, 0.5 * u, c.width() - 0.5 * u, c.height() - 0.5 * u, c.height() / 3.0);
  c.fill(plate, withAlpha(kWoodDark, 210));
  c.fill(border(inset(plate, 1.2 * u), 0.8 * u), withAlpha(kGold, 190));
}

// A square icon frame in the colour of a quality, dark inside: 0 grey, then
// the colours the game writes the names of qualities 1 to 5 in (green, blue,
// purple, orange, red), so that a frame agrees with its name and with its
// selected twin (BagPictures).
void drawCarQualityFrame(Canvas& c, double u, int quality) {
  static constexpr Colour kQualityColours[] = {{140, 140, 140}, {49, 182, 82}, {6, 148, 216},
                                               {239, 4, 222},   {247, 73, 0},  {247, 0, 0}};
  const Colour edge = kQualityColours[quality];
  const Shape box = roundRect(0.5 * u, 0.5 * u, c.width() - 0.5 * u, c.height() - 0.5 * u, 4 * u);
  c.fill(box, withAlpha(kWoodDark, 220));
  c.fill(border(box, 2 * u), edge);
  c.fill(border(inset(box, 2.6 * u), 0.6 * u), withAlpha(shade(edge, 0.6), 200));
}

}  // namespace

void drawCarPictures(Painter& p) {
  // Only one device shows each of these: the pad's under car/, at its size
  // (a pad point is two phone points).
  auto padOnly = [&](const char* name, int w, int h, const std::function<void(Canvas&, double)>& draw) {
    Canvas pad(w, h);
    draw(pad, 2);
    p.out.save(name, pad);
  };
  // The player's feet stand 300 points up the pad's window and 150 up the
  // phone's; each yard puts its stand there. The sizes keep each texture
  // within the power of two it is stored in (1024 x 512, 512 x 128).
  padOnly("images/ui/car/bg1.jpg", 680, 470, [](Canvas& c, double u) { drawCarYard(c, u, 0.45); });
  padOnly("images/ui/car/select_bg.png", 500, 110, drawCarShelf);
  padOnly("images/ui/car/bg_payitem.png", 200, 44, drawCarPayPlate);
  p.both({"images/ui/wback/bg1.jpg", 512, 256, 0, 0}, [](Canvas& c, double u) { drawCarYard(c, u, 0.5); });
  p.both({"images/ui/wback/select_bg.png", 256, 55, 0, 0}, drawCarShelf);
  p.both({"images/ui/wback/bg_payitem.png", 118, 24, 0, 0}, drawCarPayPlate);

  for (int quality = 0; quality <= 5; ++quality) {
    const std::string name = "images/ui/common/quality" + std::to_string(quality) + ".png";
    p.both({name.c_str(), 40, 40, 80, 80}, [&](Canvas& c, double u) { drawCarQualityFrame(c, u, quality); });
  }

  const struct {
    const char* stem;
    const char* label;
    Colour body;
  } buttons[] = {
      {"images/ui/car/bycar", "骑乘", Colour{46, 150, 56}},
      {"images/ui/car/buycar", "兑换", Colour{196, 120, 36}},
      {"images/ui/car/outcar", "下马", Colour{44, 118, 190}},
  };
  const Colour off{128, 128, 128};
  for (const auto& button : buttons) {
    for (int state = 1; state <= 3; ++state) {
      const std::string name = std::string(button.stem) + std::to_string(state) + ".png";
      p.both({name.c_str(), 70, 24, 140, 48}, [&](Canvas& c, double u) {
        drawLabelButton(c, p.fonts, button.label, state == 3 ? off : button.body, state == 2, u);
      });
    }
  }
}

}  // namespace uiimages

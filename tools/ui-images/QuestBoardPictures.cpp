// The bounty board: the card a bounty quest is offered on, the frames of its
// quality (0 to 3: grey, green, blue, purple), the done stamp, the card's
// get and finish buttons and the board's refresh buttons (normal, pressed,
// disabled), and the reward box: its dial, the progress ring for 1 to 10
// bounty points (images 45 to 54), the rim over the ring and the chest in
// the dial's middle.

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

constexpr Colour kBoardPaper{226, 206, 164};
constexpr Colour kBoardPaperDark{196, 170, 124};
constexpr Colour kBoardStamp{196, 40, 32};
constexpr Colour kBoardRing{92, 62, 34};
constexpr Colour kBoardFill{244, 196, 64};

// A notice pinned to the board: paper darkening to the right, a wood rim,
// a gold line inside and a pin at the left.
void drawBoardCard(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape paper = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 4 * u);
  c.fill(paper, [&](double x, double) {
    const double t = x / w;
    auto mix = [t](int a, int b) { return static_cast<int>(a + (b - a) * t + 0.5); };
    return Colour{mix(kBoardPaper.r, kBoardPaperDark.r), mix(kBoardPaper.g, kBoardPaperDark.g),
                  mix(kBoardPaper.b, kBoardPaperDark.b)};
  });
  c.fill(border(paper, 1.5 * u), kWood);
  c.fill(border(inset(paper, 2.5 * u), 0.6 * u), withAlpha(kGoldDark, 200));
  // The divider before the reward column.
  c.fill(roundRect(w * 0.385, 5 * u, w * 0.385 + 0.8 * u, h - 5 * u, 0), withAlpha(kWood, 150));
}

// A square frame in a quality's colour, dark inside, with a diamond mark.
void drawBoardQualityFrame(Canvas& c, double u, Colour edge) {
  const double w = c.width(), h = c.height();
  const Shape box = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 3 * u);
  c.fill(box, withAlpha(kWoodDark, 230));
  c.fill(border(box, 1.8 * u), edge);
  c.fill(convex({{w / 2, h * 0.22}, {w * 0.78, h / 2}, {w / 2, h * 0.78}, {w * 0.22, h / 2}}),
         withAlpha(edge, 150));
}

// The done stamp: a tilted red seal with "已完成".
void drawBoardDoneStamp(Canvas& c, platform::FontRasterizer& fonts, double u) {
  const double w = c.width(), h = c.height();
  const double tilt = -0.18, cx = w / 2, cy = h / 2;
  auto turned = [&](double x, double y) {
    const double dx = x - cx, dy = y - cy;
    return Vec{cx + dx * std::cos(tilt) - dy * std::sin(tilt), cy + dx * std::sin(tilt) + dy * std::cos(tilt)};
  };
  const double hw = w * 0.44, hh = h * 0.34;
  const std::vector<Vec> corners{turned(cx - hw, cy - hh), turned(cx + hw, cy - hh), turned(cx + hw, cy + hh),
                                 turned(cx - hw, cy + hh)};
  const Shape seal = convex(corners);
  c.fill(border(seal, 1.6 * u), withAlpha(kBoardStamp, 230));
  c.fill(border(inset(seal, 2.6 * u), 0.7 * u), withAlpha(kBoardStamp, 200));
  auto style = centredText(kCjkFont, h * 0.36, withAlpha(kBoardStamp, 235));
  c.text(fonts, "已完成", style, 0, 0, w, h);
}

// The reward box's dial: a dark disc with a shallow ring groove.
void drawBoardDial(Canvas& c, double u) {
  const double r = c.width() / 2.0;
  c.fill(circle(r, r, r - 0.5 * u), withAlpha(kWoodDark, 235));
  c.fill(border(circle(r, r, r - 2 * u), 5 * u), withAlpha(kBoardRing, 255));
}

// The progress ring: `part` of the groove filled clockwise from the top.
void drawBoardProgress(Canvas& c, double u, double part) {
  const double r = c.width() / 2.0;
  const double outer = r - 2 * u, inner = outer - 5 * u;
  const double end = part * 2 * kPi;
  const Shape ring = subtract(circle(r, r, outer), circle(r, r, inner));
  // Pixels whose angle from the top, clockwise, lies within the part.
  const Shape within = [r, end](double x, double y) {
    double angle = std::atan2(x - r, r - y);
    if (angle < 0) angle += 2 * kPi;
    return angle <= end ? -1.0 : 1.0;
  };
  c.fill(intersect(ring, within), [&](double x, double y) {
    const double t = std::hypot(x - r, y - r) / outer;
    return shade(kBoardFill, 0.8 + 0.4 * t);
  });
}

// The rim over the ring: gold edges of the groove and ten ticks.
void drawBoardRim(Canvas& c, double u) {
  const double r = c.width() / 2.0;
  const double outer = r - 2 * u, inner = outer - 5 * u;
  c.fill(border(circle(r, r, outer + 0.8 * u), 1.2 * u), kGold);
  c.fill(border(circle(r, r, inner), 1.2 * u), kGoldDark);
  for (int tick = 0; tick < 10; ++tick) {
    const double a = tick * 2 * kPi / 10;
    const Vec from{r + std::sin(a) * inner, r - std::cos(a) * inner};
    const Vec to{r + std::sin(a) * outer, r - std::cos(a) * outer};
    c.fill(polyline({from, to}, 0.7 * u), withAlpha(kWoodDark, 200));
  }
}

// The chest in the dial's middle.
void drawBoardChest(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape lid = roundRect(1 * u, 1 * u, w - 1 * u, h * 0.45, 4 * u);
  const Shape body = roundRect(1 * u, h * 0.4, w - 1 * u, h - 1 * u, 1.5 * u);
  c.fill(body, kWood);
  c.fill(lid, kWoodLight);
  c.fill(border(body, 1 * u), kWoodDark);
  c.fill(border(lid, 1 * u), kWoodDark);
  c.fill(roundRect(w * 0.42, h * 0.32, w * 0.58, h * 0.62, 1 * u), kGold);
  c.fill(roundRect(w * 0.2, 1 * u, w * 0.28, h - 1 * u, 0), withAlpha(kGoldDark, 220));
  c.fill(roundRect(w * 0.72, 1 * u, w * 0.8, h - 1 * u, 0), withAlpha(kGoldDark, 220));
}

}  // namespace

void drawQuestBoardPictures(Painter& p) {
  p.both({"images/ui/panel/p21.png", 289, 38, 578, 76}, drawBoardCard);
  const Colour qualities[] = {{150, 150, 150}, {49, 182, 82}, {6, 148, 216}, {239, 4, 222}};
  for (int quality = 0; quality < 4; ++quality) {
    const std::string name = "images/ui/panel/p" + std::to_string(22 + quality) + ".png";
    p.both({name, 27, 27, 54, 54}, [&](Canvas& c, double u) { drawBoardQualityFrame(c, u, qualities[quality]); });
  }
  p.both({"images/ui/panel/p26.png", 45, 26, 90, 52}, [&](Canvas& c, double u) { drawBoardDoneStamp(c, p.fonts, u); });

  const Colour off{128, 128, 128};
  const struct {
    const char* stem;
    const char* label;
    Colour body;
    int pw, ph;
  } buttons[] = {
      {"images/ui/button/bts_get", "领取", Colour{46, 150, 56}, 40, 18},
      {"images/ui/button/bts_done", "速成", Colour{196, 120, 36}, 40, 18},
      {"images/ui/button/bt_allpurple", "全紫刷新", Colour{150, 60, 190}, 62, 22},
      {"images/ui/button/bt_refresh", "免费刷新", Colour{44, 118, 190}, 62, 22},
      {"images/ui/button/bt_gold_refresh", "元宝刷新", Colour{196, 150, 36}, 62, 22},
  };
  for (const auto& button : buttons) {
    for (int state = 1; state <= 3; ++state) {
      const std::string name = std::string(button.stem) + "_" + std::to_string(state) + ".png";
      p.both({name, button.pw, button.ph, 2 * button.pw, 2 * button.ph}, [&](Canvas& c, double u) {
        drawLabelButton(c, p.fonts, button.label, state == 3 ? off : button.body, state == 2, u);
      });
    }
  }

  p.both({"images/ui/panel/t43.png", 44, 44, 88, 88}, drawBoardDial);
  for (int points = 1; points <= 10; ++points) {
    const std::string name = "images/ui/panel/t" + std::to_string(44 + points) + ".png";
    p.both({name, 44, 44, 88, 88}, [points](Canvas& c, double u) { drawBoardProgress(c, u, points / 10.0); });
  }
  p.both({"images/ui/panel/t44.png", 44, 44, 88, 88}, drawBoardRim);
  p.both({"images/ui/panel/t59.png", 20, 17, 40, 34}, drawBoardChest);
}

}  // namespace uiimages

// The chapter challenge's pictures: the dark strip behind its top-right
// buttons, the reset (free and bought) and sweep buttons and the sweep's grey
// twin, the arrow that changes chapters and the chapter names it carries,
// the chest shut and open, the reward panel with its collect button, the
// stars of an enemy's level and the plain reward icon.

#include <cmath>
#include <string>
#include <vector>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

const Colour kStripDark{30, 18, 10, 200};
const Colour kResetBody{60, 120, 170};
const Colour kBoughtBody{190, 130, 40};
const Colour kSweepBody{170, 50, 40};
const Colour kGrey{120, 116, 110};

void drawStrip(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  // Rounded at the lower left only: the strip leans on the screen's corner.
  const Shape strip = roundRect(0, -10 * u, w + 10 * u, h - 0.5 * u, 9 * u);
  c.fill(strip, kStripDark);
  c.fill(border(strip, 1 * u), withAlpha(kGold, 200));
}

// A small button with a two-character label.
void drawSmallButton(Canvas& c, platform::FontRasterizer& fonts, const std::string& label, Colour body,
                     double u) {
  const double w = c.width(), h = c.height();
  const Shape lip = roundRect(1 * u, 3 * u, w - 1 * u, h - 1 * u, 6 * u);
  c.fill(lip, shade(body, 0.55));
  const Shape face = roundRect(1 * u, 1 * u, w - 1 * u, h - 3 * u, 6 * u);
  c.fill(face, body);
  c.fill(border(face, 1 * u), withAlpha(kGold, 230));
  platform::TextStyle style = centredText(kCjkFont, 11 * u, kWhite);
  addShadow(style, Colour{0, 0, 0, 160}, 1 * u);
  c.text(fonts, label, style, 0, 0, w, h - 2 * u);
}

// The arrow pointing right, a flame-coloured chevron on a dark disc.
void drawArrow(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape disc = circle(w / 2, h / 2, w / 2 - 1 * u);
  c.fill(disc, Colour{30, 18, 10, 170});
  c.fill(border(disc, 1 * u), withAlpha(kGold, 220));
  const Shape chevron =
      convex({{w * 0.34, h * 0.28}, {w * 0.78, h * 0.5}, {w * 0.34, h * 0.72}, {w * 0.46, h * 0.5}});
  c.fill(chevron, Colour{244, 170, 60});
  c.fill(border(chevron, 0.8 * u), Colour{120, 50, 10});
}

void drawChapterName(Canvas& c, platform::FontRasterizer& fonts, const std::string& name, double u) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 4 * u);
  c.fill(plate, Colour{60, 20, 14, 210});
  c.fill(border(plate, 0.8 * u), withAlpha(kGold, 230));
  platform::TextStyle style = centredText(kCjkFont, 10 * u, kGold);
  c.text(fonts, name, style, 0, 0, w, h);
}

// The chest: a wooden box with gold bands; open, its lid stands up behind
// and light rises from it.
void drawChest(Canvas& c, bool open, double u) {
  const double w = c.width(), h = c.height();
  const double top = h * 0.45;
  if (open) {
    c.fill(convex({{w * 0.12, top}, {w * 0.88, top}, {w * 0.8, h * 0.06}, {w * 0.2, h * 0.06}}), kWoodDark);
    c.fill(convex({{w * 0.3, top}, {w * 0.7, top}, {w * 0.62, h * 0.1}, {w * 0.38, h * 0.1}}),
           Colour{255, 236, 140, 170});
  } else {
    const Shape lid = roundRect(w * 0.1, h * 0.18, w * 0.9, top + 2 * u, 8 * u);
    c.fill(lid, kWood);
    c.fill(border(lid, 1 * u), kWoodDark);
  }
  const Shape box = roundRect(w * 0.1, top, w * 0.9, h - 1 * u, 3 * u);
  c.fill(box, kWoodLight);
  c.fill(border(box, 1 * u), kWoodDark);
  for (const double x : {0.28, 0.72})
    c.fill(roundRect(w * x - 2 * u, top, w * x + 2 * u, h - 1 * u, 1 * u), kGold);
  c.fill(roundRect(w * 0.44, top - 2 * u, w * 0.56, top + 6 * u, 1.5 * u), kGoldDark);
}

// A plain framed plate: the chest's reward panel, and the abyss tower's floor
// banner, which puts its own text on it.
// The reward panel, which the abyss also stretches under its floor banner
// (light words with an outline: the title in #EBE2D0, the floor in yellow):
// a dark field inside the wooden frame, so that both read on it.
void drawRewardPanel(Canvas& c, double u) {
  const double band = 6 * u, radius = 10 * u;
  drawFrame(c, u, band, radius);
  const Shape inner = roundRect(band, band, c.width() - band, c.height() - band, radius * 0.45);
  c.fill(inner, Colour{58, 40, 28});
  c.fill(border(inner, 1 * u), Colour{36, 24, 16});
}

void drawStar(Canvas& c, bool chosen, double u) {
  const double w = c.width(), h = c.height();
  std::vector<Vec> points;
  for (int i = 0; i < 10; ++i) {
    const double r = (i % 2 == 0 ? 0.48 : 0.2) * w;
    const double a = -kPi / 2 + i * kPi / 5;
    points.push_back({w / 2 + r * std::cos(a), h * 0.54 + r * std::sin(a)});
  }
  // A star is not convex: its five points and its core, each convex.
  const Colour body = chosen ? Colour{255, 206, 60} : Colour{90, 80, 70, 220};
  for (int i = 0; i < 10; i += 2) {
    c.fill(convex({points[i], points[(i + 1) % 10], points[(i + 9) % 10]}), body);
  }
  std::vector<Vec> core;
  for (int i = 1; i < 10; i += 2) core.push_back(points[i]);
  c.fill(convex(core), body);
  (void)u;
}

void drawPlainReward(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape bag = roundRect(w * 0.2, h * 0.3, w * 0.8, h * 0.88, 8 * u);
  c.fill(bag, Colour{150, 96, 50});
  c.fill(border(bag, 1 * u), kWoodDark);
  c.fill(roundRect(w * 0.35, h * 0.16, w * 0.65, h * 0.34, 3 * u), Colour{120, 76, 40});
  c.fill(circle(w / 2, h * 0.6, w * 0.12), kGold);
}

}  // namespace

void drawTimeBoxPictures(Painter& p) {
  const std::string dir = "images/ui/timebox/";
  p.both({dir + "button_bg.png", 190, 35, 380, 70}, drawStrip);
  p.both({dir + "bt_reset.png", 40, 30, 80, 60},
         [&p](Canvas& c, double u) { drawSmallButton(c, p.fonts, "重置", kResetBody, u); });
  p.both({dir + "bt_reset2.png", 40, 30, 80, 60},
         [&p](Canvas& c, double u) { drawSmallButton(c, p.fonts, "重置", kBoughtBody, u); });
  p.both({dir + "bt_skill.png", 40, 30, 80, 60},
         [&p](Canvas& c, double u) { drawSmallButton(c, p.fonts, "扫荡", kSweepBody, u); });
  p.both({dir + "bt_skill2.png", 40, 30, 80, 60},
         [&p](Canvas& c, double u) { drawSmallButton(c, p.fonts, "扫荡", kGrey, u); });
  p.both({dir + "bt_change_chapter.png", 44, 44, 88, 88}, drawArrow);
  // Picture N names chapter N + 1.
  const char* names[] = {"第二章", "第三章", "第四章", "第五章", "第六章"};
  for (int n = 1; n <= 5; ++n) {
    const std::string name = names[n - 1];
    p.both({dir + "cn_str" + std::to_string(n) + ".png", 44, 16, 88, 32},
           [&p, name](Canvas& c, double u) { drawChapterName(c, p.fonts, name, u); });
  }
  p.both({dir + "box_close.png", 48, 40, 96, 80}, [](Canvas& c, double u) { drawChest(c, false, u); });
  p.both({dir + "box_open.png", 48, 40, 96, 80}, [](Canvas& c, double u) { drawChest(c, true, u); });
  p.both({dir + "packup_bg_.png", 220, 120, 440, 240}, drawRewardPanel);
  p.both({dir + "bt_packup.png", 64, 26, 128, 52}, [&p](Canvas& c, double u) {
    drawLabelButton(c, p.fonts, "领取", Colour{60, 140, 60}, false, u);
  });
  p.both({dir + "star.png", 12, 12, 24, 24}, [](Canvas& c, double u) { drawStar(c, false, u); });
  p.both({dir + "star_select.png", 12, 12, 24, 24}, [](Canvas& c, double u) { drawStar(c, true, u); });
  p.both({"images/ui/panel/t31.png", 32, 32, 64, 64}, drawPlainReward);
}

}  // namespace uiimages

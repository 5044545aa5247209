// The achievements: the list row's plate (a long dark-wood strip with a gold
// hairline), the mark of a taken daily reward (a red seal), the log's four
// column plates and its title, and the lasting list's button to the log.

#include <string>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

constexpr Colour kAchievementPlate{164, 118, 70};
constexpr Colour kAchievementSeal{188, 40, 30};
constexpr Colour kAchievementLogButton{46, 120, 170};

void drawAchievementPlate(Canvas& c, double u, Colour face) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 3 * u);
  c.fill(plate, [&](double, double y) { return withAlpha(shade(face, 1.15 - 0.3 * y / h), 235); });
  c.fill(border(plate, 1 * u), kWoodDark);
  c.fill(border(inset(plate, 2 * u), 0.5 * u), withAlpha(kGoldDark, 200));
}

void drawAchievementSeal(Canvas& c, platform::FontRasterizer& fonts, double u) {
  const double w = c.width(), h = c.height();
  const Shape seal = roundRect(1 * u, 1 * u, w - 1 * u, h - 1 * u, 3 * u);
  c.fill(border(seal, 1.5 * u), kAchievementSeal);
  c.fill(border(inset(seal, 2.5 * u), 0.5 * u), withAlpha(kAchievementSeal, 200));
  auto style = centredText(kCjkFont, h * 0.55, kAchievementSeal);
  c.text(fonts, "已领取", style, 0, 0, w, h);
}

void drawAchievementTitle(Canvas& c, platform::FontRasterizer& fonts, double u) {
  drawCaption(c, fonts, "成就记录", u);
}

}  // namespace

void drawAchievementPictures(Painter& p) {
  // The phone shows the plate 1.17 times as wide: 316 points, inside the
  // activity window's content area (325 points on the phone, 580 on the pad)
  // with room for the list's scroll bar.
  p.both({"images/ui/success/component.png", 270, 34, 540, 68},
         [](Canvas& c, double u) { drawAchievementPlate(c, u, kAchievementPlate); });
  p.both({"images/ui/success/get.png", 40, 18, 80, 36},
         [&](Canvas& c, double u) { drawAchievementSeal(c, p.fonts, u); });
  // The log's columns: name, description, rewards, time.
  const int widths[] = {80, 100, 110, 100};
  for (int column = 0; column < 4; ++column) {
    const Colour face = column % 2 ? shade(kAchievementPlate, 0.85) : kAchievementPlate;
    p.both({"images/ui/success/log_" + std::to_string(column + 1) + ".png", widths[column], 30,
            2 * widths[column], 60},
           [face](Canvas& c, double u) { drawAchievementPlate(c, u, face); });
  }
  p.both({"images/ui/success/log_5.png", 120, 26, 240, 52},
         [&](Canvas& c, double u) { drawAchievementTitle(c, p.fonts, u); });
  for (int state = 1; state <= 2; ++state) {
    p.both({"images/ui/button/bts_check_success_" + std::to_string(state) + ".png", 70, 22, 140, 44},
           [&](Canvas& c, double u) {
             drawLabelButton(c, p.fonts, "成就记录", kAchievementLogButton, state == 2, u);
           });
  }
}

}  // namespace uiimages

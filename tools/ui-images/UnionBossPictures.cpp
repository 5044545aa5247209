// The guild boss time setting's pictures (its title plate, the boss's
// medallion, the weekday marks unchosen and chosen, the divider under the
// choice) and the world boss start banner's (its plate, its close button
// and the boss's small medallion).

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

constexpr Colour kGuildBossRed{150, 36, 28};

// A horned head on a red disc in a gold ring: the boss's sign.
void drawBossMedallion(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const double r = std::min(w, h) / 2 - 0.5 * u;
  const Vec o{w / 2, h / 2};
  c.fill(circle(o.x, o.y, r), kGoldDark);
  c.fill(circle(o.x, o.y, r - 1.2 * u), kGuildBossRed);
  c.fill(border(circle(o.x, o.y, r - 2 * u), 0.5 * u), withAlpha(kGold, 180));
  const double k = r - 2.5 * u;
  // Two horns, the head and its eyes.
  c.fill(convex({{o.x - k * 0.55, o.y - k * 0.05},
                 {o.x - k * 0.8, o.y - k * 0.75},
                 {o.x - k * 0.25, o.y - k * 0.3}}),
         kField);
  c.fill(convex({{o.x + k * 0.55, o.y - k * 0.05},
                 {o.x + k * 0.8, o.y - k * 0.75},
                 {o.x + k * 0.25, o.y - k * 0.3}}),
         kField);
  c.fill(ellipse(o.x, o.y + k * 0.15, k * 0.55, k * 0.6), Colour{70, 40, 30});
  for (const double dx : {-0.22, 0.22})
    c.fill(circle(o.x + k * dx, o.y + k * 0.05, k * 0.1), Colour{255, 210, 60});
  c.fill(polyline({{o.x - k * 0.2, o.y + k * 0.45}, {o.x + k * 0.2, o.y + k * 0.45}}, 0.8 * u), kField);
}

// A weekday's mark: a round socket, filled with a gold bead when chosen.
void drawDayMark(Canvas& c, double u, bool chosen) {
  const double w = c.width(), h = c.height();
  const double r = std::min(w, h) / 2 - 0.5 * u;
  c.fill(circle(w / 2, h / 2, r), kWoodDark);
  c.fill(circle(w / 2, h / 2, r - 1.2 * u), Colour{238, 226, 202});
  if (chosen) {
    c.fill(circle(w / 2, h / 2, r * 0.55), kGoldDark);
    c.fill(circle(w / 2 - r * 0.12, h / 2 - r * 0.12, r * 0.3), kGold);
  }
}

// The banner's plate: an opaque dark field with a gold rim.
void drawTipsPlate(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 6 * u);
  c.fill(plate, [&](double, double y) { return y < h * 0.35 ? Colour{66, 40, 26} : Colour{46, 28, 18}; });
  c.fill(border(plate, 1.2 * u), kGoldDark);
  c.fill(border(inset(plate, 2.4 * u), 0.5 * u), withAlpha(kGold, 170));
}

}  // namespace

void drawUnionBossPictures(Painter& p) {
  p.both({"images/ui/union/unionbw-title.png", 120, 28, 0, 0},
         [&](Canvas& c, double u) { drawCaption(c, p.fonts, "首领时间", u); });
  p.both({"images/ui/union/monster_icon_1006.png", 46, 46, 0, 0}, drawBossMedallion);
  p.both({"images/ui/union/union-noselect.png", 14, 14, 0, 0},
         [](Canvas& c, double u) { drawDayMark(c, u, false); });
  p.both({"images/ui/union/union-select.png", 14, 14, 0, 0},
         [](Canvas& c, double u) { drawDayMark(c, u, true); });

  p.both({"images/ui/worldboss/bg_tips.png", 236, 62, 0, 0}, drawTipsPlate);
  p.both({"images/ui/worldboss/btn_tipsclose.png", 16, 16, 0, 0}, drawCloseButton);
  p.both({"images/ui/richang_icon/richang4.png", 22, 22, 0, 0}, drawBossMedallion);
}

}  // namespace uiimages

// The older screens' pictures: for the older character panel (which keeps
// the same points on every device) the hero's frame and the plate under the
// figure, the weapon and fate buttons' plate and icons, the experience bar's
// four parts, the leave-team and single-look upgrade buttons, and the
// full-length pictures of the sample world's heroes and the team-list heads of
// those the bundle has none for; for the older bag window
// (half size on the phone) its title, the tabs' two looks and its four
// bottom buttons.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

// The hero's frame behind the picture area: a dark stage with a warm floor.
void drawOlderHeroFrame(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape field = roundRect(0, 0, w, h, 6 * u);
  c.fill(field, [&](double, double y) {
    const double f = y / h;
    return Colour{static_cast<int>(40 + 40 * f), static_cast<int>(30 + 28 * f), static_cast<int>(24 + 14 * f)};
  });
  c.fill(ellipse(w * 0.5, h * 0.82, w * 0.34, h * 0.05), Colour{120, 92, 60});
  c.fill(border(field, 2 * u), kGoldDark);
}

// A dark translucent plate with a gold hairline.
void drawOlderPlate(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, h / 2);
  c.fill(plate, Colour{30, 20, 14, 190});
  c.fill(border(plate, 1 * u), kGoldDark);
}

// The weapon icon: a sword pointing up and right.
void drawOlderWeaponIcon(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  c.fill(polyline({{w * 0.22, h * 0.78}, {w * 0.82, h * 0.18}}, 3 * u), Colour{220, 224, 232});
  c.fill(polyline({{w * 0.16, h * 0.56}, {w * 0.44, h * 0.84}}, 2.5 * u), kGold);
  c.fill(circle(w * 0.16, h * 0.86, 2.5 * u), kGoldDark);
}

// The fate icon: a five-pointed star.
void drawOlderFateIcon(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const double cx = w / 2, cy = h / 2 + 1 * u, ro = w * 0.42, ri = w * 0.18;
  std::vector<Vec> points;
  for (int i = 0; i < 10; ++i) {
    const double r = i % 2 ? ri : ro;
    const double a = -kPi / 2 + i * kPi / 5;
    points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  // A star is not convex: the five arms and the middle, each convex.
  for (int i = 0; i < 10; i += 2) {
    c.fill(convex({points[i], points[(i + 1) % 10], {cx, cy}, points[(i + 9) % 10]}), Colour{250, 210, 90});
  }
}

// The experience bar: the base, the fill, its end cap and the glass over it.
void drawOlderExpBase(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape bar = roundRect(0, 0, w, h, h / 2);
  c.fill(bar, Colour{26, 18, 12, 220});
  c.fill(border(bar, 1 * u), kGoldDark);
}
void drawOlderExpFill(Canvas& c, double) {
  const double h = c.height();
  c.fill(roundRect(0, 0, c.width(), h, 0), [&](double, double y) {
    const double f = 1 - std::abs(y - h / 2) / h;
    return Colour{static_cast<int>(60 + 80 * f), static_cast<int>(150 + 70 * f), static_cast<int>(40 + 30 * f)};
  });
}
void drawOlderExpCap(Canvas& c, double) {
  const double w = c.width(), h = c.height();
  c.fill(roundRect(0, 0, w * 2, h, h / 2), Colour{140, 220, 70});
}
void drawOlderExpGlass(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  c.fill(roundRect(2 * u, 1 * u, w - 2 * u, h * 0.45, h / 4), Colour{255, 255, 255, 60});
}

// A hero standing: head, body in the colour of the hero, arms and legs.
void drawOlderHeroFigure(Canvas& c, double u, int roleId) {
  const double w = c.width(), h = c.height();
  const Colour robe = colourOf(roleId);
  const Colour skin{236, 200, 164};
  const double cx = w / 2;
  c.fill(ellipse(cx, h * 0.95, w * 0.3, h * 0.03), Colour{0, 0, 0, 90});
  c.fill(roundRect(cx - w * 0.13, h * 0.62, cx - w * 0.03, h * 0.94, 3 * u), shade(robe, 0.6));
  c.fill(roundRect(cx + w * 0.03, h * 0.62, cx + w * 0.13, h * 0.94, 3 * u), shade(robe, 0.6));
  c.fill(convex({{cx - w * 0.2, h * 0.28}, {cx + w * 0.2, h * 0.28}, {cx + w * 0.26, h * 0.7},
                 {cx - w * 0.26, h * 0.7}}),
         robe);
  c.fill(polyline({{cx - w * 0.2, h * 0.3}, {cx - w * 0.3, h * 0.55}}, w * 0.07), shade(robe, 0.8));
  c.fill(polyline({{cx + w * 0.2, h * 0.3}, {cx + w * 0.3, h * 0.55}}, w * 0.07), shade(robe, 0.8));
  c.fill(roundRect(cx - w * 0.2, h * 0.46, cx + w * 0.2, h * 0.5, 1 * u), kGold);
  c.fill(circle(cx, h * 0.18, w * 0.12), skin);
  c.fill(intersect(circle(cx, h * 0.16, w * 0.13), roundRect(0, 0, w, h * 0.14, 0)), Colour{40, 30, 26});
}

// A hero's head on a plate in its colour, for the hero column's cards. The
// picture is as tall as the card it lies on (t26.png, CardPictures.cpp):
// the plate's corners are as round as the card's, and the shoulders end at
// the plate's border, so that the head stays inside the card.
void drawOlderTeamHead(Canvas& c, double u, int roleId) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 5 * u);
  c.fill(plate, shade(colourOf(roleId), 0.55));
  c.fill(border(plate, 1 * u), kGoldDark);
  const double cx = w / 2, r = h * 0.3;
  c.fill(intersect(roundRect(cx - r * 1.4, h * 0.72, cx + r * 1.4, h, r * 0.5), inset(plate, 1 * u)),
         colourOf(roleId));
  c.fill(circle(cx, h * 0.45, r), Colour{236, 200, 164});
  c.fill(intersect(circle(cx, h * 0.42, r * 1.05), roundRect(0, 0, w, h * 0.34, 0)), Colour{40, 30, 26});
}

// A tab: a rounded top plate, light when chosen.
void drawOlderTab(Canvas& c, double u, bool chosen) {
  const double w = c.width(), h = c.height();
  const Shape tab = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h + 6 * u, 5 * u);
  c.fill(tab, chosen ? Colour{168, 104, 48} : Colour{70, 46, 28});
  c.fill(border(tab, 1 * u), chosen ? kGold : kGoldDark);
}

}  // namespace

void drawOlderScreensPictures(Painter& p) {
  // The character panel: the same points on the pad and the phone.
  p.both({"images/ui/panel/p6.jpg", 420, 440, 420, 440}, drawOlderHeroFrame);
  p.both({"images/ui/panel/t28.png", 400, 24, 400, 24}, drawOlderPlate);
  p.both({"images/ui/panel/t30.png", 190, 36, 190, 36}, drawOlderPlate);
  p.both({"images/ui/panel/icon_weapon.png", 32, 32, 32, 32}, drawOlderWeaponIcon);
  p.both({"images/ui/panel/icon_guanxing.png", 32, 32, 32, 32}, drawOlderFateIcon);
  p.both({"images/ui/common/exp.png", 420, 14, 420, 14}, drawOlderExpBase);
  p.both({"images/ui/common/exp3.png", 404, 10, 404, 10}, drawOlderExpFill);
  p.both({"images/ui/common/exp4.png", 8, 10, 8, 10}, drawOlderExpCap);
  p.both({"images/ui/common/exp2.png", 420, 14, 420, 14}, drawOlderExpGlass);
  for (int state = 1; state <= 2; ++state) {
    p.both({fmt::format("images/ui/button/bt_fallout_{}.png", state), 80, 30, 80, 30}, [&](Canvas& c, double u) {
      drawLabelButton(c, p.fonts, "离队", Colour{150, 60, 40}, state == 2, u);
    });
  }
  // The upgrade button of a slot, one look (the panel grows it when pressed).
  p.both({"images/ui/button/bt_shift.png", 16, 16, 32, 32}, [](Canvas& c, double u) {
    const double w = c.width(), h = c.height();
    c.fill(circle(w / 2, h / 2, w / 2), kWhite);
    c.fill(circle(w / 2, h / 2, w / 2 - 1.2 * u), Colour{52, 176, 64});
    c.fill(convex({{w / 2, h * 0.18}, {w * 0.8, h * 0.52}, {w * 0.2, h * 0.52}}), kWhite);
    c.fill(roundRect(w * 0.4, h * 0.48, w * 0.6, h * 0.8, 0.5 * u), kWhite);
  });
  // The sample world's heroes, standing: the starting roles, the recruits,
  // the company and the two heroes only shown when owned (every "role" row).
  for (int roleId :
       {1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 35, 20001, 20002, 20003}) {
    p.both({fmt::format("images/ui/equip_pic/player_ui_{}.png", roleId), 160, 260, 160, 260},
           [roleId](Canvas& c, double u) { drawOlderHeroFigure(c, u, roleId); });
  }
  // The team-list heads of the recruits and the company (the bundle has the
  // starting roles' own), for the hero column's cards.
  for (int roleId : {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 35, 20001, 20002, 20003}) {
    p.both({fmt::format("images/ui/characterIcon/mumber_icon/player_team_{}.png", roleId), 45, 29, 90, 58},
           [roleId](Canvas& c, double u) { drawOlderTeamHead(c, u, roleId); });
  }

  // The bag window: half size on the phone.
  p.both({"images/ui/panel/t1.png", 90, 22, 180, 44}, [&](Canvas& c, double u) { drawCaption(c, p.fonts, "背 包", u); });
  p.both({"images/ui/panel/t24.png", 50, 20, 100, 40}, [](Canvas& c, double u) { drawOlderTab(c, u, true); });
  p.both({"images/ui/panel/t25.png", 50, 20, 100, 40}, [](Canvas& c, double u) { drawOlderTab(c, u, false); });
  struct OlderButton {
    const char* base;
    const char* label;
    Colour body;
  };
  const OlderButton buttons[] = {{"images/ui/button/bt_item_synthesize", "合成", Colour{196, 120, 36}},
                                 {"images/ui/button/bt_bat_sell", "批量出售", Colour{120, 90, 170}},
                                 {"images/ui/button/bt_return", "返回", Colour{110, 96, 80}},
                                 {"images/ui/button/bt_sell_select", "出售选中", Colour{178, 54, 40}}};
  for (const OlderButton& b : buttons) {
    for (int state = 1; state <= 2; ++state) {
      p.both({fmt::format("{}_{}.png", b.base, state), 60, 22, 120, 44},
             [&](Canvas& c, double u) { drawLabelButton(c, p.fonts, b.label, b.body, state == 2, u); });
    }
  }
}

}  // namespace uiimages

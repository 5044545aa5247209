// The HUD's function-button bar: its round function buttons (normal and
// pressed), the control button and the ring behind it, the strip behind the
// bottom row, and the experience bar's back, fill, head and gloss.

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

struct BarButtonFace {
  const char* base;
  const char* label;
  Colour body;
};

// The function buttons, by the image bases of the bar's table.
constexpr BarButtonFace kBarButtonFaces[] = {
    {"bt_zazen", "打坐", Colour{70, 130, 170}},    {"bt_union", "军团", Colour{150, 60, 50}},
    {"bt_recruits", "招募", Colour{170, 110, 40}}, {"bt_guanxing", "观星", Colour{80, 70, 160}},
    {"bt_hammer", "强化", Colour{120, 120, 130}},  {"bt_phalanx", "阵法", Colour{60, 130, 80}},
    {"bt_weapon", "武器", Colour{160, 80, 40}},    {"bt_package", "背包", Colour{130, 90, 50}},
    {"bt_role", "角色", Colour{180, 140, 50}},     {"bt_setting", "设置", Colour{90, 100, 110}},
    {"bt_friend", "好友", Colour{60, 140, 150}},   {"bt_timebox", "闯关", Colour{140, 70, 140}},
    {"bt_arena", "竞技", Colour{170, 50, 70}},
};

void drawBarButton(Canvas& c, platform::FontRasterizer& fonts, const BarButtonFace& face, bool pressed,
                   double u) {
  drawRoundButton(c, face.body, pressed, u, [&](Vec centre, double r) {
    // A gold ring inside the rim, then the two-character name.
    c.fill(border(circle(centre.x, centre.y, r - 3 * u), 1 * u), withAlpha(kGold, 200));
    auto style = centredText(kCjkFont, r * 0.62, kWhite);
    addShadow(style, shade(face.body, 0.3), 0.8 * u);
    c.text(fonts, face.label, style, centre.x - r, centre.y - r, 2 * r, 2 * r);
  });
}

// The control button: a gold disc with a cross, which reads as a close mark
// while the bar stands unfolded (turned 45 degrees).
void drawBarControl(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const double r = std::min(w, h) / 2 - 0.5 * u;
  c.fill(circle(w / 2, h / 2, r), kGoldDark);
  c.fill(circle(w / 2, h / 2, r - 1.5 * u), kGold);
  c.fill(intersect(circle(w / 2, h / 2, r - 1.5 * u), circle(w / 2, h / 2 - r, r)), withAlpha(kWhite, 70));
  const double arm = r * 0.55, width = r * 0.28;
  c.fill(polyline({{w / 2 - arm, h / 2}, {w / 2 + arm, h / 2}}, width), kInk);
  c.fill(polyline({{w / 2, h / 2 - arm}, {w / 2, h / 2 + arm}}, width), kInk);
}

// The ring the control button turns in.
void drawBarControlFace(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const double r = std::min(w, h) / 2 - 0.5 * u;
  c.fill(circle(w / 2, h / 2, r), withAlpha(kWoodDark, 230));
  c.fill(border(circle(w / 2, h / 2, r - 1 * u), 1.2 * u), kGoldDark);
  c.fill(circle(w / 2, h / 2, r - 3 * u), withAlpha(kWood, 200));
}

// The strip behind the bottom row (stretched across the screen): a dark
// translucent band under a gold hairline.
void drawBarStrip(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  c.fill(roundRect(0, 0, w, h, 0), [&](double, double y) { return withAlpha(kWoodDark, 120 + 90 * y / h); });
  c.fill(roundRect(0, 0, w, 1 * u, 0), kGoldDark);
}

}  // namespace

void drawBarPictures(Painter& p) {
  for (const BarButtonFace& face : kBarButtonFaces) {
    for (int state = 1; state <= 2; ++state) {
      const std::string name = fmt::format("images/ui/button/{}_{}.png", face.base, state);
      p.both({name.c_str(), 40, 42, 72, 76},
             [&](Canvas& c, double u) { drawBarButton(c, p.fonts, face, state == 2, u); });
    }
  }
  p.both({"images/ui/button/bt_control.png", 30, 30, 50, 50}, drawBarControl);
  p.both({"images/ui/button/bt_control_face.png", 38, 38, 66, 66}, drawBarControlFace);
  p.both({"images/ui/button/bt_mainback.png", 16, 30, 32, 60}, drawBarStrip);

  // The experience bar, stretched across the screen: a dark opaque back (it
  // also backs the amount's label), a green fill, a bright head at the fill's
  // end and a gloss over them.
  p.both({"images/ui/panel/mainmenu_exp_bg.png", 16, 6, 32, 12}, [](Canvas& c, double) {
    c.fill(roundRect(0, 0, c.width(), c.height(), 0), Colour{24, 16, 10, 255});
  });
  p.both({"images/ui/panel/mainmenu_exp_2.png", 16, 6, 32, 12}, [](Canvas& c, double) {
    const double h = c.height();
    c.fill(roundRect(0, 0, c.width(), h, 0), [&](double, double y) {
      return shade(Colour{60, 190, 70}, 1.15 - 0.45 * y / h);
    });
  });
  p.both({"images/ui/panel/mainmenu_exp_1.png", 3, 6, 6, 12}, [](Canvas& c, double) {
    c.fill(roundRect(0, 0, c.width(), c.height(), 0), Colour{220, 255, 200});
  });
  p.both({"images/ui/panel/mainmenu_exp_before.png", 16, 6, 32, 12}, [](Canvas& c, double u) {
    const double w = c.width(), h = c.height();
    c.fill(roundRect(0, 0, w, h / 2, 0), withAlpha(kWhite, 40));
    c.fill(roundRect(0, 0, w, 0.5 * u, 0), withAlpha(kGold, 220));
  });
}

}  // namespace uiimages

// The guild list's pictures, with its create dialog and the other guild
// viewer: a row of the list (also the "more" row), the create, apply and
// view buttons, the name field's frame and the viewer's lower close button.

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

constexpr Colour kGuildRowBody{64, 40, 22, 240};
constexpr Colour kGuildRowShine{92, 60, 34, 240};
constexpr Colour kGuildInputBody{36, 22, 12, 255};

// A list row: a dark wooden strip, lighter along its top, with a thin gold
// line inside its edge. White text stands on it.
void drawGuildListRow(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape strip = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h - 0.5 * u, 3 * u);
  c.fill(strip, [&](double, double y) { return y < h * 0.45 ? kGuildRowShine : kGuildRowBody; });
  c.fill(border(strip, 0.8 * u), kWoodDark);
  c.fill(border(inset(strip, 1.6 * u), 0.5 * u), withAlpha(kGoldDark, 200));
}

// The name field's frame: a dark inset well with a gold rim; the white
// field lies inside it.
void drawGuildNameWell(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape well = roundRect(0, 0, w, h, 4 * u);
  c.fill(well, kGoldDark);
  c.fill(inset(well, 1.2 * u), kGuildInputBody);
  c.fill(border(inset(well, 2.4 * u), 0.5 * u), withAlpha(kGold, 160));
}

}  // namespace

void drawGuildListPictures(Painter& p) {
  const Colour create{46, 150, 56}, apply{40, 120, 210}, view{150, 100, 56}, close{178, 54, 40};
  p.both({"images/ui/panel/p14-1.png", 392, 27, 784, 54}, drawGuildListRow);
  struct Button {
    const char* normal;
    const char* pressed;
    const char* label;
    Colour body;
    int pw, ph;
  };
  const Button buttons[] = {
      {"images/ui/button/bts_create_1.png", "images/ui/button/bts_create_2.png", "创建", create, 70, 24},
      {"images/ui/button/bts_add_1.png", "images/ui/button/bts_add_2.png", "申请", apply, 36, 17},
      {"images/ui/button/bts_view_1.png", "images/ui/button/bts_view_2.png", "查看", view, 36, 17},
      {"images/ui/button/bts_close_1.png", "images/ui/button/bts_close_2.png", "关闭", close, 60, 20},
  };
  for (const Button& b : buttons) {
    for (const bool pressed : {false, true}) {
      p.both({pressed ? b.pressed : b.normal, b.pw, b.ph, 2 * b.pw, 2 * b.ph},
             [&](Canvas& c, double u) { drawLabelButton(c, p.fonts, b.label, b.body, pressed, u); });
    }
  }
  p.both({"images/ui/panel/input.png", 115, 18, 230, 36}, drawGuildNameWell);
}

}  // namespace uiimages
